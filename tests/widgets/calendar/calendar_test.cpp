// The month calendar offscreen: its cells follow the page, clicks select and
// turn the page, drags select runs of days with the pointer held, the title
// bar pages within 2000 to 2036, and marked days show their triangle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "core/services/QVTextSource.h"
#include "settings/QVAppSettings.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/calendar/QvCalendarButton.h"

namespace {

// Tests drive the calendar with hand-built mouse events. All three senders deliver to the pressed
// cell, whichever cell lies under the pointer, so a test passes the same pressed cell from press
// through dragOver to release.
class Calendar : public ::testing::Test {
 protected:
  // The assertion returns from this helper only: if the window is not exposed in time the test is
  // marked failed, but its body runs on.
  void show(QvCalendar& calendar) {
    calendar.resize(300, 250);
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
  }
  // Scans the six weeks of seven cells for the date and gives nullptr when the page does not hold
  // it. Callers use the result unchecked, so the date must be on the page, and a cell must be
  // looked up again after the page turns.
  static QvCalendarButton* cellOf(const QvCalendar& calendar, const QDate& date) {
    for (int i = 0; i < 42; ++i)
      if (calendar.cell(i)->date() == date) return calendar.cell(i);
    return nullptr;
  }
  // Copies the dates behind the pointers, so comparisons go by value and also check the order of
  // the selection.
  static QList<QDate> selection(const QvCalendar& calendar) {
    QList<QDate> dates;
    for (const QDate* date : calendar.getSelectDates()) dates.append(*date);
    return dates;
  }
  // A move with the left button held, delivered as Qt delivers it while the
  // pressed cell grabs the pointer.
  static void dragOver(QvCalendarButton* pressed, QWidget* over) {
    // The centre of the other cell, taken through the shared window into the pressed cell's
    // coordinates. It usually falls outside that cell's own rectangle, which is how a drag beyond
    // it shows. Both widgets must be in the same window.
    const QPoint at = pressed->mapFrom(pressed->window(), over->mapTo(over->window(), over->rect().center()));
    // No button caused the move, so the first button argument is NoButton; the left one appears
    // only among those held.
    QMouseEvent move(QEvent::MouseMove, at, pressed->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pressed, &move);
  }
  static void release(QvCalendarButton* pressed, QWidget* over) {
    const QPoint at = pressed->mapFrom(pressed->window(), over->mapTo(over->window(), over->rect().center()));
    // The reverse of a move: the left button is the one that changed, and none is held any more.
    QMouseEvent up(QEvent::MouseButtonRelease, at, pressed->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(pressed, &up);
  }
  static void press(QvCalendarButton* cell) {
    const QPoint at = cell->rect().center();
    QMouseEvent down(QEvent::MouseButtonPress, at, cell->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    // sendEvent delivers at once, so the calendar has already reacted when the helper returns and
    // no event loop is needed.
    QApplication::sendEvent(cell, &down);
  }
};

TEST_F(Calendar, ShowsTheMonthOfItsStartDate) {
  QvCalendar calendar(QDate(2024, 2, 29), true, true);
  // The current date is the first of the month on the page, not the selected day.
  EXPECT_EQ(calendar.GetCurrentDate(), QDate(2024, 2, 1));
  EXPECT_EQ(selection(calendar), QList<QDate>{QDate(2024, 2, 29)});
  EXPECT_EQ(*calendar.getSelectDate(), QDate(2024, 2, 29));
  EXPECT_EQ(calendar.findChild<QLabel*>(QStringLiteral("m_labYear"))->text(), QStringLiteral("2024"));
  EXPECT_EQ(calendar.findChild<QLabel*>(QStringLiteral("m_labMonth"))->text(), coreText(522));
  const QList<QLabel*> week = calendar.findChildren<QLabel*>(QStringLiteral("QvCalendar_WeekLabel"));
  ASSERT_EQ(week.size(), 7);
  EXPECT_EQ(week.first()->text(), coreText(533));
  // Day 1 (a Thursday) in cell 4; the cells show their day numbers.
  EXPECT_EQ(calendar.cell(4)->date(), QDate(2024, 2, 1));
  EXPECT_EQ(calendar.cell(4)->text(), QStringLiteral("1"));
  EXPECT_EQ(calendar.cell(0)->text(), QStringLiteral("28"));
  // Day d of this page sits in cell 3 + d, so the 29th is in cell 32, the 5th in cell 8 and the
  // 3rd in cell 6.
  EXPECT_EQ(calendar.cell(32)->status(), QVCalendarPage::Selected);
  EXPECT_EQ(calendar.cell(0)->status(), QVCalendarPage::OtherMonth);
  EXPECT_EQ(calendar.cell(8)->status(), QVCalendarPage::Weekday);  // Monday 5th
  EXPECT_EQ(calendar.cell(6)->status(), QVCalendarPage::Weekend);  // Saturday 3rd
  EXPECT_FALSE(calendar.cell(0)->styleSheet().isEmpty());
}

TEST_F(Calendar, ClickingAGreyCellOfTheNextMonthTurnsThePage) {
  QvCalendar calendar(QDate(2024, 2, 10), true, true);
  show(calendar);
  // Made after the calendar is shown, so the count covers the click alone.
  QSignalSpy redraws(&calendar, &QvCalendar::dateChanged);
  QvCalendarButton* grey = cellOf(calendar, QDate(2024, 3, 2));
  ASSERT_EQ(grey->status(), QVCalendarPage::OtherMonth);
  QTest::mouseClick(grey, Qt::LeftButton);
  // Selecting the day and turning the page together cost one redraw, not one each.
  EXPECT_EQ(redraws.count(), 1);
  EXPECT_EQ(selection(calendar), QList<QDate>{QDate(2024, 3, 2)});
  EXPECT_EQ(calendar.GetCurrentDate(), QDate(2024, 3, 1));
  // Looked up afresh, because in March the 2nd no longer sits where the February page had it, in
  // cell 34.
  EXPECT_EQ(cellOf(calendar, QDate(2024, 3, 2))->status(), QVCalendarPage::Selected);
}

TEST_F(Calendar, DraggingSelectsARunAndRedrawsOncePerCell) {
  // With both flags false a drag selects; WithoutDragOnlyClicksSelect passes true for both and
  // gets clicks only.
  QvCalendar calendar(QDate(2024, 5, 1), false, false);
  show(calendar);
  QvCalendarButton* third = cellOf(calendar, QDate(2024, 5, 3));
  QSignalSpy redraws(&calendar, &QvCalendar::dateChanged);
  press(third);
  for (int day = 4; day <= 9; ++day) {
    dragOver(third, cellOf(calendar, QDate(2024, 5, day)));
    dragOver(third, cellOf(calendar, QDate(2024, 5, day)));  // the same cell again
  }
  // Twelve moves enter six new cells, the 4th to the 9th. Neither the press nor a repeated move
  // over the same cell adds a redraw.
  EXPECT_EQ(redraws.count(), 6);
  QList<QDate> expected;
  for (int day = 3; day <= 9; ++day) expected.append(QDate(2024, 5, day));
  EXPECT_EQ(selection(calendar), expected);
  EXPECT_EQ(calendar.GetCurrentDate(), QDate(2024, 5, 1));
  // Over a cell of the next month: nothing changes.
  dragOver(third, cellOf(calendar, QDate(2024, 6, 1)));
  EXPECT_EQ(redraws.count(), 6);
  EXPECT_EQ(selection(calendar), expected);
  // Released away from the pressed cell: no click, the run stays.
  release(third, cellOf(calendar, QDate(2024, 5, 9)));
  EXPECT_EQ(selection(calendar), expected);
  for (const QDate& date : expected) EXPECT_EQ(cellOf(calendar, date)->status(), QVCalendarPage::Selected);
  // After the release, moves without a press do nothing.
  dragOver(third, cellOf(calendar, QDate(2024, 5, 20)));
  EXPECT_EQ(selection(calendar), expected);
}

TEST_F(Calendar, ReleasingOnThePressedCellIsAClick) {
  QvCalendar calendar(QDate(2024, 5, 1), false, false);
  show(calendar);
  QvCalendarButton* third = cellOf(calendar, QDate(2024, 5, 3));
  press(third);
  dragOver(third, cellOf(calendar, QDate(2024, 5, 6)));
  // The run includes both ends: the 3rd to the 6th is four days.
  EXPECT_EQ(selection(calendar).size(), 4);
  dragOver(third, third);  // back over the pressed cell
  release(third, third);
  // Because the release lands on the pressed cell it counts as a click, and a click replaces the
  // run with that one day.
  EXPECT_EQ(selection(calendar), QList<QDate>{QDate(2024, 5, 3)});
}

TEST_F(Calendar, WithoutDragOnlyClicksSelect) {
  QvCalendar calendar(QDate(2024, 5, 1), true, true);
  show(calendar);
  QvCalendarButton* third = cellOf(calendar, QDate(2024, 5, 3));
  QSignalSpy redraws(&calendar, &QvCalendar::dateChanged);
  press(third);
  dragOver(third, cellOf(calendar, QDate(2024, 5, 9)));
  release(third, cellOf(calendar, QDate(2024, 5, 9)));
  // Press, move and release leave the selection on the start date: a release over another cell
  // clicks neither cell.
  EXPECT_EQ(redraws.count(), 0);
  EXPECT_EQ(selection(calendar), QList<QDate>{QDate(2024, 5, 1)});
  QTest::mouseClick(cellOf(calendar, QDate(2024, 5, 9)), Qt::LeftButton);
  EXPECT_EQ(selection(calendar), QList<QDate>{QDate(2024, 5, 9)});
}

TEST_F(Calendar, TitleBarPagesWithinTheRange) {
  // January 2000 is the first month allowed, so both backward buttons would leave the range.
  QvCalendar calendar(QDate(2000, 1, 15), true, true);
  show(calendar);
  QSignalSpy redraws(&calendar, &QvCalendar::dateChanged);
  auto click = [&](const char* name) {
    QTest::mouseClick(calendar.findChild<QToolButton*>(QString::fromLatin1(name)), Qt::LeftButton);
  };
  click("m_btnLastMonth");
  click("m_btnLastYear");
  // A step out of range is ignored altogether: no redraw, and the page does not move.
  EXPECT_EQ(redraws.count(), 0);
  EXPECT_EQ(calendar.GetCurrentDate(), QDate(2000, 1, 1));
  click("m_btnNextMonth");
  EXPECT_EQ(calendar.GetCurrentDate(), QDate(2000, 2, 1));
  click("m_btnNextYear");
  EXPECT_EQ(calendar.GetCurrentDate(), QDate(2001, 2, 1));
  EXPECT_EQ(redraws.count(), 2);
  EXPECT_EQ(calendar.findChild<QLabel*>(QStringLiteral("m_labYear"))->text(), QStringLiteral("2001"));

  calendar.setSelectDate(QDate(2036, 4, 4));
  // Drops whatever redraws the jump to the new date caused, so that only the click is counted.
  redraws.clear();
  click("m_btnNextYear");
  EXPECT_EQ(redraws.count(), 0);
  // From December 2036 even one month forward would reach 2037, so both forward buttons must do
  // nothing, while going back still works.
  calendar.setSelectDate(QDate(2036, 12, 24));
  redraws.clear();
  click("m_btnNextMonth");
  click("m_btnNextYear");
  EXPECT_EQ(redraws.count(), 0);
  click("m_btnLastMonth");
  EXPECT_EQ(calendar.GetCurrentDate(), QDate(2036, 11, 1));
}

TEST_F(Calendar, RecordMarksShowAsATriangleInTheCorner) {
  QvCalendar calendar(QDate(2024, 5, 20), true, true);
  show(calendar);
  calendar.setRecordFlag(QDate(2024, 9, 1));  // not on the page
  EXPECT_FALSE(calendar.curMonthHasRecord());
  calendar.setRecordFlag(QDate(2024, 5, 10));
  EXPECT_TRUE(calendar.curMonthHasRecord());
  // The 20th is selected and only the 10th is marked. The same question is answered with true once
  // the 10th has been clicked.
  EXPECT_FALSE(calendar.curDateHasRecord());
  QvCalendarButton* tenth = cellOf(calendar, QDate(2024, 5, 10));
  EXPECT_TRUE(tenth->recordMark());
  const QImage marked = tenth->grab().toImage();
  // A point just inside the bottom right corner. The opposite corner is sampled too, which tells a
  // triangle from a cell filled with the colour.
  const QPoint corner(marked.width() - 2, marked.height() - 2);
  EXPECT_EQ(marked.pixelColor(corner), QColor(255, 85, 0));
  EXPECT_NE(marked.pixelColor(2, 2), QColor(255, 85, 0));

  // The edition with green marks.
  QVAppSettings* settings = QVAppSettings::instance();
  ASSERT_NE(settings, nullptr);
  // The settings object is shared, so the edition is put back below. Only an EXPECT stands between
  // the two calls, so a wrong colour does not skip the reset.
  settings->setEdition(QVEditionFlag::greenRecordMarkEdition, true);
  EXPECT_EQ(tenth->grab().toImage().pixelColor(corner), QColor(102, 255, 0));
  settings->setEdition(QVEditionFlag::greenRecordMarkEdition, false);

  QTest::mouseClick(tenth, Qt::LeftButton);
  EXPECT_TRUE(calendar.curDateHasRecord());
  EXPECT_TRUE(tenth->recordMark());  // a selected cell keeps its mark
  calendar.clearRecordFlag(QDate(2024, 5, 10));
  EXPECT_FALSE(calendar.curMonthHasRecord());
  EXPECT_NE(tenth->grab().toImage().pixelColor(corner), QColor(255, 85, 0));

  // A redraw keeps the marks of selected cells only; another page has none.
  calendar.setRecordFlag(QDate(2024, 5, 10));
  calendar.setRecordFlag(QDate(2024, 5, 11));
  // Redraws the same month: the 10th is selected and keeps its mark, while the 11th loses it.
  calendar.calenderShow(QDate(2024, 5, 1));
  EXPECT_TRUE(cellOf(calendar, QDate(2024, 5, 10))->recordMark());
  EXPECT_FALSE(cellOf(calendar, QDate(2024, 5, 11))->recordMark());
  calendar.forwordToMonth();
  EXPECT_FALSE(calendar.curMonthHasRecord());
  calendar.setRecordFlag(QDate(2024, 6, 3));
  calendar.clearAllRecordFlag();
  EXPECT_FALSE(calendar.curMonthHasRecord());
}

}  // namespace
