/*
 * Runs the caller's statement once per ID on the given connection, so an empty list succeeds
 * without touching the table.
 */
#include "device/RowDeletes.h"

#include "core/CoreLog.h"
#include "core/db/qvDataBase.h"

bool deleteRowsById(qvDataBase* db, const char* deleteSql, const char* logText, const QList<quint64>& ids) {
  if (!db) return false;
  for (quint64 id : ids) {
    qCDebug(lcDatabase) << logText << deleteSql << id;
    db->execSql(qvSqlStatement(QString::fromLatin1(deleteSql), {sqlId(id)}));
  }
  return true;
}
