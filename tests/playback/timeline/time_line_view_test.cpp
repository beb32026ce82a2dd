// The scale's arithmetic: tick width by widget width (never below one
// pixel), time to x and back within a pixel at every zoom level, the start
// second under a drag offset, zoom and scroll limits, the scale drag, the
// follow step after zooming, and the tick labels.
#include <gtest/gtest.h>

#include <cmath>

#include "playback/timeline/TimeLineViewAt.h"
#include "playbackparts/TimeLineView.h"

namespace {

using TimeLine::dragScale;
using TimeLine::followClick;
using TimeLine::kScaleLeft;
using TimeLine::kVisibleTicks;
using TimeLine::kZoomLevels;
using TimeLine::rightMarginFor;
using TimeLine::scaleEnd;
using TimeLine::secondToX;
using TimeLine::startSecond;
using TimeLine::stepEarlier;
using TimeLine::stepLater;
using TimeLine::TickLabel;
using TimeLine::tickLabels;
using TimeLine::ticksPerDayOf;
using TimeLine::tickWidthForWidth;
using TimeLine::timeToX;
using TimeLine::xToTime;
using TimeLine::zoomChange;
using TimeLine::zoomCoarser;
using TimeLine::zoomFiner;

using pbtest::viewAt;

// The expected widths fit (width - 200) / 12 in whole pixels, raised to at least 1: 1400 gives
// 100, 223 gives 1, and 211 would give 0. The floor matters because the tick width is a divisor
// when pixels are turned into seconds.
TEST(TimeLineScale, TickWidthByWidthNeverBelowOnePixel) {
  const std::pair<int, int> cases[] = {{1600, 116}, {1400, 100}, {236, 3}, {224, 2}, {223, 1},
                                       {212, 1},    {211, 1},    {150, 1}, {1, 1},    {0, 1}};
  for (const auto& [width, tw] : cases) {
    EXPECT_EQ(tickWidthForWidth(width), tw) << width;
    EXPECT_GE(scaleEnd(tickWidthForWidth(width)), kScaleLeft) << width;
  }
  // The scale starts at pixel 120 and spans twelve ticks of 100 pixels, so its last pixel is 120 +
  // 1200 - 1 = 1319 and 80 of the 1400 pixels stay free on the right.
  EXPECT_EQ(rightMarginFor(1400, 100), 80);
  EXPECT_EQ(scaleEnd(100), 1319);
}

TEST(TimeLineScale, TimeToXAndBackWithinOnePixel) {
  for (int width : {100, 211, 212, 400, 1000, 1600}) {
    for (int level = 0; level < kZoomLevels; ++level) {
      // Start, middle and end of the day. At level 0 the day has just twelve ticks, so all three
      // are 0.
      const int firstTicks[] = {0, ticksPerDayOf(level) / 2 - 6, ticksPerDayOf(level) - kVisibleTicks};
      for (int first : firstTicks) {
        const TimeLineView view = viewAt(level, width, first);
        for (int x = kScaleLeft; x <= scaleEnd(view.tickWidth); ++x) {
          QTime t(0, 0, 0);
          ASSERT_TRUE(xToTime(view, x, t)) << x;
          // timeToX counts from the scale's left edge while xToTime takes an x within the widget,
          // so kScaleLeft is added before the two are compared.
          const int back = timeToX(view, t) + kScaleLeft;
          ASSERT_LE(std::abs(back - x), 1) << "width " << width << " level " << level << " first " << first
                                           << " x " << x << " t " << t.toString().toStdString();
        }
        // And from times: a time maps to an x whose time lies within one
        // pixel's worth of seconds.
        const double secondsPerPixel = 60.0 * view.minPerTick / view.tickWidth;
        // 97 shares no factor with the tick lengths in seconds, so the samples fall at varying
        // places within a tick instead of repeating the same few.
        for (int s = startSecond(view); s < startSecond(view) + 12 * 60 * view.minPerTick; s += 97) {
          const int x = secondToX(view, s) + kScaleLeft;
          QTime t(0, 0, 0);
          if (!xToTime(view, x, t)) continue;  // the day's last second can land past the end
          const int back = QTime(0, 0, 0).secsTo(t);
          EXPECT_LE(std::abs(back - s), secondsPerPixel + 1) << width << " " << level << " " << s;
        }
      }
    }
  }
}

TEST(TimeLineScale, OutsideTheScaleNoTime) {
  const TimeLineView view = viewAt(0, 1400);
  QTime t(1, 2, 3);
  EXPECT_FALSE(xToTime(view, kScaleLeft - 1, t));
  EXPECT_FALSE(xToTime(view, scaleEnd(view.tickWidth) + 1, t));
  EXPECT_EQ(t, QTime(1, 2, 3)) << "left as it was";
  EXPECT_TRUE(xToTime(view, kScaleLeft, t));
  // The call succeeds at the left edge, zero seconds into the view, yet t still holds 01:02:03.
  // What is passed in therefore matters, and the other successful calls here hand in midnight.
  EXPECT_EQ(t, QTime(1, 2, 3));
  QTime end(0, 0, 0);
  ASSERT_TRUE(xToTime(view, scaleEnd(view.tickWidth), end));
  EXPECT_EQ(end, QTime(23, 58, 48)) << "1199 pixels of 72 seconds";
  EXPECT_LT(timeToX(view, QTime()), 0) << "a null time lands left of the scale";
}

TEST(TimeLineScale, StartSecondMovesEarlierWithAPositiveOffset) {
  TimeLineView view = viewAt(1, 1400, 10);  // 10:00, 60 minutes per tick, 100 pixels per tick
  EXPECT_EQ(startSecond(view), 36000);
  view.offset = 50;
  // One pixel is 3600 / 100 = 36 seconds at this level, so an offset of 50 pixels moves the start
  // 1800 seconds earlier, and -25 moves it 900 seconds later.
  EXPECT_EQ(startSecond(view), 36000 - 1800);
  EXPECT_EQ(timeToX(view, 10, 0, 0), 50) << "10:00 follows the scale to the right";
  view.offset = -25;
  EXPECT_EQ(startSecond(view), 36000 + 900);
  view.offset = 0;
  EXPECT_EQ(timeToX(view, 10, 30, 0), 50);
  // 09:30 lies exactly 50 pixels left of the start. Half a pixel is added before the truncation,
  // which gives -49.5 and so -49; 10:30 becomes 50.5 and so 50.
  EXPECT_EQ(timeToX(view, 9, 30, 0), -49) << "-49.5 truncated towards zero";
  EXPECT_EQ(timeToX(view, 22, 0, 0), 1200);
}

TEST(TimeLineZoom, LimitsAndTheEndOfTheDay) {
  TimeLineView view;
  view.tickWidth = 100;
  EXPECT_FALSE(zoomCoarser(view)) << "level 0 is the coarsest";
  view.start = QTime(23, 0, 0);
  ASSERT_TRUE(zoomFiner(view));
  EXPECT_EQ(view.minPerTick, 60);
  EXPECT_EQ(view.start, QTime(12, 0, 0)) << "twelve hours from 23:00 would pass 24:00";
  EXPECT_EQ(view.firstTick, 12);
  EXPECT_EQ(view.lastTick, 24);

  TimeLineView fine;
  fine.zoomLevel = 4;
  fine.start = QTime(23, 0, 0);
  ASSERT_TRUE(zoomFiner(fine));
  EXPECT_EQ(fine.zoomLevel, 5);
  EXPECT_EQ(fine.start, QTime(23, 0, 0));
  // Five minutes per tick make 288 ticks a day, and 276 * 5 minutes is 23:00. The twelve visible
  // ticks just fit before midnight, so this start needs no correction, unlike 23:00 at 60 minutes
  // per tick above.
  EXPECT_EQ(fine.firstTick, 276);
  EXPECT_EQ(fine.lastTick, 288);
  const TimeLineView before = fine;
  EXPECT_FALSE(zoomFiner(fine)) << "level 5 is the finest";
  EXPECT_EQ(fine.firstTick, before.firstTick);
  EXPECT_EQ(fine.start, before.start);

  // The start goes back to the tick at or before it; the hour stays.
  TimeLineView odd;
  odd.zoomLevel = 2;
  odd.start = QTime(7, 50, 0);
  zoomChange(odd);
  EXPECT_EQ(odd.start, QTime(7, 30, 0));
  // 07:50 is minute 470, and 470 / 30 is 15 in whole numbers; tick 15 begins at minute 450, which
  // is 07:30.
  EXPECT_EQ(odd.firstTick, 470 / 30);
  EXPECT_EQ(odd.offset, 0);
  // Back to level 0 from anywhere but midnight: the whole day.
  ASSERT_TRUE(zoomCoarser(odd));
  ASSERT_TRUE(zoomCoarser(odd));
  EXPECT_EQ(odd.start, QTime(0, 0, 0));
  EXPECT_EQ(odd.firstTick, 0);
  EXPECT_EQ(odd.lastTick, 12);
}

TEST(TimeLineScroll, StepsStopAtEitherEndOfTheDay) {
  TimeLineView view = viewAt(1, 1400);
  EXPECT_FALSE(stepEarlier(view)) << "at the first tick";
  EXPECT_EQ(view.start, QTime(0, 0, 0));
  int steps = 0;
  while (stepLater(view)) ++steps;
  // Level 1 has 24 ticks and shows twelve, so the first tick can only run from 0 to 12.
  EXPECT_EQ(steps, 12);
  EXPECT_EQ(view.start, QTime(12, 0, 0));
  EXPECT_EQ(view.lastTick, view.tickCount);
  EXPECT_FALSE(stepLater(view)) << "at the last tick";
  ASSERT_TRUE(stepEarlier(view));
  EXPECT_EQ(view.start, QTime(11, 0, 0));
  EXPECT_EQ(view.firstTick, 11);
}

// The offset is kept from 0 up to one tick width. A drag that leaves this range is turned into a
// step plus a remainder, and where no step is possible the drag is dropped.
TEST(TimeLineScroll, DraggingTheScale) {
  // At the first tick a drag to the right keeps the view at 00:00.
  TimeLineView first = viewAt(1, 1400);
  dragScale(first, 250);
  EXPECT_EQ(first.offset, 0);
  EXPECT_EQ(first.start, QTime(0, 0, 0));

  TimeLineView view = viewAt(1, 1400, 5);  // 05:00
  dragScale(view, 40);
  EXPECT_EQ(view.offset, 40);
  dragScale(view, 70);  // 110 > one tick: one tick earlier, the rest as offset
  EXPECT_EQ(view.start, QTime(4, 0, 0));
  EXPECT_EQ(view.offset, 10);
  // 10 - 30 is -20; stepping one tick later adds its 100 pixels back and leaves 80.
  dragScale(view, -30);  // below 0: one tick later
  EXPECT_EQ(view.start, QTime(5, 0, 0));
  EXPECT_EQ(view.offset, 80);
  dragScale(view, -80);
  EXPECT_EQ(view.offset, 0);

  // At the last tick a drag to the left keeps the offset.
  TimeLineView last = viewAt(1, 1400, 12);
  last.offset = 5;
  dragScale(last, -20);
  EXPECT_EQ(last.offset, 5);
  EXPECT_EQ(last.start, QTime(12, 0, 0));
}

TEST(TimeLineZoom, FollowTheLastClick) {
  TimeLineView view = viewAt(5, 1400);
  // The result is the number of ticks moved. 10:00 is tick 120 at five minutes per tick, so the
  // first tick must reach 120 - 9 = 111, which begins at 09:15.
  EXPECT_EQ(followClick(view, QTime(10, 0, 0)), 111);
  EXPECT_EQ(view.start, QTime(9, 15, 0)) << "10:00 within the first nine ticks";
  EXPECT_EQ(followClick(view, QTime(9, 30, 0)), 0) << "already within them";
  TimeLineView late = viewAt(5, 1400);
  followClick(late, QTime(23, 59, 0));
  EXPECT_EQ(late.lastTick, late.tickCount) << "stops at the end of the day";
  // Following 23:59, in tick 287, would need first tick 278, but the last possible one is 276, at
  // 23:00.
  EXPECT_EQ(late.start, QTime(23, 0, 0));
}

TEST(TimeLineLabels, ThirteenOrTwelveWith2400ReadingMidnight) {
  TimeLineView view = viewAt(0, 1400);
  QVector<TickLabel> labels = tickLabels(view);
  ASSERT_EQ(labels.size(), 13);
  EXPECT_EQ(labels.first().text, QStringLiteral("00:00"));
  EXPECT_EQ(labels.at(1).text, QStringLiteral("02:00"));
  EXPECT_EQ(labels.last().text, QStringLiteral("00:00")) << "24:00";
  // Tick 1 stands at 120 + 100 = 220, and the label is centred on it from 205 to 235, both ends
  // included.
  EXPECT_EQ(labels.at(1).rect, QRect(QPoint(205, 12), QPoint(235, 21)));

  view = viewAt(1, 1400, 5);
  view.offset = 30;
  labels = tickLabels(view);
  // With the offset of 30 the thirteenth tick would stand at 120 + 1200 + 30 = 1350, beyond the
  // scale's end at 1319, so its label is left out.
  ASSERT_EQ(labels.size(), 12) << "a positive offset";
  EXPECT_EQ(labels.first().text, QStringLiteral("05:00"));
  EXPECT_EQ(labels.first().rect.center().x(), 150);
  view.offset = -30;
  EXPECT_EQ(tickLabels(view).size(), 13) << "a negative offset";

  TimeLineView fine = viewAt(5, 1400, 100);
  EXPECT_EQ(tickLabels(fine).at(3).text, QStringLiteral("08:35"));
}

}  // namespace
