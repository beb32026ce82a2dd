// The alarm times of a drain (in Berlin time): each distinct device record
// converted once, with exactly the local time, list text and stored log
// time that converting each alarm on its own gives, also for records that
// are no valid time and for the hour that daylight saving time skips or
// repeats.
#include <gtest/gtest.h>

#include "alarm/AlarmTestSupport.h"
#include "alarm/list/QVAlarmTimes.h"
#include "alarm/log/QVLogTime.h"

namespace qvtest {
namespace {

TEST(AlarmTimes, OneConversionPerRecordWithTheSameResultsAsEachAlarmsOwn) {
  struct Case {
    DateTime time;
    const char* text;
    const char* stored;  // nullptr: whatever the per-alarm conversion gives
  };
  const Case cases[] = {
      {deviceTime(2026, 12, 17, 10, 20, 30), "2026-12-17 10:20:30", "2026-12-17 09:20:30"},
      {deviceTime(2026, 7, 1, 12, 0, 0), "2026-07-01 12:00:00", "2026-07-01 10:00:00"},
      {deviceTime(2026, 10, 25, 2, 30, 0), nullptr, nullptr},  // repeated hour
      {deviceTime(2026, 3, 29, 2, 30, 0), nullptr, nullptr},   // skipped hour
      {deviceTime(2026, 13, 1, 0, 0, 0), "", ""},
      {deviceTime(2026, 2, 30, 0, 0, 0), "", ""},
      {deviceTime(2026, 1, 1, 24, 0, 0), "", ""},
      {deviceTime(0, 0, 0, 0, 0, 0), "", ""},
  };
  QVAlarmTimes times;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.time.year << "-" << int(c.time.month) << "-" << int(c.time.day) << " "
                                    << int(c.time.hour) << ":" << int(c.time.minute));
    // The conversion each alarm made on its own before.
    const QDate date(c.time.year, c.time.month, c.time.day);
    const QTime clock(c.time.hour, c.time.minute, c.time.second);
    const QDateTime own = date.isValid() && clock.isValid() ? QDateTime(date, clock) : QDateTime();
    const QString ownText = own.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString ownStored = qvLogTime::stored(own);
    if (c.text) {
      EXPECT_EQ(ownText, QString::fromLatin1(c.text));
    }
    if (c.stored) {
      EXPECT_EQ(ownStored, QString::fromLatin1(c.stored));
    }

    const QVAlarmTime& shared = times.of(c.time);
    EXPECT_EQ(shared.local, own);
    EXPECT_EQ(shared.local.isValid(), own.isValid());
    EXPECT_EQ(shared.local.timeSpec(), own.timeSpec());
    EXPECT_EQ(shared.text, ownText);
    EXPECT_EQ(shared.stored, ownStored);
    const QVAlarmTime single = QVAlarmTimes::convert(c.time);
    EXPECT_EQ(single.text, ownText);
    EXPECT_EQ(single.stored, ownStored);
  }
  EXPECT_EQ(times.size(), int(std::size(cases)));

  // The same record again: no new conversion, the same texts shared.
  const QVAlarmTime& first = times.of(cases[0].time);
  DateTime again = cases[0].time;
  again.reserved = 7;  // not part of the time
  const QVAlarmTime& second = times.of(again);
  EXPECT_EQ(times.size(), int(std::size(cases)));
  EXPECT_EQ(first.text.constData(), second.text.constData());
  EXPECT_EQ(first.stored.constData(), second.stored.constData());
  times.clear();
  EXPECT_EQ(times.size(), 0);
}

}  // namespace
}  // namespace qvtest
