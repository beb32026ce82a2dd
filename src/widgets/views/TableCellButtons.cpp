/*
 * Places, draws and hit-tests buttons that exist only as paint in a cell. A mouse event must pass
 * through track() before hit(), because hit() tests the stored position and relies on the look
 * having been cleared. paint() then draws from that same position and state.
 */
#include "widgets/views/TableCellButtons.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

QRect TableCellButtons::rect(const QRect& cell, QSize button, int spacing, int count, int i) {
  // C++ division truncates toward zero.
  const int groupWidth = count * button.width() + (count - 1) * spacing;
  // With a cell 100 wide and two buttons 20 wide, 10 apart, the group is 50 wide, so the buttons
  // start 25 and 55 pixels in.
  const int left = cell.left() + (cell.width() - groupWidth) / 2 + i * (button.width() + spacing);
  const int top = cell.top() + (cell.height() - button.height()) / 2;
  return QRect(QPoint(left, top), button);
}

void TableCellButtons::paint(QPainter* painter, const QRect& rect, bool active, QWidget* styleWidget) const {
  QStyleOptionButton button;
  button.rect = rect;
  if (active) {
    button.state = QStyle::State_Enabled;
    // One state serves the whole group; the stored position decides which button shows it.
    if (rect.contains(m_mousePos)) {
      if (m_state == Pressed) button.state |= QStyle::State_Sunken;
      if (m_state == Hover) button.state |= QStyle::State_MouseOver;
    }
  } else {
    button.state = QStyle::State_Off;
  }
  // The button's own style: a skinned button's style sheet lives there.
  styleWidget->style()->drawControl(QStyle::CE_PushButton, &button, painter, styleWidget);
}

void TableCellButtons::track(const QMouseEvent* mouse) {
  m_mousePos = mouse->localPos().toPoint();
  m_state = None;
}

bool TableCellButtons::hit(const QMouseEvent* mouse, const QRect& rect) {
  const bool inside = rect.contains(m_mousePos);
  switch (mouse->type()) {
    case QEvent::MouseButtonPress:
      if (inside && mouse->button() == Qt::LeftButton) m_state = Pressed;
      return false;
    // track() has already dropped the pressed look, so only the click is left to report.
    case QEvent::MouseButtonRelease:
      return inside && mouse->button() == Qt::LeftButton;
    case QEvent::MouseMove:
      if (inside) m_state = Hover;
      return false;
    default:
      return false;
  }
}
