// Where a dragged group or channel would land in a group tree, shown as a
// line along the top or bottom edge of one row. Children are kept sorted
// (qvItemData::searchInsertPos), so the line marks the place the item will
// take among its new siblings, not the place under the pointer.
#pragma once

class QDragMoveEvent;
class qvItemData;
class qvTreeModel;

struct TreeDropLine {
  qvItemData* row = nullptr;  // null: the drop is refused
  bool top = false;           // along the row's top edge, else its bottom edge
  bool accepted() const { return row != nullptr; }
};

// A group moved in the group page's tree onto target: refused on the group
// itself, on its own parent and on anything below it.
TreeDropLine groupDropLine(const qvItemData* source, qvItemData* target);
// A channel from the channel table dropped on a group of the page's tree:
// refused on its own group, on itself and on anything but a group; the line
// runs along the target's bottom edge.
TreeDropLine tableChannelDropLine(const qvItemData* channel, qvItemData* target);
// A group or channel moved inside the add-channels dialog's tree.
TreeDropLine addTreeDropLine(const qvItemData* source, qvItemData* target);
// Shows the line as the tree model's drop line (none when refused) and
// accepts the move as a move, or refuses it; true when accepted.
bool applyDropLine(qvTreeModel* tree, const TreeDropLine& line, QDragMoveEvent* event);
