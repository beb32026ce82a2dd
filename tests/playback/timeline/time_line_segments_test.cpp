// The recorded spans of a row: which records are taken and from where, the
// pixels of each (a record of zero length two pixels wide, a lower priority
// not covering the edge of a higher one), and the runs that paint them:
// checked against painting every record in order, pixel by pixel, over
// random rows at every zoom level, and for looking only at the visible part.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <iterator>
#include <vector>

#include "playback/PlaybackTestSupport.h"
#include "playback/records/RecordTimes.h"
#include "playback/timeline/TimeLineSegments.h"
#include "playback/timeline/TimeLineViewAt.h"

namespace {

using TimeLine::kScaleLeft;
using TimeLine::kVisibleTicks;
using TimeLine::kZoomLevels;
using TimeLine::PixelRun;
using TimeLine::recordTypePriority;
using TimeLine::rowRuns;
using TimeLine::RowSpans;
using TimeLine::stepLater;
using TimeLine::takeSpans;
using TimeLine::ticksPerDayOf;
using TimeLine::tickWidthForWidth;
using TimeLine::timeToX;
using TimeLine::visitedSpans;
using TimeLine::zoomChange;
using pbtest::record;
using pbtest::viewAt;

// The row painted the plain way: every record in list order, each one
// filling its pixels over what was there (0: nothing).
std::vector<QRgb> paintEachRecord(const QList<_recfile_info_t>& records, const TimeLineView& view, int width) {
  // Serves as the yardstick for rowRuns: slow and simple, with later records overwriting earlier
  // ones.
  std::vector<QRgb> pixels(size_t(width), 0);
  const DateTime* prevEnd = nullptr;
  int prevRight = 0;
  // The lowest priority, so the first record is not pushed to the right by the comparison with a
  // previous one.
  int prevPriority = 1;
  for (const _recfile_info_t& r : records) {
    const int priority = recordTypePriority(r.detail.recordType);
    DateTime begin = r.detail.begin;
    if (prevEnd) {
      // A record that ends no later than the one before is passed over whole and leaves the
      // previous end as it was.
      if (compareDateTime(r.detail.end, *prevEnd) <= 0) continue;
      if (compareDateTime(begin, *prevEnd) < 0) begin = *prevEnd;
    }
    // Moves on even when the record turns out to have no pixels in this view, whereas prevRight
    // and prevPriority below change only for a record that is painted.
    prevEnd = &r.detail.end;
    const int x1 = timeToX(view, begin.hour, begin.minute, begin.second);
    const int x2 = std::min(timeToX(view, r.detail.end.hour, r.detail.end.minute, r.detail.end.second),
                            kVisibleTicks * view.tickWidth);
    // The right edge is part of the fill, so a record whose ends fall on the same pixel gets one
    // more and is two wide: 220 to 221.
    const int right = x2 + kScaleLeft + (x1 == x2 ? 1 : 0);
    int left = x1 < 0 ? kScaleLeft : x1 + kScaleLeft;
    // Only a strictly lower priority gives way; an equal one paints over the shared edge.
    if (priority < prevPriority && left < prevRight) left = prevRight;
    // Drops records outside the visible scale: one that ends before it has its right edge left of
    // kScaleLeft, and one that begins after it has its left edge beyond the clamped right.
    if (right <= left) continue;
    for (int x = left; x <= right && x < width; ++x) pixels[size_t(x)] = r.fillColor.rgba();
    prevRight = right;
    prevPriority = priority;
  }
  return pixels;
}

// Fills the runs into a row of pixels for the comparison. Because they must be disjoint and
// ascending, the result cannot depend on one run covering another. EXPECT is used since ASSERT
// does not work in a function that returns a value.
std::vector<QRgb> paintRuns(const QVector<PixelRun>& runs, int width) {
  std::vector<QRgb> pixels(size_t(width), 0);
  for (int i = 0; i < runs.size(); ++i) {
    const PixelRun& run = runs.at(i);
    EXPECT_LE(run.left, run.right);
    if (i > 0) {
      EXPECT_GT(run.left, runs.at(i - 1).right) << "runs are disjoint and in order";
    }
    for (int x = run.left; x <= run.right && x < width; ++x) pixels[size_t(x)] = run.colour;
  }
  return pixels;
}

QList<_recfile_info_t> randomRow(QRandomGenerator& random, int count, int maxLength) {
  static const quint32 kTypes[] = {1, 2, 4, 8, 16, 32, 64, 256, 0x80, 0x40000};
  QList<_recfile_info_t> row;
  for (int i = 0; i < count; ++i) {
    const int begin = random.bounded(86400);
    // Ends at 23:59:59 at the latest, so a record stays within its day: a begin of 86000 with a
    // length of 600 gives 86399, not 86600.
    const int end = std::min(86399, begin + random.bounded(maxLength + 1));
    row.append(record(QTime(0, 0, 0).addSecs(begin), QTime(0, 0, 0).addSecs(end),
                      kTypes[random.bounded(int(std::size(kTypes)))]));
  }
  // Both ways of painting cut a record against the end of the one before, so the list goes by
  // begin time. The stable sort keeps records with the same begin in the order drawn, which makes
  // a row repeatable from its seed.
  std::stable_sort(row.begin(), row.end(), [](const _recfile_info_t& a, const _recfile_info_t& b) {
    return compareDateTime(a.detail.begin, b.detail.begin) < 0;
  });
  return row;
}

TEST(TimeLineSegments, PriorityOfRecordTypes) {
  const std::pair<quint32, int> cases[] = {{2, 8},  {4, 7},  {8, 6},   {256, 5}, {16, 4},
                                           {32, 3}, {64, 2}, {1, 1},   {3, 1},   {0x80, 1}};
  // The type is compared as a whole value, not bit by bit: 3 holds the bit of type 2 and still
  // gets the lowest priority.
  for (const auto& [type, priority] : cases) EXPECT_EQ(recordTypePriority(type), priority) << type;
}

TEST(TimeLineSegments, TakenSpans) {
  // A record wholly inside the one before is passed over; one that begins
  // before the previous end is taken from that end.
  const QList<_recfile_info_t> row{record(QTime(8, 0), QTime(10, 0), 1), record(QTime(8, 30), QTime(9, 30), 2),
                                   record(QTime(9, 0), QTime(11, 0), 4), record(QTime(12, 0), QTime(12, 0), 8)};
  const RowSpans spans = takeSpans(row);
  // The record from 8:30 to 9:30 lies inside the first and is dropped. The one from 9:00 to 11:00
  // is cut to begin at 10:00, which is 36000 in seconds of the day.
  ASSERT_EQ(spans.spans.size(), 3);
  EXPECT_EQ(spans.spans.at(0).begin, 8 * 3600);
  EXPECT_EQ(spans.spans.at(1).begin, 10 * 3600) << "from the first's end";
  EXPECT_EQ(spans.spans.at(1).end, 11 * 3600);
  EXPECT_EQ(spans.spans.at(1).priority, 7);
  EXPECT_EQ(spans.spans.at(2).begin, spans.spans.at(2).end);
  // The ends 10:00, 11:00 and 12:00 grow along the list, which is what ordered stands for.
  EXPECT_TRUE(spans.ordered);
}

TEST(TimeLineSegments, PixelsOfEachKindOfRecord) {
  const TimeLineView view = viewAt(0, 1400);  // 100 pixels per 2 hours
  struct Case {
    const char* what;
    QList<_recfile_info_t> records;
    QVector<PixelRun> runs;
  };
  const QRgb green = 0xFF00FF00, red = 0xFFFF0000, yellow = 0xFFFFFF00;
  // 2:00 is one tick, so x is 120 + 100 = 220. In the overlapping case the second record starts at
  // 4:00, x 320. That is not left of the first one's right edge, so it takes the shared pixel
  // despite its lower priority, and the first run ends at 319.
  const Case cases[] = {
      {"one record", {record(QTime(2, 0), QTime(4, 0), 1)}, {{220, 320, green}}},
      {"zero length: two pixels", {record(QTime(2, 0), QTime(2, 0), 1)}, {{220, 221, green}}},
      {"second wholly inside: only the first",
       {record(QTime(2, 0), QTime(8, 0), 2), record(QTime(3, 0), QTime(4, 0), 1)},
       {{220, 520, red}}},
      {"overlapping: drawn from the first's end",
       {record(QTime(2, 0), QTime(4, 0), 2), record(QTime(3, 0), QTime(6, 0), 4)},
       {{220, 319, red}, {320, 420, yellow}}},
      {"lower priority after a two-pixel record keeps its right edge",
       {record(QTime(2, 0), QTime(2, 0), 2), record(QTime(2, 0), QTime(4, 0), 1)},
       {{220, 220, red}, {221, 320, green}}},
      {"equal or higher priority covers it",
       {record(QTime(2, 0), QTime(2, 0), 1), record(QTime(2, 0), QTime(4, 0), 2)},
       {{220, 320, red}}},
      {"before midnight's scale end: clamped", {record(QTime(23, 0), QTime(23, 59, 59), 1)}, {{1270, 1320, green}}},
  };
  for (const Case& c : cases) {
    const QVector<PixelRun> runs = rowRuns(takeSpans(c.records), view);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.what;
    for (int i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs.at(i).left, c.runs.at(i).left) << c.what << " run " << i;
      EXPECT_EQ(runs.at(i).right, c.runs.at(i).right) << c.what << " run " << i;
      EXPECT_EQ(runs.at(i).colour, c.runs.at(i).colour) << c.what << " run " << i;
    }
  }
}

TEST(TimeLineSegments, RunsPaintWhatPaintingEachRecordPaints) {
  // A fixed seed, so that a failing round can be repeated.
  QRandomGenerator random(53);
  for (int round = 0; round < 40; ++round) {
    // Four kinds of row in turn: records of up to two hours, ten minutes and thirty seconds, and
    // rows of zero-length records alone.
    const int maxLength = round % 4 == 0 ? 7200 : round % 4 == 1 ? 600 : round % 4 == 2 ? 30 : 0;
    const QList<_recfile_info_t> row = randomRow(random, 50 + random.bounded(400), maxLength);
    // Taken once per row and used for all views, since the spans do not depend on the scale.
    const RowSpans spans = takeSpans(row);
    for (int width : {212, 500, 1600}) {
      for (int level = 0; level < kZoomLevels; ++level) {
        // The last start that still fits the day. At level 5 a tick is five minutes, so with 288
        // ticks a day and 12 visible the start is 0 to 276, the latter being 23:00.
        const int first = random.bounded(ticksPerDayOf(level) - kVisibleTicks + 1);
        const TimeLineView plain = viewAt(level, width, first);
        TimeLineView dragged = plain;
        // Anything from one tick to the left to one tick to the right: with a tick of 100 pixels,
        // -100 to 100.
        dragged.offset = random.bounded(2 * plain.tickWidth + 1) - plain.tickWidth;
        for (const TimeLineView& view : {plain, dragged}) {
          // The rows compared are two pixels wider than the widget, so paint that runs past its
          // right edge is compared as well.
          ASSERT_EQ(paintRuns(rowRuns(spans, view), width + 2), paintEachRecord(row, view, width + 2))
              << "round " << round << " width " << width << " level " << level << " first " << first
              << " offset " << view.offset;
        }
      }
    }
  }
}

TEST(TimeLineSegments, OnlyTheVisiblePartIsVisited) {
  QRandomGenerator random(7);
  const QList<_recfile_info_t> row = randomRow(random, 5000, 20);
  const RowSpans spans = takeSpans(row);
  // Without ordered ends the whole row would be visited and the count below would say nothing.
  ASSERT_TRUE(spans.ordered);
  const TimeLineView fine = viewAt(5, 1600, 144);  // 12:00 to 13:00
  const int visited = visitedSpans(spans, fine);
  // One hour holds about a 24th of the 5000 records, some 208, which leaves room for the margin
  // below a tenth.
  EXPECT_LT(visited, spans.spans.size() / 10) << "one hour and a margin of a 24-hour row";
  EXPECT_GT(visited, 0);
  EXPECT_EQ(visitedSpans(spans, viewAt(0, 1600)), spans.spans.size()) << "the whole day is visible";
}

TEST(TimeLineSegments, RecordsOfSeveralDaysAreAllVisited) {
  // Ends that do not grow with the list (another day) leave the binary
  // search out; the runs still paint what painting each record paints.
  const QList<_recfile_info_t> row{record(QTime(20, 0), QTime(22, 0), 1, 14), record(QTime(1, 0), QTime(3, 0), 2, 15),
                                   record(QTime(5, 0), QTime(6, 0), 4, 15)};
  const RowSpans spans = takeSpans(row);
  // By time of day the ends run 22:00, 3:00, 6:00. A search by halves relies on growing ends and
  // could miss the first record, the one that is visible here.
  EXPECT_FALSE(spans.ordered);
  const TimeLineView view = viewAt(5, 1600, 240);  // 20:00
  EXPECT_EQ(visitedSpans(spans, view), 3);
  EXPECT_EQ(paintRuns(rowRuns(spans, view), 1602), paintEachRecord(row, view, 1602));
}

}  // namespace
