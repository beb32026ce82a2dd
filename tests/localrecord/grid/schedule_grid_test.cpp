// The week schedule grid offscreen: the block of cells a drag covers as one
// table (clipped to the grid, from either corner), the flip of each cell of
// a block for one kind, and the board driven by the mouse (a click flips
// one cell and a second click flips it back, a drag over set and clear
// cells inverts each, a drag far outside stops at the last cell, another
// button edits nothing, the other kind's bit is never touched), its
// drawing in the kind's colour, and the frame's changed flag and signal.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>

#include "core/standins/PageTestHome.h"
#include "localrecord/grid/QVScheduleCells.h"
#include "localrecord/grid/qvScheduleBoard.h"
#include "localrecord/grid/qvScheduleFrame.h"
#include "support/BuildPaths.h"

namespace {

// A board of 481 x 71 pixels: cells of 10 x 10 (the last pixel row and
// column hold the closing lines).
const QSize kBoard(481, 71);
// One pixel is taken off each way for the closing lines: 480 / 48 half hours and 70 / 7 days both
// give 10.
const QVCellGeometry kCells = QVCellGeometry::ofBoard(kBoard);

// A block is half open, its end column and end row lying one past the last cell. A click at (175,
// 15) falls in column 17 and row 1, so the block is 17 to 18 and 1 to 2.
TEST(ScheduleCells, TheBlockADragCovers) {
  ASSERT_FLOAT_EQ(kCells.cellWidth, 10.0f);
  ASSERT_FLOAT_EQ(kCells.rowPitch, 10.0f);
  struct Case {
    const char* what;
    QPoint from, to;
    QVCellBlock block;
  };
  // From (15, 15) to (44, 38) the columns run from 1 to 4 and the rows from 1 to 3, which gives
  // the ends 5 and 4. The drags that leave the grid keep the part inside it: from (455, 55)
  // outwards, columns 45 to 47 and rows 5 and 6 remain.
  const Case cases[] = {
      {"a click", {175, 15}, {175, 15}, {17, 18, 1, 2}},
      {"a click on the first pixel", {0, 0}, {0, 0}, {0, 1, 0, 1}},
      {"a click on a cell's left edge", {170, 10}, {170, 10}, {17, 18, 1, 2}},
      {"right and down", {15, 15}, {44, 38}, {1, 5, 1, 4}},
      {"left and up, the same block", {44, 38}, {15, 15}, {1, 5, 1, 4}},
      {"far outside right and below", {455, 55}, {3000, 900}, {45, 48, 5, 7}},
      {"outside left and above", {25, 25}, {-300, -40}, {0, 3, 0, 3}},
      {"the whole week", {-1, -1}, {480, 70}, {0, 48, 0, 7}},
      {"the last cell", {479, 69}, {479, 69}, {47, 48, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QVCellBlock block = QVScheduleCells::blockOf(c.from, c.to, kCells);
    EXPECT_EQ(block.firstColumn, c.block.firstColumn);
    EXPECT_EQ(block.endColumn, c.block.endColumn);
    EXPECT_EQ(block.firstRow, c.block.firstRow);
    EXPECT_EQ(block.endRow, c.block.endRow);
  }
  // Clipping must not pull a drag that lies wholly outside onto the nearest edge cells, or it
  // would edit cells the mouse never crossed.
  EXPECT_TRUE(QVScheduleCells::blockOf({500, 80}, {600, 90}, kCells).isEmpty()) << "beyond the grid only";
  EXPECT_TRUE(QVScheduleCells::blockOf({-50, -50}, {-20, -20}, kCells).isEmpty()) << "before the grid only";
  EXPECT_TRUE(QVScheduleCells::blockOf({1, 1}, {5, 5}, QVCellGeometry::ofBoard({1, 1})).isEmpty())
      << "a board without size has no cells";
}

// A plan holds 7 x 48 = 336 slots, with slot = day * 48 + half hour and Sunday as day 0. In each
// slot bit 0 marks normal recording and bit 1 alarm recording, and a flip inverts one of the two.
TEST(ScheduleCells, AFlipInvertsEachCellForItsKindOnly) {
  QVRecordPlan plan{};
  plan[48] = 1;  // Monday 00:00, normal
  plan[49] = 2;  // Monday 00:30, alarm only
  plan[97] = 3;  // Tuesday 00:30, both
  const QVCellBlock block{0, 2, 1, 3};  // Monday and Tuesday, 00:00 to 00:59
  // The result is the number of cells flipped, here 2 x 2. Bit 0 turns over in slots 48, 49, 96
  // and 97: 1 becomes 0, 2 becomes 3, 0 becomes 1 and 3 becomes 2.
  EXPECT_EQ(QVScheduleCells::flip(plan, block, LocalScheduleNormal), 4);
  EXPECT_EQ(plan[48], 0);
  EXPECT_EQ(plan[49], 3);
  EXPECT_EQ(plan[96], 1);
  EXPECT_EQ(plan[97], 2);
  // Works on the result of the first flip, now with bit 1: 0 becomes 2, 3 becomes 1, 1 becomes 3
  // and 2 becomes 0.
  EXPECT_EQ(QVScheduleCells::flip(plan, block, LocalScheduleAlarm), 4);
  EXPECT_EQ(plan[48], 2);
  EXPECT_EQ(plan[49], 1);
  EXPECT_EQ(plan[96], 3);
  EXPECT_EQ(plan[97], 0);
  // Adding up the values is enough, as they are not negative: a single stray mark makes the sum
  // differ from 0.
  int marked = 0;
  for (int slot = 0; slot < 336; ++slot)
    if (slot != 48 && slot != 49 && slot != 96 && slot != 97) marked += plan[size_t(slot)];
  EXPECT_EQ(marked, 0) << "nothing outside the block";
  EXPECT_EQ(QVScheduleCells::flip(plan, QVCellBlock{}, LocalScheduleNormal), 0);
}

// Drives a shown board of the fixed size above, so that centreOf can count in cells of 10 pixels.
class ScheduleBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::preparePageTests();
    board.resize(kBoard);
    board.show();
  }
  // Delivers the event straight to the board before returning, so a position outside the widget
  // arrives unchanged. The button is the one that caused the event; held lists those down once it
  // has happened.
  void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), board.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&board, &event);
  }
  // Press, a few moves and the release, as a hand drags.
  void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
    send(QEvent::MouseButtonPress, from, button, button);
    // Quarter steps, the last one landing on the end point. From (15, 15) to (35, 25) the x values
    // are 20, 25, 30 and 35. For a click every move stays on the pressed cell.
    for (int i = 1; i <= 4; ++i) send(QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, button);
    // As Qt reports a release, the button let go is no longer among the held ones.
    send(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
  }
  // The day picks the row and the slot the column: day 1, slot 17 is (175, 15), which is plan slot
  // 48 + 17 = 65.
  static QPoint centreOf(int day, int slot) { return QPoint(slot * 10 + 5, day * 10 + 5); }

  qvScheduleBoard board;
};

TEST_F(ScheduleBoardTest, AClickFlipsItsCellAndASecondClickFlipsItBack) {
  QVRecordPlan plan{};
  plan[65] = 2;  // Monday 08:30, alarm
  bool changed = false;
  // The board raises the caller's flag through this pointer, so the flag must live as long as the
  // board may be edited. Null is accepted too, as the tests below do.
  board.setData(plan, &changed);
  QSignalSpy edits(&board, &qvScheduleBoard::ChangeSchedule);
  drag(centreOf(1, 17), centreOf(1, 17));
  EXPECT_EQ(board.getDataPointer()[65], 3) << "bit 0 set, bit 1 kept";
  EXPECT_TRUE(changed);
  // One signal for the whole gesture, sent with the edited plan; the moves between press and
  // release add none.
  ASSERT_EQ(edits.count(), 1);
  EXPECT_EQ(edits.first().first().value<QVRecordPlan>()[65], 3);
  drag(centreOf(1, 17), centreOf(1, 17));
  EXPECT_EQ(board.getDataPointer()[65], 2);
  EXPECT_EQ(edits.count(), 2);
  EXPECT_EQ(plan[65], 2) << "the caller's plan is a copy";
}

TEST_F(ScheduleBoardTest, DragsInvertEveryCellAndStopAtTheGridsEdge) {
  QVRecordPlan plan{};
  plan[48 + 2] = 1;  // Monday 01:00, set
  board.setData(plan, nullptr);
  // The block takes in slots 49 to 51 and 97 to 99. Slot 50 was set and is cleared, which leaves
  // the five marks expected below.
  drag(centreOf(1, 1), centreOf(2, 3));  // Monday and Tuesday, 00:30 to 01:59
  QVRecordPlan expected{};
  for (int slot : {49, 51, 97, 98, 99}) expected[size_t(slot)] = 1;
  EXPECT_EQ(board.getDataPointer(), expected) << "the set cell of the block cleared, the clear ones set";

  board.setData(QVRecordPlan{}, nullptr);
  // Starts at (455, 55) and is clipped to columns 45 to 47 of rows 5 and 6. Slot 335 is 6 * 48 +
  // 47, the last cell of the week.
  drag(centreOf(5, 45), QPoint(2000, 1000));
  int marked = 0;
  for (int slot = 0; slot < 336; ++slot) marked += board.getDataPointer()[size_t(slot)];
  EXPECT_EQ(marked, 2 * 3) << "Friday and Saturday from 22:30 to the end of the day";
  EXPECT_EQ(board.getDataPointer()[335], 1);
  EXPECT_EQ(board.getDataPointer()[5 * 48 + 45], 1);

  board.setData(QVRecordPlan{}, nullptr);
  drag(QPoint(0, 0), QPoint(0, 0));
  EXPECT_EQ(board.getDataPointer()[0], 1) << "the grid's first pixel belongs to Sunday 00:00";
}

TEST_F(ScheduleBoardTest, OnlyTheLeftButtonEditsAndOnlyTheShownKind) {
  bool changed = false;
  board.setData(QVRecordPlan{}, &changed);
  QSignalSpy edits(&board, &qvScheduleBoard::ChangeSchedule);
  drag(centreOf(2, 10), centreOf(4, 20), Qt::RightButton);
  drag(centreOf(2, 10), centreOf(4, 20), Qt::MiddleButton);
  EXPECT_EQ(board.getDataPointer(), QVRecordPlan{});
  EXPECT_FALSE(changed);
  EXPECT_EQ(edits.count(), 0);
  // A press of another button must not leave a drag open that later moves would extend.
  EXPECT_FALSE(board.isDragging());

  board.SetRecType(LocalScheduleAlarm);
  drag(centreOf(3, 4), centreOf(3, 5));
  // A value of 2 is the alarm bit alone; had the normal bit been flipped as well, it would read 3.
  EXPECT_EQ(board.getDataPointer()[3 * 48 + 4], 2);
  EXPECT_EQ(board.getDataPointer()[3 * 48 + 5], 2);
}

TEST_F(ScheduleBoardTest, CellsAreDrawnInTheColourOfTheShownKind) {
  QVRecordPlan plan{};
  plan[65] = 1;  // normal
  plan[70] = 2;  // alarm
  board.setData(plan, nullptr);
  const QRgb green = qRgb(0, 150, 30), red = qRgb(200, 0, 0);
  QImage shot = board.grab().toImage();
  // A cell's centre lies clear of the grid lines, so the fill colour can be compared exactly.
  EXPECT_EQ(shot.pixel(centreOf(1, 17)), green);
  EXPECT_NE(shot.pixel(centreOf(1, 22)), red);
  board.SetRecType(LocalScheduleAlarm);
  // The first image is a snapshot, so the board has to be grabbed again after the kind changes.
  shot = board.grab().toImage();
  EXPECT_EQ(shot.pixel(centreOf(1, 22)), red);
  EXPECT_NE(shot.pixel(centreOf(1, 17)), green) << "the normal marks are not shown";
}

TEST(ScheduleFrame, TheFrameKeepsTheBoardInsideItsScalesAndRelaysEdits) {
  qvtest::preparePageTests();
  qvScheduleFrame frame;
  // The scales take 30 pixels at the left and at the top, which leaves the board exactly its 481 x
  // 71.
  frame.resize(30 + 481, 30 + 71);
  frame.show();
  EXPECT_EQ(frame.board()->geometry(), QRect(QPoint(30, 30), kBoard));
  EXPECT_EQ(frame.dayNames(), (QStringList{QStringLiteral("Sun."), QStringLiteral("Mon."), QStringLiteral("Tue."),
                                           QStringLiteral("Wed."), QStringLiteral("Thu"), QStringLiteral("Fri."),
                                           QStringLiteral("Sat.")}));
  QVRecordPlan plan{};
  plan[0] = 1;
  frame.setData(plan);
  EXPECT_FALSE(frame.isChanged());
  QSignalSpy relayed(&frame, &qvScheduleFrame::ChangeScheduleReq);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  // Sent to the board, not to the frame, so the frame can learn of the edit only from its board.
  // The point (5, 5) lies in slot 0, which is set, so the click clears it.
  QCoreApplication::sendEvent(frame.board(), &press);
  QCoreApplication::sendEvent(frame.board(), &release);
  EXPECT_TRUE(frame.isChanged());
  EXPECT_EQ(relayed.count(), 1);
  EXPECT_EQ(frame.getData()[0], 0);
  // The caller's plan still holds the 1 that the click cleared in the frame's copy, so loading it
  // again brings the mark back and resets the changed flag.
  frame.setData(plan);
  EXPECT_FALSE(frame.isChanged()) << "a new plan starts unchanged";
  EXPECT_EQ(frame.getData()[0], 1);
}

}  // namespace
