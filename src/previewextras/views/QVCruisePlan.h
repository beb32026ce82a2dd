// A tour plan: a named, ordered list of tasks, each a saved view carrying
// the plan's id and its dwell time. Copies share the task objects.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class DataBaseWrap;
class QVView;

class QVCruisePlan : public QObject {
  Q_OBJECT

 public:
  explicit QVCruisePlan(QObject* parent = nullptr);
  // Copies id, name, default flag and the task pointers; no parent.
  QVCruisePlan(const QVCruisePlan& other);
  QVCruisePlan& operator=(const QVCruisePlan& other);

  // Appends the plan's stored tasks (ascending view id), each with its
  // channels. db null: the process-wide database.
  void getViewsForID(DataBaseWrap* db = nullptr);

  bool bDefault = false;  // the plan made when the database held none
  qint64 ID = 0;          // TCruisePlan.ID, 0 until stored
  QString Name;
  QList<QVView*> tasks;  // not owned by the plan
};
