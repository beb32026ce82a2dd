#include "widgets/video/Widget_Record_color.h"

#include <QPainter>

// The legend's form limits the 400 x 250 of the form to at most 30 x 16.
Widget_Record_color::Widget_Record_color(QWidget* parent) : QFrame(parent) { resize(400, 250); }

void Widget_Record_color::setBackground(QColor color) { m_color = color; }

void Widget_Record_color::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setBrush(m_color);
  painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
}
