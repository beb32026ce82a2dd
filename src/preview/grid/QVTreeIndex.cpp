/*
 * Finds where a node sits in the tree model by a depth-first walk from the root. The node pointer
 * is only compared, not dereferenced; a null node, or one the model does not hold, gives an
 * invalid index. The cost grows with the number of rows visited.
 */
#include "preview/grid/QVTreeIndex.h"

#include "core/tree/QVTreeModelBase.h"

namespace {
QModelIndex findBelow(const QVTreeModelBase& model, const QModelIndex& parent, const qvItemData* node) {
  const int rows = model.rowCount(parent);
  for (int row = 0; row < rows; ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    if (model.objectPointFromIndex(index) == node) return index;
    const QModelIndex below = findBelow(model, index, node);
    if (below.isValid()) return below;
  }
  return {};
}
}  // namespace

QModelIndex treeIndexOf(const QVTreeModelBase& model, const qvItemData* node) {
  if (!node) return {};
  return findBelow(model, QModelIndex(), node);
}
