/*
 * Brings a device's stored channel rows in line with a reported channel count while the caller
 * carries on. postChannelCount queues a job that runs writeRows on the database thread, and the
 * outcome returns as a queued call on the thread of the database object. One shared
 * PendingChannelRows carries candidates, result and callback along that path, so the channel
 * objects pass from caller to job to callback. The row changes sit in one savepoint.
 */
#include "core/device/QVDeviceChannelRows.h"

#include <QSet>
#include <QSqlQuery>
#include <memory>

#include "core/CoreLog.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/SqlStatement.h"
#include "core/db/qvDataBase.h"
#include "core/db/QVSavepoint.h"
#include "core/device/DeviceRowTables.h"
#include "core/tree/qvTreeNodes.h"

namespace {

constexpr const char* kChannelRowsOfDevice = "SELECT ID, NO FROM TGroupChannel WHERE DeviceID = ?";
constexpr const char* kDeviceRow = "SELECT ID FROM TDevice WHERE ID = ?";

// What a queued job shares with its answer. The candidates are touched by
// the database thread only while the job runs and by the main thread only
// once the answer has come; an answer that never comes (the wrap destroyed
// first) leaves them to be deleted on their own thread.
struct PendingChannelRows {
  QList<qvChannelData*> candidates;
  QVDeviceChannelRows::Result result;
  QVDeviceChannelRows::Done done;
  ~PendingChannelRows() {
    for (qvChannelData* channel : candidates) channel->deleteLater();
  }
};

// The job itself, on the database thread.
QVDeviceChannelRows::Result writeRows(quint64 deviceId, quint64 groupId, quint32 count,
                                      const QList<qvChannelData*>& candidates) {
  QVDeviceChannelRows::Result result;
  const DeviceRowTables tables = DeviceRowTables::registered();
  qvDataBase connection;
  if (!tables.complete() || !connection.isOpen()) return result;
  QList<quint64> removed;
  QSet<quint64> kept;
  QList<qvChannelData*> added;
  bool ok = false;
  bool deviceGone = false;
  {
    QVSavepoint unit(connection);
    // The device row is looked up inside the savepoint, so a device deleted while the job was
    // queued gets no orphaned channel rows.
    ok = unit.isOpen() && connection.execSql(QVSqlStatement(QString::fromLatin1(kDeviceRow), {sqlId(deviceId)}));
    if (ok && !connection.query().next()) {
      deviceGone = true;
      ok = false;
    }
    if (ok) ok = connection.execSql(QVSqlStatement(QString::fromLatin1(kChannelRowsOfDevice), {sqlId(deviceId)}));
    if (ok) {
      QSqlQuery& rows = connection.query();
      while (rows.next()) {
        const quint64 id = rows.value(0).toULongLong();
        const quint64 no = rows.value(1).toULongLong();
        // Channel numbers start at 0: with count 4, stored numbers 0 to 3 are kept and 4 and 5 go
        // to removed. Deleting waits until the loop has ended, because the loop reads from the
        // query of the connection that delChannels is given.
        if (no >= count)
          removed << id;
        else
          kept << no;
      }
    }
    if (ok && !removed.isEmpty()) ok = tables.groups->delChannels(connection, removed);
    // A candidate is inserted only if its number is below count and has no row: with rows 0 to 3
    // and count 6, candidates 4 and 5 are added.
    for (qvChannelData* channel : candidates)
      if (channel->m_no < count && !kept.contains(channel->m_no)) added << channel;
    if (ok && !added.isEmpty()) {
      ok = tables.groups->addChannels(deviceId, groupId, connection, added) &&
           tables.rights->insertChannelRights(connection, added) && tables.alarms->addAlarmConfig(connection, added);
    }
    if (ok) ok = unit.commit();
  }
  if (!ok) {
    // addChannels may have written row ids before a later step failed; zero keeps them from naming
    // rows that were rolled back.
    for (qvChannelData* channel : added) channel->m_ID = 0;
    if (deviceGone)
      qCInfo(lcDatabase) << "device" << deviceId << "deleted before its channel rows were written: none written";
    else
      qCWarning(lcDatabase) << "device" << deviceId << "channel count" << count << "not stored: rolled back";
    return result;
  }
  result.ok = true;
  result.removedIds = removed;
  return result;
}

}  // namespace

QStringList QVDeviceChannelRows::sqlTexts() { return sqlTextList({kChannelRowsOfDevice, kDeviceRow}); }

void QVDeviceChannelRows::postChannelCount(DataBaseWrap* db, quint64 deviceId, quint64 groupId, quint32 count,
                                           const QList<qvChannelData*>& candidates, Done done) {
  const bool tablesComplete = DeviceRowTables::registered().complete();
  if (tablesComplete && db == nullptr) db = DataBaseWrap::getDbWrap();
  if (db == nullptr || !tablesComplete) {
    qCWarning(lcDatabase) << "device" << deviceId << "channels not changed: no database or channel tables";
    if (done) done(Result(), candidates);
    return;
  }
  auto pending = std::make_shared<PendingChannelRows>();
  pending->candidates = candidates;
  pending->done = std::move(done);
  // The wrap outlives every job of its thread (its destructor waits for the
  // thread), so the job may address its answer to it.
  db->postSqlexec([db, deviceId, groupId, count, pending](QSqlQuery*, bool accepted) {
    // A refused job leaves the result at its default, a failure, and still sends the answer.
    if (accepted) pending->result = writeRows(deviceId, groupId, count, pending->candidates);
    QMetaObject::invokeMethod(
        db,
        [pending] {
          const QList<qvChannelData*> candidates = pending->candidates;
          // Clearing the shared list hands the objects over; otherwise ~PendingChannelRows would
          // delete channels that the callback now owns.
          pending->candidates.clear();
          const QVDeviceChannelRows::Done answer = std::move(pending->done);
          // Without a callback nobody takes the candidates, so they are deleted here.
          if (answer)
            answer(pending->result, candidates);
          else
            qDeleteAll(candidates);
        },
        Qt::QueuedConnection);
  });
}
