// The week of a local-record plan: seven days from Sunday, each of 48
// half-hours, one cell byte per half-hour. Bit 0 of a cell marks the
// half-hour for normal recording, bit 1 for alarm recording (the bit index
// is the LocalScheduleType); the other bits stay 0. The slot of day d (0
// Sunday .. 6 Saturday) at hh:mm is d x 48 + hh x 2 + (1 from mm 30 on).
//
// Plans follow local wall time: the slot of an instant is the one of its
// date and time on the clock of the zone, so a half-hour skipped when the
// clocks go forward never comes, and one repeated when they go back comes
// twice.
#pragma once

#include <QMetaType>
#include <QtGlobal>
#include <array>

class QDateTime;
class QTimeZone;

// The cell bit a plan is shown, edited and followed by.
enum LocalScheduleType { LocalScheduleNormal = 0, LocalScheduleAlarm = 1 };

constexpr int kPlanDays = 7;
constexpr int kSlotsPerDay = 48;
constexpr int kPlanBytes = kPlanDays * kSlotsPerDay;

using QVRecordPlan = std::array<quint8, kPlanBytes>;

class QVRecordSlots {
 public:
  // The slot of day (0 Sunday .. 6 Saturday), hour and minute; -1 when one
  // of them is out of range.
  static int slotOf(int day, int hour, int minute);
  // The slot of a wall-clock date and time (its own date and time, whatever
  // its zone); -1 for an invalid one.
  static int slotOfWallTime(const QDateTime& wallTime);
  // The slot that holds the instant on the clocks of the zone.
  static int slotAt(const QDateTime& instant, const QTimeZone& zone);
  // Whether the slot is marked for the kind; false for a slot out of range.
  static bool isMarked(const QVRecordPlan& plan, int slot, LocalScheduleType kind);
  // Whether the plan marks, for the kind, the half-hour that holds the
  // instant on the clocks of the zone.
  static bool isMarkedAt(const QVRecordPlan& plan, LocalScheduleType kind, const QDateTime& instant,
                         const QTimeZone& zone);
};

Q_DECLARE_METATYPE(QVRecordPlan)
