/*
 * Draws one kind's cells and the scale into an off-screen pixmap, and lets the mouse edit the
 * plan. The pixmap is redrawn when the plan, the kind or the size changes; paintEvent just copies
 * it and lays the drag rectangle on top, so mouse moves stay cheap. Press, move and release share
 * m_dragging and the two points, and the plan itself changes at release.
 */
#include "localrecord/grid/qvScheduleBoard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace {
int truncated(double value) { return int(std::trunc(value)); }
}  // namespace

qvScheduleBoard::qvScheduleBoard(QWidget* parent) : QFrame(parent) {
  // Registered so that the signal's plan can also travel through a queued connection.
  qRegisterMetaType<QVRecordPlan>("QVRecordPlan");
  setObjectName(QStringLiteral("qvScheduleBoard"));
}

// The pointer is kept, not the flag's value, so the flag must stay alive while drags can finish.
void qvScheduleBoard::setData(const QVRecordPlan& plan, bool* changed) {
  m_data = plan;
  m_changed = changed;
  UpdateScheduleView();
}

void qvScheduleBoard::SetRecType(LocalScheduleType kind) {
  m_recType = kind;
  UpdateScheduleView();
}

void qvScheduleBoard::UpdateScheduleView() {
  // Before the first resize there is nothing to paint on; the plan and kind are kept, and
  // resizeEvent draws them.
  if (m_pixmap.isNull()) return;
  m_pixmap.fill(QColor(0, 0, 0, 0));
  QPainter painter(&m_pixmap);
  painter.setPen(Qt::NoPen);
  painter.setBrush(m_recType == LocalScheduleNormal ? m_normalColor : m_alarmColor);
  // Adding 0.5 before truncating rounds to the nearest pixel: 10.4 gives 10, 10.6 gives 11.
  const int width = truncated(m_geometry.cellWidth + 0.5);
  const int height = truncated(m_geometry.cellHeight + 0.5);
  for (int day = 0; day < kPlanDays; ++day) {
    for (int slot = 0; slot < kSlotsPerDay; ++slot) {
      if (!QVRecordSlots::isMarked(m_data, day * kSlotsPerDay + slot, m_recType)) continue;
      // Each position is multiplied out afresh, so rounding errors do not add up along a row.
      painter.drawRect(truncated(slot * double(m_geometry.cellWidth)), truncated(day * double(m_geometry.rowPitch)),
                       width, height);
    }
  }
  painter.setPen(m_minorScaleColor);
  for (int i = 0; i <= kSlotsPerDay; ++i) {
    // Every fourth line is left to the next loop, since two translucent pens on one line would
    // blend.
    if (i % 4 == 0) continue;
    const int x = truncated(i * double(m_geometry.cellWidth));
    painter.drawLine(x, 0, x, m_height);
  }
  painter.setPen(m_majorScaleColor);
  for (int i = 0; i <= kSlotsPerDay / 4; ++i) {
    const int x = truncated(i * 4 * double(m_geometry.cellWidth));
    painter.drawLine(x, 0, x, m_height);
  }
  for (int k = 0; k <= kPlanDays; ++k) {
    const int y = truncated(k * double(m_geometry.rowPitch));
    painter.drawLine(0, y, m_width, y);
  }
  painter.end();
  update();
}

void qvScheduleBoard::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  m_width = width();
  m_height = height();
  // Geometry and pixmap must both match the new size before the redraw uses them.
  m_geometry = QVCellGeometry::ofBoard(size());
  m_pixmap = QPixmap(size());
  UpdateScheduleView();
}

void qvScheduleBoard::paintEvent(QPaintEvent* event) {
  if (m_pixmap.isNull()) return;
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_pixmap);
  if (!m_dragging) return;
  QPen pen(QColor(0, 85, 225), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
  painter.setPen(pen);
  painter.setBrush(QColor(0, 85, 255, 85));
  // Minimum and absolute difference give a proper rectangle whichever way the drag runs.
  painter.drawRect(std::min(m_pressPos.x(), m_curPos.x()), std::min(m_pressPos.y(), m_curPos.y()),
                   std::abs(m_pressPos.x() - m_curPos.x()), std::abs(m_pressPos.y() - m_curPos.y()));
}

void qvScheduleBoard::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  m_dragging = true;
  m_pressPos = m_curPos = event->localPos().toPoint();
  event->accept();
}

void qvScheduleBoard::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) {
    event->ignore();
    return;
  }
  m_curPos = event->localPos().toPoint();
  update();
  event->accept();
}

void qvScheduleBoard::mouseReleaseEvent(QMouseEvent* event) {
  // Only the left button's drag edits; another button's release ends
  // nothing.
  if (!m_dragging || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  m_curPos = event->localPos().toPoint();
  // Cleared before the redraw, so the next paint shows the flipped cells without the drag
  // rectangle.
  m_dragging = false;
  QVScheduleCells::flip(m_data, QVScheduleCells::blockOf(m_pressPos, m_curPos, m_geometry), m_recType);
  UpdateScheduleView();
  emit ChangeSchedule(m_data);
  if (m_changed) *m_changed = true;
  m_pressPos = m_curPos = QPoint();
  event->accept();
}
