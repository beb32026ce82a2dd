/*
 * Draws a check box into one header section and turns presses on it into a check state for the
 * rows. checkBoxRect gives the box's place to both paintSection and mousePressEvent, so what is
 * drawn and what can be hit agree. m_checkState is the shared value: a press on the box changes it
 * and emits it, while onCheckStateChangeToTable takes it from outside without emitting, so a state
 * reported back starts no new round.
 */
#include "device/table/QVEquipmentHeadView.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "device/table/EquipmentButtonGeometry.h"

QVEquipmentHeadView::QVEquipmentHeadView(int section, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), m_section(section), m_checkBox(new QCheckBox(this)) {
  m_checkBox->setObjectName(QStringLiteral("HeadercheckBox"));
  m_checkBox->hide();
  setSortIndicatorShown(true);
  setSectionsClickable(true);
}

QVEquipmentHeadView::~QVEquipmentHeadView() = default;

QRect QVEquipmentHeadView::checkBoxRect(int visualIndex) const {
  QList<int> sizesBefore;
  // Sizes are asked by logical index, so moved sections add up in the order they are shown.
  for (int v = 0; v < visualIndex; ++v) sizesBefore.append(sectionSize(logicalIndex(v)));
  // Scrolled sections carry their box with them.
  return equipmentHeaderCheckBoxRect(sizesBefore).translated(-offset(), 0);
}

void QVEquipmentHeadView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  if (logicalIndex == m_section) {
    QStyleOptionButton box;
    box.rect = checkBoxRect(visualIndex(m_section));
    box.state = QStyle::State_Enabled;
    box.state |= m_checkState == Qt::Checked          ? QStyle::State_On
                 : m_checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                        : QStyle::State_Off;
    m_checkBox->style()->drawControl(QStyle::CE_CheckBox, &box, painter, m_checkBox);
  } else {
    QHeaderView::paintSection(painter, rect, logicalIndex);
  }
  painter->restore();
}

void QVEquipmentHeadView::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->localPos().toPoint();
  const int visual = visualIndexAt(pos.x());
  if (visual < 0 || logicalIndex(visual) != m_section) {
    QHeaderView::mousePressEvent(event);
    return;
  }
  if (checkBoxRect(visual).contains(pos)) {
    // A partly checked box becomes checked, just as an unchecked one does. The base class does not
    // see this press, so it starts no section click and the sorting stays as it is.
    m_checkState = m_checkState == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    updateSection(m_section);
  } else {
    QHeaderView::mousePressEvent(event);
  }
  // Outside the box the rows get the header's state again.
  emit checkStateChange(m_checkState);
}

void QVEquipmentHeadView::onCheckStateChangeToTable(int state) {
  m_checkState = state;
  updateSection(m_section);
}
