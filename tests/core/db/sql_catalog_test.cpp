// Every statement text of the program is prepared against the shipped
// default.db, so a statement that names a missing table or column fails
// here rather than in the field. A scan of the sources makes sure no
// statement text is left out of the catalogues that feed this test.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

#include "alarm/config/QVChannelAlarmConfigTable.h"
#include "alarm/log/QVAlarmLogTable.h"
#include "alarm/log/QVLogSchema.h"
#include "alarm/log/QVOperationLogTable.h"
#include "alarm/log/QVSystemLogTable.h"
#include "alarm/strategy/QVAlarmConfigStrategyTable.h"
#include "alarm/strategy/QVAlarmConfigTable.h"
#include "alarm/strategy/QVChannelAlarmStrategyTable.h"
#include "core/accounts/QVUserTable.h"
#include "core/db/DataBaseWrap.h"
#include "core/device/QVDeviceChannelRows.h"
#include "core/device/QVEquipmentTable.h"
#include "device/models/qvgroupChTable.h"
#include "device/models/qvgroupTable.h"
#include "emap/data/QVEmapObjectTable.h"
#include "emap/data/QVEmapTable.h"
#include "localrecord/index/QVLocalRecordFileInfoTable.h"
#include "localrecord/plans/QVLocalRecordScheduleTable.h"
#include "localrecord/plans/QVLocalRecordStrategyTable.h"
#include "previewextras/views/QVCruisePlanTable.h"
#include "previewextras/views/QVViewTable.h"
#include "settings/CMergerCfgAndDatabase.h"
#include "support/TempDir.h"
#include "user/rights/QVChannelRightTable.h"
#include "user/login/QVUserForCMSLoginTable.h"
#include "user/admin/QVUserPwdTable.h"
#include "user/history/QVDevForCMSLoginTable.h"
#include "support/BuildPaths.h"

namespace {

QStringList catalogue() {
  return DataBaseWrap::sqlTexts() + QVUserTable::sqlTexts() + QVEquipmentTable::sqlTexts() + qvgroupTable::sqlTexts() +
         qvgroupChTable::sqlTexts() + QVChannelRightTable::sqlTexts() + QVChannelAlarmConfigTable::sqlTexts() +
         QVEmapObjectTable::sqlTexts() + QVEmapTable::sqlTexts() + QVDeviceChannelRows::sqlTexts() + CMergerCfgAndDatabase::sqlTexts() +
         QVUserForCMSLoginTable::sqlTexts() + QVDevForCMSLoginTable::sqlTexts() + QVUserPwdTable::sqlTexts() +
         QVViewTable::sqlTexts() + QVCruisePlanTable::sqlTexts() + QVAlarmLogTable::sqlTexts() +
         QVOperationLogTable::sqlTexts() + QVSystemLogTable::sqlTexts() + QVLogSchema::sqlTexts() +
         QVLocalRecordStrategyTable::sqlTexts() + QVLocalRecordScheduleTable::sqlTexts() +
         QVAlarmConfigStrategyTable::sqlTexts() + QVAlarmConfigTable::sqlTexts() +
         QVChannelAlarmStrategyTable::sqlTexts();
}

// The statements of the record index name a day table ("%1") that the
// program makes itself; "%2" is a list of bound IDs.
QStringList dayTableCatalogue() { return QVLocalRecordFileInfoTable::sqlTexts(); }

// The statement texts written as C string literals (adjacent literals
// joined) in the Qt side's sources; a literal may also be the start of
// statements completed in code.
QStringList statementLiteralsInSources() {
  static const QRegularExpression literalRun(QStringLiteral(R"re((?:"(?:[^"\\\n]|\\.)*"\s*)+)re"));
  static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
  static const QRegularExpression statement(
      QStringLiteral(R"re(^(SELECT|INSERT|UPDATE|DELETE|BEGIN|END|PRAGMA|SAVEPOINT|RELEASE|ROLLBACK|CREATE|DROP|ALTER)(\s|$))re"));
  QStringList found;
  QDirIterator it(QString::fromStdString(qvtest::BuildFile("QV_SOURCE_DIR", "/src")),
                  {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.contains(QLatin1String("/src/sdk/"))) continue;  // no SQL below the wrapper
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString source = QString::fromUtf8(file.readAll());
    for (auto run = literalRun.globalMatch(source); run.hasNext();) {
      QString text;
      for (auto part = piece.globalMatch(run.next().captured(0)); part.hasNext();) text += part.next().captured(1);
      text.replace(QLatin1String("\\\""), QLatin1String("\""));
      if (statement.match(text).hasMatch()) found << text;
    }
  }
  return found;
}

TEST(SqlCatalogue, EveryStatementPreparesAgainstTheShippedDatabase) {
  qvtest::TempDir dir;
  const QString path = QString::fromStdString(dir.file("catalogue.db"));
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB")), path));
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("catalogue"));
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    const QStringList texts = catalogue();
    EXPECT_GT(texts.size(), 20);
    QSqlQuery makeDay(db);
    ASSERT_TRUE(makeDay.exec(dayTableCatalogue().first().arg(QStringLiteral("TLocalRecordFileInfo_20260101"))));
    for (QString text : texts + dayTableCatalogue()) {
      SCOPED_TRACE(text.toStdString());
      const bool dayTable = dayTableCatalogue().contains(text);
      text.replace(QLatin1String("%1"), dayTable ? QLatin1String("TLocalRecordFileInfo_20260101")
                                                 : QLatin1String("TDevice"));  // the table-name lookup
      text.replace(QLatin1String("%2"), QLatin1String("?"));
      QSqlQuery query(db);
      const bool prepared = query.prepare(text);
      // A repair that adds a column the shipped schema already has is
      // refused for exactly that reason.
      const bool repairOfAPresentColumn = text.startsWith(QLatin1String("ALTER TABLE")) &&
                                          query.lastError().text().contains(QLatin1String("duplicate column name"));
      EXPECT_TRUE(prepared || repairOfAPresentColumn) << query.lastError().text().toStdString();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("catalogue"));
}

TEST(SqlCatalogue, EveryStatementOfTheSourcesIsCatalogued) {
  const QStringList known = catalogue() + dayTableCatalogue();
  const QStringList literals = statementLiteralsInSources();
  EXPECT_GT(literals.size(), 20);  // the scan finds the statements at all
  for (const QString& text : literals) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(std::any_of(known.begin(), known.end(), [&](const QString& k) { return k.startsWith(text); }));
  }
}

}  // namespace
