/*
 * Keeps the strategies and the loaded channel plans in memory and passes strategy changes on to
 * the database. init fills both lists from the database thread, so m_mutex guards them and readers
 * get copies. Adding and saving write the row first and change the list only on success, while
 * deletion removes the entry at once and queues the database work.
 */
#include "localrecord/plans/localrecordscheduleModelMng.h"

#include <QMutexLocker>

#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "localrecord/plans/LocalRecordLog.h"
#include "localrecord/plans/QVLocalRecordScheduleTable.h"
#include "localrecord/plans/QVLocalRecordStrategyTable.h"

namespace {
constexpr int kTextBadIndex = 113;
constexpr int kTextAddFailed = 1075;
}  // namespace

// A null db is passed on as it is; each table object then picks the process-wide database itself.
localrecordscheduleModelMng::localrecordscheduleModelMng(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db), m_scheduleTable(new QVLocalRecordScheduleTable(this, db)) {}

localrecordscheduleModelMng::~localrecordscheduleModelMng() = default;

void localrecordscheduleModelMng::init(QObject* receiver) {
  {
    // The lists are emptied before the loads are queued, because the loads append to them.
    QMutexLocker lock(&m_mutex);
    m_strategies.clear();
    m_plans.clear();
  }
  // The database thread runs the two loads in this order, so both lists are
  // complete when the event arrives.
  QVLocalRecordStrategyTable(nullptr, m_db).getAllStrategys([this](const QList<QVLocalRecordStrategy>& loaded) {
    QMutexLocker lock(&m_mutex);
    m_strategies += loaded;
  });
  m_scheduleTable->getAllLocalRecordSchedules(
      [this](const QList<QVChannelRecordPlan>& loaded) {
        QMutexLocker lock(&m_mutex);
        m_plans += loaded;
      },
      receiver);
}

QList<QVChannelRecordPlan> localrecordscheduleModelMng::planList() const {
  QMutexLocker lock(&m_mutex);
  return m_plans;
}

int localrecordscheduleModelMng::count() const {
  QMutexLocker lock(&m_mutex);
  return m_strategies.size();
}

QList<QVLocalRecordStrategy> localrecordscheduleModelMng::strategies() const {
  QMutexLocker lock(&m_mutex);
  return m_strategies;
}

std::optional<QVLocalRecordStrategy> localrecordscheduleModelMng::getLocalRecordStrategy(int index) const {
  QMutexLocker lock(&m_mutex);
  if (index < 0 || index >= m_strategies.size()) return std::nullopt;
  return m_strategies.at(index);
}

std::optional<QVLocalRecordStrategy> localrecordscheduleModelMng::SearchLocalRecordStrategyById(quint64 id) const {
  QMutexLocker lock(&m_mutex);
  for (const QVLocalRecordStrategy& strategy : m_strategies)
    if (strategy.ID == id) return strategy;
  return std::nullopt;
}

std::optional<QVLocalRecordStrategy> localrecordscheduleModelMng::addRecordStratrgy(const QString& name) {
  QVLocalRecordStrategy strategy;
  strategy.Name = name;
  // The insert waits for the database thread, so the mutex must not be held here: a queued load
  // that needs it on that thread would block, and both sides would wait forever.
  if (!QVLocalRecordStrategyTable(nullptr, m_db).addRecordStrategy(strategy)) {
    qCWarning(lcLocalRecord) << "a new strategy could not be stored";
    QVNotice::show(QVNoticeType::Failure, coreText(kTextAddFailed));
    return std::nullopt;
  }
  QMutexLocker lock(&m_mutex);
  m_strategies.append(strategy);
  return strategy;
}

bool localrecordscheduleModelMng::delRecordStratrgy(int index) {
  quint64 id = 0;
  {
    QMutexLocker lock(&m_mutex);
    if (index < 0 || index >= m_strategies.size()) {
      // Released early, so that the notice is not shown while other threads are kept out of the
      // lists.
      lock.unlock();
      QVNotice::show(QVNoticeType::Failure, coreText(kTextBadIndex));
      return false;
    }
    // The ID is taken together with the entry under one lock, since the index may mean another
    // strategy once the lock is released.
    id = m_strategies.takeAt(index).ID;
  }
  QVLocalRecordStrategyTable(nullptr, m_db).delRecordStrategy(id);
  return true;
}

bool localrecordscheduleModelMng::SaveLocalRecordConfig(const QVLocalRecordStrategy& strategy) {
  // Refuses a strategy that is no longer in the list, for instance one deleted while its copy was
  // being edited.
  if (!SearchLocalRecordStrategyById(strategy.ID)) return false;
  if (!QVLocalRecordStrategyTable(nullptr, m_db).modifyRecordStrategy(strategy)) {
    qCWarning(lcLocalRecord) << "strategy" << strategy.ID << "could not be saved";
    return false;
  }
  QMutexLocker lock(&m_mutex);
  // Searched again by ID, because the list was unlocked during the write and positions may have
  // shifted.
  for (QVLocalRecordStrategy& held : m_strategies) {
    if (held.ID != strategy.ID) continue;
    held = strategy;
    break;
  }
  return true;
}
