// The local playback time line: its scale as one table (widths down to one
// pixel, position to time and back, zoom), the spans of a searched day cut
// at midnight and taken by priority, and the widget's seeks, pointers and
// painted bars.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimeZone>

#include "localplayback/playback/QVLocalDaySpans.h"
#include "localplayback/playback/Widget_LocalPlayback_TimeCtrl.h"

namespace {

const QDate kDay(2026, 3, 29);  // Europe's change to summer time

QDateTime at(const QDate& d, int h, int m, int s = 0) { return QDateTime(d, QTime(h, m, s)); }

QVLocalTimeSpan spanOf(const QDateTime& b, const QDateTime& e, int type = 1, QColor colour = QColor(0, 160, 0)) {
  return {b, e, type, colour};
}

void sendMouse(QWidget* w, QEvent::Type type, const QPoint& p) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, QPointF(p), w->mapToGlobal(p), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

void drag(QWidget* w, const QPoint& from, const QPoint& to) {
  sendMouse(w, QEvent::MouseMove, from);
  sendMouse(w, QEvent::MouseButtonPress, from);
  sendMouse(w, QEvent::MouseMove, to);
  sendMouse(w, QEvent::MouseButtonRelease, to);
}

QImage render(QWidget* w) {
  QImage image(w->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  w->render(&image);
  return image;
}

// Every width down to one pixel: the tick is at least one pixel, position and
// time convert both ways inside the time area, and painting never divides by
// zero or overflows at any zoom level.
TEST(LocalTimeLineScale, WidthsDownToOnePixelAndZoomLevels) {
  struct Case {
    int width;
    int tick;
    int margin;
  } const cases[] = {
      {1, 1, -131},   {2, 1, -130},    {120, 1, -12},   {200, 1, 68},    {212, 1, 80},
      {213, 1, 81},   {224, 2, 80},    {1000, 66, 88},  {1920, 143, 84}, {100000, 8316, 88},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Widget_LocalPlayback_TimeCtrl line(nullptr, 16);
    line.resize(c.width, 135);
    line.setSearchDay(kDay);
    line.AddWndRecTime(0, spanOf(at(kDay, 0, 0), at(kDay.addDays(1), 0, 0)));
    line.SetPointerPos(0, 12, 0, 0, false);
    line.ShowPointer(0, true, false);
    QResizeEvent resize(line.size(), QSize());
    QCoreApplication::sendEvent(&line, &resize);
    EXPECT_EQ(line.view().tickWidth, c.tick);
    EXPECT_EQ(line.rightMargin(), c.margin);
    for (int zoom = 0; zoom < 6; ++zoom) {
      SCOPED_TRACE(zoom);
      const int area = 12 * c.tick;
      EXPECT_EQ(line.ChangeTimeToPos(line.GetStartSecondTime() / 3600, line.GetStartSecondTime() / 60 % 60, 0), 0);
      QTime t(0, 0, 0);
      ASSERT_TRUE(line.GetCurTimeByPos(120, t));
      EXPECT_EQ(t.msecsSinceStartOfDay() / 1000, line.GetStartSecondTime());
      QTime outside(0, 0, 0);
      EXPECT_FALSE(line.GetCurTimeByPos(120 + area, outside));
      EXPECT_FALSE(line.GetCurTimeByPos(119, outside));
      // The last pixel of the area lies before the end of the visible span.
      QTime end(0, 0, 0);
      ASSERT_TRUE(line.GetCurTimeByPos(119 + area, end));
      EXPECT_LE(end.msecsSinceStartOfDay() / 1000 - line.GetStartSecondTime(), 12 * 60 * line.view().minPerTick);
      if (c.width <= 2000) {
        EXPECT_FALSE(render(&line).isNull());
      }
      line.btnZoomOut();
    }
  }
}

// A 1000-pixel line (W = 999): 66 pixels a tick, the time area 120 ... 911;
// times to x and x to times at each zoom level from 00:00.
TEST(LocalTimeLineScale, PositionToTimeAndBack) {
  Widget_LocalPlayback_TimeCtrl line(nullptr, 16);
  line.resize(1000, 135);
  QResizeEvent resize(line.size(), QSize());
  QCoreApplication::sendEvent(&line, &resize);
  struct Case {
    int zoom;
    QTime time;
    int x;  // relative to 120
  } const cases[] = {
      {0, {0, 0}, 0},      {0, {2, 0}, 66},      {0, {1, 0}, 33},     {0, {23, 59, 59}, 792},
      {1, {1, 0}, 66},     {1, {12, 0}, 792},    {2, {0, 30}, 66},    {3, {0, 15}, 66},
      {4, {0, 10}, 66},    {5, {0, 5}, 66},      {5, {0, 2, 30}, 33}, {5, {1, 0}, 792},
  };
  int zoom = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE((c.time.toString() + QStringLiteral(" zoom %1").arg(c.zoom)).toStdString());
    while (zoom < c.zoom) {
      line.btnZoomOut();
      ++zoom;
    }
    EXPECT_EQ(line.ChangeTimeToPos(c.time.hour(), c.time.minute(), c.time.second()), c.x);
    QTime back(0, 0, 0);
    ASSERT_TRUE(line.GetCurTimeByPos(120 + c.x, back) || c.x == 792);
    if (c.x < 792) {
      EXPECT_LE(std::abs(back.secsTo(c.time)), 60 * line.view().minPerTick / 66 + 1);
    }
  }
}

// Zooming from 00:00 and coarser again past the end of the day, and the
// arrows at level 0.
TEST(LocalTimeLineScale, ZoomLadderAndArrows) {
  Widget_LocalPlayback_TimeCtrl line(nullptr, 16);
  line.resize(1000, 135);
  QResizeEvent resize(line.size(), QSize());
  QCoreApplication::sendEvent(&line, &resize);
  line.btnForward();
  EXPECT_EQ(line.view().firstTick, 0);
  EXPECT_EQ(line.view().minPerTick, 120);
  const int perTick[] = {60, 30, 15, 10, 5, 5};
  for (int expected : perTick) {
    line.btnZoomOut();
    EXPECT_EQ(line.view().minPerTick, expected);
    EXPECT_EQ(line.view().start, QTime(0, 0));
  }
  // Move to 22:00 at 5 minutes a tick, then coarser: the view ends at 24:00.
  for (int i = 0; i < 264; ++i) line.btnForward();
  EXPECT_EQ(line.view().start, QTime(22, 0));
  for (int i = 0; i < 4; ++i) line.btnZoomIn();
  EXPECT_EQ(line.view().minPerTick, 60);
  EXPECT_EQ(line.view().start, QTime(12, 0));
  EXPECT_EQ(line.view().lastTick, 24);
  line.btnZoomIn();
  EXPECT_EQ(line.view().start, QTime(0, 0));
}

// Spans cut at the searched day's ends: the last file of a day closed after
// midnight, the first opened before it, files of other days, broken times
// and the wall-clock digits of a day with a change of offset.
TEST(LocalTimeLineSpans, ClippedToTheDay) {
  const QTimeZone berlin("Europe/Berlin");
  struct Case {
    const char* name;
    QVLocalTimeSpan span;
    bool meets;
    int begin;
    int end;
  } const cases[] = {
      {"inside", spanOf(at(kDay, 10, 0), at(kDay, 10, 30)), true, 36000, 37800},
      {"past midnight", spanOf(at(kDay, 23, 50), at(kDay.addDays(1), 0, 10)), true, 85800, 86400},
      {"from yesterday", spanOf(at(kDay.addDays(-1), 23, 50), at(kDay, 0, 10)), true, 0, 600},
      {"whole day and more", spanOf(at(kDay.addDays(-1), 12, 0), at(kDay.addDays(1), 12, 0)), true, 0, 86400},
      {"yesterday", spanOf(at(kDay.addDays(-1), 10, 0), at(kDay.addDays(-1), 11, 0)), false, 0, 0},
      {"tomorrow", spanOf(at(kDay.addDays(1), 0, 0), at(kDay.addDays(1), 1, 0)), false, 0, 0},
      {"ends before it begins", spanOf(at(kDay, 11, 0), at(kDay, 10, 0)), false, 0, 0},
      {"no end", spanOf(at(kDay, 11, 0), QDateTime()), false, 0, 0},
      {"across the change of offset",
       spanOf(QDateTime(kDay, QTime(1, 30), berlin), QDateTime(kDay, QTime(3, 30), berlin)), true, 5400, 12600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int begin = -1;
    int end = -1;
    ASSERT_EQ(QVLocalDaySpans::clipToDay(c.span, kDay, begin, end), c.meets);
    if (!c.meets) continue;
    EXPECT_EQ(begin, c.begin);
    EXPECT_EQ(end, c.end);
  }
}

// Overlapping spans: a later one begins where the earlier ended; one inside
// the earlier one is passed over; a span past midnight reaches 24:00.
TEST(LocalTimeLineSpans, TakenInOrderByPriority) {
  const QList<QVLocalTimeSpan> spans = {
      spanOf(at(kDay, 10, 0), at(kDay, 11, 0), 4),
      spanOf(at(kDay, 10, 30), at(kDay, 12, 0), 1),
      spanOf(at(kDay, 11, 0), at(kDay, 11, 30), 2),
      spanOf(at(kDay, 23, 0), at(kDay.addDays(1), 0, 30), 1),
  };
  const TimeLine::RowSpans row = QVLocalDaySpans::take(spans, kDay);
  ASSERT_EQ(row.spans.size(), 3);
  EXPECT_EQ(row.spans[0].begin, 36000);
  EXPECT_EQ(row.spans[0].priority, 7);
  EXPECT_EQ(row.spans[1].begin, 39600);
  EXPECT_EQ(row.spans[1].end, 43200);
  EXPECT_EQ(row.spans[2].end, 86400);
  int first = 0;
  int last = 0;
  ASSERT_TRUE(QVLocalDaySpans::extent(row, first, last));
  EXPECT_EQ(first, 36000);
  EXPECT_EQ(last, 86400);
}

class LocalTimeLineWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    line.resize(1000, 130);
    line.setSearchChlNum(4);
    QResizeEvent resize(line.size(), QSize());
    QCoreApplication::sendEvent(&line, &resize);
    line.setSearchDay(kDay);
  }
  static int xOf(int h, int m) { return 120 + (h * 60 + m) * 66 / 120; }
  static int rowY(int r) { return 30 + 25 * r + 10; }

  Widget_LocalPlayback_TimeCtrl line{nullptr, 16};
};

// Clicks seek the row's window before its last end; a press on one row and
// a release on another seeks nothing; one-row mode seeks the current window;
// a file closed after midnight can be sought up to 24:00.
TEST_F(LocalTimeLineWidget, ClicksSeekTheirWindow) {
  line.AddWndRecTime(1, spanOf(at(kDay, 8, 0), at(kDay, 12, 0)));
  line.AddWndRecTime(2, spanOf(at(kDay, 22, 0), at(kDay.addDays(1), 1, 0)));
  line.AddWndRecTime(5, spanOf(at(kDay, 8, 0), at(kDay, 12, 0)));
  QSignalSpy seeks(&line, &Widget_LocalPlayback_TimeCtrl::SendChangePos);

  drag(&line, {xOf(10, 0), rowY(1)}, {xOf(10, 0), rowY(1)});
  ASSERT_EQ(seeks.size(), 1);
  EXPECT_EQ(seeks[0][1].toInt(), 1);
  EXPECT_LE(std::abs(seeks[0][0].toTime().secsTo(QTime(10, 0))), 120);

  drag(&line, {xOf(10, 0), rowY(1)}, {xOf(10, 0), rowY(2)});  // released on another row
  drag(&line, {xOf(13, 0), rowY(1)}, {xOf(13, 0), rowY(1)});  // after the last end
  drag(&line, {xOf(10, 0), rowY(0)}, {xOf(10, 0), rowY(0)});  // no spans
  EXPECT_EQ(seeks.size(), 1);

  drag(&line, {xOf(23, 50), rowY(2)}, {xOf(23, 50), rowY(2)});
  ASSERT_EQ(seeks.size(), 2);
  EXPECT_EQ(seeks[1][1].toInt(), 2);

  line.setSearchChlNum(1);
  line.setCurSelWnd(5);
  drag(&line, {xOf(9, 0), rowY(0)}, {xOf(9, 0), rowY(0)});
  ASSERT_EQ(seeks.size(), 3);
  EXPECT_EQ(seeks[2][1].toInt(), 5);

  EXPECT_TRUE(line.IsValidTime(5, QTime(8, 0)));
  EXPECT_TRUE(line.IsValidTime(5, QTime(12, 0)));
  EXPECT_FALSE(line.IsValidTime(5, QTime(12, 0, 1)));
  EXPECT_FALSE(line.IsValidTime(0, QTime(10, 0)));
  EXPECT_FALSE(line.IsValidTime(16, QTime(10, 0)));
}

// In the shared pointer mode a click seeks every window (-1), and only
// before the latest end of all windows.
TEST_F(LocalTimeLineWidget, SharedPointerSeeksAllWindows) {
  line.AddWndRecTime(0, spanOf(at(kDay, 8, 0), at(kDay, 9, 0)));
  line.AddWndRecTime(3, spanOf(at(kDay, 10, 0), at(kDay, 12, 0)));
  line.ShowPointer(0, true, true);
  QSignalSpy seeks(&line, &Widget_LocalPlayback_TimeCtrl::SendChangePos);
  drag(&line, {xOf(11, 0), rowY(0)}, {xOf(11, 0), rowY(0)});
  drag(&line, {xOf(13, 0), rowY(0)}, {xOf(13, 0), rowY(0)});
  ASSERT_EQ(seeks.size(), 1);
  EXPECT_EQ(seeks[0][1].toInt(), -1);
}

// Painted bars: each span in its colour where the scale puts it, a span of
// one pixel two pixels wide, a later span of lower priority not covering
// the higher one; out-of-range windows are ignored.
TEST_F(LocalTimeLineWidget, PaintsSpansAndPointers) {
  const QColor alarm(200, 0, 0);
  const QColor normal(0, 160, 0);
  line.AddWndRecTime(0, spanOf(at(kDay, 10, 0), at(kDay, 11, 0), 2, alarm));
  line.AddWndRecTime(0, spanOf(at(kDay, 10, 30), at(kDay, 12, 0), 1, normal));
  line.AddWndRecTime(1, spanOf(at(kDay, 6, 0), at(kDay, 6, 0, 30), 1, normal));
  line.AddWndRecTime(2, spanOf(at(kDay, 23, 0), at(kDay.addDays(1), 2, 0), 1, normal));
  line.AddWndRecTime(-1, spanOf(at(kDay, 1, 0), at(kDay, 2, 0)));
  line.ClearWndRecFile(99);
  line.SetPointerPos(3, 12, 0, 0, false);
  line.ShowPointer(3, true, false);
  const QImage image = render(&line);
  EXPECT_EQ(image.pixelColor(xOf(10, 30), rowY(0)), alarm);
  EXPECT_EQ(image.pixelColor(xOf(11, 30), rowY(0)), normal);
  EXPECT_EQ(image.pixelColor(xOf(6, 0), rowY(1)), normal);
  EXPECT_EQ(image.pixelColor(xOf(6, 0) + 1, rowY(1)), normal);
  EXPECT_EQ(image.pixelColor(xOf(23, 59), rowY(2)), normal);
  EXPECT_EQ(image.pixelColor(xOf(12, 0), rowY(3)), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(xOf(12, 0), rowY(2)), QColor(199, 214, 222));
}

}  // namespace
