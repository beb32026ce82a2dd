#include "alarm/log/LargeAlarmLog.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "alarm/log/QVLogScope.h"
#include "alarm/log/QVLogSearch.h"
#include "core/accounts/QVUser.h"
#include "core/tree/qvTreeNodes.h"
#include "support/BuildPaths.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {

QStringList laterAlarmIndexes() {
  return {QStringLiteral("CREATE INDEX TAlarmLog_TypeTime ON TAlarmLog(LogType, HappenTime)"),
          QStringLiteral("CREATE INDEX TAlarmLog_ChannelTime ON TAlarmLog(GroupChannelID, GroupID, HappenTime)")};
}

bool makeLargeAlarmLog(const QString& path, int rows, int days, bool laterIndexes, QString* error) {
  QFile::remove(path);
  if (!QFile::copy(QString::fromUtf8(BuildPath("QV_DEFAULT_DB")), path)) {
    if (error) *error = QStringLiteral("default.db could not be copied to ") + path;
    return false;
  }
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  // The rows go in without indexes (each would be kept up to date row by
  // row), which are made once afterwards.
  QStringList steps = {
      QStringLiteral("PRAGMA journal_mode = OFF"),
      QStringLiteral("PRAGMA synchronous = OFF"),
      QStringLiteral("INSERT INTO TUser(ID, Name, Type, ParentUserID) VALUES(1, 'admin', 0, 0), (2, 'two', 1, 1), "
                     "(3, 'three', 1, 2), (4, 'four', 1, 1), (5, 'five', 1, 1)"),
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 63) INSERT INTO "
                     "TGroupChannel(ID, Name, GroupID, DeviceID, NO) SELECT 100 + i, 'Channel ' || i, 20 + i % 8, 5, "
                     "i FROM n"),
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 7) INSERT INTO "
                     "TGroup(ID, Name, parentID) SELECT 20 + i, 'Group ' || i, 1 FROM n"),
      QStringLiteral("DROP INDEX TAlarmLog_HappenTime"),
      QStringLiteral("DROP INDEX TAlarmLog_UserTime"),
      QStringLiteral("DROP INDEX TAlarmLog_TypeTime"),
      QStringLiteral("DROP INDEX TAlarmLog_ChannelTime"),
      QStringLiteral("BEGIN"),
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, GroupChannelID, HappenTime, LogType, "
                     "Content, Comment) SELECT 1 + i % 5, 20 + (i / 64) % 8, 5, 100 + i % 64, "
                     "datetime(1767225600 + i * %2 / %3, 'unixepoch'), 2 + i % 13, 2 + i % 13, '' FROM n")
          .arg(rows - 1)
          .arg(qint64(days) * 86400)
          .arg(rows),
      QStringLiteral("COMMIT"),
      QStringLiteral("CREATE INDEX TAlarmLog_HappenTime ON TAlarmLog(HappenTime)"),
      QStringLiteral("CREATE INDEX TAlarmLog_UserTime ON TAlarmLog(UserID, HappenTime)"),
  };
  if (laterIndexes) steps += laterAlarmIndexes();
  const QString connection = QStringLiteral("large-alarm-log");
  QString failed;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    if (!db.open()) failed = db.lastError().text();
    QSqlQuery query(db);
    for (const QString& step : steps) {
      if (!failed.isEmpty()) break;
      if (!query.exec(step)) failed = step + QStringLiteral(": ") + query.lastError().text();
    }
  }
  QSqlDatabase::removeDatabase(connection);
  if (error) *error = failed;
  return failed.isEmpty();
}

QStringList searchesOffTheirIndexes(const QString& path) {
  QVUser admin;
  admin.ID = 1;
  admin.Type = 0;
  qvGroupData group;
  group.m_ID = 2;
  qvChannelData channel;
  channel.m_ID = 3;
  channel.m_groupID = 2;
  const QDateTime from(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
  const QDateTime to(QDate(2026, 12, 31), QTime(0, 0), Qt::UTC);
  struct Case {
    const char* what;
    QVLogScope scope;
    const char* index;
  };
  const Case cases[] = {
      {"one type", QVLogScope(nullptr, &admin, nullptr, nullptr, 3, from, to, true), "TAlarmLog_TypeTime"},
      {"a group's channel", QVLogScope(nullptr, &admin, &group, &channel, -1, from, to, true),
       "TAlarmLog_ChannelTime"},
  };
  QStringList off;
  for (const Case& c : cases) {
    for (const QString& statement :
         QVLogSearch::sqlTexts(QStringLiteral("SELECT l.ID, l.HappenTime FROM TAlarmLog l WHERE "),
                               QStringLiteral("TAlarmLog"), c.scope)) {
      const SqliteResult plan = sqlite3(path, QStringLiteral("EXPLAIN QUERY PLAN ") + statement);
      const QString where = QString::fromLatin1(c.what) + QStringLiteral(": ") + statement + QStringLiteral(" -> ");
      if (plan.exitCode != 0)
        off << where + plan.err;
      else if (!plan.out.contains(QLatin1String(c.index)))
        off << where + plan.out;
      else if (plan.out.contains(QLatin1String("TEMP B-TREE")))
        off << where + QStringLiteral("sorts the whole result: ") + plan.out;
    }
  }
  return off;
}

}  // namespace qvtest
