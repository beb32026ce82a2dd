/*
 * Reads and writes the channel rights of accounts in TChannelRight. The calls come in two kinds:
 * those given a qvDataBase run at once on that connection and report success, while the others go
 * through DataBaseWrap, where reads and deletes are sent and bulk writes are posted as jobs that
 * open their own connection. Queued jobs work on plain copies taken beforehand. The bound values
 * follow the column order of the statements, which is also the index order of QVChannelRight.
 */
#include "user/rights/QVChannelRightTable.h"

#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include "core/accounts/QVUser.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/tree/qvTreeNodes.h"

namespace {

const char* const kSelectAccounts = "SELECT ID FROM TUser ORDER BY ID";
const char* const kInsertRights =
    "INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, Playback, "
    "DownloadRecord, RemoteRecord , LocalPlayBack) VALUES(?, ?, 1, 1, 1, 1, 1, 1, 1, 1)";
const char* const kSelectRights =
    "SELECT UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, Playback, DownloadRecord, RemoteRecord ,   "
    "LocalPlayBack FROM TChannelRight WHERE UserID = ?";
const char* const kUpdateRights =
    "UPDATE TChannelRight SET LiveView = ?, PTZControl = ?,Capture = ?, Record = ?, Playback = ?,DownloadRecord = ?, "
    "RemoteRecord = ?,  LocalPlayBack = ? WHERE UserID = ? AND GroupChannelID = ?";
const char* const kInsertRightsOf =
    "INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, Playback, "
    "DownloadRecord, RemoteRecord , LocalPlayBack) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char* const kDeleteRights = "DELETE FROM TChannelRight WHERE UserID = ?";

// Gives every account all rights on each channel: 3 accounts and 2 channels make 6 inserts.
bool insertRights(const QList<quint64>& channelIds, qvDataBase& db) {
  QList<qlonglong> accounts;
  {
    // The inner block ends this query before the inserts run on the same connection.
    QSqlQuery query(db);
    if (!query.exec(QString::fromLatin1(kSelectAccounts))) return false;
    while (query.next()) accounts.append(query.value(0).toLongLong());
  }
  bool ok = true;
  for (qlonglong account : accounts) {
    for (quint64 channel : channelIds) {
      // execSql stands left of &&, so the remaining rows are still tried after a failure, while
      // the result stays false.
      ok = db.execSql(QVSqlStatement(QString::fromLatin1(kInsertRights), {account, sqlId(channel)})) && ok;
    }
  }
  return ok;
}

// The values of one record: eight rights as 0 or 1.
QVariantList rightValues(const QVChannelRight& right) {
  QVariantList values;
  for (int i = 0; i < QVChannelRight::kRightCount; ++i) values << sqlFlag(right.right(i));
  return values;
}

// A plain copy of a record, for a queued job (no QObject crosses threads).
struct RightRow {
  qint64 user = -1;
  qint64 channel = -1;
  QVariantList rights;
};

}  // namespace

QVChannelRightTable::QVChannelRightTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

// Returns records without a parent, which the caller must delete. The callback fills the local map
// by reference, so this relies on sendSqlexec not returning before the callback has finished. A
// failed query gives an empty map.
QVChannelRights QVChannelRightTable::getChannelRights(const QVUser* user) {
  QVChannelRights rights;
  if (!user || !m_db) return rights;
  QThread* caller = QThread::currentThread();
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kSelectRights), {user->ID}),
                    [&rights, caller](QSqlQuery* query, bool ok) {
                      if (!ok || !query) return;
                      while (query->next()) {
                        auto* right = new QVChannelRight();
                        right->UserID = query->value(0).toLongLong();
                        right->GroupChannelID = query->value(1).toLongLong();
                        for (int i = 0; i < QVChannelRight::kRightCount; ++i)
                          right->setRight(i, query->value(2 + i).toInt() != 0);
                        // A QObject can be moved only from the thread it lives in, so the callback
                        // hands the record over itself.
                        right->moveToThread(caller);
                        const quint64 key = static_cast<quint64>(right->GroupChannelID);
                        delete rights.value(key);  // a later row of the same channel wins
                        rights.insert(key, right);
                      }
                    });
  return rights;
}

// Copies the rights and posts the write; the caller gets no result. The user and channel come from
// each record, not from the map key, and null records are skipped.
void QVChannelRightTable::writeQueued(const QVChannelRights& rights, bool insert) {
  if (!m_db) return;
  QList<RightRow> rows;
  for (auto it = rights.cbegin(); it != rights.cend(); ++it) {
    if (!it.value()) continue;
    rows.append({it.value()->UserID, it.value()->GroupChannelID, rightValues(*it.value())});
  }
  m_db->postSqlexec([rows, insert](QSqlQuery*, bool ok) {
    if (!ok) return;  // the database thread has stopped
    qvDataBase db;
    // The transaction is ended only if it was begun here; if it could not begin, the rows are
    // written without it.
    const bool began = db.beginTransaction();
    for (const RightRow& row : rows) {
      QVariantList values;
      if (insert) {
        // The insert statement names the two IDs first, while the update has them last in its
        // WHERE clause, hence the two orders.
        values << row.user << row.channel << row.rights;
        db.execSql(QVSqlStatement(QString::fromLatin1(kInsertRightsOf), values));
      } else {
        values << row.rights << row.user << row.channel;
        db.execSql(QVSqlStatement(QString::fromLatin1(kUpdateRights), values));
      }
    }
    if (began) db.endTransaction();
  });
}

void QVChannelRightTable::setChannelRights(const QVChannelRights& rights) { writeQueued(rights, false); }

void QVChannelRightTable::InsertChannelRights(const QVChannelRights& rights) { writeQueued(rights, true); }

void QVChannelRightTable::deleteUserRights(qint64 userID) {
  if (m_db) m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kDeleteRights), {userID}), sqlCallback());
}

bool QVChannelRightTable::InsertForAddChannel(const qvChannelData& channel, qvDataBase* connection) {
  if (!connection) return false;
  return insertRights({channel.m_ID}, *connection);
}

bool QVChannelRightTable::InsertForAddChannels(const QList<qvChannelData*>& channels, qvDataBase* connection,
                                               DataBaseWrap* db) {
  // The IDs now: a queued job must not reach channel nodes that may be gone.
  QList<quint64> channelIds;
  for (const qvChannelData* channel : channels) channelIds.append(channel->m_ID);
  // With a connection the result tells whether the inserts worked. Without one, true means only
  // that the job was queued.
  if (connection) return insertRights(channelIds, *connection);
  if (!db) db = DataBaseWrap::getDbWrap();
  if (!db) return false;
  db->postSqlexec([channelIds](QSqlQuery*, bool ok) {
    if (!ok) return;  // the database thread has stopped
    qvDataBase jobConnection;
    const bool began = jobConnection.beginTransaction();
    insertRights(channelIds, jobConnection);
    if (began) jobConnection.endTransaction();
  });
  return true;
}

// Makes the stored rights match the map: each channel is updated, and inserted if no row was there
// to update. Here the map key and the userID argument decide the row, not the IDs inside the
// record, so a set copied from another account can be written. The first failure stops the loop
// with earlier rows already written; undoing them is left to the caller's transaction.
bool QVChannelRightTable::writeRights(const QVChannelRights& rights, qint64 userID, qvDataBase& db) {
  for (auto it = rights.cbegin(); it != rights.cend(); ++it) {
    if (!it.value()) continue;
    const QVariantList values = rightValues(*it.value());
    const qint64 channel = static_cast<qint64>(it.key());
    if (!db.execSql(QVSqlStatement(QString::fromLatin1(kUpdateRights), QVariantList(values) << userID << channel)))
      return false;
    // No affected row means that the account has no row for this channel yet.
    if (db.query().numRowsAffected() > 0) continue;
    if (!db.execSql(QVSqlStatement(QString::fromLatin1(kInsertRightsOf), QVariantList{userID, channel} << values)))
      return false;
  }
  return true;
}

// Unlike the overload without a connection, this one reports whether the delete worked and can be
// part of the caller's transaction.
bool QVChannelRightTable::deleteUserRights(qint64 userID, qvDataBase& db) {
  return db.execSql(QVSqlStatement(QString::fromLatin1(kDeleteRights), {userID}));
}

// Lists all six statements above; a new one has to be added here as well.
QStringList QVChannelRightTable::sqlTexts() {
  return sqlTextList({kSelectAccounts, kInsertRights, kSelectRights, kUpdateRights, kInsertRightsOf, kDeleteRights});
}
