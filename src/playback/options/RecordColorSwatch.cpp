/*
 * Stores a colour and fills the frame with it when repainted.
 */
#include "playback/options/RecordColorSwatch.h"

#include <QPainter>

RecordColorSwatch::RecordColorSwatch(QWidget* parent) : QFrame(parent) {}

void RecordColorSwatch::setBackground(const QColor& colour) {
  m_colour = colour;
  update();
}

void RecordColorSwatch::paintEvent(QPaintEvent* event) {
  // The block ends the painter before QFrame opens its own on this widget.
  if (m_colour.isValid()) {
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
  }
  QFrame::paintEvent(event);
}
