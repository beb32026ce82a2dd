// The process-wide collection of tour plans, shared by the live-view page
// (its tour chooser and running tours) and the tour settings. It loads every
// plan with its tasks once, makes a default plan when the database holds
// none, and announces each add, rename and delete with planOPReq.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class DataBaseWrap;
class QVCruisePlan;

class QVCruisePlans : public QObject {
  Q_OBJECT

 public:
  // Operation codes of planOPReq.
  enum PlanOp { PlanAdded = 0, PlanRenamed = 1, PlanDeleted = 2 };

  // db null: the process-wide database.
  explicit QVCruisePlans(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // Stores the plan; on success the collection takes it, appends it and
  // announces op 0. On failure the caller keeps the plan.
  bool addPlan(QVCruisePlan* plan);
  // Stores the plan's new name and announces op 1 whatever the outcome.
  bool modPlan(QVCruisePlan* plan);
  // Queues the deletion of the plan and its tasks, announces op 2 and takes
  // every plan of the id out of the list.
  void delPlan(qint64 id);

  // The plans in ascending id order, added ones at the end; only the
  // operations above change it.
  QList<QVCruisePlan*> planList;

 signals:
  void planOPReq(qint64 id, QString name, int op);

 private:
  DataBaseWrap* m_db;
};
