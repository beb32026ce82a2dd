// Access to table TGroupChannel: the channels of the groups.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include "device/qvGroupRows.h"

class DataBaseWrap;

class qvgroupChTable : public QObject {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit qvgroupChTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // Queued: reads every group channel, in ID order, into out (which the
  // caller keeps and leaves alone until the event); event 1032, op 3.
  void getChannel(QList<qvChannelRow>& out, QObject* receiver);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
