/*
 * Stores strategies as table rows and reads them back, with the week plan spread over seven text
 * columns. columnValues and readRow are the two directions of that mapping and depend on the
 * column order in the SQL texts. Adding and modifying wait for the database thread and report the
 * outcome. Loading and deleting are queued, and their jobs capture no pointer to this object, so a
 * temporary table object can start them and be destroyed before they run.
 */
#include "localrecord/plans/QVLocalRecordStrategyTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "core/db/DataBaseWrap.h"
#include "core/db/QVSavepoint.h"
#include "core/db/SqlStatement.h"
#include "core/db/qvDataBase.h"
#include "localrecord/plans/LocalRecordLog.h"

namespace {

// The column order is a contract with readRow: ID at 0, the day plans at 5 to 11 from Sunday to
// Saturday, switchFileTime at 12.
const char kSelectStrategies[] =
    "SELECT ID, Name, LocalRecordStreamType, RecordType, TemplateType, SundayPlan, MondayPlan, TuesdayPlan, "
    "WednesdayPlan, ThursdayPlan, FridayPlan, SaturdayPlan, switchFileTime FROM TLocalRecordStrategy ORDER BY ID";
const char kInsertStrategy[] =
    "INSERT INTO TLocalRecordStrategy(Name, LocalRecordStreamType, RecordType, TemplateType, SundayPlan, MondayPlan, "
    "TuesdayPlan, WednesdayPlan, ThursdayPlan, FridayPlan, SaturdayPlan, switchFileTime) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char kUpdateStrategy[] =
    "UPDATE TLocalRecordStrategy SET Name = ?, LocalRecordStreamType = ?, RecordType = ?, TemplateType = ?, "
    "SundayPlan = ?, MondayPlan = ?, TuesdayPlan = ?, WednesdayPlan = ?, ThursdayPlan = ?, FridayPlan = ?, "
    "SaturdayPlan = ?, switchFileTime = ? WHERE ID = ?";
const char kDeleteStrategy[] = "DELETE FROM TLocalRecordStrategy WHERE ID = ?";
const char kDeleteStrategyPlans[] = "DELETE FROM TLocalRecordSchedule WHERE StrategyID = ?";

// The values of the columns from Name to switchFileTime, in their order.
QVariantList columnValues(const QVLocalRecordStrategy& strategy) {
  // Four leading values, seven day texts and the file time make the 12 values that the INSERT
  // binds; the UPDATE takes the same 12 and then the ID. A column added to one statement has to be
  // added to both and here, at the same place.
  QVariantList values{strategy.Name, strategy.LocalRecordStreamType, strategy.RecordType, strategy.TemplateType};
  for (const QString& text : QVLocalRecordStrategy::planTexts(strategy.plan)) values << text;
  values << strategy.switchFileTime;
  return values;
}

QVLocalRecordStrategy readRow(const QSqlQuery& query) {
  QVLocalRecordStrategy strategy;
  strategy.ID = query.value(0).toULongLong();
  strategy.Name = query.value(1).toString();
  strategy.LocalRecordStreamType = query.value(2).toInt();
  strategy.RecordType = query.value(3).toInt();
  strategy.TemplateType = query.value(4).toInt();
  QStringList texts;
  // A NULL column becomes an empty string, which reads as an unmarked day without a warning.
  for (int column = 5; column <= 11; ++column) texts << query.value(column).toString();
  const QVLocalRecordStrategy::PlanRead read = QVLocalRecordStrategy::quint642QbitArray(texts);
  // A bad day does not drop the strategy: it is logged and the row is still returned with its
  // other days.
  for (const QString& error : read.errors)
    qCWarning(lcLocalRecord).noquote() << "strategy" << strategy.ID << "has a plan text it cannot read:" << error
                                       << "- that day is read as unmarked";
  strategy.plan = read.plan;
  strategy.switchFileTime = query.value(12).toInt();
  return strategy;
}

}  // namespace

QVLocalRecordStrategyTable::QVLocalRecordStrategyTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

void QVLocalRecordStrategyTable::getAllStrategys(const Take& take) {
  if (!m_db) {
    // take is called here too, on the caller's thread, so the caller gets an answer even without a
    // database.
    take({});
    return;
  }
  m_db->postSqlexec(QVSqlStatement(QString::fromLatin1(kSelectStrategies)), [take](QSqlQuery* query, bool ok) {
    QList<QVLocalRecordStrategy> strategies;
    if (ok && query) {
      while (query->next()) strategies << readRow(*query);
    }
    take(strategies);
  });
}

bool QVLocalRecordStrategyTable::addRecordStrategy(QVLocalRecordStrategy& strategy) {
  if (!m_db) return false;
  // 0 stands for "not inserted": it remains when the statement fails or the driver reports no
  // usable row id, and the caller's strategy then keeps its old ID.
  quint64 id = 0;
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kInsertStrategy), columnValues(strategy)),
                    [&id](QSqlQuery* query, bool ok) {
                      if (ok && query) id = query->lastInsertId().toULongLong();
                    });
  if (id != 0) strategy.ID = id;
  return id != 0;
}

void QVLocalRecordStrategyTable::delRecordStrategy(quint64 id) {
  if (!m_db) return;
  m_db->postSqlexec([id](QSqlQuery*, bool accepted) {
    if (!accepted) return;  // the database thread has stopped
    qvDataBase db;
    QVSavepoint unit(db);
    // The && chain stops at the first failure, so the commit is reached only when both deletions
    // went through. The channel plans go first, so no statement leaves rows that name a strategy
    // already deleted.
    const bool deleted =
        unit.isOpen() && db.execSql(QVSqlStatement(QString::fromLatin1(kDeleteStrategyPlans), {sqlId(id)})) &&
        db.execSql(QVSqlStatement(QString::fromLatin1(kDeleteStrategy), {sqlId(id)})) && unit.commit();
    if (!deleted) qCWarning(lcLocalRecord) << "strategy" << id << "could not be deleted";
  });
}

bool QVLocalRecordStrategyTable::modifyRecordStrategy(const QVLocalRecordStrategy& strategy) {
  if (!m_db) return false;
  QVariantList values = columnValues(strategy);
  // Appended last to match the 13th placeholder, the one in the WHERE clause.
  values << sqlId(strategy.ID);
  bool written = false;
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kUpdateStrategy), values), [&written](QSqlQuery* query, bool ok) {
    // A statement that runs but matches no row affects 0 rows, so success of the query alone would
    // not show that the strategy exists.
    written = ok && query && query->numRowsAffected() == 1;
  });
  return written;
}

QStringList QVLocalRecordStrategyTable::sqlTexts() {
  return sqlTextList({kSelectStrategies, kInsertStrategy, kUpdateStrategy, kDeleteStrategy, kDeleteStrategyPlans});
}
