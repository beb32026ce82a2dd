// The widths a view's cells need to show their text whole, by the view's own
// font and delegate: a table column that fits its content (never narrower
// than the width its page gives it), and a tree whose names keep to the
// panel, shortened in the middle where they do not fit and whole in their
// tool tip (QVFullTextTips). Main thread only.
#pragma once

class QAbstractItemView;
class QModelIndex;
class QTableView;
class QTreeView;

namespace qvItemWidths {

// The width the cell needs to show its content whole (text, icon, check box
// and the style's margins), as the view's delegate measures it.
int cellWidth(const QAbstractItemView& view, const QModelIndex& index);
// Whether the view shows the cell narrower than its content.
bool isCut(const QAbstractItemView& view, const QModelIndex& index);
// The widest of the column's header and its rows firstRow to lastRow (-1:
// the last row).
int contentWidth(const QTableView& view, int column, int firstRow = 0, int lastRow = -1);
// The column's width becomes its content's, never less than minimum.
void fitColumn(QTableView& view, int column, int minimum);
// Rows firstRow to lastRow came: the column grows when one of them needs
// more than its width, and never shrinks (what the operator widened stays).
void widenColumn(QTableView& view, int column, int firstRow, int lastRow);
// The tree's one column keeps to the panel's width without a horizontal
// scroll bar; a name wider than its row is shortened in the middle and shown
// whole in its tool tip.
void keepNamesInPanel(QTreeView& tree);

}  // namespace qvItemWidths
