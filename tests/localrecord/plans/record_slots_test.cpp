// The half-hour slots of a week plan as one table (day, hour, minute and a
// wall-clock date of that weekday), and the engine's question whether a
// channel records at an instant: local wall time across midnight, both
// changes of daylight saving time in Berlin (the program's zone in these
// tests and an explicit one), another zone, the kinds of strategy and
// strategies that do not exist.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "localrecord/plans/QVRecordTimetable.h"

namespace {

TEST(RecordSlots, TheSlotOfEachDayHourAndHalfHour) {
  struct Case {
    int day, hour, minute;
    QDate date;  // a date of that weekday, or none
    int slot;
  };
  // 2026-12-13 is a Sunday.
  const auto dayOf = [](int day) { return QDate(2026, 12, 13).addDays(day); };
  const Case cases[] = {
      {0, 0, 0, dayOf(0), 0},       {0, 0, 29, dayOf(0), 0},      {0, 0, 30, dayOf(0), 1},
      {0, 8, 0, dayOf(0), 16},      {0, 9, 29, dayOf(0), 18},     {0, 23, 59, dayOf(0), 47},
      {1, 0, 0, dayOf(1), 48},      {1, 8, 30, dayOf(1), 65},     {1, 8, 59, dayOf(1), 65},
      {2, 12, 0, dayOf(2), 120},    {3, 12, 31, dayOf(3), 169},   {4, 17, 45, dayOf(4), 227},
      {5, 6, 15, dayOf(5), 252},    {6, 0, 0, dayOf(6), 288},     {6, 23, 30, dayOf(6), 335},
      {6, 23, 59, dayOf(6), 335},   {7, 0, 0, QDate(), -1},       {-1, 0, 0, QDate(), -1},
      {0, 24, 0, QDate(), -1},      {0, -1, 0, QDate(), -1},      {0, 0, 60, QDate(), -1},
      {0, 0, -1, QDate(), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "day " << c.day << " " << c.hour << ":" << c.minute);
    EXPECT_EQ(QVRecordSlots::slotOf(c.day, c.hour, c.minute), c.slot);
    if (!c.date.isValid()) continue;
    EXPECT_EQ(QVRecordSlots::slotOfWallTime(QDateTime(c.date, QTime(c.hour, c.minute, 59))), c.slot);
    // The same wall time in another zone is the same slot: only the clock
    // counts.
    EXPECT_EQ(QVRecordSlots::slotOfWallTime(QDateTime(c.date, QTime(c.hour, c.minute), Qt::UTC)), c.slot);
  }
  EXPECT_EQ(QVRecordSlots::slotOfWallTime(QDateTime()), -1);
}

TEST(RecordSlots, MarksAreReadForTheirKindOnly) {
  QVRecordPlan plan{};
  plan[65] = 1;
  plan[66] = 2;
  plan[67] = 3;
  EXPECT_TRUE(QVRecordSlots::isMarked(plan, 65, LocalScheduleNormal));
  EXPECT_FALSE(QVRecordSlots::isMarked(plan, 65, LocalScheduleAlarm));
  EXPECT_FALSE(QVRecordSlots::isMarked(plan, 66, LocalScheduleNormal));
  EXPECT_TRUE(QVRecordSlots::isMarked(plan, 66, LocalScheduleAlarm));
  EXPECT_TRUE(QVRecordSlots::isMarked(plan, 67, LocalScheduleNormal));
  EXPECT_TRUE(QVRecordSlots::isMarked(plan, 67, LocalScheduleAlarm));
  EXPECT_FALSE(QVRecordSlots::isMarked(plan, -1, LocalScheduleNormal));
  EXPECT_FALSE(QVRecordSlots::isMarked(plan, 336, LocalScheduleNormal));
}

QVLocalRecordStrategy strategyMarking(quint64 id, std::initializer_list<int> marked, int kind = 0, quint8 bits = 1) {
  QVLocalRecordStrategy strategy;
  strategy.ID = id;
  strategy.RecordType = kind;
  for (int slot : marked) strategy.plan[size_t(slot)] = bits;
  return strategy;
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// One instant asked of a channel holding strategy 7, on Berlin's clock both
// as the program's local zone (TZ) and as an explicit zone.
struct Instant {
  const char* what;
  QDateTime when;
  bool records;
};

void expectInBerlin(const QList<QVLocalRecordStrategy>& strategies, std::initializer_list<Instant> instants) {
  const QTimeZone berlin("Europe/Berlin");
  ASSERT_TRUE(berlin.isValid());
  for (const Instant& i : instants) {
    SCOPED_TRACE(i.what);
    EXPECT_EQ(QVRecordTimetable::isRecordingSlot(strategies, 7, i.when, berlin), i.records);
    EXPECT_EQ(QVRecordTimetable::isRecordingSlot(strategies, 7, i.when), i.records) << "local time";
  }
}

TEST(RecordTimetable, TheWeekTurnsAtLocalMidnight) {
  // Saturday 23:30-23:59 and Sunday 00:00-00:29; Berlin is UTC+1 in
  // December.
  const QList<QVLocalRecordStrategy> strategies{strategyMarking(7, {335, 0})};
  expectInBerlin(strategies, {
                                 {"Saturday 23:29:59", utc(2026, 12, 19, 22, 29, 59), false},
                                 {"Saturday 23:30", utc(2026, 12, 19, 22, 30), true},
                                 {"Saturday 23:59:59", utc(2026, 12, 19, 22, 59, 59), true},
                                 {"Sunday 00:00 (23:00 UTC on Saturday)", utc(2026, 12, 19, 23, 0), true},
                                 {"Sunday 00:29:59", utc(2026, 12, 19, 23, 29, 59), true},
                                 {"Sunday 00:30", utc(2026, 12, 19, 23, 30), false},
                                 {"a week later", utc(2026, 12, 26, 22, 45), true},
                             });
}

TEST(RecordTimetable, ClocksGoingForwardSkipAHalfHourGoingBackRepeatIt) {
  // Berlin, Sunday 2026-03-29: 02:00 CET becomes 03:00 CEST (01:00 UTC).
  // Sunday 01:30 (slot 3), 02:00 and 02:30 (4, 5, never on that day's
  // clock) and 03:00 (6).
  expectInBerlin({strategyMarking(7, {4, 5})},
                 {
                     {"01:59:59 CET", utc(2026, 3, 29, 0, 59, 59), false},
                     {"03:00 CEST", utc(2026, 3, 29, 1, 0), false},
                     {"03:30 CEST", utc(2026, 3, 29, 1, 30), false},
                     {"a week before, 02:00 CET", utc(2026, 3, 22, 1, 0), true},
                 });
  expectInBerlin({strategyMarking(7, {3, 6})}, {
                                                   {"01:30 CET", utc(2026, 3, 29, 0, 30), true},
                                                   {"01:59:59 CET", utc(2026, 3, 29, 0, 59, 59), true},
                                                   {"03:00 CEST", utc(2026, 3, 29, 1, 0), true},
                                                   {"03:30 CEST", utc(2026, 3, 29, 1, 30), false},
                                               });
  // Sunday 2026-10-25: 03:00 CEST becomes 02:00 CET (01:00 UTC); 02:30
  // (slot 5) comes twice.
  expectInBerlin({strategyMarking(7, {5})}, {
                                                {"02:29:59 CEST", utc(2026, 10, 25, 0, 29, 59), false},
                                                {"02:30 CEST", utc(2026, 10, 25, 0, 30), true},
                                                {"02:00 CET", utc(2026, 10, 25, 1, 0), false},
                                                {"02:30 CET", utc(2026, 10, 25, 1, 30), true},
                                                {"02:59:59 CET", utc(2026, 10, 25, 1, 59, 59), true},
                                                {"03:00 CET", utc(2026, 10, 25, 2, 0), false},
                                            });
}

TEST(RecordTimetable, OnlyAnExistingNormalStrategyRecords) {
  // Tuesday 10:00 (slot 2 x 48 + 20) in Berlin: 2026-12-15 09:00 UTC.
  const QDateTime tuesdayTen = utc(2026, 12, 15, 9, 0);
  const int slot = 2 * 48 + 20;
  const QTimeZone berlin("Europe/Berlin");
  const QList<QVLocalRecordStrategy> strategies{
      strategyMarking(7, {slot}),                   // normal, normal mark
      strategyMarking(8, {slot}, 1),                // alarm kind: stored, starts nothing
      strategyMarking(9, {slot}, 0, 2),             // normal kind, alarm mark only
      strategyMarking(10, {slot}, 0, 3),            // both marks
      strategyMarking(11, {slot + 1}),              // the next half-hour
  };
  struct Case {
    qint64 strategy;
    bool records;
  };
  for (const Case c : {Case{7, true}, Case{8, false}, Case{9, false}, Case{10, true}, Case{11, false},
                       Case{12, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.strategy);
    EXPECT_EQ(QVRecordTimetable::isRecordingSlot(strategies, c.strategy, tuesdayTen, berlin), c.records);
  }
  // The same instant on another zone's clock is another half-hour: New
  // York's 04:00.
  EXPECT_FALSE(QVRecordTimetable::isRecordingSlot(strategies, 7, tuesdayTen, QTimeZone("America/New_York")));
  EXPECT_TRUE(QVRecordTimetable::isRecordingSlot({strategyMarking(7, {2 * 48 + 8})}, 7, tuesdayTen,
                                                 QTimeZone("America/New_York")));
  EXPECT_FALSE(QVRecordTimetable::isRecordingSlot(strategies, 7, QDateTime(), berlin));
  EXPECT_FALSE(QVRecordTimetable::isRecordingSlot(strategies, 7, QDateTime()));
  EXPECT_FALSE(QVRecordTimetable::isRecordingSlot(strategies, 7, tuesdayTen, QTimeZone()));
}

}  // namespace
