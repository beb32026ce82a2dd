#include "device/groups/qvDevTreeView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

#include "core/tree/qvTreeNodes.h"
#include "device/qvTreeModel.h"

qvDevTreeView::qvDevTreeView(QWidget* parent) : QTreeView(parent) {
  setAnimated(true);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  connect(this, &QTreeView::clicked, this, &qvDevTreeView::clickTreeitem);
}

qvTreeModel* qvDevTreeView::treeModel() const {
  return m_pProxyModel ? qobject_cast<qvTreeModel*>(m_pProxyModel->sourceModel()) : nullptr;
}

void qvDevTreeView::clickTreeitem(const QModelIndex&) {
  qvTreeModel* tree = treeModel();
  const QModelIndex current = currentIndex();
  qvItemData* node =
      tree && current.isValid() ? tree->objectPointFromIndex(m_pProxyModel->mapToSource(current)) : nullptr;
  m_channels.clear();
  if (node) m_channels = tree->getAllChannel(node);
  emit showAllchannel(m_channels);
}

void qvDevTreeView::mouseMoveEvent(QMouseEvent* event) {
  qvTreeModel* tree = treeModel();
  if (!tree) return;
  const QModelIndex row = m_pProxyModel->mapToSource(indexAt(event->localPos().toPoint()));
  tree->m_hoverIndex = QModelIndex();
  if (!row.isValid()) return;
  if (rect().contains(event->localPos().toPoint())) {
    tree->m_hoverIndex = row;
    tree->m_hoverTopGroup = tree->objectTypeFromIndex(row) == qvItemData::TopGroupItem;
  }
  viewport()->update();
  QTreeView::mouseMoveEvent(event);
}

void qvDevTreeView::leaveEvent(QEvent* event) {
  if (qvTreeModel* tree = treeModel()) tree->m_hoverIndex = QModelIndex();
  viewport()->update();
  QTreeView::leaveEvent(event);
}
