#include "alarm/log/QVLogSchema.h"

#include <QSqlQuery>

#include "core/CoreLog.h"
#include "core/db/qvDataBase.h"

namespace {

struct LogTableSchema {
  const char* indexCheck;
  const char* convertTimes;
  const char* timeIndex;
  const char* userTimeIndex;
};

// The names here are those res/schema.sql gives.
const LogTableSchema kLogTables[] = {
    {"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'TAlarmLog_UserTime'",
     "UPDATE TAlarmLog SET HappenTime = COALESCE(datetime(HappenTime, 'utc'), HappenTime)",
     "CREATE INDEX IF NOT EXISTS TAlarmLog_HappenTime ON TAlarmLog(HappenTime)",
     "CREATE INDEX IF NOT EXISTS TAlarmLog_UserTime ON TAlarmLog(UserID, HappenTime)"},
    {"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'TOperationLog_UserTime'",
     "UPDATE TOperationLog SET HappenTime = COALESCE(datetime(HappenTime, 'utc'), HappenTime)",
     "CREATE INDEX IF NOT EXISTS TOperationLog_HappenTime ON TOperationLog(HappenTime)",
     "CREATE INDEX IF NOT EXISTS TOperationLog_UserTime ON TOperationLog(UserID, HappenTime)"},
    {"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'TSystemLog_UserTime'",
     "UPDATE TSystemLog SET HappenTime = COALESCE(datetime(HappenTime, 'utc'), HappenTime)",
     "CREATE INDEX IF NOT EXISTS TSystemLog_HappenTime ON TSystemLog(HappenTime)",
     "CREATE INDEX IF NOT EXISTS TSystemLog_UserTime ON TSystemLog(UserID, HappenTime)"},
};

// Indexes later versions added, each made where it is missing: the alarm
// log searched by one type, and by one channel (always with its group).
struct LogIndex {
  const char* name;
  const char* create;
};

const LogIndex kLaterIndexes[] = {
    {"TAlarmLog_TypeTime", "CREATE INDEX IF NOT EXISTS TAlarmLog_TypeTime ON TAlarmLog(LogType, HappenTime)"},
    {"TAlarmLog_ChannelTime",
     "CREATE INDEX IF NOT EXISTS TAlarmLog_ChannelTime ON TAlarmLog(GroupChannelID, GroupID, HappenTime)"},
};

const char kIndexCheck[] = "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?";

bool addIndex(qvDataBase& db, const LogIndex& index) {
  if (!db.execSql(QVSqlStatement(QString::fromLatin1(kIndexCheck), {QString::fromLatin1(index.name)})) ||
      !db.query().next())
    return false;
  if (db.query().value(0).toInt() > 0) return true;
  // On millions of rows this takes seconds, once.
  qCInfo(lcDatabase) << "making the log index" << index.name;
  if (!db.execSql(QString::fromLatin1(index.create))) return false;
  qCInfo(lcDatabase) << "log index made:" << index.name;
  return true;
}

bool upgradeTable(qvDataBase& db, const LogTableSchema& table) {
  if (!db.execSql(QString::fromLatin1(table.indexCheck)) || !db.query().next()) return false;
  if (db.query().value(0).toInt() > 0) return true;
  if (!db.beginTransaction()) return false;
  const bool ok = db.execSql(QString::fromLatin1(table.convertTimes)) && db.execSql(QString::fromLatin1(table.timeIndex)) &&
                  db.execSql(QString::fromLatin1(table.userTimeIndex));
  if (ok && db.endTransaction()) {
    qCInfo(lcDatabase) << "log table upgraded:" << table.userTimeIndex;
    return true;
  }
  db.rollbackTransaction();
  return false;
}

}  // namespace

bool QVLogSchema::upgrade(qvDataBase& db) {
  if (!db.isOpen()) return false;
  bool ok = true;
  for (const LogTableSchema& table : kLogTables) ok = upgradeTable(db, table) && ok;
  // After the times' conversion, which would otherwise update these too.
  for (const LogIndex& index : kLaterIndexes) ok = addIndex(db, index) && ok;
  return ok;
}

QStringList QVLogSchema::sqlTexts() {
  QStringList texts;
  for (const LogTableSchema& table : kLogTables)
    texts << QString::fromLatin1(table.indexCheck) << QString::fromLatin1(table.convertTimes)
          << QString::fromLatin1(table.timeIndex) << QString::fromLatin1(table.userTimeIndex);
  texts << QString::fromLatin1(kIndexCheck);
  for (const LogIndex& index : kLaterIndexes) texts << QString::fromLatin1(index.create);
  return texts;
}
