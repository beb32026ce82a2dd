// The clip selection on the time line: a drag marks the span and, by how
// far down it goes, the rows; only rows with records count and are drawn.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QSignalSpy>

#include "playback/timeline/TimeLineFixture.h"

namespace {

using pbtest::drag;
using pbtest::kBar;
using pbtest::record;
using pbtest::render;
using pbtest::sendMouse;

// Clip mode on a line whose rows 0 and 2 hold a record from 1:00 to 2:00, so the mask of rows with
// records is 0x05. The drags stay clear of that hour, where a record's colour would hide the empty
// bar.
class TimeLineClipSelection : public pbtest::TimeLineFixture {
 protected:
  void SetUp() override {
    TimeLineFixture::SetUp();
    line->AddWndRecTime(0, record(QTime(1, 0), QTime(2, 0)));
    line->AddWndRecTime(2, record(QTime(1, 0), QTime(2, 0)));
    line->setVideoClipModel(true);
    render(line.get());  // painting notes the rows with records
  }
  // Whether the selection tints row r at x.
  bool tinted(const QImage& image, int r, int x) const {
    const QColor c = image.pixelColor(x, rowY(r));
    // The empty bar is itself bluer than red (222 against 199), so it has to be ruled out by name
    // before the blue test means anything.
    return c != kBar && c.blue() > c.red();
  }
};

TEST_F(TimeLineClipSelection, DragOverFourRowsCountsTheRowsWithRecords) {
  drag(line.get(), {xOf(QTime(8, 0)), rowY(0)}, {{xOf(QTime(9, 0)), 80}, {xOf(QTime(10, 0)), 110}});
  EXPECT_EQ(line->selectedRows(), 0x0F) << "y 110 covers rows 0 to 3";
  // The covered rows 0x0F cut down to the rows with records 0x05.
  EXPECT_EQ(line->GetCutCheckCount(), 0x05);
  EXPECT_EQ(line->getCutStartTime(), QTime(8, 0));
  EXPECT_EQ(line->getCutEndTime(), QTime(10, 0));
  const QImage image = render(line.get());
  const int x = xOf(QTime(9, 0));
  EXPECT_TRUE(tinted(image, 0, x));
  EXPECT_FALSE(tinted(image, 1, x)) << "no records";
  EXPECT_TRUE(tinted(image, 2, x));
  EXPECT_FALSE(tinted(image, 3, x)) << "no records";
  EXPECT_FALSE(tinted(image, 0, xOf(QTime(7, 50))));
  EXPECT_FALSE(tinted(image, 0, xOf(QTime(10, 10))));
}

TEST_F(TimeLineClipSelection, HowFarDownTheDragGoes) {
  drag(line.get(), {xOf(QTime(8, 0)), rowY(0)}, {{xOf(QTime(10, 0)), 40}});
  EXPECT_EQ(line->selectedRows(), 0x01);
  EXPECT_EQ(line->GetCutCheckCount(), 0x01);
  // This call ends clip mode as well as the selection, so the mode is switched on again and the
  // line painted once more, as in SetUp, before the next drag.
  line->setVideoClipArgument();
  line->setVideoClipModel(true);
  render(line.get());
  // y 200 lies below the 130 pixels of the widget. The end is clamped to 125, which still covers a
  // fifth row; the cut count drops that row again.
  drag(line.get(), {xOf(QTime(8, 0)), rowY(0)}, {{xOf(QTime(10, 0)), 200}});
  EXPECT_EQ(line->clipEnd().y(), 125) << "clamped";
  EXPECT_EQ(line->selectedRows(), 0x1F);
  EXPECT_EQ(line->GetCutCheckCount(), 0x05) << "at most rows 0 to 3";
}

TEST_F(TimeLineClipSelection, RightToLeftDrawsTheSameRectangles) {
  drag(line.get(), {xOf(QTime(8, 0)), rowY(0)}, {{xOf(QTime(10, 0)), 110}});
  const QImage forwards = render(line.get());
  line->setVideoClipArgument();
  line->setVideoClipModel(true);
  render(line.get());
  drag(line.get(), {xOf(QTime(10, 0)), rowY(0)}, {{xOf(QTime(8, 0)), 110}});
  // The cut times keep the order of the drag, so the start can be later than the end. Only the
  // drawing puts the two edges in order.
  EXPECT_EQ(line->getCutStartTime(), QTime(10, 0)) << "the press time";
  EXPECT_EQ(line->getCutEndTime(), QTime(8, 0)) << "the release time";
  // The hover text differs (the mouse ends elsewhere): compare the rows.
  const QImage backwards = render(line.get());
  // The copy begins at y 25, below the header text but with the end marker's handle (y 25 to 29)
  // inside it, so the marker too has to sit on the right-hand edge for both directions.
  EXPECT_EQ(backwards.copy(0, 25, 1400, 105), forwards.copy(0, 25, 1400, 105));
}

TEST_F(TimeLineClipSelection, BeyondTheRightEndTheEndIsClamped) {
  drag(line.get(), {xOf(QTime(20, 0)), rowY(0)}, {{1395, 60}});
  EXPECT_EQ(line->clipEnd().x(), 1317);
  // The end time belongs to the clamped x 1317, not to the 1395 where the mouse was released.
  EXPECT_EQ(line->getCutEndTime(), timeAt(1317));
}

TEST_F(TimeLineClipSelection, MovingTheEndMarkerKeepsTheRows) {
  drag(line.get(), {xOf(QTime(8, 0)), rowY(0)}, {{xOf(QTime(10, 0)), 40}});
  render(line.get());  // draws the end marker's handle
  ASSERT_EQ(line->selectedRows(), 0x01);
  QSignalSpy reset(line.get(), &Widget_Playback_TimeCtrl::ResetVideoClipRequest);
  // y 27 is within the handle's 25 to 29, so the press grabs the marker instead of starting a new
  // selection. The later move down to y 110 would cover four rows in a fresh drag.
  drag(line.get(), {xOf(QTime(10, 0)), 27}, {{xOf(QTime(12, 0)), 27}, {xOf(QTime(12, 0)), 110}});
  EXPECT_TRUE(line->hasClipSelection());
  EXPECT_EQ(line->clipEnd().x(), xOf(QTime(12, 0)));
  EXPECT_EQ(line->getCutEndTime(), QTime(12, 0));
  EXPECT_EQ(line->getCutStartTime(), QTime(8, 0));
  EXPECT_EQ(line->selectedRows(), 0x01) << "the rows stay";
  EXPECT_EQ(reset.count(), 0);
}

TEST_F(TimeLineClipSelection, APressBesideTheHandleClearsTheSelection) {
  drag(line.get(), {xOf(QTime(8, 0)), rowY(0)}, {{xOf(QTime(10, 0)), 40}});
  render(line.get());
  QSignalSpy reset(line.get(), &Widget_Playback_TimeCtrl::ResetVideoClipRequest);
  // The press is at 14:00 on row 1, away from the handle at 10:00. It drops the selection and asks
  // for the reset once.
  drag(line.get(), {xOf(QTime(14, 0)), rowY(1)}, {});
  EXPECT_FALSE(line->hasClipSelection());
  EXPECT_EQ(reset.count(), 1);
  line->setVideoClipArgument();
  EXPECT_FALSE(line->isClipMode());
  EXPECT_EQ(line->GetCutCheckCount(), 0);
  EXPECT_TRUE(line->getCutStartTime().isNull());
  EXPECT_EQ(line->clipEnd(), QPoint(0, 0));
  // A start point left over is therefore no sign of a selection; hasClipSelection is what tells.
  EXPECT_EQ(line->clipStart().x(), xOf(QTime(8, 0))) << "the start point is not reset";
}

TEST_F(TimeLineClipSelection, AClickWithoutADragSelectsNothing) {
  drag(line.get(), {xOf(QTime(8, 0)), rowY(0)}, {});
  // An end point of (0, 0) stands for a drag that has not moved yet.
  EXPECT_EQ(line->clipEnd(), QPoint(0, 0));
  EXPECT_TRUE(line->getCutEndTime().isNull());
  EXPECT_FALSE(tinted(render(line.get()), 0, xOf(QTime(8, 0)) + 1));
  // Start and end at the same x: no rectangle.
  line->setVideoClipArgument();
  line->setVideoClipModel(true);
  render(line.get());
  drag(line.get(), {xOf(QTime(8, 0)), rowY(0)}, {{xOf(QTime(8, 0)), 110}});
  EXPECT_EQ(line->getCutStartTime(), line->getCutEndTime());
  const QImage image = render(line.get());
  // Three pixels to either side keep clear of the marker's bar, which reaches one pixel to each
  // side of its edge.
  EXPECT_FALSE(tinted(image, 0, xOf(QTime(8, 0)) + 3));
  EXPECT_FALSE(tinted(image, 0, xOf(QTime(8, 0)) - 3));
}

TEST_F(TimeLineClipSelection, StartOutsideTheScaleHasNoStartTime) {
  drag(line.get(), {60, rowY(0)}, {{xOf(QTime(3, 0)), 40}});
  // x 60 is over the row labels. The point is moved to 120 but the time stays null, so a start
  // point inside the area does not promise a valid start time.
  EXPECT_TRUE(line->getCutStartTime().isNull());
  EXPECT_EQ(line->clipStart().x(), 120) << "clamped onto the area";
}

TEST(TimeLineClipOff, EveryReleaseWithoutASelectionAsksForAReset) {
  pbtest::prepare();
  Widget_Playback_TimeCtrl line;
  line.resize(1400, 130);
  line.show();
  QSignalSpy reset(&line, &Widget_Playback_TimeCtrl::ResetVideoClipRequest);
  drag(&line, {500, 60}, {});
  EXPECT_EQ(reset.count(), 1);
  // The hidden row boxes set a row of the selection.
  const QList<QCheckBox*> boxes = line.findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly);
  // A box's index is its row's bit: box 2 sets 1 << 2 = 0x04, and a second click takes it out.
  // Boxes nested deeper in child widgets are not in the list.
  ASSERT_EQ(boxes.size(), 16);
  boxes.at(2)->click();
  EXPECT_EQ(line.selectedRows(), 0x04);
  boxes.at(2)->click();
  EXPECT_EQ(line.selectedRows(), 0x00);
}

}  // namespace
