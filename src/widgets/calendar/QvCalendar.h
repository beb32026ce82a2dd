// The month calendar of the playback pages and of the date-time editor's
// popup: one month as 42 day cells, Sunday first, the spare cells filled with
// the neighbouring months; a title bar that pages by month and by year within
// 2000 to 2036; a selection of one date by click or, unless turned off, of a
// run of dates of one month by dragging; and record marks on the days the
// pages found recordings for. Every redraw emits dateChanged().
#pragma once

#include <QDate>
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QVector>
#include <memory>

#include "widgets/calendar/QVCalendarPage.h"

class QvCalendarButton;
class Ui_QvCalendar;

class QvCalendar : public QFrame {
  Q_OBJECT

 public:
  // Starts on today, drag selection allowed.
  explicit QvCalendar(QWidget* parent = nullptr);
  // Starts on `date`; `noDrag` turns drag selection off; the second flag has
  // no effect.
  QvCalendar(const QDate& date, bool noDrag, bool, QWidget* parent = nullptr);
  ~QvCalendar() override;

  // The selected dates in selection order; the records belong to the
  // calendar and stay valid until the selection changes.
  QList<QDate*> getSelectDates() const;
  QDate* getSelectDate() const;
  // The selection becomes `date` alone and its month is shown.
  void setSelectDate(const QDate& date);
  // The first day of the shown month.
  QDate GetCurrentDate() const;

  // The record mark of the first cell that shows `date`; nothing happens
  // when no cell shows it.
  void setRecordFlag(QDate date);
  void clearRecordFlag(QDate date);
  void clearAllRecordFlag();
  bool curDateHasRecord() const;
  bool curMonthHasRecord() const;

  // Redraws the grid for `date`'s month.
  void calenderShow(const QDate& date);

  QvCalendarButton* cell(int index) const { return m_cells.value(index); }

 public slots:
  void backTOLastMonth();
  void forwordToMonth();
  void backTolastyear();
  void forwordToyear();
  void currentDateChanged();

 signals:
  void dateChanged();

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void build(const QDate& start);
  void page(QVCalendarPage::Step step);
  void showCells();
  // A drag step over the calendar at `point` (calendar coordinates).
  void dragTo(QPoint point, Qt::MouseButtons buttons);

  std::unique_ptr<Ui_QvCalendar> m_ui;
  QStringList m_monthNames;
  QVCalendarPage m_page;
  QVector<QvCalendarButton*> m_cells;
  QPoint m_pressPoint;  // (0, 0): no left press on a cell in progress
  QvCalendarButton* m_anchor = nullptr;
  bool m_noDrag = false;
};
