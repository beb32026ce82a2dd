/*
 * Maps a moment to one of the 336 half-hours of a week and tests the plan bit there. An instant is
 * first moved to the clock of a zone, then its weekday and time give the index. Bad input becomes
 * -1 on the way, which isMarked answers with false.
 */
#include "localrecord/plans/QVRecordSlots.h"

#include <QDateTime>
#include <QTimeZone>

int QVRecordSlots::slotOf(int day, int hour, int minute) {
  if (day < 0 || day >= kPlanDays || hour < 0 || hour > 23 || minute < 0 || minute > 59) return -1;
  // Monday 13:45 gives 48 + 26 + 1 = 75; the last slot, Saturday 23:30, is 335.
  return day * kSlotsPerDay + hour * 2 + (minute >= 30 ? 1 : 0);
}

int QVRecordSlots::slotOfWallTime(const QDateTime& wallTime) {
  if (!wallTime.isValid()) return -1;
  // Qt counts Monday 1 .. Sunday 7; the plan starts on Sunday.
  const int day = wallTime.date().dayOfWeek() % 7;
  const QTime time = wallTime.time();
  return slotOf(day, time.hour(), time.minute());
}

int QVRecordSlots::slotAt(const QDateTime& instant, const QTimeZone& zone) {
  if (!instant.isValid() || !zone.isValid()) return -1;
  return slotOfWallTime(instant.toTimeZone(zone));
}

bool QVRecordSlots::isMarked(const QVRecordPlan& plan, int slot, LocalScheduleType kind) {
  if (slot < 0 || slot >= kPlanBytes) return false;
  // A cell of 2 is marked for alarm (2 >> 1 is 1) but not for normal recording (bit 0 is 0).
  return (plan[size_t(slot)] >> int(kind)) & 1;
}

bool QVRecordSlots::isMarkedAt(const QVRecordPlan& plan, LocalScheduleType kind, const QDateTime& instant,
                               const QTimeZone& zone) {
  return isMarked(plan, slotAt(instant, zone), kind);
}
