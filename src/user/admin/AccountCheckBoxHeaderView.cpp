/*
 * Draws a check box into one column of a table header and turns clicks on it into signals.
 * m_checkState drives both painting and clicking, while setCheckState takes in a state worked out
 * elsewhere, such as a partial one.
 */
#include "user/admin/AccountCheckBoxHeaderView.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

AccountCheckBoxHeaderView::AccountCheckBoxHeaderView(int checkColumn, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), m_checkColumn(checkColumn), m_pCheckBox(new QCheckBox(this)) {
  // The child box is never shown; it only lends its name and style to drawControl in paintSection.
  m_pCheckBox->setObjectName(QStringLiteral("HeadercheckBox"));
  m_pCheckBox->hide();
  setSortIndicatorShown(true);
  setSectionsClickable(true);
}

// Gives the box in unscrolled coordinates, so callers shift it by -offset(). With columns 0 and 1
// of widths 40 and 100 before check column 2, x is 3 + 40 + 100 = 143.
QRect AccountCheckBoxHeaderView::boxRect() const {
  int x = 3;
  for (int i = 0; i < m_checkColumn; ++i) x += sectionSize(i);
  return QRect(x, 9, 13, 13);
}

void AccountCheckBoxHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  if (logicalIndex != m_checkColumn) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
  } else {
    QStyleOptionButton option;
    option.rect = boxRect().translated(-offset(), 0);
    option.state = QStyle::State_Enabled;
    option.state |= m_checkState == Qt::Checked          ? QStyle::State_On
                    : m_checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                           : QStyle::State_Off;
    style()->drawControl(QStyle::CE_CheckBox, &option, painter, m_pCheckBox);
  }
  painter->restore();
}

void AccountCheckBoxHeaderView::mousePressEvent(QMouseEvent* event) {
  if (logicalIndex(visualIndexAt(event->pos().x())) != m_checkColumn) {
    QHeaderView::mousePressEvent(event);
    return;
  }
  if (boxRect().translated(-offset(), 0).contains(event->pos())) {
    // A partly checked box goes to Checked first; the next click clears it.
    m_checkState = m_checkState == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    updateSection(m_checkColumn);
  } else {
    QHeaderView::mousePressEvent(event);
  }
  emit checkStateChange(Qt::CheckState(m_checkState));
  emit checkState(Qt::CheckState(m_checkState));
}

void AccountCheckBoxHeaderView::setCheckState(Qt::CheckState state) {
  // Returning on an equal state stops signals from running in circles when header and model are
  // connected both ways.
  if (state == m_checkState) return;
  m_checkState = state;
  updateSection(m_checkColumn);
  emit checkState(state);
}
