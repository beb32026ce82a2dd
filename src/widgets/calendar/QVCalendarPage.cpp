/*
 * Computes the month grid and keeps the selection that is drawn into it. redraw() fills the 42
 * cells in three parts, the shown month, the end of the previous one and the start of the next,
 * and in each part places selected dates before the ordinary ones. select() and dragOver() change
 * only the selection, so the cells show it after the next redraw(). Stepping returns a date and
 * likewise leaves the drawing to the caller.
 */
#include "widgets/calendar/QVCalendarPage.h"

#include <algorithm>

namespace {

bool sameMonth(const QDate& a, const QDate& b) { return a.year() == b.year() && a.month() == b.month(); }

}  // namespace

QVCalendarPage::QVCalendarPage(const QDate& start) : m_current(start) { select({start}); }

// Leaves the mark alone, which is how a selected cell keeps it through a redraw. The assigned
// entry stops the filling loops from overwriting the status.
void QVCalendarPage::place(int index, const QDate& date, std::array<bool, kCells>& assigned) {
  if (index < 0 || index >= kCells) return;
  Cell& c = m_cells[static_cast<size_t>(index)];
  c.date = date;
  c.status = Selected;
  assigned[static_cast<size_t>(index)] = true;
}

void QVCalendarPage::redraw(const QDate& date) {
  std::array<bool, kCells> assigned{};
  // The first selected date decides in which part of the grid the selection is placed; a drag fits
  // this because it keeps to one month.
  const QDate first = firstSelected();
  const QDate d1(date.year(), date.month(), 1);
  // k runs from 1 for Monday to 7 for Sunday and is also the number of leading spare cells.
  // February 2024 starts on a Thursday, so k is 4 and its 29 days fill cells 4 to 32.
  const int k = d1.dayOfWeek();
  const int n = d1.daysInMonth();
  m_firstDayOffset = k;
  const QList<QDate> selected = selection();

  // Day d of the month sits in cell d + K - 1: the first row always holds at
  // least one day of the previous month.
  if (sameMonth(first, d1))
    for (const QDate& s : selected) place(s.day() + k - 1, s, assigned);
  for (int d = 1; d <= n; ++d) {
    const size_t i = static_cast<size_t>(d + k - 1);
    if (assigned[i]) continue;
    Cell& c = m_cells[i];
    c.mark = false;
    c.date = QDate(d1.year(), d1.month(), d);
    c.status = c.date.dayOfWeek() >= 6 ? Weekend : Weekday;
    assigned[i] = true;
  }

  const QDate previous = d1.addMonths(-1);
  const int v = previous.daysInMonth();
  if (sameMonth(first, previous))
    for (const QDate& s : selected)
      if (v - s.day() < k) place(k - 1 - (v - s.day()), s, assigned);
  // Fills backwards from the cell before the 1st: with k 4 and v 31, cells 3 to 0 get the days 31
  // to 28.
  for (int i = k - 1, day = v; i >= 0; --i, --day) {
    Cell& c = m_cells[static_cast<size_t>(i)];
    c.date = QDate(previous.year(), previous.month(), day);
    if (assigned[static_cast<size_t>(i)]) continue;
    c.mark = false;
    c.status = OtherMonth;
    assigned[static_cast<size_t>(i)] = true;
  }

  const QDate next = d1.addMonths(1);
  // At least 42 - (31 + 7) = 4 cells remain, so the index never leaves the grid. For February 2024
  // it is 42 - 33 = 9, which puts 1 to 9 March in cells 33 to 41.
  const int trailing = kCells - (n + k);
  if (sameMonth(first, next))
    for (const QDate& s : selected)
      if (s.day() <= trailing) place(n + k + s.day() - 1, s, assigned);
  for (int i = 0; i < trailing; ++i) {
    const size_t index = static_cast<size_t>(n + k + i);
    Cell& c = m_cells[index];
    c.date = QDate(next.year(), next.month(), i + 1);
    if (assigned[index]) continue;
    c.mark = false;
    c.status = OtherMonth;
    assigned[index] = true;
  }
  m_current = d1;
}

// After a redraw the current date is the first of a month, so adding months or years never has to
// shorten the day. From December 2036 both forward steps give an invalid date.
QDate QVCalendarPage::stepped(Step step) const {
  const int year = m_current.year();
  const int month = m_current.month();
  switch (step) {
    case Step::PreviousMonth:
      return year == kFirstYear && month == 1 ? QDate() : m_current.addMonths(-1);
    case Step::NextMonth:
      return year == kLastYear && month == 12 ? QDate() : m_current.addMonths(1);
    case Step::PreviousYear:
      return year == kFirstYear ? QDate() : m_current.addYears(-1);
    case Step::NextYear:
      return year == kLastYear ? QDate() : m_current.addYears(1);
  }
  return QDate();
}

bool QVCalendarPage::dragOver(int anchor, int hovered) {
  if (anchor < 0 || anchor >= kCells || hovered < 0 || hovered >= kCells || hovered == m_lastHovered) return false;
  // Stored before the month test, so further moves inside a refused cell end at the first check as
  // well.
  m_lastHovered = hovered;
  const QDate& from = cell(anchor).date;
  const QDate& to = cell(hovered).date;
  // Undrawn cells hold invalid dates, whose year and month would compare equal; hence the separate
  // validity test.
  if (!from.isValid() || !sameMonth(from, to)) return false;
  QList<QDate> run;
  // Runs in grid order whatever the drag direction: anchor 20 and hovered 15 give cells 15 to 20,
  // earliest date first.
  for (int i = std::min(anchor, hovered); i <= std::max(anchor, hovered); ++i) run.append(cell(i).date);
  select(run);
  return true;
}

// Destroys the old records, so pointers from selectionRecords() dangle afterwards. Refusing an
// empty list keeps firstSelected() valid, as the constructor always selects one date.
void QVCalendarPage::select(const QList<QDate>& dates) {
  if (dates.isEmpty()) return;
  m_selected.clear();
  for (const QDate& date : dates) m_selected.push_back(std::make_unique<QDate>(date));
}

QList<QDate> QVCalendarPage::selection() const {
  QList<QDate> dates;
  for (const auto& date : m_selected) dates.append(*date);
  return dates;
}

QList<QDate*> QVCalendarPage::selectionRecords() const {
  QList<QDate*> records;
  for (const auto& date : m_selected) records.append(date.get());
  return records;
}

int QVCalendarPage::indexOf(const QDate& date) const {
  // An invalid date would otherwise match the cells that have not been drawn yet.
  if (!date.isValid()) return -1;
  for (int i = 0; i < kCells; ++i)
    if (m_cells[static_cast<size_t>(i)].date == date) return i;
  return -1;
}

bool QVCalendarPage::setRecordFlag(const QDate& date, bool on) {
  const int i = indexOf(date);
  if (i < 0) return false;
  m_cells[static_cast<size_t>(i)].mark = on;
  return true;
}

void QVCalendarPage::clearAllRecordFlags() {
  for (Cell& c : m_cells) c.mark = false;
}

// Asks only about the first selected date, and is false when the grid does not show it.
bool QVCalendarPage::curDateHasRecord() const {
  const QDate first = firstSelected();
  return std::any_of(m_cells.begin(), m_cells.end(), [&](const Cell& c) { return c.date == first && c.mark; });
}

bool QVCalendarPage::curMonthHasRecord() const {
  return std::any_of(m_cells.begin(), m_cells.end(), [](const Cell& c) { return c.mark; });
}
