// Access to table TChannelAlarmConfig: the alarm linkage of each channel
// (what an alarm of a type triggers). New channels get one row per alarm
// type with every trigger off.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class qvChannelData;
class qvDataBase;

class QVChannelAlarmConfigTable : public QObject {
  Q_OBJECT

 public:
  // The alarm types of the default rows, in the order they are written.
  static constexpr int kDefaultAlarmTypes[] = {0, 1, 2, 8, 4};

  explicit QVChannelAlarmConfigTable(QObject* parent = nullptr);

  // Inside a database job: the five default rows of each channel. True only
  // when every insert succeeded; false with a null connection.
  static bool addAlarmConfig(qvDataBase* db, const QList<qvChannelData*>& channels);

  static QStringList sqlTexts();
};
