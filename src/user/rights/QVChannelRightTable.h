// Access to table TChannelRight: each account's eight rights on each group
// channel. Reads and the deletion of an account's rows wait for the database
// thread; writes of whole sets are queued, one transaction each. Every value
// is bound, never placed into the statement text.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include "user/rights/QVChannelRight.h"

class DataBaseWrap;
class QVUser;
class qvChannelData;
class qvDataBase;

class QVChannelRightTable : public QObject {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit QVChannelRightTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // New records (the caller owns them) of every row of the account, by
  // GroupChannelID; empty when the read fails.
  QVChannelRights getChannelRights(const QVUser* user);
  // Rewrites the eight rights of each record's existing row (queued). The
  // records are copied now, so the caller may free them at once.
  void setChannelRights(const QVChannelRights& rights);
  // Inserts one row per record (queued, copied now).
  void InsertChannelRights(const QVChannelRights& rights);
  // Deletes every row of the account (waits).
  void deleteUserRights(qint64 userID);

  // All eight rights on the channel(s) for every account (TUser row). With a
  // connection (inside a database job) the rows are written on it and the
  // result says whether every insert succeeded; without one the work is
  // queued on the database thread (db null: the process-wide one) and the
  // result says whether it was queued.
  static bool InsertForAddChannel(const qvChannelData& channel, qvDataBase* connection);
  static bool InsertForAddChannels(const QList<qvChannelData*>& channels, qvDataBase* connection,
                                   DataBaseWrap* db = nullptr);

  // On a connection of a database job (inside the caller's transaction):
  // writes all eight rights of every record under the account userID,
  // updating its row or inserting one where the account has none; false at
  // the first failing statement.
  static bool writeRights(const QVChannelRights& rights, qint64 userID, qvDataBase& db);
  static bool deleteUserRights(qint64 userID, qvDataBase& db);

  static QStringList sqlTexts();

 private:
  void writeQueued(const QVChannelRights& rights, bool insert);

  DataBaseWrap* m_db;
};
