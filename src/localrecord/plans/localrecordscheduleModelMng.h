// The process-wide holder of the local-record strategies and the start-up
// snapshot of the channel plans (QVRecordPlanApi): loaded once at start-up
// (strategies, then plans, then event 1045 to the receiver), then kept in
// memory in load order followed by the strategies made since. The plan list
// stays the start-up snapshot: later plans live in the channel objects and
// the table.
//
// Strategies are handed out as copies, under a mutex, so the schedule page
// (main thread) and the local-record engine (its worker) read them while the
// load appends them on the database thread. A change is written first and
// takes effect in memory only once it was stored, so the engine never acts
// on a plan that the database does not hold.
#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <optional>

#include "core/services/QVServiceApis.h"
#include "localrecord/plans/QVLocalRecordStrategy.h"

class DataBaseWrap;
class QVLocalRecordScheduleTable;

class localrecordscheduleModelMng : public QObject, public QVRecordPlanApi {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit localrecordscheduleModelMng(QObject* parent = nullptr, DataBaseWrap* db = nullptr);
  ~localrecordscheduleModelMng() override;

  // Empties both lists and queues their loads; receiver gets event 1045
  // once both are complete.
  void init(QObject* receiver) override;
  QList<QVChannelRecordPlan> planList() const override;

  int count() const;
  // Copies of every strategy, in list order (any thread).
  QList<QVLocalRecordStrategy> strategies() const;
  // The strategy at the position, or none for a position out of range.
  std::optional<QVLocalRecordStrategy> getLocalRecordStrategy(int index) const;
  // The first strategy of the ID, or none.
  std::optional<QVLocalRecordStrategy> SearchLocalRecordStrategyById(quint64 id) const;
  // A new strategy with the defaults and the name, stored and appended;
  // none (and notice 1075) when it could not be stored.
  std::optional<QVLocalRecordStrategy> addRecordStratrgy(const QString& name);
  // Deletes the strategy at the position with the plans that name it;
  // false with notice 113 for a position out of range.
  bool delRecordStratrgy(int index);
  // Writes the strategy's row, then takes it into the list; false (the list
  // keeps the stored strategy) when no strategy of its ID is held or the
  // write failed.
  bool SaveLocalRecordConfig(const QVLocalRecordStrategy& strategy);

  // The plan rows' table the pages save through (its dbSaveNotify comes on
  // the database thread).
  QVLocalRecordScheduleTable* scheduleTable() const { return m_scheduleTable; }

 private:
  DataBaseWrap* m_db;
  QVLocalRecordScheduleTable* m_scheduleTable;
  mutable QMutex m_mutex;
  QList<QVLocalRecordStrategy> m_strategies;
  QList<QVChannelRecordPlan> m_plans;
};
