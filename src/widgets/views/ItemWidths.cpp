/*
 * Measures how wide cells want to be by asking the view's own delegate, then compares or sets
 * column widths from that. cellWidth() is the base: isCut() holds it against the visible
 * rectangle, and contentWidth() takes the maximum over a range of rows, which fitColumn() and
 * widenColumn() apply to a table. Trees go another way: their names are cut to the panel, not
 * given more room.
 */
#include "widgets/views/ItemWidths.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

#include "widgets/views/QVFullTextTips.h"

namespace qvItemWidths {

namespace {

// The option the view hands its delegate (as its protected viewOptions()
// makes it): the view's font, icon size, alignment and elide mode.
QStyleOptionViewItem itemOption(const QAbstractItemView& view) {
  QStyleOptionViewItem option;
  option.initFrom(&view);
  // initFrom() marks the option as hovered when the pointer is over the view; a size must not
  // depend on that.
  option.state &= ~QStyle::State_MouseOver;
  option.font = view.font();
  option.fontMetrics = QFontMetrics(option.font);
  const int small = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
  // An unset icon size is invalid, and the style's small icon size stands in for it.
  option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(small, small);
  option.decorationPosition = QStyleOptionViewItem::Left;
  option.decorationAlignment = Qt::AlignCenter;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.textElideMode = view.textElideMode();
  option.widget = &view;
  return option;
}

}  // namespace

int cellWidth(const QAbstractItemView& view, const QModelIndex& index) {
  const QAbstractItemDelegate* delegate = view.itemDelegate(index);
  if (!delegate || !index.isValid()) return 0;
  QStyleOptionViewItem option = itemOption(view);
  option.rect = view.visualRect(index);
  return delegate->sizeHint(option, index).width();
}

bool isCut(const QAbstractItemView& view, const QModelIndex& index) {
  const QRect shown = view.visualRect(index);
  // Hidden items have an empty rectangle and so never count as cut.
  return index.isValid() && !shown.isEmpty() && cellWidth(view, index) > shown.width();
}

int contentWidth(const QTableView& view, int column, int firstRow, int lastRow) {
  const QAbstractItemModel* model = view.model();
  if (!model || column < 0 || column >= model->columnCount()) return 0;
  int width = view.horizontalHeader()->isHidden() ? 0 : view.horizontalHeader()->sectionSizeHint(column);
  // A shown grid takes a pixel of the column from its cells.
  const int grid = view.showGrid() ? 1 : 0;
  // A negative lastRow means up to the end. For 100 rows, a range of -3 to 500 is clipped to 0 to
  // 99; an empty model gives last = -1 and leaves just the header's width.
  const int last = lastRow < 0 ? model->rowCount() - 1 : std::min(lastRow, model->rowCount() - 1);
  for (int row = std::max(firstRow, 0); row <= last; ++row)
    width = std::max(width, cellWidth(view, model->index(row, column)) + grid);
  return width;
}

void fitColumn(QTableView& view, int column, int minimum) {
  view.setColumnWidth(column, std::max(minimum, contentWidth(view, column)));
}

void widenColumn(QTableView& view, int column, int firstRow, int lastRow) {
  const int needed = contentWidth(view, column, firstRow, lastRow);
  // Only widens, so a column already wider than its contents keeps its width.
  if (needed > view.columnWidth(column)) view.setColumnWidth(column, needed);
}

void keepNamesInPanel(QTreeView& tree) {
  tree.header()->setStretchLastSection(true);
  // Sections share the panel's width and cannot grow past it, so the scroll bar is not needed and
  // long names are elided in the middle, keeping both ends readable.
  tree.header()->setSectionResizeMode(QHeaderView::Stretch);
  tree.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree.setTextElideMode(Qt::ElideMiddle);
  QVFullTextTips::install(&tree);
}

}  // namespace qvItemWidths
