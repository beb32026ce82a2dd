/*
 * Turns tree nodes into model indexes and redraw notices, using the node hierarchy and the
 * index(), getRoot() and objectPointFromIndex() of the concrete model. nodesChanged groups the
 * nodes by parent and asks indexOfNode for each parent's current place. Indexes stored in the
 * nodes are not used, so they need not be current.
 */
#include "core/tree/QVTreeModelBase.h"

#include <QHash>
#include <QPair>

#include "core/CoreLog.h"
#include "core/tree/qvTreeNodes.h"

void QVTreeModelBase::addGroupChannels(const QList<qvChannelData*>& channels, QObject* /*receiver*/) {
  qCWarning(lcTree) << "this tree model has no group channel table;" << channels.size() << "channels not stored";
}

QModelIndex QVTreeModelBase::indexOfNode(const qvItemData* node) const {
  const qvItemData* root = getRoot();
  if (node == nullptr || root == nullptr || node == root) return {};
  const auto* parent = qobject_cast<const qvItemData*>(node->parent());
  if (parent == nullptr) return {};
  const int row = parent->indexOf(const_cast<qvItemData*>(node));
  if (row < 0) return {};
  QModelIndex parentIndex;
  if (parent != root) {
    parentIndex = indexOfNode(parent);
    // index() takes an invalid parent as the top level, so going on would look for the row among
    // the root's children.
    if (!parentIndex.isValid()) return {};
  }
  const QModelIndex found = index(row, 0, parentIndex);
  // If the model's rows differ from the child list, the index may belong to another node; then the
  // answer is no index.
  return found.isValid() && objectPointFromIndex(found) == node ? found : QModelIndex();
}

void QVTreeModelBase::nodesChanged(const QList<const qvItemData*>& nodes) {
  // Each parent's first and last changed row.
  QHash<const qvItemData*, QPair<int, int>> spans;
  // For rows 5, 2 and 9 of one parent the span goes (5,5), (2,5), (2,9), and one dataChanged
  // covers rows 2 to 9.
  for (const qvItemData* node : nodes) {
    const auto* parent = node ? qobject_cast<const qvItemData*>(node->parent()) : nullptr;
    const int row = parent ? parent->indexOf(const_cast<qvItemData*>(node)) : -1;
    if (row < 0) continue;
    auto span = spans.find(parent);
    if (span == spans.end()) {
      spans.insert(parent, qMakePair(row, row));
    } else {
      span->first = qMin(span->first, row);
      span->second = qMax(span->second, row);
    }
  }
  const qvItemData* root = getRoot();
  for (auto span = spans.cbegin(); span != spans.cend(); ++span) {
    QModelIndex parentIndex;
    if (span.key() != root) {
      parentIndex = indexOfNode(span.key());
      if (!parentIndex.isValid()) continue;  // a branch outside the tree
    }
    const QModelIndex first = index(span->first, 0, parentIndex);
    const QModelIndex last = index(span->second, 0, parentIndex);
    if (first.isValid() && last.isValid()) emit dataChanged(first, last, {});
  }
}
