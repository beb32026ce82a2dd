/*
 * Turns the reads, inserts, updates and deletes of TGroupChannel into bound statements and runs
 * them either on their own through DataBaseWrap or inside a transaction. The overloads that take a
 * qvDataBase use the connection of a job already running, so the caller's transaction decides
 * whether their work stays. List inserts collect the new row ids beside the nodes first and copy
 * them into m_ID afterwards. Queued calls report through qvgroupTable::notifyUI once their work
 * has ended; blocking ones return a bool instead.
 */
#include "device/models/qvgroupChTable.h"

#include <QVariant>

#include "core/CoreLog.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/qvTransaction.h"
#include "device/models/qvgroupTable.h"
#include "events/CustomEvents.h"

namespace {
// The column order here and in kSelectChannel must match the value(0) to value(6) reads in
// getChannel, which serves both statements.
const char* const kSelectChannels =
    "SELECT ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2 FROM TGroupChannel ORDER BY ID";
const char* const kSelectChannel =
    "SELECT ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2 FROM TGroupChannel WHERE ID = ?";
// The order of the placeholders is the order of the values in getAddStr.
const char* const kInsertChannel =
    "INSERT INTO TGroupChannel(Name,GroupID,DeviceID,NO,StreamType,Reserve2) VALUES(?,?,?,?,?,?)";
// Same column order as the insert, with the ID bound last for the WHERE clause.
const char* const kUpdateChannel =
    "UPDATE TGroupChannel SET Name = ?, GroupID = ?, DeviceID = ?, NO = ?, StreamType = ?, Reserve2 = ? WHERE ID = ?";
// The rows of a channel, its own last. The schema's cascades would take the
// first four; files without them keep no orphans either.
const char* const kDeleteChannelRows[] = {
    "DELETE FROM TChannelRight WHERE GroupChannelID = ?",
    "DELETE FROM TChannelAlarmConfig WHERE ChannelID = ?",
    "DELETE FROM TChannelAlarmStrategy WHERE ChannelID = ?",
    "DELETE FROM TLocalRecordSchedule WHERE ChannelID = ?",
    "DELETE FROM TEmapObject WHERE Type = 0 AND ChannelID = ?",
    "DELETE FROM TGroupChannel WHERE ID = ?",
};

// Inserts the channels; their new ids are handed back, the nodes keep
// theirs until the caller has committed.
bool insertAll(qvDataBase& db, const QList<qvChannelData*>& channels, QList<quint64>& ids) {
  for (qvChannelData* channel : channels) {
    if (!db.execSql(qvgroupChTable::getAddStr(*channel))) return false;
    // The id must be read before the next insert runs on this query. Appending one per channel
    // keeps ids.at(i) paired with channels.at(i).
    ids << db.query().lastInsertId().toULongLong();
  }
  return true;
}

void takeIds(const QList<qvChannelData*>& channels, const QList<quint64>& ids) {
  // Stops at the shorter list, so channels without a collected id keep the m_ID they have.
  for (int i = 0; i < channels.size() && i < ids.size(); ++i) channels.at(i)->m_ID = ids.at(i);
}
}  // namespace

qvgroupChTable::qvgroupChTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

void qvgroupChTable::getChannel(std::shared_ptr<QList<QVChannelRow>> out, QObject* receiver, quint64 id) {
  // Without a database no job will ever run, so the failure event is sent at once and the receiver
  // still gets its answer.
  if (!m_db) {
    qvgroupTable::notifyUI(EVT_GROUP_CHANNELS_RESULT, qvgroupTable::kOpLoad, false, receiver);
    return;
  }
  const QVSqlStatement select = id == 0 ? QVSqlStatement(QString::fromLatin1(kSelectChannels))
                                        : QVSqlStatement(QString::fromLatin1(kSelectChannel), {sqlId(id)});
  m_db->postSqlexec(select, [rows = std::move(out), receiver](QSqlQuery* query, bool ok) {
    if (ok && query) {
      // An id that matches no row leaves the list empty and still counts as a successful load.
      while (query->next()) {
        QVChannelRow row;
        row.id = query->value(0).toULongLong();
        row.name = query->value(1).toString();
        row.groupId = query->value(2).toULongLong();
        row.deviceId = query->value(3).toULongLong();
        row.no = query->value(4).toULongLong();
        row.streamType = query->value(5).toULongLong();
        row.reserve2 = query->value(6).toInt();
        rows->append(row);
      }
    }
    // Sent after the loop, so the receiver finds the list complete when the event arrives.
    qvgroupTable::notifyUI(EVT_GROUP_CHANNELS_RESULT, qvgroupTable::kOpLoad, ok && query, receiver);
  });
}

QVSqlStatement qvgroupChTable::getAddStr(const qvChannelData& c) {
  return QVSqlStatement(QString::fromLatin1(kInsertChannel), {c.itemName(), sqlId(c.m_groupID), sqlId(c.m_deviceID),
                                                              sqlId(c.m_no), sqlId(c.m_streamType), c.m_reserve2});
}

bool qvgroupChTable::addChannel(qvChannelData& channel) {
  if (!m_db) return false;
  quint64 id = 0;
  // The lambda may write to the local id because sendSqlexec blocks until it has run. An id still
  // at 0 afterwards means that the insert failed, and the channel keeps its old m_ID.
  m_db->sendSqlexec(getAddStr(channel), [&id](QSqlQuery* query, bool ok) {
    if (ok && query) id = query->lastInsertId().toULongLong();
  });
  if (id == 0) return false;
  channel.m_ID = id;
  return true;
}

bool qvgroupChTable::addChannel(qvChannelData& channel, qvDataBase* db) {
  if (!db || !db->execSql(getAddStr(channel))) return false;
  channel.m_ID = db->query().lastInsertId().toULongLong();
  return true;
}

bool qvgroupChTable::addChannels(quint64 deviceId, quint64 groupId, qvDataBase* db,
                                 const QList<qvChannelData*>& channels) {
  // A null connection makes the result false, yet the loop still gives every channel its group and
  // device ID.
  bool ok = db != nullptr;
  for (qvChannelData* channel : channels) {
    // Both IDs are set before the insert because getAddStr reads them from the channel.
    channel->m_groupID = groupId;
    channel->m_deviceID = deviceId;
    if (db && addChannel(*channel, db)) continue;
    // A failed insert does not end the loop. With three channels and a failure at the second, the
    // first and third get new ids, the second keeps its old one, and the result is false. Nothing
    // is undone here: rolling back is up to the caller.
    ok = false;
  }
  return ok;
}

void qvgroupChTable::addChannels(const QList<qvChannelData*>& channels, QObject* receiver) {
  // An empty RowsOfNewChannels tests as false in the job, which then ends after the channel
  // inserts.
  addChannels(channels, RowsOfNewChannels(), receiver);
}

void qvgroupChTable::addChannels(const QList<qvChannelData*>& channels, const RowsOfNewChannels& further,
                                 QObject* receiver) {
  // Taken as a copy now and captured by the completion callback, so the text is still alive when
  // notifyUI reads its pointer. A first channel in group 17 gives "17"; an empty list gives no
  // text.
  const QByteArray text = channels.isEmpty() ? QByteArray() : QByteArray::number(channels.first()->m_groupID);
  auto ids = std::make_shared<QList<quint64>>();
  // The nodes take their ids on the database thread only once they are
  // needed (further rows) or committed; the caller leaves them alone until
  // the event.
  postTransaction(
      m_db,
      [channels, ids, further](qvDataBase& db) {
        if (!insertAll(db, channels, *ids)) return false;
        if (!further) return true;
        // The further rows refer to the channels by m_ID, so the ids must be in the nodes before
        // the callback runs, although nothing is committed yet.
        takeIds(channels, *ids);
        return further(db, channels);
      },
      [channels, ids, receiver, text](bool ok) {
        if (ok) {
          takeIds(channels, *ids);
        } else {
          // Clears ids that may already have been handed out for the further rows, since the
          // rollback removed the rows they named.
          for (qvChannelData* channel : channels) channel->m_ID = 0;
        }
        qvgroupTable::notifyUI(EVT_GROUP_CHANNELS_RESULT, qvgroupTable::kOpAdd, ok, receiver,
                               text.isEmpty() ? nullptr : text.constData());
      });
}

bool qvgroupChTable::addChannel(const QList<qvChannelData*>& channels) {
  QList<quint64> ids;
  const bool ok = sendTransaction(m_db, [&](qvDataBase& db) {
    ids.clear();
    return insertAll(db, channels, ids);
  });
  // Only a commit changes the nodes: after a failure they keep the m_ID they came with, unlike in
  // the queued form, which sets it to 0.
  if (ok) takeIds(channels, ids);
  qCDebug(lcDatabase) << "000 addChannel ret:" << (ok ? "true" : "false") << "count:" << channels.size();
  return ok;
}

bool qvgroupChTable::modChannel(const qvChannelData& c) {
  if (!m_db) return false;
  bool done = false;
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kUpdateChannel),
                                   {c.itemName(), sqlId(c.m_groupID), sqlId(c.m_deviceID), sqlId(c.m_no),
                                    sqlId(c.m_streamType), c.m_reserve2, sqlId(c.m_ID)}),
                    [&done](QSqlQuery* query, bool ok) { done = ok && query; });
  // True means that the statement ran; an UPDATE whose ID matches no row also succeeds.
  return done;
}

bool qvgroupChTable::delChannelsNow(const QList<quint64>& channelIds) {
  return sendTransaction(m_db, [channelIds](qvDataBase& db) { return delChannels(channelIds, &db); });
}

void qvgroupChTable::delChannels(const QList<quint64>& channelIds, QObject* receiver) {
  qCDebug(lcDatabase) << "del Chn size =" << channelIds.size();
  postTransaction(
      m_db, [channelIds](qvDataBase& db) { return delChannels(channelIds, &db); },
      [receiver](bool ok) {
        qvgroupTable::notifyUI(EVT_GROUP_CHANNELS_RESULT, qvgroupTable::kOpDelete, ok, receiver);
      });
}

bool qvgroupChTable::delChannels(const QList<quint64>& channelIds, qvDataBase* db) {
  if (!db) return false;
  for (quint64 id : channelIds) {
    qCDebug(lcDatabase) << "delete dev in thread :" << id;
    for (const char* sql : kDeleteChannelRows) {
      // Stops at the first error, leaving earlier deletes for the caller to roll back. A table
      // with no rows for the channel is no error.
      if (!db->execSql(QVSqlStatement(QString::fromLatin1(sql), {sqlId(id)}))) return false;
    }
  }
  return true;
}

QStringList qvgroupChTable::sqlTexts() {
  QStringList texts = sqlTextList({kSelectChannels, kSelectChannel, kInsertChannel, kUpdateChannel});
  for (const char* sql : kDeleteChannelRows) texts << QString::fromLatin1(sql);
  return texts;
}
