// What the month calendar shows, apart from the painting: one month as 42
// day cells (six rows of seven, Sunday first) with the spare cells filled by
// the neighbouring months, each cell's date, look (status) and record mark;
// the selected dates; the paging limits; and the drag selection across cells.
#pragma once

#include <QDate>
#include <QList>
#include <array>
#include <memory>
#include <vector>

class QVCalendarPage {
 public:
  static constexpr int kCells = 42;
  static constexpr int kColumns = 7;
  // The years the navigation buttons keep to.
  static constexpr int kFirstYear = 2000;
  static constexpr int kLastYear = 2036;

  // The look of a cell (the style-sheet service's calendar states).
  enum ButtonStatus { Weekday = 0, Weekend = 1, Selected = 2, OtherMonth = 3 };
  enum class Step { PreviousMonth, NextMonth, PreviousYear, NextYear };

  struct Cell {
    QDate date;       // invalid until the first redraw
    int status = -1;  // a ButtonStatus once drawn
    bool mark = false;
  };

  // Selects `start` alone; nothing is drawn until the first redraw.
  explicit QVCalendarPage(const QDate& start);

  // Redraws the grid for `date`'s month: selected dates of the shown month
  // or of its spare cells get the Selected status and keep their marks, every
  // other cell loses its mark. The current date becomes the first of the month.
  void redraw(const QDate& date);

  // The date one step away from the current date, or an invalid date when
  // the step would leave January 2000 or December 2036 (exact comparisons:
  // a page already outside them can move further out).
  QDate stepped(Step step) const;

  // A drag over `hovered` that started on `anchor` (grid indexes). False
  // (nothing changes but the last hovered cell) when `hovered` is the cell
  // the previous drag step ended on, or lies in another month than the
  // anchor; else the selection becomes the run of cells between the two.
  bool dragOver(int anchor, int hovered);

  // The selection becomes `dates`, in that order (never empty: an empty
  // list leaves it as it is).
  void select(const QList<QDate>& dates);
  QList<QDate> selection() const;
  // The selection as records owned by the page, valid until it changes.
  QList<QDate*> selectionRecords() const;
  QDate firstSelected() const { return *m_selected.front(); }

  // The mark of the first cell, in grid order, that shows `date`; false
  // when no cell shows it.
  bool setRecordFlag(const QDate& date, bool on);
  void clearAllRecordFlags();
  bool curDateHasRecord() const;
  bool curMonthHasRecord() const;

  const Cell& cell(int index) const { return m_cells[static_cast<size_t>(index)]; }
  // The first cell, in grid order, that shows `date`; -1 when none does.
  int indexOf(const QDate& date) const;
  QDate currentDate() const { return m_current; }
  // Day of the week of the first of the shown month, 1 Monday to 7 Sunday.
  int firstDayOffset() const { return m_firstDayOffset; }

 private:
  // Puts a selected date into a cell.
  void place(int index, const QDate& date, std::array<bool, kCells>& assigned);

  std::array<Cell, kCells> m_cells{};
  std::vector<std::unique_ptr<QDate>> m_selected;
  QDate m_current;
  int m_firstDayOffset = 0;
  int m_lastHovered = -1;
};
