// One day cell of the month calendar: a push button showing the day number,
// styled by its status, with a triangle in its lower right corner when the
// day has recordings. Its presses, moves outside it and releases are passed
// up to the calendar (its owner and parent) for the drag selection.
#pragma once

#include <QDate>
#include <QPushButton>

#include "widgets/calendar/QVCalendarPage.h"

class QvCalendarButton : public QPushButton {
  Q_OBJECT

 public:
  using ButtonStatus = QVCalendarPage::ButtonStatus;

  QvCalendarButton(int index, QWidget* owner);

  void setDate(int year, int month, int day);
  // Applies the style of `status` when it differs from the current one.
  void select(ButtonStatus status);
  // Sets the record mark and repaints the cell.
  void setRecordMark(bool on);

  int index() const { return m_index; }
  QDate date() const { return m_date; }
  int status() const { return m_status; }
  bool recordMark() const { return m_recordMark; }
  // The colour of the record mark under the current edition.
  static QColor recordMarkColour();

 signals:
  // A left press on the cell, at `point` in the owner's coordinates.
  void dragPressed(QvCalendarButton* cell, QPoint point);
  // A move with buttons held that left the cell, in the owner's coordinates.
  void dragMovedOutside(QPoint point, Qt::MouseButtons buttons);
  void dragReleased();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QWidget* m_owner;
  int m_index;
  QDate m_date;
  int m_status = -1;  // so that the first select() always applies a style
  bool m_recordMark = false;
};
