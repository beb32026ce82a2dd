/*
 * Keeps planList in step with the stored plans. Each operation goes to a short-lived table object
 * first, then signals the change; an added plan is in the list before its signal, a deleted one
 * leaves after it.
 */
#include "previewextras/views/QVCruisePlans.h"

#include "core/services/QVTextSource.h"
#include "previewextras/views/QVCruisePlan.h"
#include "previewextras/views/QVCruisePlanTable.h"
#include "previewextras/views/QVViewTable.h"

QVCruisePlans::QVCruisePlans(QObject* parent, DataBaseWrap* db) : QObject(parent), m_db(db) {
  QList<QVCruisePlan*> stored;
  QVCruisePlanTable(nullptr, m_db).getCruisePlans(stored);
  if (stored.isEmpty()) {
    auto* plan = new QVCruisePlan(this);
    plan->bDefault = true;
    plan->Name = coreText(274) + QLatin1Char('0');
    // The plan is not in the list when storing fails, so the collection starts empty.
    if (!addPlan(plan)) delete plan;
    return;
  }
  for (QVCruisePlan* row : qAsConst(stored)) {
    auto* plan = new QVCruisePlan(*row);
    // A copied plan has no parent, so ownership is set here.
    plan->setParent(this);
    plan->getViewsForID(m_db);
    planList.append(plan);
  }
  qDeleteAll(stored);
}

bool QVCruisePlans::addPlan(QVCruisePlan* plan) {
  if (!plan || !QVCruisePlanTable(nullptr, m_db).addCruisePlan(*plan)) return false;
  plan->setParent(this);
  planList.append(plan);
  emit planOPReq(plan->ID, plan->Name, PlanAdded);
  return true;
}

bool QVCruisePlans::modPlan(QVCruisePlan* plan) {
  if (!plan) return false;
  const bool done = QVCruisePlanTable(nullptr, m_db).modCruisePlan(*plan);
  emit planOPReq(plan->ID, plan->Name, PlanRenamed);
  return done;
}

void QVCruisePlans::delPlan(qint64 id) {
  QVCruisePlanTable(nullptr, m_db).delCruisePlan(id);
  QVViewTable(nullptr, m_db).delViewEx(id);
  emit planOPReq(id, QString(), PlanDeleted);
  // Runs backwards so that a removal does not shift entries still to be checked. Only the pointer
  // goes; the plan object stays a child of the collection.
  for (int i = planList.size() - 1; i >= 0; --i) {
    if (planList.at(i)->ID == id) planList.removeAt(i);
  }
}
