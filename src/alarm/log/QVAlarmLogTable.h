// Access to the alarm log (TAlarmLog): the INSERT of one alarm row, the
// batches of a distributor's drain, the scoped search of the log page, and
// the texts a row shows.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "alarm/log/QVLogSearch.h"
#include "core/db/SqlStatement.h"

class DataBaseWrap;
class QObject;
class QVAlarmLog;
class QVLogScope;

class QVAlarmLogTable {
 public:
  // db null: the process-wide database.
  explicit QVAlarmLogTable(DataBaseWrap* db = nullptr);

  // The INSERT of the record by its level (1 user, 2 with the group, 4 with
  // the device, 5 with the channel); an empty statement for another level.
  static QVSqlStatement getAddStr(const QVAlarmLog& record);
  // Hands the rows, in order, to the database thread's log batch; false
  // (nothing written) in device-login mode or without a database.
  bool addAlarmLog(const QVector<QVSqlStatement>& rows);
  // Starts a search; its result (rows from offset, at most limit, 0 for
  // all) arrives at the receiver as a QlogEvent.
  void getAlarmLogs(const QVLogScope& scope, int offset, int limit, QObject* receiver);
  // Queues the read of a chunk of the scope's rows for a backup (QVLogSearch).
  void readLogChunk(const QVLogScope& scope, const QVLogSearch::Cursor& after, int limit,
                    QVLogSearch::ChunkDone done);

  // The type text and the content text of a sub-type (empty for a code
  // without them).
  static QString getAlarmType(int subType);
  static QString getAlarmString(int subType);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
