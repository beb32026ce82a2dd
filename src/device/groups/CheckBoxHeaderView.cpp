/*
 * Turns presses in one header section into check state changes. mousePressEvent finds the section,
 * asks boxRect whether the press hit the box, and flips m_checkState. setCheckState changes the
 * same field from code but emits checkState only, so checkStateChange stays the mark of a mouse
 * press.
 */
#include "device/groups/CheckBoxHeaderView.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kBoxLeft = 3;
constexpr int kBoxTop = 9;
constexpr int kBoxSide = 13;
}  // namespace

CheckBoxHeaderView::CheckBoxHeaderView(int checkSection, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), m_checkSection(checkSection) {
  setSortIndicatorShown(true);
  setSectionsClickable(true);
}

// Sums the sizes of the sections before the check section, then subtracts the scroll offset to
// match mouse positions. With seven sections of 100 before it and an offset of 50, x is 3 + 700 -
// 50 = 653.
QRect CheckBoxHeaderView::boxRect() const {
  int x = kBoxLeft;
  for (int i = 0; i < m_checkSection; ++i) x += sectionSize(i);
  return QRect(x - offset(), kBoxTop, kBoxSide, kBoxSide);
}

void CheckBoxHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  QHeaderView::paintSection(painter, rect, logicalIndex);
  painter->restore();
}

void CheckBoxHeaderView::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->localPos().toPoint();
  if (logicalIndexAt(pos) != m_checkSection) {
    QHeaderView::mousePressEvent(event);
    return;
  }
  if (boxRect().contains(pos)) {
    m_checkState = m_checkState == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    updateSection(m_checkSection);
  } else {
    QHeaderView::mousePressEvent(event);
  }
  emit checkStateChange(m_checkState);
  emit checkState(m_checkState);
}

void CheckBoxHeaderView::setCheckState(Qt::CheckState state) {
  if (state == m_checkState) return;
  m_checkState = state;
  updateSection(m_checkSection);
  emit checkState(state);
}
