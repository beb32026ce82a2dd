// The month calendar's page: where each day goes, the looks of the cells,
// the selection in the spare cells, record marks, paging limits and drag
// selection, as tables of months.
#include <gtest/gtest.h>

#include "widgets/calendar/QVCalendarPage.h"

namespace {

using Status = QVCalendarPage::ButtonStatus;
using Step = QVCalendarPage::Step;

QVCalendarPage shown(const QDate& selected, const QDate& month) {
  QVCalendarPage page(selected);
  page.redraw(month);
  return page;
}

TEST(CalendarPage, FirstCellsAndMonthEnds) {
  struct Case {
    QDate month;
    int firstCell;  // the cell of day 1
    int lastCell;   // the cell of the last day
    QDate cell0;    // the date in the first cell
    QDate cell41;   // the date in the last cell
  };
  const Case cases[] = {
      // Starts on a Sunday: the whole first row is August.
      {QDate(2024, 9, 1), 7, 36, QDate(2024, 8, 25), QDate(2024, 10, 5)},
      // February of a common year starting on a Monday: March 1 to 13 trail.
      {QDate(2021, 2, 1), 1, 28, QDate(2021, 1, 31), QDate(2021, 3, 13)},
      // Leap years: 2024, and 2000 (a century divisible by 400).
      {QDate(2024, 2, 1), 4, 32, QDate(2024, 1, 28), QDate(2024, 3, 9)},
      {QDate(2000, 2, 1), 2, 30, QDate(2000, 1, 30), QDate(2000, 3, 11)},
      // 2100 is no leap year: February has 28 days.
      {QDate(2100, 2, 1), 1, 28, QDate(2100, 1, 31), QDate(2100, 3, 13)},
      // A 31-day month starting on a Saturday fills the sixth row.
      {QDate(2036, 3, 1), 6, 36, QDate(2036, 2, 24), QDate(2036, 4, 5)},
      // The turn of the year.
      {QDate(2025, 1, 15), 3, 33, QDate(2024, 12, 29), QDate(2025, 2, 8)},
  };
  for (const Case& c : cases) {
    const QVCalendarPage page = shown(QDate(1999, 1, 1), c.month);
    const QDate first(c.month.year(), c.month.month(), 1);
    SCOPED_TRACE(first.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(page.indexOf(first), c.firstCell);
    EXPECT_EQ(page.indexOf(first.addMonths(1).addDays(-1)), c.lastCell);
    EXPECT_EQ(page.cell(0).date, c.cell0);
    EXPECT_EQ(page.cell(41).date, c.cell41);
    EXPECT_EQ(page.currentDate(), first);
    EXPECT_EQ(page.firstDayOffset(), first.dayOfWeek());
  }
}

TEST(CalendarPage, EveryMonthOfThePagingRangeIsConsecutiveDays) {
  for (QDate month(2000, 1, 1); month <= QDate(2036, 12, 1); month = month.addMonths(1)) {
    const QVCalendarPage page = shown(QDate(1999, 1, 1), month);
    const int k = month.dayOfWeek();
    const int trailing = 42 - (month.daysInMonth() + k);
    ASSERT_GE(trailing, 4);
    ASSERT_LE(trailing, 13);
    for (int i = 0; i < 42; ++i) {
      const QDate expected = month.addDays(i - (k - 1) - 1);
      ASSERT_EQ(page.cell(i).date, expected) << month.toString(Qt::ISODate).toStdString() << " cell " << i;
      const bool inMonth = expected.month() == month.month();
      const int status = !inMonth ? Status::OtherMonth : expected.dayOfWeek() >= 6 ? Status::Weekend : Status::Weekday;
      ASSERT_EQ(page.cell(i).status, status) << month.toString(Qt::ISODate).toStdString() << " cell " << i;
    }
  }
}

TEST(CalendarPage, SelectedDatesShowWhereverTheyAreOnThePage) {
  struct Case {
    QList<QDate> selected;
    QDate month;
    QList<int> selectedCells;
  };
  const Case cases[] = {
      {{QDate(2021, 2, 10)}, QDate(2021, 2, 1), {10}},
      // A day of the previous month in the first row, and of the next month.
      {{QDate(2021, 1, 31)}, QDate(2021, 2, 1), {0}},
      {{QDate(2021, 3, 2), QDate(2021, 3, 3)}, QDate(2021, 2, 1), {30, 31}},
      // Not on the page at all: nothing is selected.
      {{QDate(2021, 5, 2)}, QDate(2021, 2, 1), {}},
      // A previous-month date that the first row does not reach.
      {{QDate(2021, 1, 20)}, QDate(2021, 2, 1), {}},
  };
  for (const Case& c : cases) {
    QVCalendarPage page(c.selected.first());
    page.select(c.selected);
    page.redraw(c.month);
    QList<int> selected;
    for (int i = 0; i < 42; ++i)
      if (page.cell(i).status == Status::Selected) selected.append(i);
    EXPECT_EQ(selected, c.selectedCells) << c.selected.first().toString(Qt::ISODate).toStdString();
  }
}

TEST(CalendarPage, RecordMarks) {
  QVCalendarPage page = shown(QDate(2024, 5, 20), QDate(2024, 5, 1));
  // A date that is not on the page changes nothing.
  EXPECT_FALSE(page.setRecordFlag(QDate(2024, 8, 1), true));
  EXPECT_FALSE(page.curMonthHasRecord());
  EXPECT_TRUE(page.setRecordFlag(QDate(2024, 5, 10), true));
  EXPECT_TRUE(page.curMonthHasRecord());
  EXPECT_FALSE(page.curDateHasRecord());  // the 20th is selected
  page.select({QDate(2024, 5, 10)});
  EXPECT_TRUE(page.curDateHasRecord());
  // A spare cell can carry a mark too (the first cell that shows the date).
  EXPECT_TRUE(page.setRecordFlag(QDate(2024, 6, 1), true));
  EXPECT_TRUE(page.cell(page.indexOf(QDate(2024, 6, 1))).mark);
  page.clearAllRecordFlags();
  EXPECT_FALSE(page.curMonthHasRecord());
}

TEST(CalendarPage, TurningThePageKeepsOnlyTheMarksOfSelectedCells) {
  QVCalendarPage page = shown(QDate(2024, 5, 20), QDate(2024, 5, 1));
  page.setRecordFlag(QDate(2024, 5, 20), true);
  page.setRecordFlag(QDate(2024, 5, 21), true);
  page.setRecordFlag(QDate(2024, 6, 1), true);  // a spare cell
  page.redraw(QDate(2024, 5, 1));
  EXPECT_TRUE(page.cell(page.indexOf(QDate(2024, 5, 20))).mark);
  EXPECT_FALSE(page.cell(page.indexOf(QDate(2024, 5, 21))).mark);
  EXPECT_FALSE(page.cell(page.indexOf(QDate(2024, 6, 1))).mark);
  // On another page the selected cell is not shown: all marks go.
  page.redraw(QDate(2024, 7, 1));
  EXPECT_FALSE(page.curMonthHasRecord());
}

TEST(CalendarPage, PagingStaysWithin2000And2036) {
  struct Case {
    QDate current;
    Step step;
    QDate expected;  // invalid: refused
  };
  const Case cases[] = {
      {QDate(2000, 1, 1), Step::PreviousMonth, QDate()},
      {QDate(2000, 2, 1), Step::PreviousMonth, QDate(2000, 1, 1)},
      {QDate(2000, 12, 1), Step::PreviousYear, QDate()},
      {QDate(2001, 1, 1), Step::PreviousYear, QDate(2000, 1, 1)},
      {QDate(2036, 12, 1), Step::NextMonth, QDate()},
      {QDate(2036, 11, 1), Step::NextMonth, QDate(2036, 12, 1)},
      {QDate(2036, 1, 1), Step::NextYear, QDate()},
      {QDate(2036, 6, 1), Step::NextYear, QDate()},
      {QDate(2035, 12, 1), Step::NextYear, QDate(2036, 12, 1)},
      {QDate(2010, 1, 1), Step::PreviousMonth, QDate(2009, 12, 1)},
      {QDate(2010, 12, 1), Step::NextMonth, QDate(2011, 1, 1)},
      // Exact comparisons: a page already outside the range moves further.
      {QDate(1999, 3, 1), Step::PreviousMonth, QDate(1999, 2, 1)},
      {QDate(1999, 3, 1), Step::PreviousYear, QDate(1998, 3, 1)},
      {QDate(2037, 3, 1), Step::NextYear, QDate(2038, 3, 1)},
  };
  for (const Case& c : cases) {
    const QVCalendarPage page = shown(c.current, c.current);
    EXPECT_EQ(page.stepped(c.step), c.expected)
        << c.current.toString(Qt::ISODate).toStdString() << " step " << static_cast<int>(c.step);
  }
}

QList<QDate> days(int year, int month, int from, int to) {
  QList<QDate> list;
  for (int d = from; d <= to; ++d) list.append(QDate(year, month, d));
  return list;
}

TEST(CalendarPage, DragSelectsARunOfOneMonthInGridOrder) {
  QVCalendarPage page = shown(QDate(2024, 5, 1), QDate(2024, 5, 1));
  const int third = page.indexOf(QDate(2024, 5, 3));
  const int ninth = page.indexOf(QDate(2024, 5, 9));
  // Step by step from the 3rd to the 9th: each new cell changes the run.
  for (int i = third + 1; i <= ninth; ++i) EXPECT_TRUE(page.dragOver(third, i));
  EXPECT_EQ(page.selection(), days(2024, 5, 3, 9));
  // Backwards from the 9th to the 3rd: still in grid order.
  EXPECT_TRUE(page.dragOver(ninth, third));
  EXPECT_EQ(page.selection(), days(2024, 5, 3, 9));
  // Over a cell of another month: the selection stays.
  EXPECT_FALSE(page.dragOver(third, page.indexOf(QDate(2024, 6, 2))));
  EXPECT_EQ(page.selection(), days(2024, 5, 3, 9));
  // A run in the spare cells of the previous month.
  EXPECT_TRUE(page.dragOver(0, 1));
  EXPECT_EQ(page.selection(), days(2024, 4, 28, 29));
}

TEST(CalendarPage, ANewDragOverTheCellThePreviousOneEndedOnWaitsForAnotherCell) {
  QVCalendarPage page = shown(QDate(2024, 5, 1), QDate(2024, 5, 1));
  const int fifth = page.indexOf(QDate(2024, 5, 5));
  const int tenth = page.indexOf(QDate(2024, 5, 10));
  EXPECT_TRUE(page.dragOver(fifth, tenth));
  page.select({QDate(2024, 5, 20)});  // a click in between
  EXPECT_FALSE(page.dragOver(fifth, tenth));
  EXPECT_EQ(page.selection(), QList<QDate>{QDate(2024, 5, 20)});
  EXPECT_TRUE(page.dragOver(fifth, tenth + 1));
  EXPECT_EQ(page.selection(), days(2024, 5, 5, 11));
}

TEST(CalendarPage, SelectionRecordsAreNeverEmpty) {
  QVCalendarPage page(QDate(2024, 5, 1));
  page.select({});
  ASSERT_EQ(page.selectionRecords().size(), 1);
  EXPECT_EQ(*page.selectionRecords().first(), QDate(2024, 5, 1));
}

}  // namespace
