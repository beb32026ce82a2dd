// When a release on the time line seeks, when the playback window may seek,
// and when a pointer has passed the end of the records.
#include <gtest/gtest.h>

#include <tuple>

#include "playback/PlaybackTestSupport.h"
#include "playback/timeline/TimeLineSeek.h"

namespace {

using TimeLineSeek::isValidTime;
using TimeLineSeek::pointerPastEnd;
using TimeLineSeek::RecordedSpan;
using TimeLineSeek::recordedSpan;
using TimeLineSeek::seeksInRow;
using TimeLineSeek::seeksSynchronised;
using pbtest::record;

const QList<_recfile_info_t> kRow{record(QTime(8, 0), QTime(9, 0)), record(QTime(10, 0), QTime(10, 15, 30))};

TEST(TimeLineSeek, ReleaseOnARowSeeksStrictlyInsideTheRecordedSpan) {
  const RecordedSpan span = recordedSpan(kRow);
  const std::pair<QTime, bool> cases[] = {
      {QTime(7, 0), false},         {QTime(8, 0), false},  // at or before the first begin
      {QTime(8, 0, 1), true},       {QTime(9, 30), true},  // in the gap between records
      {QTime(10, 15, 29), true},    {QTime(10, 15, 30), false},  // at or after the last end
      {QTime(12, 0), false},
  };
  for (const auto& [t, seeks] : cases) EXPECT_EQ(seeksInRow(span, t, false), seeks) << t.toString().toStdString();
  EXPECT_FALSE(seeksInRow(span, QTime(9, 30), true)) << "clip mode";
  EXPECT_FALSE(seeksInRow(recordedSpan({}), QTime(9, 30), false)) << "no records";
}

TEST(TimeLineSeek, SynchronisedSeeksBeforeTheLatestEnd) {
  EXPECT_TRUE(seeksSynchronised(QTime(1, 0), QTime(10, 15, 30), false)) << "also before the first record";
  EXPECT_FALSE(seeksSynchronised(QTime(10, 15, 30), QTime(10, 15, 30), false));
  EXPECT_FALSE(seeksSynchronised(QTime(1, 0), QTime(10, 15, 30), true));
  EXPECT_FALSE(seeksSynchronised(QTime(0, 0), QTime(0, 0), false)) << "no window holds records";
}

TEST(TimeLineSeek, ValidTimeInsideTheSpanBoundsIncluded) {
  const RecordedSpan span = recordedSpan(kRow);
  EXPECT_TRUE(isValidTime(span, QTime(8, 0)));
  EXPECT_TRUE(isValidTime(span, QTime(9, 30)));
  EXPECT_TRUE(isValidTime(span, QTime(10, 15, 30)));
  EXPECT_FALSE(isValidTime(span, QTime(7, 59, 59)));
  EXPECT_FALSE(isValidTime(span, QTime(10, 15, 31)));
  EXPECT_FALSE(isValidTime(span, QTime()));
  EXPECT_FALSE(isValidTime(recordedSpan({}), QTime(9, 0)));
  // A long first record that outlasts the later ones gives the latest end.
  const RecordedSpan longFirst = recordedSpan({record(QTime(8, 0), QTime(20, 0)), record(QTime(9, 0), QTime(9, 5))});
  EXPECT_EQ(longFirst.last, QTime(20, 0));
  EXPECT_TRUE(isValidTime(longFirst, QTime(15, 0)));
}

TEST(TimeLineSeek, PointerPastTheEndOfTheRecords) {
  const RecordedSpan span = recordedSpan(kRow);  // last end 10:15:30
  const std::tuple<int, int, int, bool> cases[] = {
      {10, 15, 29, false}, {10, 15, 30, true}, {10, 15, 45, true}, {10, 16, 0, false}, {9, 15, 30, false}};
  for (const auto& [h, m, s, past] : cases) EXPECT_EQ(pointerPastEnd(span, h, m, s), past) << h << ":" << m << ":" << s;
  EXPECT_FALSE(pointerPastEnd(recordedSpan({}), 10, 15, 30));
}

}  // namespace
