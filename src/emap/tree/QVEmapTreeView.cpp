/*
 * Turns a left press followed by enough mouse travel into a channel drag. The press handler stores
 * the point and the move handler measures from it; the row under that point, not the one under the
 * mouse now, decides what is dragged. Moves that start no drag go on to QTreeView.
 */
#include "emap/tree/QVEmapTreeView.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QSortFilterProxyModel>

#include "core/services/QVResourcePaths.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "emap/tree/QVEmapChannelDrag.h"

QVEmapTreeView::QVEmapTreeView(QWidget* parent) : QTreeView(parent) {
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->hide();
  setIconSize(QSize(21, 21));
}

QString QVEmapTreeView::dragPictureName(const qvChannelData& channel) {
  return channel.m_reserve2 != 0 ? QStringLiteral("emap/emap-hotspot_ball") : QStringLiteral("emap/emap-hotspot");
}

void QVEmapTreeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_pressPoint = event->localPos().toPoint();
  QTreeView::mousePressEvent(event);
}

void QVEmapTreeView::mouseMoveEvent(QMouseEvent* event) {
  // Travel is the horizontal plus the vertical distance: with a start distance of 10, moving 6
  // right and 4 down is enough.
  if ((event->buttons() & Qt::LeftButton) &&
      (event->localPos().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
    if (const qvChannelData* channel = draggableChannelAtPress()) {
      startChannelDrag(*channel);
      // The drag took the button's release: the view must not go on
      // selecting rows under the mouse as if the button were still held.
      setState(QAbstractItemView::NoState);
      return;
    }
  }
  QTreeView::mouseMoveEvent(event);
}

qvChannelData* QVEmapTreeView::draggableChannelAtPress() const {
  const QModelIndex index = indexAt(m_pressPoint);
  // A proxy can map only its own indexes, so an index of any other model is turned away before
  // mapToSource.
  if (!index.isValid() || !m_proxy || index.model() != m_proxy) return nullptr;
  const QModelIndex source = m_proxy->mapToSource(index);
  const auto* tree = qobject_cast<const QVTreeModelBase*>(source.model());
  qvItemData* node = tree ? tree->objectPointFromIndex(source) : nullptr;
  if (!node || node->getTreeItemType() != qvItemData::ChannelItem) return nullptr;
  auto* channel = qobject_cast<qvChannelData*>(node);
  return channel && !channel->m_onMap ? channel : nullptr;
}

void QVEmapTreeView::startChannelDrag(const qvChannelData& channel) {
  // The QPointer becomes null when Qt deletes the drag itself, so this never deletes one twice.
  delete m_drag.data();  // the former drag's data goes with it
  m_drag = new QDrag(this);
  m_drag->setMimeData(QVEmapChannelDrag::makeData(this, channel.m_ID));
  m_drag->setPixmap(QPixmap(pngResUrl(dragPictureName(channel)))
                        .scaled(kDragPictureSize, kDragPictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  // Runs an event loop until the drop or cancellation. The channel is read only before this call,
  // so a change to the tree meanwhile does not matter here.
  m_drag->exec(Qt::MoveAction);
}
