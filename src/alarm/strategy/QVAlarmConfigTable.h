// Access to table TAlarmConfig, the linkage rows of the alarm strategies.
// Each call runs on the database thread and returns once it has run there;
// values are bound.
#pragma once

#include <QList>
#include <QStringList>

#include "alarm/strategy/QVAlarmConfig.h"

class DataBaseWrap;

class QVAlarmConfigTable {
 public:
  // db null: the process-wide database.
  explicit QVAlarmConfigTable(DataBaseWrap* db = nullptr);

  // Every row in ID order (non-zero triggers read as on); empty when the
  // query failed.
  QList<QVAlarmConfig> getAllStrategys() const;
  // Stores the row and sets its ID; false when no ID came back.
  bool addAlarmStrategy(QVAlarmConfig& row) const;
  // Stores the rows, all or none, and sets their IDs.
  bool addAlarmStrategies(QList<QVAlarmConfig>& rows) const;
  bool delAlarmStrategy(quint64 strategyId) const;
  // Writes the row's values over the row of its strategy and alarm type.
  bool modifyAlarmStrategy(const QVAlarmConfig& row) const;

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
