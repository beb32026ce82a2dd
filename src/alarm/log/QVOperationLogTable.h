// Access to the operation log (TOperationLog): one INSERT per entry, with
// the names of the moment stored in the row, and the scoped search of the
// log page with the texts a row shows.
#pragma once

#include <QString>
#include <QStringList>

#include "alarm/log/QVLogSearch.h"

class DataBaseWrap;
class QObject;
class QVLogScope;
class QVOperationLog;

class QVOperationLogTable {
 public:
  // db null: the process-wide database.
  explicit QVOperationLogTable(DataBaseWrap* db = nullptr);

  // Writes the entry: a log search at once (the call waits, so that the
  // search started next finds it), any other through the log batch. True
  // when the entry was stored or queued; false, with nothing written, in
  // device-login mode, without a database or when the log search's entry
  // failed.
  bool addOperationLog(const QVOperationLog& record);
  // Starts a search (rows from offset, at most limit, 0 for all); the
  // result arrives at the receiver as a QlogEvent.
  void getOperationLogs(const QVLogScope& scope, int offset, int limit, QObject* receiver);
  // Queues the read of a chunk of the scope's rows for a backup (QVLogSearch).
  void readLogChunk(const QVLogScope& scope, const QVLogSearch::Cursor& after, int limit,
                    QVLogSearch::ChunkDone done);

  // The text of a sub-type (empty for a code outside 1 to 12).
  static QString getOperationType(int subType);
  // The action text of an operation; the device operations and device
  // parameters are followed directly by the device name.
  static QString getOperationString(int subType, int manner, const QString& deviceName);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
