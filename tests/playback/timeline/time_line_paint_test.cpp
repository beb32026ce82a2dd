// The time line painted into an image: each record's colour at its
// computed x on its row, the priority overlap and the two-pixel record, the
// row bars under the edition flags, the window pointers, the common pointer
// of synchronised playback and the press pointers, and the one-row mode.
#include <gtest/gtest.h>

#include "playback/records/RecordTypes.h"
#include "playback/timeline/TimeLineFixture.h"
#include "settings/QVAppSettings.h"

namespace {

using pbtest::kBar;
using pbtest::record;
using pbtest::render;
using pbtest::sendMouse;

const QColor kRowsBackground(245, 247, 248);
const QColor kPointer(0, 43, 54);

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class TimeLinePaint : public pbtest::TimeLineFixture {};

TEST_F(TimeLinePaint, EachRecordInItsColourAtItsPlace) {
  struct Row {
    int window;
    QTime begin, end;
    quint32 type;
  };
  const Row rows[] = {{0, QTime(2, 0), QTime(4, 0), 2},
                      {1, QTime(6, 0), QTime(9, 0), 4},
                      {2, QTime(12, 0), QTime(13, 0), 8},
                      {3, QTime(20, 0), QTime(23, 0), 0x80}};
  // One window per row, with no two records sharing hours, so a record painted on the wrong row
  // shows up as a wrong colour.
  for (const Row& r : rows) line->AddWndRecTime(r.window, record(r.begin, r.end, r.type));
  const QImage image = render(line.get());
  for (const Row& r : rows) {
    const QColor colour = RecordTypes::fillColor(r.type, false);
    const int y = rowY(r.window);
    // Both edges belong to the record: 2:00 to 4:00 fills x 220 to 320, and the checks below find
    // the bare bar at 219 and 321.
    for (int x : {xOf(r.begin), (xOf(r.begin) + xOf(r.end)) / 2, xOf(r.end)})
      EXPECT_EQ(image.pixelColor(x, y), colour) << "window " << r.window << " x " << x;
    EXPECT_EQ(image.pixelColor(xOf(r.begin) - 1, y), kBar) << "window " << r.window;
    EXPECT_EQ(image.pixelColor(xOf(r.end) + 1, y), kBar) << "window " << r.window;
    // Row middles are 25 pixels apart, so 12 below one of them falls in the gap before the next
    // bar.
    EXPECT_EQ(image.pixelColor((xOf(r.begin) + xOf(r.end)) / 2, y + 12), kRowsBackground) << "between the bars";
  }
  // x 600 is 9:36 at 100 pixels per two hours, past the end of row 1's record at 9:00 (x 570).
  EXPECT_EQ(image.pixelColor(600, rowY(1)), kBar) << "nothing recorded";
}

TEST_F(TimeLinePaint, PriorityOverlapAndTheTwoPixelRecord) {
  // A zero-length alarm record, then a plain one from the same second: the
  // plain one starts at the alarm's right edge.
  line->AddWndRecTime(0, record(QTime(2, 0), QTime(2, 0), 2));
  // The alarm record fills x 220 and 221. Type 1 has the lower priority and starts at 221, which
  // leaves a single red pixel.
  line->AddWndRecTime(0, record(QTime(2, 0), QTime(4, 0), 1));
  // The other way round the alarm record covers the plain one's first pixel.
  line->AddWndRecTime(1, record(QTime(2, 0), QTime(2, 0), 1));
  // Here the later record has the higher priority, so it keeps its own start at x 220 and no green
  // is left.
  line->AddWndRecTime(1, record(QTime(2, 0), QTime(4, 0), 2));
  // A lone record of zero length: two pixels.
  line->AddWndRecTime(2, record(QTime(6, 0), QTime(6, 0), 4));
  const QImage image = render(line.get());
  const int x = xOf(QTime(2, 0));
  EXPECT_EQ(image.pixelColor(x, rowY(0)), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(x + 1, rowY(0)), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(x, rowY(1)), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(x + 1, rowY(1)), QColor(255, 0, 0));
  const int six = xOf(QTime(6, 0));
  EXPECT_EQ(image.pixelColor(six - 1, rowY(2)), kBar);
  EXPECT_EQ(image.pixelColor(six, rowY(2)), QColor(255, 255, 0));
  EXPECT_EQ(image.pixelColor(six + 1, rowY(2)), QColor(255, 255, 0));
  EXPECT_EQ(image.pixelColor(six + 2, rowY(2)), kBar);
}

TEST_F(TimeLinePaint, RowBarsUnderTheEditionFlags) {
  QVAppSettings* settings = QVAppSettings::instance();
  EXPECT_EQ(render(line.get()).pixelColor(700, rowY(3)), kBar);
  // The dark skin goes on first and the row bar second: with both on the row bar wins, so in the
  // other order the dark skin's colour would not be seen. Each new rendering picks up the flags as
  // they are then.
  settings->setEdition(QVEditionFlag::darkSkinEdition, true);
  EXPECT_EQ(render(line.get()).pixelColor(700, rowY(3)), QColor(204, 191, 137));
  settings->setEdition(QVEditionFlag::rowBarEdition, true);
  EXPECT_EQ(render(line.get()).pixelColor(700, rowY(3)), QColor(211, 229, 218));
}

TEST_F(TimeLinePaint, WindowPointersAndThePressPointer) {
  // Showing a pointer and placing it are separate steps. Window 2 gets a position but is not
  // shown, so its place must keep the colour of the bar.
  line->ShowPointer(1, true, false);
  line->SetPointerPos(1, 6, 0, 0, false);
  line->SetPointerPos(2, 9, 0, 0, false);  // not shown
  QImage image = render(line.get());
  const int six = xOf(QTime(6, 0));
  EXPECT_EQ(image.pixelColor(six, 60), kPointer) << "row 1: from y 57 to 73";
  EXPECT_EQ(image.pixelColor(six, 73), kPointer);
  EXPECT_NE(image.pixelColor(six, 80), kPointer);
  EXPECT_EQ(image.pixelColor(xOf(QTime(9, 0)), rowY(2) + 2), kBar) << "a hidden pointer";
  // Pointers off the scale are not drawn.
  line->SetPointerPos(1, 23, 59, 59, false);
  image = render(line.get());
  EXPECT_EQ(image.pixelColor(six, 60), kBar);

  const int x = xOf(QTime(12, 0));
  sendMouse(line.get(), QEvent::MouseMove, {x, rowY(2)}, false);
  sendMouse(line.get(), QEvent::MouseButtonPress, {x, rowY(2)});
  image = render(line.get());
  // A pointer on a row reaches 8 pixels above and below the bar's middle: 90 gives 82 to 98, which
  // leaves y 105 outside.
  EXPECT_EQ(image.pixelColor(x, 90), QColor(Qt::red)) << "row 2: from y 82 to 98";
  EXPECT_EQ(image.pixelColor(x - 3, 85), QColor(Qt::red)) << "the arrow";
  EXPECT_NE(image.pixelColor(x, 105), QColor(Qt::red));
  sendMouse(line.get(), QEvent::MouseButtonRelease, {x, rowY(2)});
  EXPECT_NE(render(line.get()).pixelColor(x, 90), QColor(Qt::red)) << "gone with the release";
}

TEST_F(TimeLinePaint, CommonPointerOfSynchronisedPlayback) {
  // Window 1's own pointer is shown and placed first, so that its absence below is due to the
  // common pointer and not to a missing setup.
  line->ShowPointer(1, true, false);
  line->SetPointerPos(1, 6, 0, 0, false);
  line->ShowPointer(0, true, true);
  line->SetPointerPos(0, 12, 0, 0, true);
  const int x = xOf(QTime(12, 0));
  sendMouse(line.get(), QEvent::MouseMove, {300, rowY(1)}, false);
  sendMouse(line.get(), QEvent::MouseButtonPress, {300, rowY(1)});
  // Painted between press and release, because the red pointer lasts only as long as the button is
  // down.
  const QImage image = render(line.get());
  for (int y : {40, 65, 90, 115, 125}) EXPECT_EQ(image.pixelColor(x, y), kPointer) << y;
  EXPECT_NE(image.pixelColor(xOf(QTime(6, 0)), 60), kPointer) << "window pointers give way";
  for (int y : {31, 60, 120}) EXPECT_EQ(image.pixelColor(300, y), QColor(Qt::red)) << "full height, no arrow " << y;
  // x 297 is where the arrow of a row's press pointer would be, three pixels left of the line.
  EXPECT_NE(image.pixelColor(297, 33), QColor(Qt::red));
  sendMouse(line.get(), QEvent::MouseButtonRelease, {300, rowY(1)});
}

TEST_F(TimeLinePaint, OneRowShowsTheCurrentWindow) {
  line->AddWndRecTime(0, record(QTime(2, 0), QTime(4, 0), 2));
  // Records are kept by window, not by visible row: window 6 takes one while the line still shows
  // rows 0 to 3.
  line->AddWndRecTime(6, record(QTime(6, 0), QTime(8, 0), 4));
  line->setSearchChlNum(1);
  line->setCurSelWnd(6);
  const QImage image = render(line.get());
  // Three rows of 25 pixels fewer than the 130 of the four-row mode. The pixels read below depend
  // on this layout, so a mismatch ends the test.
  ASSERT_EQ(image.height(), 55);
  EXPECT_EQ(image.pixelColor(xOf(QTime(7, 0)), rowY(0)), QColor(255, 255, 0));
  EXPECT_EQ(image.pixelColor(xOf(QTime(3, 0)), rowY(0)), kBar);
}

}  // namespace
