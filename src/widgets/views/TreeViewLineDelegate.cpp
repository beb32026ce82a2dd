/*
 * Paints the item as usual, then draws the drop line on top of it when the model supplies one.
 */
#include "widgets/views/TreeViewLineDelegate.h"

#include <QPainter>

void TreeViewLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QStyleOptionViewItem plain(option);
  // The option is const, hence the copy.
  plain.state &= ~QStyle::State_HasFocus;
  QStyledItemDelegate::paint(painter, plain, index);
  if (!index.isValid()) return;
  const QVariant line = index.data(kDropLineRole);
  // An invalid variant means no line, which differs from false.
  if (!line.isValid()) return;
  const QPen previous = painter->pen();
  painter->setPen(QPen(Qt::black, 2));
  const QRect cell = option.rect;
  if (line.toBool())
    painter->drawLine(cell.topLeft(), cell.topRight());
  else
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
  // Later cells use the same painter, so its pen must be put back.
  painter->setPen(previous);
}
