// The playback page's channel tree (account login): a double click opens or
// closes a group, a click on a channel selects the window that shows it,
// and selecting a window makes its channel the tree's current row.
#include <QSortFilterProxyModel>

#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvTreeNodes.h"
#include "playback/page/Widget_Playback.h"
#include "playback/window/Widget_Playback_Video.h"
#include "widgets/views/QvTreeView.h"

namespace {

// The node behind an index of the group model; null for an invalid index.
qvItemData* nodeAt(QVTreeModelBase* tree, const QModelIndex& source) {
  return source.isValid() ? tree->objectPointFromIndex(source) : nullptr;
}

}  // namespace

void Widget_Playback::onTreeViewDoubleClicked(const QModelIndex& index) {
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  if (m_pTreeProxy == nullptr || tree == nullptr || !index.isValid()) return;
  const qvItemData* node = nodeAt(tree, m_pTreeProxy->mapToSource(index));
  // Groups open and close; a channel row (or no node) does nothing.
  if (node == nullptr || node->getTreeItemType() == qvItemData::ChannelItem) return;
  if (m_pTreeView->isExpanded(index))
    m_pTreeView->collapse(index);
  else
    m_pTreeView->expand(index);
}

void Widget_Playback::syncCurrentPlaybackVideo(const QModelIndex& index) {
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  if (m_pTreeProxy == nullptr || tree == nullptr || !index.isValid()) return;
  const qvItemData* node = nodeAt(tree, m_pTreeProxy->mapToSource(index));
  if (node == nullptr || node->getTreeItemType() != qvItemData::ChannelItem) return;
  for (Widget_Playback_Video* w : m_videos) {
    if (w->getChannel() == node) {
      w->setSelected(true);
      return;
    }
  }
}

void Widget_Playback::syncPlayBackGroupTree(Widget_Playback_Video* w) {
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  if (w == nullptr || w->getChannel() == nullptr || m_pTreeProxy == nullptr || tree == nullptr) return;
  if (m_pTreeProxy->sourceModel() != tree) return;
  const QModelIndex source = tree->indexOfNode(w->getChannel());
  if (!source.isValid()) return;
  const QModelIndex row = m_pTreeProxy->mapFromSource(source);
  if (!row.isValid()) return;
  // The groups above the row open, so that the row can be seen.
  for (QModelIndex group = row.parent(); group.isValid(); group = group.parent()) m_pTreeView->expand(group);
  m_pTreeView->clearSelection();
  m_pTreeView->setCurrentIndex(row);
  m_pTreeView->scrollTo(row, QAbstractItemView::EnsureVisible);
}
