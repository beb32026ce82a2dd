/*
 * Shows one day cell and turns mouse input on it into drag signals. The setters store the date,
 * status and mark, and paintEvent draws the mark over the finished button. The mouse handlers
 * report positions in the owner's coordinates and also call the base class, so ordinary clicking
 * keeps working.
 */
#include "widgets/calendar/QvCalendarButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "settings/QVAppSettings.h"
#include "widgets/QVStyleSheet.h"

QvCalendarButton::QvCalendarButton(int index, QWidget* owner) : QPushButton(owner), m_owner(owner), m_index(index) {
  setIconSize(QSize(16, 16));
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
}

void QvCalendarButton::setDate(int year, int month, int day) {
  m_date = QDate(year, month, day);
  setText(QString::number(day));
}

void QvCalendarButton::select(ButtonStatus status) {
  if (status == m_status) return;
  setStyleSheet(QVStyleSheet::calendarButtonStyle(status));
  m_status = status;
}

void QvCalendarButton::setRecordMark(bool on) {
  m_recordMark = on;
  update();
}

QColor QvCalendarButton::recordMarkColour() {
  const QVAppSettings* settings = QVAppSettings::instance();
  // Without a settings object the default colour below applies.
  if (settings && settings->edition(QVEditionFlag::greenRecordMarkEdition)) return QColor(102, 255, 0);
  return QColor(255, 85, 0);
}

void QvCalendarButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  if (!m_recordMark) return;
  const int w = width();
  const int h = height();
  QPainterPath triangle;
  // Both legs are a third of the side: a 60 x 45 cell gives the corners (60, 45), (40, 45) and
  // (60, 30).
  triangle.moveTo(w, h);
  triangle.lineTo(w - w / 3, h);
  triangle.lineTo(w, h - h / 3);
  triangle.lineTo(w, h);
  QPainter painter(this);
  const QColor colour = recordMarkColour();
  painter.setPen(colour);
  painter.setBrush(colour);
  painter.drawPath(triangle);
}

void QvCalendarButton::mousePressEvent(QMouseEvent* event) {
  // mapTo needs m_owner to be an ancestor of the cell, so the cell must stay below it.
  if (event->button() == Qt::LeftButton) emit dragPressed(this, mapTo(m_owner, event->pos()));
  QPushButton::mousePressEvent(event);
}

void QvCalendarButton::mouseMoveEvent(QMouseEvent* event) {
  QPushButton::mouseMoveEvent(event);
  // While a button is held Qt keeps sending the moves to the pressed cell, even outside it.
  if (event->buttons() != Qt::NoButton && !rect().contains(event->pos()))
    emit dragMovedOutside(mapTo(m_owner, event->pos()), event->buttons());
}

void QvCalendarButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit dragReleased();
  QPushButton::mouseReleaseEvent(event);
}
