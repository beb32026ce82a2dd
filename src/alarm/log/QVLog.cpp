/*
 * Writes the alarm, operation and system logs in account-login mode and routes searches to the
 * table of the kind asked for. The named operation methods lead to addOperation and the session
 * ones to addSystem, which add the current user and time; without a current user nothing is
 * written. Alarms first become statements and then go to the database as one batch. Writes get
 * their database from database(), which queues the tables' upgrade ahead of them, and searches
 * from searchDatabase(), which also queues the later indexes.
 */
#include "alarm/log/QVLog.h"

#include "alarm/log/QVAlarmLog.h"
#include "alarm/log/QVAlarmLogTable.h"
#include "alarm/log/QVLogSchema.h"
#include "alarm/log/QVLogScope.h"
#include "alarm/log/QVLogTime.h"
#include "alarm/log/QVLogTypeInfo.h"
#include "alarm/log/QVOperationLog.h"
#include "alarm/log/QVOperationLogTable.h"
#include "alarm/log/QVSystemLog.h"
#include "alarm/log/QVSystemLogTable.h"
#include "core/CoreLog.h"
#include "core/accounts/QVUser.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvTreeNodes.h"
#include "settings/QVSessionState.h"

namespace {

bool accountMode() { return QVSessionState::loginType() == QVSessionState::kAccountLogin; }

// Types whose alarms are written to the alarm log (all but the disk, the
// folded intelligent type and the reserved one).
bool logged(ALARM_TYPE type) {
  // The range check refuses codes outside the known types. QVAlarmLog::kLoggedAlarmTypes keeps the
  // same rule as a bit mask, so a type added to the log has to be allowed in both places.
  return type != ALARM_HDD && type != ALARM_INTELLIGENT && type != ALARM_RESERVED && type >= ALARM_MOTION &&
         type <= ALARM_SOUND;
}

// Without a tree, or for a group no longer in it, the name is empty and the record is still
// written.
QString groupNameOf(quint64 groupId) {
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  const qvGroupData* group = tree ? tree->groupMap().value(groupId) : nullptr;
  return group ? group->itemName() : QString();
}

}  // namespace

QVLog::QVLog(DataBaseWrap* db, QObject* parent) : QObject(parent), m_db(db) {}

QVLog* QVLog::instance() { return Model_ServiceLocator::service<QVLog>(); }

// Without a database given at construction the process-wide one is asked for at each call, so one
// that becomes available later is still picked up.
DataBaseWrap* QVLog::database() {
  DataBaseWrap* db = m_db ? m_db : DataBaseWrap::getDbWrap();
  if (db && db != m_upgraded) {
    // Remembered before the job is posted, so one database gets the upgrade queued once, and a
    // failed upgrade is logged but not queued again. A different database gets its own upgrade.
    m_upgraded = db;
    // Queued before anything this front end writes or reads.
    db->postSqlexec([](QSqlQuery*, bool ok) {
      if (!ok) return;
      qvDataBase connection;
      if (!QVLogSchema::upgradeTables(connection)) qCWarning(lcDatabase) << "log tables not brought up to date";
    });
  }
  return db;
}

// Leaves the later indexes to the first search when prepareTables has not queued them already.
DataBaseWrap* QVLog::searchDatabase() {
  DataBaseWrap* db = database();
  queueLaterIndexes(db, {});
  return db;
}

// The progress function is used only when this is the first request for the database's indexes.
// After an earlier search or call it is dropped without being called, so a caller must not wait
// for it.
void QVLog::prepareTables(std::function<void(int percent)> progress) {
  queueLaterIndexes(database(), std::move(progress));
}

void QVLog::queueLaterIndexes(DataBaseWrap* db, std::function<void(int percent)> progress) {
  // m_indexed plays the same part as m_upgraded in database(): the job is queued once for a
  // database, whatever its outcome.
  if (!db || db == m_indexed) return;
  m_indexed = db;
  // Behind the tables' upgrade queued by database(); whatever is queued
  // after this (the start-up's loads, a search) waits for the indexes.
  db->postSqlexec([progress = std::move(progress)](QSqlQuery*, bool ok) {
    if (!ok) return;
    qvDataBase connection;
    if (!QVLogSchema::addLaterIndexes(connection, progress)) qCWarning(lcDatabase) << "log indexes not made";
  });
}

// subType tells what was acted on and manner what was done to it; they become the record's type
// and content. Null arguments leave their fields at the defaults.
void QVLog::addOperation(int subType, int manner, DeviceIteminfo* dev, qvGroupData* group, qvChannelData* channel) {
  if (!accountMode()) return;
  const QVUser* user = Model_ServiceLocator::getCurUser();
  if (!user) return;
  QVOperationLog record;
  record.m_userID = user->ID;
  record.m_userName = user->Name;
  if (dev) record.m_deviceName = dev->m_name;
  if (group) {
    record.m_groupID = static_cast<qint64>(group->m_ID);
    record.m_groupName = group->itemName();
  }
  // A channel brings its own group, which replaces the one from the group argument; callers that
  // have a channel therefore pass no group.
  if (channel) {
    record.m_groupID = static_cast<qint64>(channel->m_groupID);
    record.m_groupName = groupNameOf(channel->m_groupID);
    record.m_groupDeviceID = static_cast<qint64>(channel->m_deviceID);
    record.m_groupChannelID = static_cast<qint64>(channel->m_ID);
    record.m_channelName = channel->itemName();
  }
  record.m_happenTime = qvLogTime::stored(QDateTime::currentDateTime());
  record.m_logType = static_cast<qint8>(subType);
  record.m_content = static_cast<quint32>(manner);
  // database() is called before the record is handed over, so the upgrade of the tables is queued
  // ahead of the first insert.
  QVOperationLogTable(database()).addOperationLog(record);
}

void QVLog::addSystem(int subType) {
  if (!accountMode()) return;
  const QVUser* user = Model_ServiceLocator::getCurUser();
  if (!user) return;
  QVSystemLog record;
  record.m_userID = user->ID;
  record.m_happenTime = qvLogTime::stored(QDateTime::currentDateTime());
  record.m_logType = static_cast<qint8>(subType);
  // A system event has no separate manner, so its sub-type is stored as the content too.
  record.m_content = static_cast<quint32>(subType);
  QVSystemLogTable(database()).addSystemLog(record);
}

void QVLog::AddDeviceOperation(DeviceIteminfo* dev) {
  if (dev) addOperation(QVOperationLog::kDevice, QVOperationLog::kAdd, dev, nullptr, nullptr);
}

void QVLog::ModifyDeviceOperation(DeviceIteminfo* dev) {
  if (dev) addOperation(QVOperationLog::kDevice, QVOperationLog::kModify, dev, nullptr, nullptr);
}

// Has to be called while the device object still exists, because its name is read from it.
void QVLog::DelDeviceOperation(DeviceIteminfo* dev) {
  if (dev) addOperation(QVOperationLog::kDevice, QVOperationLog::kDelete, dev, nullptr, nullptr);
}

void QVLog::AddGroupOperation(qvGroupData* group) {
  if (group) addOperation(QVOperationLog::kGroup, QVOperationLog::kAdd, nullptr, group, nullptr);
}

void QVLog::ModifyGroupOperation(qvGroupData* group) {
  if (group) addOperation(QVOperationLog::kGroup, QVOperationLog::kModify, nullptr, group, nullptr);
}

// The group's ID and name are read from the object, so this call belongs before its deletion.
void QVLog::DelGroupOperation(qvGroupData* group) {
  if (group) addOperation(QVOperationLog::kGroup, QVOperationLog::kDelete, nullptr, group, nullptr);
}

void QVLog::AddGroupChannelOperation(qvChannelData* channel) {
  if (channel) addOperation(QVOperationLog::kGroupChannel, QVOperationLog::kAdd, nullptr, nullptr, channel);
}

void QVLog::ModifyGroupChannelOperation(qvChannelData* channel) {
  if (channel) addOperation(QVOperationLog::kGroupChannel, QVOperationLog::kModify, nullptr, nullptr, channel);
}

// Call it while the channel exists and its group is still in the tree; once the group has left the
// tree, the record has an empty group name.
void QVLog::DelGroupChannelOperation(qvChannelData* channel) {
  if (channel) addOperation(QVOperationLog::kGroupChannel, QVOperationLog::kDelete, nullptr, nullptr, channel);
}

void QVLog::StartNetworkPreviewOperation(qvChannelData* channel) {
  if (channel) addOperation(QVOperationLog::kLiveView, QVOperationLog::kStart, nullptr, nullptr, channel);
}

void QVLog::StopNetworkPreviewOperation(qvChannelData* channel) {
  if (channel) addOperation(QVOperationLog::kLiveView, QVOperationLog::kStop, nullptr, nullptr, channel);
}

void QVLog::PtzCtr(qvChannelData* channel) {
  if (channel) addOperation(QVOperationLog::kPtzControl, QVOperationLog::kPerform, nullptr, nullptr, channel);
}

// The three account operations record the user who acted; the account that was added, changed or
// deleted is not part of the record.
void QVLog::AddUserAccountOperation() {
  addOperation(QVOperationLog::kUserAccount, QVOperationLog::kAdd, nullptr, nullptr, nullptr);
}

void QVLog::ModifyUserAccountOperation() {
  addOperation(QVOperationLog::kUserAccount, QVOperationLog::kModify, nullptr, nullptr, nullptr);
}

void QVLog::DelUserAccountOperation() {
  addOperation(QVOperationLog::kUserAccount, QVOperationLog::kDelete, nullptr, nullptr, nullptr);
}

// Fills its record itself instead of using addOperation, because the caller needs to know whether
// it was accepted; addOperation returns nothing.
bool QVLog::LogSearchOperation() {
  if (!accountMode()) return false;
  const QVUser* user = Model_ServiceLocator::getCurUser();
  if (!user) return false;
  QVOperationLog record;
  record.m_userID = user->ID;
  record.m_userName = user->Name;
  record.m_happenTime = qvLogTime::stored(QDateTime::currentDateTime());
  record.m_logType = QVOperationLog::kLogSearch;
  record.m_content = QVOperationLog::kPerform;
  return QVOperationLogTable(database()).addOperationLog(record);
}

// The current user has to be set before this call, or addSystem finds none and writes nothing.
void QVLog::UserLogin() { addSystem(QVSystemLog::kLogin); }

// For the same reason this has to come before the current user is cleared.
void QVLog::UserLogoff() { addSystem(QVSystemLog::kLogoff); }

void QVLog::Lock() { addSystem(QVSystemLog::kLock); }

void QVLog::Unlock() { addSystem(QVSystemLog::kUnlock); }

// Converts the time for a single alarm; the overload below takes text already converted, so a
// batch need not convert it again.
QVSqlStatement QVLog::chAlarm(int alarmType, qvChannelData* channel, const QDateTime& time) {
  return chAlarm(alarmType, channel, qvLogTime::stored(time));
}

QVSqlStatement QVLog::chAlarm(int alarmType, qvChannelData* channel, const QString& storedTime) {
  QVAlarmLog::AlarmSubType subType;
  // subType has a value only when subTypeOf returns true, so this check must stay ahead of its
  // use. Alarm type 0, for example, gives sub-type 3 (kMotion), which is stored as both type and
  // content.
  if (!accountMode() || !channel || !QVAlarmLog::subTypeOf(alarmType, subType)) return QVSqlStatement();
  const QVUser* user = Model_ServiceLocator::getCurUser();
  if (!user) return QVSqlStatement();
  QVAlarmLog record;
  record.m_userID = user->ID;
  record.m_groupID = channel->m_groupID;
  record.m_groupDeviceID = channel->m_deviceID;
  record.m_groupChannelID = channel->m_ID;
  record.m_happenTime = storedTime;
  record.m_logType = static_cast<qint8>(subType);
  record.m_content = static_cast<quint32>(subType);
  record.m_logLevel = QVLogBaseClass::kGroupChannel;
  return QVAlarmLogTable::getAddStr(record);
}

bool QVLog::addAlarmLogs(const QVector<QVSqlStatement>& rows) {
  if (!accountMode() || rows.isEmpty()) return false;
  return QVAlarmLogTable(database()).addAlarmLog(rows);
}

// An alarm of an unlogged type or without a channel node gives an empty statement. Nothing is sent
// to the database here.
QVSqlStatement QVLog::alarmStatement(const QVAlarmEvent& event) {
  if (!logged(event.alarm.type) || !event.channel) return QVSqlStatement();
  return chAlarm(event.alarm.type, event.channel, event.time.stored);
}

int QVLog::addAlarms(const QVector<QVAlarmEvent>& batch) {
  if (!accountMode()) return 0;
  QVector<QVSqlStatement> rows;
  rows.reserve(batch.size());
  for (const QVAlarmEvent& event : batch) {
    QVSqlStatement row = alarmStatement(event);
    if (!row.sql.isEmpty()) rows << std::move(row);
  }
  // Counts the rows handed over, not the alarms received: of ten alarms, two of them disk alarms,
  // at most eight are counted. A refused batch counts as 0.
  return addAlarmLogs(rows) ? rows.size() : 0;
}

// The texts keep the order of the type list, so the position of a chosen text is the subTypeIndex
// that makeQuery expects.
QStringList QVLog::getLogSubTypeList(int kind) const {
  QStringList texts;
  for (const QVLogTypeInfo::Entry& entry : QVLogTypeInfo::getInstance().list(kind)) texts << entry.second;
  return texts;
}

QVLogQuery QVLog::makeQuery(const QVUser* user, qvGroupData* group, qvChannelData* channel, int subTypeIndex,
                            const QDateTime& from, const QDateTime& to, int kind) const {
  const QList<QVLogTypeInfo::Entry>& list = QVLogTypeInfo::getInstance().list(kind);
  // A kind outside 0 to 2 or an index outside its list gives a default query. An index is a
  // position and not a sub-type code: 2 means the code of the third entry.
  if (kind < 0 || kind > 2 || subTypeIndex < 0 || subTypeIndex >= list.size()) return QVLogQuery();
  // The first entry of every list stands for all types.
  const int subType = subTypeIndex == 0 ? -1 : list.at(subTypeIndex).first;
  const QVUser* current = Model_ServiceLocator::getCurUser();
  // The system log has no group or channel.
  const bool places = kind != 2;
  return QVLogQuery(kind, QVLogScope(user, current, places ? group : nullptr, places ? channel : nullptr, subType,
                                     from, to, places));
}

bool QVLog::getLogs(const QVUser* user, qvGroupData* group, qvChannelData* channel, int subTypeIndex,
                    const QDateTime& from, const QDateTime& to, int kind, QObject* receiver, int offset, int limit) {
  return getLogPage(makeQuery(user, group, channel, subTypeIndex, from, to, kind), offset, limit, receiver);
}

// True means that the search was started; the rows reach the receiver later. A null receiver or an
// invalid query starts nothing.
bool QVLog::getLogPage(const QVLogQuery& query, int offset, int limit, QObject* receiver) {
  if (!receiver || !query.isValid()) return false;
  // Fetched only after the checks, so a refused query queues no index work; the indexes then stand
  // in the queue ahead of this search.
  DataBaseWrap* db = searchDatabase();
  switch (query.kind()) {
    case 0:
      QVAlarmLogTable(db).getAlarmLogs(query.scope(), offset, limit, receiver);
      break;
    case 1:
      QVOperationLogTable(db).getOperationLogs(query.scope(), offset, limit, receiver);
      break;
    // makeQuery lets through kinds 0 to 2 only, so what is left here is 2, the system log.
    default:
      QVSystemLogTable(db).getSystemLogs(query.scope(), offset, limit, receiver);
      break;
  }
  return true;
}

// Uses the database it is given and queues neither upgrade nor indexes, so preparing it is up to
// the caller. When the result is false, done is dropped without being called.
bool QVLog::readLogChunk(DataBaseWrap* db, const QVLogQuery& query, const QVLogSearch::Cursor& after, int limit,
                         QVLogSearch::ChunkDone done) {
  if (!query.isValid() || !done || !db) return false;
  switch (query.kind()) {
    case 0:
      QVAlarmLogTable(db).readLogChunk(query.scope(), after, limit, std::move(done));
      break;
    case 1:
      QVOperationLogTable(db).readLogChunk(query.scope(), after, limit, std::move(done));
      break;
    default:
      QVSystemLogTable(db).readLogChunk(query.scope(), after, limit, std::move(done));
      break;
  }
  return true;
}
