// Access to table TAlarmConfigStrategy. Each call runs on the database
// thread and returns once it has run there; values are bound, so a name is
// stored exactly as given.
#pragma once

#include <QList>
#include <QStringList>

#include "alarm/strategy/QVAlarmConfigStrategy.h"

class DataBaseWrap;

class QVAlarmConfigStrategyTable {
 public:
  // db null: the process-wide database.
  explicit QVAlarmConfigStrategyTable(DataBaseWrap* db = nullptr);

  // Every strategy in ID order; empty when the query failed.
  QList<QVAlarmConfigStrategy> getAllStrategy() const;
  // Stores the strategy and sets its ID; false when no ID came back.
  bool addAlarmConfigStrateg(QVAlarmConfigStrategy& strategy) const;
  // Deletes the strategy with its linkage rows, all or nothing.
  bool delAlarmConfigStrateg(const QVAlarmConfigStrategy& strategy) const;

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
