/*
 * Starts drags from the group tree itself: a left press is remembered, and a move far enough from
 * it packs the pressed node's source index into a drag, with a picture for channels and groups.
 * The proxy given to the tree is needed to map the index back.
 */
#include "previewextras/tasks/CruiseTaskTree.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QSortFilterProxyModel>

#include "core/services/QVResourcePaths.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvTreeNodes.h"
#include "widgets/views/TreeDragRecords.h"

CruiseTaskTree::CruiseTaskTree(QWidget* parent) : QTreeView(parent) {
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->hide();
}

void CruiseTaskTree::mousePressEvent(QMouseEvent* event) {
  QTreeView::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) m_pressPos = event->localPos().toPoint();
}

void CruiseTaskTree::mouseMoveEvent(QMouseEvent* event) {
  QTreeView::mouseMoveEvent(event);
  // With a start distance of 10, a move of 6 right and 5 down counts as 11 and starts the drag.
  if (!(event->buttons() & Qt::LeftButton) ||
      (event->localPos().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
    return;
  const QModelIndex index = indexAt(m_pressPos);
  // An index on empty space has no model, so it is turned away here too.
  if (!m_pProxyModel || index.model() != m_pProxyModel) return;
  const QModelIndex source = m_pProxyModel->mapToSource(index);
  if (!source.isValid()) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(makeGroupTreeData(source));
  const auto* model = qobject_cast<const QVTreeModelBase*>(source.model());
  const qvItemData* node = model ? model->objectPointFromIndex(source) : nullptr;
  const int type = node ? node->getTreeItemType() : 0;
  if (type == qvItemData::ChannelItem)
    drag->setPixmap(QPixmap(pngResUrl(QStringLiteral("model/ch_online"))).scaledToWidth(30));
  else if (type == qvItemData::GroupItem)
    drag->setPixmap(QPixmap(pngResUrl(QStringLiteral("model/grp_online"))).scaledToWidth(30));
  drag->exec(Qt::MoveAction);
  // The drag swallows the button release, so the view's own mouse state is reset by hand.
  setState(QAbstractItemView::NoState);
}
