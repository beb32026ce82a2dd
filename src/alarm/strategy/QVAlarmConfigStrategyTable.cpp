/*
 * Loads, adds and deletes strategies by handing SQL and a callback to sendSqlexec. The callbacks
 * write into local variables of the calling method by reference, which holds only because the call
 * does not return before the callback has run. Without a database the methods return an empty list
 * or false.
 */
#include "alarm/strategy/QVAlarmConfigStrategyTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "core/db/DataBaseWrap.h"
#include "core/db/QVSavepoint.h"
#include "core/db/SqlStatement.h"
#include "core/db/qvDataBase.h"

namespace {

const char kStrategySelectAll[] = "SELECT ID, Name FROM TAlarmConfigStrategy ORDER BY ID";
const char kStrategyInsert[] = "INSERT INTO TAlarmConfigStrategy(Name) VALUES(?)";
const char kStrategyDelete[] = "DELETE FROM TAlarmConfigStrategy WHERE ID = ?";
const char kStrategyDeleteRows[] = "DELETE FROM TAlarmConfig WHERE StrategyID = ?";

}  // namespace

QVAlarmConfigStrategyTable::QVAlarmConfigStrategyTable(DataBaseWrap* db)
    : m_db(db ? db : DataBaseWrap::getDbWrap()) {}

QList<QVAlarmConfigStrategy> QVAlarmConfigStrategyTable::getAllStrategy() const {
  QList<QVAlarmConfigStrategy> out;
  if (!m_db) return out;
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kStrategySelectAll)), [&out](QSqlQuery* query, bool ok) {
    // A failed query leaves the list empty, so the caller cannot tell it from a table without
    // strategies.
    if (!ok || !query) return;
    while (query->next()) out << QVAlarmConfigStrategy{query->value(0).toULongLong(), query->value(1).toString()};
  });
  return out;
}

bool QVAlarmConfigStrategyTable::addAlarmConfigStrateg(QVAlarmConfigStrategy& strategy) const {
  if (!m_db) return false;
  // Zero stands for "no ID", as in QVAlarmConfigStrategy, so the strategy keeps its old ID unless
  // the insert gave one.
  quint64 id = 0;
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kStrategyInsert), {strategy.Name}),
                    [&id](QSqlQuery* query, bool ok) {
                      if (ok && query) id = query->lastInsertId().toULongLong();
                    });
  if (id == 0) return false;
  strategy.ID = id;
  return true;
}

bool QVAlarmConfigStrategyTable::delAlarmConfigStrateg(const QVAlarmConfigStrategy& strategy) const {
  if (!m_db) return false;
  bool done = false;
  m_db->sendSqlexec([&done, &strategy](QSqlQuery*, bool running) {
    if (!running) return;
    qvDataBase connection;
    QVSavepoint unit(connection);
    // The chain stops at the first failure, so the commit is reached only after both deletes have
    // run. The linkage rows go first, while their strategy still exists.
    done = unit.isOpen() &&
           connection.execSql(QVSqlStatement(QString::fromLatin1(kStrategyDeleteRows), {sqlId(strategy.ID)})) &&
           connection.execSql(QVSqlStatement(QString::fromLatin1(kStrategyDelete), {sqlId(strategy.ID)})) &&
           unit.commit();
  });
  return done;
}

QStringList QVAlarmConfigStrategyTable::sqlTexts() {
  return sqlTextList({kStrategySelectAll, kStrategyInsert, kStrategyDelete, kStrategyDeleteRows});
}
