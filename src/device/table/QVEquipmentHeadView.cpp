// Placeholder until the header lands.
#include "device/table/QVEquipmentHeadView.h"

QVEquipmentHeadView::QVEquipmentHeadView(int section, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), m_section(section) {}
QVEquipmentHeadView::~QVEquipmentHeadView() = default;
QRect QVEquipmentHeadView::checkBoxRect(int) const { return {}; }
void QVEquipmentHeadView::onCheckStateChangeToTable(int state) { m_checkState = state; }
void QVEquipmentHeadView::mousePressEvent(QMouseEvent* event) { QHeaderView::mousePressEvent(event); }
void QVEquipmentHeadView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  QHeaderView::paintSection(painter, rect, logicalIndex);
}
