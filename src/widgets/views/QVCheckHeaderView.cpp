#include "widgets/views/QVCheckHeaderView.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {
constexpr int kBoxLeft = 3;
constexpr int kBoxTop = 9;
constexpr int kBoxSide = 13;
}  // namespace

QVCheckHeaderView::QVCheckHeaderView(int checkSection, bool drawBox, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), m_checkSection(checkSection) {
  if (drawBox) {
    m_pCheckBox = new QCheckBox(this);
    m_pCheckBox->setObjectName(QStringLiteral("HeadercheckBox"));
    m_pCheckBox->hide();
  }
  setSortIndicatorShown(true);
  setSectionsClickable(true);
}

QRect QVCheckHeaderView::boxRect() const {
  int x = kBoxLeft;
  for (int i = 0; i < m_checkSection; ++i) x += sectionSize(i);
  return QRect(x - offset(), kBoxTop, kBoxSide, kBoxSide);
}

void QVCheckHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  if (logicalIndex != m_checkSection || m_pCheckBox == nullptr) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
  } else {
    QStyleOptionButton option;
    option.rect = boxRect();
    option.state = QStyle::State_Enabled;
    option.state |= m_checkState == Qt::Checked          ? QStyle::State_On
                    : m_checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                           : QStyle::State_Off;
    style()->drawControl(QStyle::CE_CheckBox, &option, painter, m_pCheckBox);
  }
  painter->restore();
}

void QVCheckHeaderView::mousePressEvent(QMouseEvent* event) {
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

void QVCheckHeaderView::setCheckState(Qt::CheckState state) {
  if (state == m_checkState) return;
  m_checkState = state;
  updateSection(m_checkSection);
  emit checkState(state);
}
