#include "core/tree/QVTreeModelBase.h"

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
    if (!parentIndex.isValid()) return {};
  }
  const QModelIndex found = index(row, 0, parentIndex);
  return found.isValid() && objectPointFromIndex(found) == node ? found : QModelIndex();
}
