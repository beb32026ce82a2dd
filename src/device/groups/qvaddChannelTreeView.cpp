/*
 * Copies the ticked source channels into the current group and turns drops inside the tree into
 * move requests. addChildChannels builds new nodes in m_pending, starts one write through the tree
 * model and sets m_writing. placePending must then be called with the result: it hands the nodes
 * to the tree or deletes them and allows the next write. Until then the nodes are in no tree.
 * Drops only emit dragInModReq; the view moves nothing itself.
 */
#include "device/groups/qvaddChannelTreeView.h"

#include <QDragMoveEvent>
#include <QMimeData>
#include <QSortFilterProxyModel>

#include "core/CoreLog.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvTreeNodes.h"
#include "device/groups/TreeDropLine.h"
#include "device/models/qvTreeModel.h"

qvaddChannelTreeView::qvaddChannelTreeView(QWidget* parent) : QTreeView(parent) {}

qvaddChannelTreeView::~qvaddChannelTreeView() {
  // A write still running names these nodes: they are left to it (a few
  // bytes) rather than freed under it.
  if (!m_writing) qDeleteAll(m_pending);
}

qvTreeModel* qvaddChannelTreeView::treeModel() const {
  return m_pProxyModel ? qobject_cast<qvTreeModel*>(m_pProxyModel->sourceModel()) : nullptr;
}

qvItemData* qvaddChannelTreeView::nodeAt(const QModelIndex& viewIndex) const {
  qvTreeModel* tree = treeModel();
  return tree && viewIndex.isValid() ? tree->objectPointFromIndex(m_pProxyModel->mapToSource(viewIndex)) : nullptr;
}

void qvaddChannelTreeView::addChildChannels(QObject* recvObj) {
  qvTreeModel* tree = treeModel();
  qvItemData* target = nodeAt(currentIndex());
  if (!tree || !target || target->getTreeItemType() == qvItemData::ChannelItem) return;
  // One write at a time: its channels are still waiting for their rows.
  if (m_writing) return;

  // Only channels directly in the group are compared. One that sits in a sub-group does not count,
  // so it can be added here too.
  QList<const qvChannelData*> existing;
  for (const qvItemData* child : target->children())
    if (const auto* channel = qobject_cast<const qvChannelData*>(child)) existing << channel;
  // Device and channel number together identify a channel. If device 4, channel 2 is already in
  // the group, a ticked source with the same pair is passed over, while device 5, channel 2 is
  // added.
  const auto alreadyIn = [&existing](const qvChannelData* entry) {
    for (const qvChannelData* channel : existing)
      if (channel->m_deviceID == entry->m_deviceID && channel->m_no == entry->m_no) return true;
    return false;
  };

  qDeleteAll(m_pending);
  m_pending.clear();
  const QList<qvChannelData*> sources = tree->deviceChannelList();
  qCDebug(lcTree) << "chNums = " << sources.size();
  for (qvChannelData* source : sources) {
    if (source->m_remotePlaybackMark == Qt::Checked && !alreadyIn(source)) {
      auto* channel = new qvChannelData();
      channel->m_remotePlaybackMark = source->m_remotePlaybackMark;
      channel->m_deviceID = source->m_deviceID;
      channel->m_no = source->m_no;
      channel->m_streamType = source->m_streamType;
      channel->m_groupID = target->m_ID;
      channel->m_text2 = target->itemName();
      // Named as every group channel: its label, then its device's name;
      // online as the device's other rows of that channel are.
      channel->m_text3 = source->m_text3;
      channel->m_online = source->m_online;
      channel->setTreeItemName(
          QStringLiteral("%1_%2").arg(Model_ServiceLocator::getChName(channel), source->m_text3));
      m_pending << channel;
    }
    // Clears the tick on every source, including those passed over as already present, so the next
    // call starts with none. This comes after the mark was copied to the new node.
    tree->setData(tree->indexFromObject(source), 0, qvTreeModel::RemotePlaybackRole);
  }
  if (m_pending.isEmpty()) return;
  // Set before the write starts: if placePending ran during the call below, setting the flag
  // afterwards would leave it on and block every later add.
  m_writing = true;
  tree->addGroupChannels(m_pending, recvObj);
  emit StartWaitForDialg();
}

void qvaddChannelTreeView::placePending(bool ok) {
  qvTreeModel* tree = treeModel();
  // The list is copied and the state reset before any node is placed, so code reached from
  // addChannel finds the view free and does not meet these nodes in m_pending.
  const QList<qvChannelData*> pending = m_pending;
  m_pending.clear();
  m_writing = false;
  for (qvChannelData* channel : pending) {
    // Only a channel with a row of its own, under a group that still exists.
    if (ok && tree && channel->m_ID != 0 && tree->addChannel(channel, false)) continue;
    delete channel;
  }
}

void qvaddChannelTreeView::clearDropLine() {
  m_dropIndicator = false;
  if (qvTreeModel* tree = treeModel()) tree->m_dropLineIndex = QModelIndex();
  viewport()->update();
}

void qvaddChannelTreeView::dragEnterEvent(QDragEnterEvent* event) {
  // Unlike the group page's tree, this one takes only its own drags, so others are turned away on
  // entry.
  if (event->source() == this)
    event->accept();
  else
    event->ignore();
}

void qvaddChannelTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
  clearDropLine();
  QTreeView::dragLeaveEvent(event);
}

void qvaddChannelTreeView::dragMoveEvent(QDragMoveEvent* event) {
  qvTreeModel* tree = treeModel();
  TreeDropLine line;
  if (tree && event->source() == this && viewport()->rect().contains(event->pos()))
    line = addTreeDropLine(nodeAt(currentIndex()), nodeAt(indexAt(event->pos())));
  m_dropIndicator = applyDropLine(tree, line, event);
  viewport()->update();
}

void qvaddChannelTreeView::dropEvent(QDropEvent* event) {
  qvTreeModel* tree = treeModel();
  qvItemData* source = nodeAt(currentIndex());
  const QModelIndex row = indexAt(event->pos());
  qvItemData* target = nodeAt(row);
  // Worked out before clearDropLine, which resets m_dropIndicator and would turn every drop into a
  // refusal.
  const bool taken = tree && event->source() == this && m_dropIndicator && source && target &&
                     addTreeDropLine(source, target).accepted();
  clearDropLine();
  if (!taken) {
    event->ignore();
    return;
  }
  qCDebug(lcTree) << "source name:" << source->itemName() << "target name:" << target->itemName();
  event->setDropAction(Qt::MoveAction);
  event->accept();
  // Sent last, with the line cleared and the event settled, because a receiver may move or delete
  // either node.
  emit dragInModReq(tree->indexFromObject(source), tree->indexFromObject(target));
}
