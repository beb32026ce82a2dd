/*
 * Decides where a drop in the tree would land and reports it. The three functions that return a
 * line take a source and a target, refuse pairs they do not allow with an empty line, and
 * otherwise name a row and whether the line lies at its top. applyDropLine passes that result on
 * to the tree model, which keeps the line, and to the drag event, which is accepted or ignored.
 */
#include "device/groups/TreeDropLine.h"

#include <QDragMoveEvent>

#include "core/tree/qvTreeNodes.h"
#include "device/models/qvTreeModel.h"

namespace {

// Walks up from node through the QObject parents. True means that a move under node would put
// ancestor inside itself.
bool isAncestorOrSelf(const qvItemData* ancestor, const QObject* node) {
  for (const QObject* step = node; step; step = step->parent())
    if (step == ancestor) return true;
  return false;
}

bool isGroup(const qvItemData* node) {
  const int type = node->getTreeItemType();
  return type == qvItemData::TopGroupItem || type == qvItemData::GroupItem;
}

// The line of the insertion position of source among target's children.
TreeDropLine insertionLine(const qvItemData* source, qvItemData* target) {
  const int p = target->searchInsertPos(source);
  const int count = target->childCount();
  // At position 0 the line belongs to the target itself, which also covers an empty target.
  if (p <= 0) return {target, false};
  if (p >= count) return {target->lastChild(), false};
  // With five children and p = 2, the line lies at the top of child 2 when the last child has the
  // source's type, otherwise below child 1.
  if (target->lastChild()->getTreeItemType() == source->getTreeItemType()) return {target->childAt(p), true};
  return {target->childAt(p - 1), false};
}

}  // namespace

TreeDropLine groupDropLine(const qvItemData* source, qvItemData* target) {
  if (!source || !target) return {};
  if (target == source->parent() || isAncestorOrSelf(source, target)) return {};
  if (!isGroup(target)) return {};
  return insertionLine(source, target);
}

// The channel's present parent is refused because the drop would move nothing. No insertion
// position is worked out: the line belongs to the group itself.
TreeDropLine tableChannelDropLine(const qvItemData* channel, qvItemData* target) {
  if (!channel || !target || target == channel || target == channel->parent() || !isGroup(target)) return {};
  return {target, false};
}

TreeDropLine addTreeDropLine(const qvItemData* source, qvItemData* target) {
  if (!source || !target || target == source || isAncestorOrSelf(source, target)) return {};
  const bool channelSource = source->getTreeItemType() == qvItemData::ChannelItem;
  const bool channelTarget = target->getTreeItemType() == qvItemData::ChannelItem;
  if (!channelSource) {
    // The tree model moves groups only under groups.
    if (channelTarget || target == source->parent()) return {};
    return insertionLine(source, target);
  }
  // Unlike tableChannelDropLine, this accepts the channel's own parent as a target.
  if (!channelTarget) return {target, false};
  return insertionLine(source, target);
}

bool applyDropLine(qvTreeModel* tree, const TreeDropLine& line, QDragMoveEvent* event) {
  if (tree) {
    // A refused line stores an invalid index, so the line of an earlier move does not stay behind.
    tree->m_dropLineIndex = line.accepted() ? tree->indexFromObject(line.row) : QModelIndex();
    tree->m_dropLineTop = line.top;
  }
  if (!line.accepted()) {
    event->ignore();
    return false;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
  return true;
}
