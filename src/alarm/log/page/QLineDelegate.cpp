/*
 * Paints each cell in the standard way and then a line along its bottom edge, with a pen built
 * once from the view's style and grid settings.
 */
#include "alarm/log/page/QLineDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTableView>

QLineDelegate::QLineDelegate(QTableView* view) : QStyledItemDelegate(nullptr) {
  QStyleOptionViewItem option;
  QStyle* style = view ? view->style() : QApplication::style();
  const QColor colour(static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &option, view)));
  // Width 0 makes a cosmetic pen, one pixel wide at any scale.
  m_pen = QPen(QBrush(colour, Qt::SolidPattern), 0, view ? view->gridStyle() : Qt::SolidLine, Qt::SquareCap,
               Qt::BevelJoin);
}

void QLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem copy(option);
  copy.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, copy, index);
  // The painter is shared with later drawing, so its pen is put back.
  const QPen kept = painter->pen();
  painter->setPen(m_pen);
  painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
  painter->setPen(kept);
}
