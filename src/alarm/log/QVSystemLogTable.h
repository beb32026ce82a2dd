// Access to the system log (TSystemLog): one INSERT per login, logoff, lock
// or unlock, and the scoped search of the log page (no group, no channel),
// the user's current name joined to each row.
#pragma once

#include <QString>
#include <QStringList>

#include "alarm/log/QVLogSearch.h"

class DataBaseWrap;
class QObject;
class QVLogScope;
class QVSystemLog;

class QVSystemLogTable {
 public:
  // db null: the process-wide database.
  explicit QVSystemLogTable(DataBaseWrap* db = nullptr);

  // Queues the entry in the log batch; nothing in device-login mode.
  void addSystemLog(const QVSystemLog& record);
  // Starts a search (rows from offset, at most limit, 0 for all); the
  // result arrives at the receiver as a QlogEvent.
  void getSystemLogs(const QVLogScope& scope, int offset, int limit, QObject* receiver);
  // Queues the read of a chunk of the scope's rows for a backup (QVLogSearch).
  void readLogChunk(const QVLogScope& scope, const QVLogSearch::Cursor& after, int limit,
                    QVLogSearch::ChunkDone done);

  // The type text (713 for any code but 2, 3 and 4) and the action text
  // (empty outside 1 to 4) of a sub-type.
  static QString getSystemLogType(int subType);
  static QString getSystemLogString(int subType);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
