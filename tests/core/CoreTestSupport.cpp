/*
 * Support for tests that run jobs on a real database thread. TestDatabase copies a default
 * database file and puts a DataBaseWrap over the copy; drain and HeldDatabaseThread submit jobs to
 * such a wrapper, and DbEventRecorder collects the result events sent to it. The row tables run
 * SQL on the connection they are handed and write new row ids back into the group and channel
 * objects. That sets an order: addGroup yields the id for addChannels, and addChannels yields the
 * ids that the alarm and rights rows refer to.
 */
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSqlQuery>
#include <atomic>

#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvTreeNodes.h"
#include "support/qt/QtTestWait.h"
#include "events/CustomEvents.h"
#include "settings/QVSessionState.h"
#include "support/BuildPaths.h"

namespace qvtest {

// The last two entries are given as UTF-8 bytes and converted with fromUtf8, so they do not depend
// on the encoding the compiler assumes for the source.
QStringList hostileNames() {
  return {
      QStringLiteral("x' OR '1'='1' --"),
      QStringLiteral("%1"),
      QStringLiteral("%2 and %1"),
      QStringLiteral("Robert'); DROP TABLE TUser; --"),
      QStringLiteral("name \"quoted\" \\ back"),
      QString::fromUtf8("\xE7\xAE\xA1\xE7\x90\x86\xE5\x91\x98"),
      QString::fromUtf8("\xD0\x9E\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB0\xD1\x82\xD0\xBE\xD1\x80"),
  };
}

ScopedLoginMode::ScopedLoginMode(int mode) : m_previous(QVSessionState::loginType()) {
  QVSessionState::setLoginType(mode);
}

ScopedLoginMode::~ScopedLoginMode() { QVSessionState::setLoginType(m_previous); }

TestDatabase::TestDatabase() {
  m_path = QString::fromStdString(m_dir.file("client.db"));
  // ADD_FAILURE records the error but does not leave the constructor, so the wrapper is still made
  // and wrap() is never null.
  if (!QFile::copy(QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB")), m_path)) {
    ADD_FAILURE() << "cannot copy " << qvtest::BuildPath("QV_DEFAULT_DB");
  }
  // QFile::copy carries over the source's permissions; a read-only original would otherwise give a
  // copy the tests cannot write to.
  QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
  m_wrap = std::make_unique<DataBaseWrap>(m_path);
}

TestDatabase::~TestDatabase() { stop(); }

// Does not reset m_wrap, so wrap() stays valid afterwards; the destructor then calls stopAndFlush
// a second time.
void TestDatabase::stop() {
  if (m_wrap) m_wrap->stopAndFlush();
}

// Shared by the test and the job: the job gives started one permit and waits for one on released.
struct HeldDatabaseThread::State {
  QSemaphore started;
  QSemaphore released;
  std::atomic<bool> expired{false};
  std::atomic<bool> releaseGiven{false};
};

HeldDatabaseThread::HeldDatabaseThread(DataBaseWrap* db) : m_state(std::make_shared<State>()) {
  // The job captures its own share of the state, not this, so it may still finish after the holder
  // is destroyed.
  std::shared_ptr<State> state = m_state;
  db->postSqlexec([state](QSqlQuery*, bool accepted) {
    // Comes before the check of accepted, so waitHeld does not sit out its deadline when the job
    // is refused.
    state->started.release();
    if (!accepted) return;  // a stopped thread answers at once, on this one
    if (!state->released.tryAcquire(1, 60000)) state->expired = true;
  });
}

HeldDatabaseThread::~HeldDatabaseThread() { release(); }

bool HeldDatabaseThread::waitHeld(int deadlineMs) { return m_state->started.tryAcquire(1, deadlineMs); }

void HeldDatabaseThread::release() {
  // exchange returns the old value, so only the first call adds a permit; the destructor's call
  // after an explicit release() does nothing.
  if (!m_state->releaseGiven.exchange(true)) m_state->released.release();
}

bool HeldDatabaseThread::expired() const { return m_state->expired; }

// Capturing a local by reference is possible because sendSqlexec returns only after the job has
// been answered; postSqlexec would not allow it.
bool drain(DataBaseWrap* db) {
  bool ran = false;
  db->sendSqlexec([&ran](QSqlQuery*, bool ok) { ran = ok; });
  return ran;
}

bool DbEventRecorder::waitFor(size_t n, int deadlineMs) {
  return waitUntil([&] { return events.size() >= n; }, deadlineMs);
}

void DbEventRecorder::customEvent(QEvent* event) {
  // The class decides, not the type number: other events only raise plainEvents, and waitFor does
  // not count them.
  auto* db = dynamic_cast<QDataBaseEvent*>(event);
  if (!db) {
    ++plainEvents;
    lastPlainType = int(event->type());
    return;
  }
  // A local copy, stored before the hook runs: the hook already finds it in events, and its
  // reference survives a reallocation if further events arrive meanwhile.
  DbEvent e{int(event->type()), db->m_op, db->m_ok, db->m_context};
  events.push_back(e);
  if (onEvent) onEvent(e);
}

bool TestRowTables::addGroup(qvDataBase& db, qvGroupData& group) {
  if (!db.execSql(QVSqlStatement(QStringLiteral("INSERT INTO TGroup(Name,parentID) VALUES(?,?)"),
                                 {group.itemName(), sqlId(group.m_parentID)})))
    return false;
  // Must be read before the next statement runs on this connection's query, which would replace
  // the id.
  group.m_ID = db.query().lastInsertId().toULongLong();
  return true;
}

bool TestRowTables::addChannels(quint64 deviceId, quint64 groupId, qvDataBase& db,
                                     const QList<qvChannelData*>& channels) {
  bool ok = true;
  for (qvChannelData* channel : channels) {
    channel->m_groupID = groupId;
    channel->m_deviceID = deviceId;
    // The simulated failure skips one row and the loop goes on: with A, B, C and B failing, A and
    // C are written and the result is false.
    if (channel->itemName() == failOnChannelName) {
      ok = false;
      continue;
    }
    const bool inserted = db.execSql(QVSqlStatement(
        QStringLiteral("INSERT INTO TGroupChannel(Name,GroupID,DeviceID,NO,StreamType,Reserve2) VALUES(?,?,?,?,?,?)"),
        {channel->itemName(), sqlId(groupId), sqlId(deviceId), sqlId(channel->m_no), sqlId(channel->m_streamType),
         channel->m_reserve2}));
    if (inserted) channel->m_ID = db.query().lastInsertId().toULongLong();
    ok = inserted && ok;
  }
  return ok;
}

// Needs the m_ID that addChannels sets. Each channel gets one row per alarm type, so 3 channels
// give 15 rows.
bool TestRowTables::addAlarmConfig(qvDataBase& db, const QList<qvChannelData*>& channels) {
  bool ok = true;
  for (qvChannelData* channel : channels) {
    for (int alarmType : {0, 1, 2, 8, 4}) {
      // The statement stands left of &&, so the remaining rows are still tried after a failure
      // while ok stays false.
      ok = db.execSql(QVSqlStatement(
               QStringLiteral("INSERT INTO TChannelAlarmConfig(ChannelID,TriggerCapture,TriggerRecord,TriggerPopup,"
                              "TriggerSound,AlarmType,IntelligentBit) VALUES(?,0,0,0,0,?,0)"),
               {sqlId(channel->m_ID), alarmType})) &&
           ok;
    }
  }
  return ok;
}

bool TestRowTables::insertChannelRights(qvDataBase& db, const QList<qvChannelData*>& channels) {
  QList<qint64> users;
  {
    // The user ids are collected first and the query is closed by the end of this block, so no
    // SELECT is open during the inserts.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT ID FROM TUser ORDER BY ID"))) return false;
    while (query.next()) users << query.value(0).toLongLong();
  }
  bool ok = true;
  // One row per pair of user and channel: 2 users and 3 channels give 6 rows.
  for (qint64 user : users) {
    for (qvChannelData* channel : channels) {
      ok = db.execSql(QVSqlStatement(
               QStringLiteral("INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl, Capture, "
                              "Record, Playback, DownloadRecord, RemoteRecord, LocalPlayBack) "
                              "VALUES(?, ?, 1, 1, 1, 1, 1, 1, 1, 1)"),
               {user, sqlId(channel->m_ID)})) &&
           ok;
    }
  }
  return ok;
}

bool TestRowTables::delGroups(qvDataBase& db, const QList<quint64>& groupIds) {
  bool ok = true;
  // A DELETE that matches no row is not an SQL error, so an unknown id does not turn the result
  // false.
  for (quint64 id : groupIds)
    ok = db.execSql(QVSqlStatement(QStringLiteral("DELETE FROM TGroup WHERE ID = ?"), {sqlId(id)})) && ok;
  return ok;
}

bool TestRowTables::delChannels(qvDataBase& db, const QList<quint64>& channelIds) {
  bool ok = true;
  for (quint64 id : channelIds)
    ok = db.execSql(QVSqlStatement(QStringLiteral("DELETE FROM TGroupChannel WHERE ID = ?"), {sqlId(id)})) && ok;
  return ok;
}

void setRowTables(std::shared_ptr<TestRowTables> tables) {
  ServiceRegistry& registry = ServiceRegistry::instance();
  if (!tables) {
    registry.remove<QVGroupRowsApi>();
    registry.remove<QVChannelAlarmRowsApi>();
    registry.remove<QVChannelRightRowsApi>();
    return;
  }
  registry.install<QVGroupRowsApi>(tables);
  registry.install<QVChannelAlarmRowsApi>(tables);
  registry.install<QVChannelRightRowsApi>(tables);
}

}  // namespace qvtest
