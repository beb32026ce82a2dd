// Access to the table TCruisePlan. Reads and inserts wait for the database
// thread; the deletion is queued without a result. Every value is bound, so
// any plan name is stored as typed.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class DataBaseWrap;
class QVCruisePlan;

class QVCruisePlanTable : public QObject {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit QVCruisePlanTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // Inserts the plan's row; on success the plan takes the new row id.
  bool addCruisePlan(QVCruisePlan& plan);
  // Writes the plan's name.
  bool modCruisePlan(QVCruisePlan& plan);
  // Queued.
  void delCruisePlan(qint64 id);
  // Appends one new plan per row (ascending id, no tasks); the caller owns
  // them.
  void getCruisePlans(QList<QVCruisePlan*>& plans);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
