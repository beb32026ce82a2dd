/*
 * Upgrades the log tables in two steps on the caller's connection: first the times and two basic
 * indexes of each table, then the extra indexes of the alarm log. The presence of an index in
 * sqlite_master is the only record of what was done, so a run after a successful one changes
 * nothing. The statements share the one query of the qvDataBase, so a result is read before the
 * next statement runs. A failure at one table or index does not stop the others; it only makes the
 * result false.
 */
#include "alarm/log/QVLogSchema.h"

#include <QSqlQuery>

#include "core/CoreLog.h"
#include "core/db/QVSqlProgress.h"
#include "core/db/qvDataBase.h"

namespace {

struct LogTableSchema {
  const char* indexCheck;
  // datetime() gives NULL for a text it cannot parse, and COALESCE then keeps that text as it was.
  // At UTC+2 a stored 10:00:00 becomes 08:00:00.
  const char* convertTimes;
  const char* timeIndex;
  // Made last and looked for by indexCheck: its presence marks the table as converted.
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
  // Serves the progress estimate only.
  int columns;
};

const LogIndex kLaterIndexes[] = {
    {"TAlarmLog_TypeTime", "CREATE INDEX IF NOT EXISTS TAlarmLog_TypeTime ON TAlarmLog(LogType, HappenTime)", 2},
    {"TAlarmLog_ChannelTime",
     "CREATE INDEX IF NOT EXISTS TAlarmLog_ChannelTime ON TAlarmLog(GroupChannelID, GroupID, HappenTime)", 3},
};

// SQLite builds an index in about eight steps of its machine per row and one
// more per column (read and sort, then insert); the progress of a build is
// counted against that.
constexpr qint64 kStepsPerRow = 8;

const char kIndexCheck[] = "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?";
const char kAlarmRows[] = "SELECT count(*) FROM TAlarmLog";

// -1 when the check failed.
int hasIndex(qvDataBase& db, const LogIndex& index) {
  if (!db.execSql(QVSqlStatement(QString::fromLatin1(kIndexCheck), {QString::fromLatin1(index.name)})) ||
      !db.query().next())
    return -1;
  return db.query().value(0).toInt() > 0 ? 1 : 0;
}

bool upgradeTable(qvDataBase& db, const LogTableSchema& table) {
  if (!db.execSql(QString::fromLatin1(table.indexCheck)) || !db.query().next()) return false;
  // Already converted: running the conversion again would shift the times a second time.
  if (db.query().value(0).toInt() > 0) return true;
  // One transaction, so that the marking index never exists without the converted times, nor the
  // converted times without the index.
  if (!db.beginTransaction()) return false;
  const bool ok = db.execSql(QString::fromLatin1(table.convertTimes)) && db.execSql(QString::fromLatin1(table.timeIndex)) &&
                  db.execSql(QString::fromLatin1(table.userTimeIndex));
  // A commit that fails is rolled back like a failed statement, and the next run tries the table
  // again.
  if (ok && db.endTransaction()) {
    qCInfo(lcDatabase) << "log table upgraded:" << table.userTimeIndex;
    return true;
  }
  db.rollbackTransaction();
  return false;
}

}  // namespace

bool QVLogSchema::upgrade(qvDataBase& db) {
  // The indexes after the times' conversion, which would otherwise update
  // them too.
  const bool tables = upgradeTables(db);
  // The call stands before tables, as && would otherwise skip the indexes after a failed table.
  return addLaterIndexes(db) && tables;
}

bool QVLogSchema::upgradeTables(qvDataBase& db) {
  if (!db.isOpen()) return false;
  bool ok = true;
  for (const LogTableSchema& table : kLogTables) ok = upgradeTable(db, table) && ok;
  return ok;
}

bool QVLogSchema::addLaterIndexes(qvDataBase& db, const std::function<void(int percent)>& progress) {
  if (!db.isOpen()) return false;
  bool ok = true;
  QList<const LogIndex*> missing;
  for (const LogIndex& index : kLaterIndexes) {
    const int present = hasIndex(db, index);
    // A failed check makes the result false, and the index is not tried.
    if (present < 0) ok = false;
    if (present == 0) missing << &index;
  }
  if (missing.isEmpty()) return ok;
  qint64 rows = 0;
  if (db.execSql(QString::fromLatin1(kAlarmRows)) && db.query().next()) rows = db.query().value(0).toLongLong();
  // Ends the count's statement, so that no read of the table is left open while its indexes are
  // made.
  db.query().finish();
  const int count = missing.size();
  int reported = -1;
  const auto report = [&progress, &reported](int percent) {
    if (!progress || percent == reported) return;
    reported = percent;
    progress(percent);
  };
  for (int i = 0; i < count; ++i) {
    const LogIndex& index = *missing.at(i);
    // On millions of rows this takes seconds, once.
    qCInfo(lcDatabase) << "making the log index" << index.name << "over" << rows << "rows";
    bool made = false;
    {
      // The watch covers the one statement of this block. A million rows are taken as 10 million
      // steps for the type index and 11 million for the channel index; with both missing, 50
      // percent of the second is reported as (100 + 50) / 2 = 75.
      QVSqlProgress watch(db, rows * (kStepsPerRow + index.columns),
                          [&report, i, count](int percent) { report((i * 100 + percent) / count); });
      made = db.execSql(QString::fromLatin1(index.create));
    }
    if (made) qCInfo(lcDatabase) << "log index made:" << index.name;
    ok = made && ok;
  }
  // Sent after a failed build too; only the result tells of the failure.
  report(100);
  return ok;
}

QStringList QVLogSchema::sqlTexts() {
  QStringList texts;
  for (const LogTableSchema& table : kLogTables)
    texts << QString::fromLatin1(table.indexCheck) << QString::fromLatin1(table.convertTimes)
          << QString::fromLatin1(table.timeIndex) << QString::fromLatin1(table.userTimeIndex);
  texts << QString::fromLatin1(kIndexCheck) << QString::fromLatin1(kAlarmRows);
  for (const LogIndex& index : kLaterIndexes) texts << QString::fromLatin1(index.create);
  return texts;
}
