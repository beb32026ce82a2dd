/*
 * Writes one rights row per pair of account and new channel. Both paths, direct and queued, end in
 * insertRights and differ only in the connection used and in what the result tells.
 */
#include "user/QVChannelRightTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/tree/qvTreeNodes.h"

namespace {

const char* const kSelectAccounts = "SELECT ID FROM TUser ORDER BY ID";
const char* const kInsertRights =
    "INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl,Capture, Record, Playback, "
    "DownloadRecord, RemoteRecord , LocalPlayBack) VALUES(?, ?, 1, 1, 1, 1, 1, 1, 1, 1)";

// Three accounts and two channels make six inserts. With no accounts nothing is written and the
// result is true.
bool insertRights(const QList<quint64>& channelIds, qvDataBase& db) {
  QList<qlonglong> accounts;
  {
    // The inner scope ends the query before the inserts start on the same connection.
    QSqlQuery query(db);
    if (!query.exec(QString::fromLatin1(kSelectAccounts))) return false;
    while (query.next()) accounts.append(query.value(0).toLongLong());
  }
  bool ok = true;
  for (qlonglong account : accounts) {
    // execSql stands left of && so that it runs even after a failure; the other way round, one
    // failed insert would skip all later ones.
    for (quint64 channel : channelIds) {
      ok = db.execSql(qvSqlStatement(QString::fromLatin1(kInsertRights), {account, sqlId(channel)})) && ok;
    }
  }
  return ok;
}

}  // namespace

QVChannelRightTable::QVChannelRightTable(QObject* parent) : QObject(parent) {}

bool QVChannelRightTable::InsertForAddChannels(const QList<qvChannelData*>& channels, qvDataBase* connection,
                                               DataBaseWrap* db) {
  // The IDs now: a queued job must not reach channel nodes that may be gone.
  QList<quint64> channelIds;
  for (const qvChannelData* channel : channels) channelIds.append(channel->m_ID);
  if (connection) return insertRights(channelIds, *connection);
  if (!db) db = DataBaseWrap::getDbWrap();
  if (!db) return false;
  // The job captures the ID list by value, since it can run after this function has returned.
  db->postSqlexec([channelIds](QSqlQuery*, bool ok) {
    if (!ok) return;  // the database thread has stopped
    qvDataBase jobConnection;
    insertRights(channelIds, jobConnection);
  });
  return true;
}

QStringList QVChannelRightTable::sqlTexts() { return sqlTextList({kSelectAccounts, kInsertRights}); }
