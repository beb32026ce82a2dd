/*
 * Copies plans and fills a plan's task list from the database. Copying a plan duplicates the
 * pointers only, so a change to a task shows in both plans.
 */
#include "previewextras/views/QVCruisePlan.h"

#include "previewextras/views/QVView.h"
#include "previewextras/views/QVViewTable.h"

QVCruisePlan::QVCruisePlan(QObject* parent) : QObject(parent) {}

QVCruisePlan::QVCruisePlan(const QVCruisePlan& other)
    : QObject(nullptr), bDefault(other.bDefault), ID(other.ID), Name(other.Name), tasks(other.tasks) {}

QVCruisePlan& QVCruisePlan::operator=(const QVCruisePlan& other) {
  bDefault = other.bDefault;
  ID = other.ID;
  Name = other.Name;
  tasks = other.tasks;
  return *this;
}

// Reads by the plan's ID, which must be set before the call.
void QVCruisePlan::getViewsForID(DataBaseWrap* db) {
  QVViewTable table(nullptr, db);
  QList<QVView*> stored;
  table.getViewsEx(stored, ID);
  for (QVView* view : qAsConst(stored)) {
    auto* task = new QVView(*view);
    // getViewsEx leaves ChMap empty, so each task needs this second read.
    table.getViewChs(task->ChMap, task->ID);
    tasks.append(task);
  }
  qDeleteAll(stored);
}
