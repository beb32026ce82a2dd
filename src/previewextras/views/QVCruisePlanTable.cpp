/*
 * Turns plan operations into statements with bound values and hands them to the database wrapper.
 * Insert and rename go through the viewsql helpers and report success; the read builds its plan
 * objects inside the callback. The deletion is posted with an empty callback, so its outcome
 * reaches nobody.
 */
#include "previewextras/views/QVCruisePlanTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "core/db/DataBaseWrap.h"
#include "core/db/SqlStatement.h"
#include "previewextras/views/QVCruisePlan.h"
#include "previewextras/views/ViewsSql.h"

namespace {
const char* const kInsertPlan = "INSERT INTO TCruisePlan(Name, bDefault) VALUES(?, ?)";
// Leaves bDefault out, so a renamed default plan stays the default.
const char* const kUpdatePlan = "UPDATE TCruisePlan SET Name = ? WHERE ID = ?";
const char* const kDeletePlan = "DELETE FROM TCruisePlan WHERE ID = ?";
// The read callback takes the columns by position: 0 is ID, 1 is Name, 2 is bDefault.
const char* const kSelectPlans = "SELECT ID, Name, bDefault FROM TCruisePlan ORDER BY ID";
}  // namespace

QVCruisePlanTable::QVCruisePlanTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

bool QVCruisePlanTable::addCruisePlan(QVCruisePlan& plan) {
  // plan.ID is passed by reference, and the helper writes the new row id into it.
  return viewsql::insert(m_db, QVSqlStatement(QString::fromLatin1(kInsertPlan), {plan.Name, sqlFlag(plan.bDefault)}),
                         plan.ID);
}

bool QVCruisePlanTable::modCruisePlan(QVCruisePlan& plan) {
  return viewsql::run(m_db, QVSqlStatement(QString::fromLatin1(kUpdatePlan),
                                           {plan.Name, QVariant(static_cast<qlonglong>(plan.ID))}));
}

void QVCruisePlanTable::delCruisePlan(qint64 id) {
  if (!m_db) return;
  m_db->postSqlexec(QVSqlStatement(QString::fromLatin1(kDeletePlan), {QVariant(static_cast<qlonglong>(id))}),
                    sqlCallback());
}

void QVCruisePlanTable::getCruisePlans(QList<QVCruisePlan*>& plans) {
  if (!m_db) return;
  // The callback may hold plans by reference because sendSqlexec returns only after it has run.
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kSelectPlans)), [&plans](QSqlQuery* query, bool ok) {
    if (!ok || !query) return;
    while (query->next()) {
      auto* plan = new QVCruisePlan();
      plan->ID = query->value(0).toLongLong();
      plan->Name = query->value(1).toString();
      plan->bDefault = query->value(2).toBool();
      plans.append(plan);
    }
  });
}

QStringList QVCruisePlanTable::sqlTexts() { return sqlTextList({kInsertPlan, kUpdatePlan, kDeletePlan, kSelectPlans}); }
