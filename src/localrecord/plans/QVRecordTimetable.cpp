/*
 * Decides whether a strategy calls for recording at an instant. Both isRecordingSlot forms look
 * the strategy up by ID, turn the instant into a slot and leave the verdict to recordsIn; they
 * differ in the clock used.
 */
#include "localrecord/plans/QVRecordTimetable.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

// A null strategy, another record type or a slot of -1 gives false, so callers need not check the
// lookup.
bool recordsIn(const QVLocalRecordStrategy* strategy, int slot) {
  return strategy && strategy->RecordType == QVLocalRecordStrategy::kNormalRecord &&
         QVRecordSlots::isMarked(strategy->plan, slot, LocalScheduleNormal);
}

}  // namespace

const QVLocalRecordStrategy* QVRecordTimetable::find(const QList<QVLocalRecordStrategy>& strategies,
                                                     qint64 strategyId) {
  // Tested before the cast, because -1 as quint64 would turn into a huge ID.
  if (strategyId < 0) return nullptr;
  for (const QVLocalRecordStrategy& strategy : strategies)
    if (strategy.ID == quint64(strategyId)) return &strategy;
  return nullptr;
}

bool QVRecordTimetable::isRecordingSlot(const QList<QVLocalRecordStrategy>& strategies, qint64 strategyId,
                                        const QDateTime& instant, const QTimeZone& zone) {
  return recordsIn(find(strategies, strategyId), QVRecordSlots::slotAt(instant, zone));
}

bool QVRecordTimetable::isRecordingSlot(const QList<QVLocalRecordStrategy>& strategies, qint64 strategyId,
                                        const QDateTime& instant) {
  if (!instant.isValid()) return false;
  return recordsIn(find(strategies, strategyId), QVRecordSlots::slotOfWallTime(instant.toLocalTime()));
}
