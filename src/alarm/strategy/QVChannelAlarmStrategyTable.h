// Access to table TChannelAlarmStrategy, the channels given to alarm
// strategies. Each call runs on the database thread and returns once it has
// run there; values are bound.
#pragma once

#include <QList>
#include <QStringList>

#include "alarm/strategy/QVChannelAlarmStrategyRow.h"

class DataBaseWrap;

class QVChannelAlarmStrategyTable {
 public:
  // db null: the process-wide database.
  explicit QVChannelAlarmStrategyTable(DataBaseWrap* db = nullptr);

  // The channels of one strategy; empty when the query failed.
  QList<QVChannelAlarmStrategyRow> getChannelAlarmStrategys(quint64 strategyId) const;
  QList<QVChannelAlarmStrategyRow> getAllChannelAlarmStrategys() const;
  bool delAllChannelAlarmStrategys() const;
  bool saveChannelAlarmStrategy(quint64 channelId, quint64 strategyId) const;

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
