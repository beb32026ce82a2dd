// The alarm strategies with their linkage rows, held in memory over their
// tables: strategies made (with a linkage row for motion, alarm input,
// video loss and PIR) and deleted, their rows read and written, a channel's
// rows found through the strategy its tree node holds. Main thread; each
// table call waits for the database thread. The strategies are not used
// for handling alarms: the per-channel linkage is.
#pragma once

#include <QList>
#include <QObject>
#include <memory>
#include <vector>

#include "alarm/strategy/QVAlarmConfig.h"
#include "alarm/strategy/QVAlarmConfigStrategy.h"
#include "alarm/types/AlarmType.h"

class DataBaseWrap;
class QListWidget;
class qvChannelData;

class QVAlarmConfigModelMng : public QObject {
  Q_OBJECT

 public:
  // The alarm types a new strategy gets a row for, in order.
  static constexpr int kStrategyAlarmTypes[] = {0, 1, 2, 8};

  // The one instance over the process-wide database, made on first use;
  // null once the process is ending.
  static QVAlarmConfigModelMng* getAlarmConfigModelMng();

  // Loads the strategies and rows, and gives the channel nodes of the group
  // tree their strategies. db null: the process-wide database.
  explicit QVAlarmConfigModelMng(DataBaseWrap* db = nullptr, QObject* parent = nullptr);
  ~QVAlarmConfigModelMng() override;

  // One item per strategy (name, selectable); a first strategy is made
  // when there is none.
  void changeAlarmConfigStrategysToListWidget(QListWidget* list);
  // A new strategy with its rows; null (and a notice) when it could not be
  // stored.
  const QVAlarmConfigStrategy* addAlarmConfigStrategy(const QString& name);
  // The strategy at the position, with its rows, from the tables and the
  // lists; false (and a notice) when there is none or it could not be
  // deleted.
  bool delAlarmConfigStrategy(int index);
  // The rows of the strategy at the position, completed with default rows
  // of the missing types (motion, alarm input, video loss, PIR); empty for a
  // position outside the list.
  QList<QVAlarmConfig> getAlarmConfig(int index) const;
  // Writes the row over the one of its strategy and type, and keeps it.
  bool SaveAlarmConfig(const QVAlarmConfig& row);
  // The row of the channel's strategy for the type; null without one.
  const QVAlarmConfig* getAlarmCoconfig(const qvChannelData* channel, ALARM_TYPE type) const;
  QList<QVAlarmConfig> getAlarmCoconfigs(const qvChannelData* channel) const;
  const QVAlarmConfigStrategy* SearchAlarmStrategyById(quint64 id) const;

  int strategyCount() const { return int(m_strategies.size()); }
  const QVAlarmConfigStrategy& strategyAt(int index) const { return *m_strategies[size_t(index)]; }
  const QList<QVAlarmConfig>& alarmConfigs() const { return m_alarmConfigs; }

 private:
  // Stores the strategy's default rows, all or none; false (and a notice)
  // when they could not be stored.
  bool addAlarmConfig(const QVAlarmConfigStrategy& strategy);
  // Drops the strategy's rows from memory.
  void delAlarmConfig(const QVAlarmConfigStrategy& strategy);

  DataBaseWrap* m_db;
  std::vector<std::unique_ptr<QVAlarmConfigStrategy>> m_strategies;
  QList<QVAlarmConfig> m_alarmConfigs;
};
