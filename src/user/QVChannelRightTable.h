// Access to table TChannelRight: each account's rights on each group
// channel. New channels get every right for every account.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class DataBaseWrap;
class qvChannelData;
class qvDataBase;

class QVChannelRightTable : public QObject {
  Q_OBJECT

 public:
  explicit QVChannelRightTable(QObject* parent = nullptr);

  // All eight rights on each channel for every account (TUser row). With a
  // connection (inside a database job) the rows are written on it and the
  // result says whether every insert succeeded; without one the work is
  // queued on the database thread (db null: the process-wide one) and the
  // result says whether it was queued.
  static bool InsertForAddChannels(const QList<qvChannelData*>& channels, qvDataBase* connection,
                                   DataBaseWrap* db = nullptr);

  static QStringList sqlTexts();
};
