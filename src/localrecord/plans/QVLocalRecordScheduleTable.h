// Access to the table TLocalRecordSchedule: one row per channel that holds
// a local-record strategy, with whether the channel is ticked in the
// record-state table and whether its recording was started. Every value is
// bound; a change of several rows is one transaction, so it is stored whole
// or not at all. The jobs take the rows as values, never the channel
// objects, which the main thread may delete before a queued job runs.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

#include "core/tree/QVTreeModelBase.h"

class DataBaseWrap;
class qvChannelData;

class QVLocalRecordScheduleTable : public QObject {
  Q_OBJECT

 public:
  using Take = std::function<void(const QList<QVChannelRecordPlan>& plans)>;

  // db null: the process-wide database.
  explicit QVLocalRecordScheduleTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // The row a channel is written as: its ID, its strategy, ticked (check
  // state 2) and started.
  static QVChannelRecordPlan rowOf(const qvChannelData& channel);

  // Waits: the rows of the channels that hold the strategy (empty when the
  // query fails).
  QList<QVChannelRecordPlan> getLocalRecordSchedules(quint64 strategyId);
  // Queued: on the database thread take gets every row (none when the query
  // failed); then event 1045 (EVT_RECORD_PLANS_LOADED, operation 3, the
  // query's success) goes to the receiver.
  void getAllLocalRecordSchedules(const Take& take, QObject* receiver);
  // Queued, one transaction: the rows of the channels that leave a strategy
  // and of those that now hold one are deleted, then one row is inserted per
  // holding channel. dbSaveNotify(0, ok) follows on the database thread, ok
  // when everything was stored (also for nothing to store). The table must
  // outlive the job: the pages use the one the strategy holder keeps.
  void saveLocalRecordSchedule(const QList<quint64>& leaving, const QList<QVChannelRecordPlan>& holding);
  // Waits, one transaction: the ticked and started flags of the channels'
  // rows; true when every update succeeded.
  bool modifyLocalRecordSchedule(const QList<QVChannelRecordPlan>& plans);

  static QStringList sqlTexts();

 signals:
  // op 0: a save of plan rows ended.
  void dbSaveNotify(int op, bool ok);

 private:
  DataBaseWrap* m_db;
};
