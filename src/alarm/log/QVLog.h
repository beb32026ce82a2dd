// The log front end: through it the subsystems write the operation and
// system logs (QVLogApi, QVOperationLogApi), the alarm list builds the rows
// of the alarm log, and the log page searches the three logs. A caller names
// only what happened and to which object; the front end adds the current
// user, the time and the names. In device-login mode it writes nothing.
// Main thread only; the first use brings the tables of an older database up
// to date before anything is written, and the first search (unless the
// start-up did, prepareTables) makes the alarm log's later indexes.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVector>

#include "alarm/log/QVLogQuery.h"
#include "alarm/log/QVLogSearch.h"
#include "alarm/types/QVAlarmEvent.h"
#include "core/db/SqlStatement.h"
#include "core/services/QVServiceApis.h"

class DataBaseWrap;
class QVOperationLog;
class QVUser;

class QVLog : public QObject, public QVLogApi {
  Q_OBJECT

 public:
  // db null: the process-wide database, looked up at each use.
  explicit QVLog(DataBaseWrap* db = nullptr, QObject* parent = nullptr);

  // The one registered with the service registry, or null.
  static QVLog* instance();

  // ---- Operation log ----
  void AddDeviceOperation(DeviceIteminfo* dev) override;
  void ModifyDeviceOperation(DeviceIteminfo* dev) override;
  void DelDeviceOperation(DeviceIteminfo* dev) override;
  void AddGroupOperation(qvGroupData* group) override;
  void ModifyGroupOperation(qvGroupData* group) override;
  void DelGroupOperation(qvGroupData* group) override;
  void AddGroupChannelOperation(qvChannelData* channel) override;
  void ModifyGroupChannelOperation(qvChannelData* channel) override;
  void DelGroupChannelOperation(qvChannelData* channel) override;
  void StartNetworkPreviewOperation(qvChannelData* channel) override;
  void StopNetworkPreviewOperation(qvChannelData* channel) override;
  void PtzCtr(qvChannelData* channel) override;
  void AddUserAccountOperation() override;
  void ModifyUserAccountOperation() override;
  void DelUserAccountOperation() override;
  // The entry of a log search, written at once; true only when it was
  // stored (so false in device-login mode).
  bool LogSearchOperation();

  // ---- System log ----
  void UserLogin() override;
  void UserLogoff() override;
  void Lock() override;
  void Unlock() override;
  void prepareTables(std::function<void(int percent)> progress) override;

  // ---- Alarm log ----
  // The row of one alarm of the channel (an alarm type of the client), for
  // the batch of a drain; an empty statement when the type is not logged,
  // in device-login mode or without a current user.
  QVSqlStatement chAlarm(int alarmType, qvChannelData* channel, const QDateTime& time);
  // The same with the time already in its stored form (qvLogTime::stored),
  // for a caller that converted it once for many rows.
  QVSqlStatement chAlarm(int alarmType, qvChannelData* channel, const QString& storedTime);
  // Hands a drain's rows to the log batch; false when nothing is written.
  bool addAlarmLogs(const QVector<QVSqlStatement>& rows);
  // The row of one alarm of a drain: empty for a type the log does not
  // keep (the disk, the folded intelligent and the reserved types), an
  // alarm that names no channel, and as chAlarm.
  QVSqlStatement alarmStatement(const QVAlarmEvent& event);
  // Writes the rows of a drain's alarms in one batch; the number of rows
  // handed to the batch (0 when nothing is written).
  int addAlarms(const QVector<QVAlarmEvent>& batch);

  // ---- Searching ----
  // The texts of the sub-type choices of a log kind (0 alarm, 1 operation,
  // 2 system), all types first.
  QStringList getLogSubTypeList(int kind) const;
  // Starts a search of a log kind and returns at once: user null for the
  // current user's scope, else that user's rows only; group and channel
  // narrow alarm and operation searches; subTypeIndex is a position in the
  // kind's list; from and to bound the time, both included. The rows from
  // offset on, at most limit (0: all), newest first, arrive at the receiver
  // as a QlogEvent (EVT_LOG_RECORDS) with the number found. False, with
  // nothing posted, for an unknown kind or index or without a receiver.
  bool getLogs(const QVUser* user, qvGroupData* group, qvChannelData* channel, int subTypeIndex, const QDateTime& from,
               const QDateTime& to, int kind, QObject* receiver, int offset = 0, int limit = 0);
  // The same search as values, taken now (with the current user's scope);
  // an invalid query for an unknown kind or index.
  QVLogQuery makeQuery(const QVUser* user, qvGroupData* group, qvChannelData* channel, int subTypeIndex,
                       const QDateTime& from, const QDateTime& to, int kind) const;
  // Starts the search of a page of a query's rows, as getLogs does; false
  // for an invalid query or without a receiver.
  bool getLogPage(const QVLogQuery& query, int offset, int limit, QObject* receiver);
  // The database of the logs (their tables brought up to date), for the
  // chunks of a backup.
  DataBaseWrap* logDatabase() { return searchDatabase(); }
  // Queues the read of the next chunk of a query's rows for a backup, from
  // any thread; done runs on the database thread (QVLogSearch::runChunk).
  // False for an invalid query (done does not run).
  static bool readLogChunk(DataBaseWrap* db, const QVLogQuery& query, const QVLogSearch::Cursor& after, int limit,
                           QVLogSearch::ChunkDone done);

 private:
  // The database, its log tables brought up to date on first use.
  DataBaseWrap* database();
  // The same, with the alarm log's later indexes made on first use.
  DataBaseWrap* searchDatabase();
  void queueLaterIndexes(DataBaseWrap* db, std::function<void(int percent)> progress);
  void addOperation(int subType, int manner, DeviceIteminfo* dev, qvGroupData* group, qvChannelData* channel);
  void addSystem(int subType);

  DataBaseWrap* m_db;
  DataBaseWrap* m_upgraded = nullptr;
  DataBaseWrap* m_indexed = nullptr;
};
