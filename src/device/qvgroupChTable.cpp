/*
 * Reads and writes the channel rows of the groups in TGroupChannel. Loading is queued: the job
 * fills a shared list on the database thread and then posts an event to the receiver. Inserts come
 * in two forms that share insertChannel: addChannels runs inside a job the caller already has,
 * while addChannel blocks on a job of its own and stores all channels or none.
 */
#include "device/qvgroupChTable.h"

#include <QVariant>

#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/db/qvSavepoint.h"
#include "core/tree/qvTreeNodes.h"
#include "device/RowDeletes.h"
#include "device/qvgroupTable.h"
#include "wrapper/qt/CustomEvents.h"

namespace {
// The column order must match the value(0) to value(6) reads in getChannel.
const char* const kSelectChannels =
    "SELECT ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2 FROM TGroupChannel ORDER BY ID";
const char* const kInsertChannel =
    "INSERT INTO TGroupChannel(Name,GroupID,DeviceID,NO,StreamType,Reserve2) VALUES(?,?,?,?,?,?)";
const char* const kDeleteChannel = "DELETE FROM TGroupChannel WHERE ID = ?";
constexpr int kOpLoad = 3;

bool insertChannel(qvChannelData& channel, qvDataBase& db) {
  const bool inserted = db.execSql(qvSqlStatement(
      QString::fromLatin1(kInsertChannel), {channel.itemName(), sqlId(channel.m_groupID), sqlId(channel.m_deviceID),
                                            sqlId(channel.m_no), sqlId(channel.m_streamType), channel.m_reserve2}));
  // Read at once, from the same connection, before another insert replaces it. After a failed
  // insert the ID stays as it was.
  if (inserted) channel.m_ID = db.query().lastInsertId().toULongLong();
  return inserted;
}
}  // namespace

qvgroupChTable::qvgroupChTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

void qvgroupChTable::getChannel(std::shared_ptr<QList<qvChannelRow>> out, QObject* receiver) {
  if (!m_db) {
    // Without a database the failure is still reported, so the receiver is not left waiting.
    qvgroupTable::notifyUI(EVT_GROUP_CHANNELS_RESULT, kOpLoad, false, receiver);
    return;
  }
  m_db->postSqlexec(qvSqlStatement(QString::fromLatin1(kSelectChannels)), [rows = std::move(out), receiver](QSqlQuery* query, bool ok) {
    if (ok && query) {
      while (query->next()) {
        qvChannelRow row;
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
    qvgroupTable::notifyUI(EVT_GROUP_CHANNELS_RESULT, kOpLoad, ok, receiver);
  });
}

bool qvgroupChTable::addChannels(quint64 deviceId, quint64 groupId, qvDataBase* db,
                                 const QList<qvChannelData*>& channels) {
  if (!db) return false;
  bool ok = true;
  for (qvChannelData* channel : channels) {
    channel->m_groupID = groupId;
    channel->m_deviceID = deviceId;
    // The insert stands left of &&, so it runs even after an earlier failure: if the second of
    // three fails, the first and third are still tried and the result is false.
    ok = insertChannel(*channel, *db) && ok;
  }
  return ok;
}

bool qvgroupChTable::delChannels(const QList<quint64>& channelIds, qvDataBase* db) {
  return deleteRowsById(db, kDeleteChannel, "delete dev in thread :", channelIds);
}

bool qvgroupChTable::addChannel(const QList<qvChannelData*>& channels) {
  if (!m_db) return false;
  bool stored = false;
  QList<quint64> ids;
  // The lambda can use the locals by reference because this call blocks until the job is done.
  m_db->sendSqlexec([&](QSqlQuery*, bool ok) {
    if (!ok) return;  // the database thread has stopped
    qvDataBase db;
    qvSavepoint savepoint(db);
    bool all = savepoint.isOpen();
    for (qvChannelData* channel : channels) {
      if (!all) break;
      const quint64 before = channel->m_ID;
      all = insertChannel(*channel, db);
      ids.append(channel->m_ID);
      channel->m_ID = before;  // taken only once the whole list is stored
    }
    stored = all && savepoint.commit();  // otherwise the savepoint undoes them
  });
  if (stored) {
    // When all inserts succeeded, each channel has added one entry to ids, so the positions match.
    for (int i = 0; i < channels.size(); ++i) channels.at(i)->m_ID = ids.at(i);
  }
  return stored;
}

QStringList qvgroupChTable::sqlTexts() { return sqlTextList({kSelectChannels, kInsertChannel, kDeleteChannel}); }
