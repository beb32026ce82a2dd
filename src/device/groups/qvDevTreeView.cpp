/*
 * Lets the operator pick, add, delete and rearrange groups in a tree that shows a qvTreeModel
 * through a proxy. The view's indexes belong to the proxy and are mapped to the tree model before
 * a node is looked up. Selecting, deleting and dropping end in clickTreeitem, which rebuilds
 * m_channels and publishes it. During a drag, dragMoveEvent judges the row and sets the drop line;
 * dropEvent judges again and emits dragInModReq. The view moves no node itself, so a receiver of
 * that signal has to do it.
 */
#include "device/groups/qvDevTreeView.h"

#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

#include "core/CoreLog.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/DeviceTexts.h"
#include "device/groups/GroupPageBoxes.h"
#include "device/groups/TableItemDragRecord.h"
#include "device/groups/TreeDropLine.h"
#include "device/groups/Widget_Group_Add.h"
#include "device/models/qvTreeModel.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace {
constexpr int kAddTitle = 106;
constexpr int kDeleteTitle = 57;
constexpr int kNoCurrentText = 196;
constexpr int kDeleteGroupQuestionText = 59;
constexpr int kDeleteGroupInUseText = 253;
constexpr int kDefaultNameText = 515;
constexpr int kNameDialogTitle = 516;
}  // namespace

qvDevTreeView::qvDevTreeView(QWidget* parent) : QTreeView(parent) {
  setAnimated(true);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  connect(this, &QTreeView::clicked, this, &qvDevTreeView::clickTreeitem);
}

// Null until setProxyModel was given a proxy whose source is a qvTreeModel; the handlers test for
// this because events can arrive earlier.
qvTreeModel* qvDevTreeView::treeModel() const {
  return m_pProxyModel ? qobject_cast<qvTreeModel*>(m_pProxyModel->sourceModel()) : nullptr;
}

void qvDevTreeView::clickTreeitem(const QModelIndex&) {
  qvItemData* node = currentNode();
  m_channels.clear();
  // A node from currentNode implies a tree model, so it needs no test of its own. Without a
  // current node the empty list is still published, which tells listeners that there is nothing to
  // show.
  if (node) m_channels = treeModel()->getAllChannel(node);
  emit showAllchannel(m_channels);
}

void qvDevTreeView::mouseMoveEvent(QMouseEvent* event) {
  qvTreeModel* tree = treeModel();
  if (!tree) return;
  const QModelIndex row = m_pProxyModel->mapToSource(indexAt(event->localPos().toPoint()));
  // Cleared before the row is tested, so a position over no row leaves no old hover row behind.
  tree->m_hoverIndex = QModelIndex();
  if (!row.isValid()) return;
  if (rect().contains(event->localPos().toPoint())) {
    tree->m_hoverIndex = row;
    // Renewed only together with a valid hover row, so it means something only while m_hoverIndex
    // is valid.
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

qvItemData* qvDevTreeView::currentNode() const {
  qvTreeModel* tree = treeModel();
  const QModelIndex current = currentIndex();
  return tree && current.isValid() ? tree->objectPointFromIndex(m_pProxyModel->mapToSource(current)) : nullptr;
}

void qvDevTreeView::addChildGroup() {
  qvTreeModel* tree = treeModel();
  qvItemData* parentNode = currentNode();
  if (!tree || !parentNode) {
    tellGroupPage(coreText(kNoCurrentText), coreText(kAddTitle));
    return;
  }
  // The ID is kept instead of the node because the dialog runs an event loop, in which the tree
  // may change and the node may be deleted.
  const quint64 parentId = parentNode->m_ID;
  auto* body = new Widget_Group_Add();
  body->setGroupName(coreText(kDefaultNameText), coreText(kAddText));
  Dialog_Base frame(body, coreText(kNameDialogTitle), nullptr, true, 0);
  frame.setWindowModality(Qt::ApplicationModal);
  frame.show();
  frame.activateWindow();
  frame.raise();
  body->setDefaultFouce();
  if (frame.exec() != ResultAccepted) return;
  auto* group = new qvGroupData();
  group->setTreeItemType(qvItemData::GroupItem);
  group->setTreeItemName(body->getGroupName());
  group->m_parentID = parentId;
  // On success the tree keeps the node. On failure it is deleted here, so addGroup must not hold
  // on to it when it returns false.
  if (!tree->addGroup(group, true)) {
    // Nothing was stored: the node goes and the operator is told.
    delete group;
    QVNotice::show(QVNoticeType::Failure, coreText(kFailedText));
  }
}

// Takes one of two questions, depending on whether channels below the group are streaming. If they
// are, and the operator agrees, their windows are closed and the alarm linkage is told before the
// group goes, while the channel nodes still exist.
void qvDevTreeView::delCurGroup() {
  qvTreeModel* tree = treeModel();
  qvItemData* node = currentNode();
  if (!tree || !node) {
    tellGroupPage(coreText(kNoCurrentText), coreText(kDeleteTitle));
    return;
  }
  if (node->getTreeItemType() != qvItemData::GroupItem) return;  // the top group stays
  // Noted before the question opens; the node itself is not used again once the question has
  // closed.
  const quint64 id = node->m_ID;
  if (tree->hasSteramForCurGroup(node)) {
    // IDs again, not pointers: a channel deleted while the question is open is simply not found by
    // getChForID and is skipped.
    QList<quint64> inUse;
    for (const qvChannelData* channel : tree->channelsWithStream()) inUse << channel->m_ID;
    if (!askGroupPage(coreText(kDeleteGroupInUseText), coreText(kDeleteTitle))) return;
    // The question ran an event loop: work on what is still there.
    for (quint64 channelId : qAsConst(inUse)) {
      qvChannelData* channel = tree->getChForID(channelId);
      DeviceIteminfo* dev = channel ? channel->getDevice() : nullptr;
      if (!dev) continue;
      bool stop = true;  // closes the live and playback windows
      dev->delChannel(channel->m_no, stop);
      if (QVAlarmLinkageApi* alarms = Model_ServiceLocator::service<QVAlarmLinkageApi>())
        alarms->processDelGroupChannel(channel);
    }
  } else if (!askGroupPage(coreText(kDeleteGroupQuestionText), coreText(kDeleteTitle))) {
    return;
  }
  tree->delGroupCascade(id);
  // The channels published before may have been deleted with the group, so the list is rebuilt
  // from whatever item is current now.
  clickTreeitem(QModelIndex());
}

void qvDevTreeView::mousePressEvent(QMouseEvent* event) {
  m_mousePressed = true;
  QTreeView::mousePressEvent(event);
}

void qvDevTreeView::mouseReleaseEvent(QMouseEvent* event) {
  m_mousePressed = false;
  QTreeView::mouseReleaseEvent(event);
}

QModelIndex qvDevTreeView::treeRowAt(const QPoint& pos) const {
  // A point outside the viewport gives an invalid index, so a drag there has no target row.
  if (!m_pProxyModel || !viewport()->rect().contains(pos)) return QModelIndex();
  return m_pProxyModel->mapToSource(indexAt(pos));
}

qvChannelData* qvDevTreeView::draggedChannel(const QDropEvent* event) const {
  qvTreeModel* tree = treeModel();
  return tree ? tableItemDragChannel(event->mimeData(), m_channelSource, *tree) : nullptr;
}

// Both conditions must hold: the mouse was pressed in this view and Qt names this view as the
// drag's source. Other drags are judged by their data format instead.
bool qvDevTreeView::isOwnGroupDrag(const QDropEvent* event) const { return m_mousePressed && event->source() == this; }

void qvDevTreeView::clearDropLine() {
  m_dropIndicator = false;
  if (qvTreeModel* tree = treeModel()) tree->m_dropLineIndex = QModelIndex();
  viewport()->update();
}

// Every drag is let in, because Qt sends move events only to a widget that accepted the enter.
// Whether a row takes the drop is decided in dragMoveEvent.
void qvDevTreeView::dragEnterEvent(QDragEnterEvent* event) { event->accept(); }

void qvDevTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
  clearDropLine();
  QTreeView::dragLeaveEvent(event);
}

void qvDevTreeView::dragMoveEvent(QDragMoveEvent* event) {
  qvTreeModel* tree = treeModel();
  const QModelIndex row = treeRowAt(event->pos());
  qvItemData* target = tree ? tree->objectPointFromIndex(row) : nullptr;
  // Starts as a refusal and stays one when neither kind of drag matches, so foreign data or a
  // missing tree model shows no line.
  TreeDropLine line;
  if (tree && isOwnGroupDrag(event)) {
    // The dragged group is taken to be the current item, not read from the drag's data.
    line = groupDropLine(currentNode(), target);
  } else if (tree && event->mimeData()->hasFormat(QString::fromLatin1(kTableItemDragFormat))) {
    if (!target) qCDebug(lcTree) << "TreeView::dragMoveEvent index is invalid";
    line = tableChannelDropLine(draggedChannel(event), target);
  }
  m_dropIndicator = applyDropLine(tree, line, event);
  viewport()->update();
}

// A group drop needs both a line set by the last move and the rule checked again; a channel drop
// needs only the rule. Either way the line and the pressed flag are cleared, and only a drop that
// was taken publishes the channels again.
void qvDevTreeView::dropEvent(QDropEvent* event) {
  qvTreeModel* tree = treeModel();
  const QModelIndex row = treeRowAt(event->pos());
  qvItemData* target = tree ? tree->objectPointFromIndex(row) : nullptr;
  bool taken = false;
  if (tree && isOwnGroupDrag(event)) {
    qvItemData* source = currentNode();
    // The rule again: the drop may come without a last move over this row.
    if (source && target && m_dropIndicator && tree->m_dropLineIndex.isValid() &&
        groupDropLine(source, target).accepted()) {
      qCDebug(lcTree) << "source name:" << source->itemName() << "target name:" << target->itemName();
      // Both indexes belong to the tree model. A directly connected receiver may rearrange the
      // tree before this returns, so source and target are not used afterwards.
      emit dragInModReq(tree->indexFromObject(source), row);
      taken = true;
    }
  } else if (tree && event->mimeData()->hasFormat(QString::fromLatin1(kTableItemDragFormat))) {
    qCDebug(lcTree) << "table item move in";
    qvChannelData* channel = draggedChannel(event);
    if (!channel) {
      qCDebug(lcTree) << "TreeView::dropEvent"
                      << "pParentGroup is null";
    } else if (!target || !tableChannelDropLine(channel, target).accepted()) {
      qCDebug(lcTree) << "target index is unvalid"
                      << "TreeView::dropEvent";
    } else {
      emit dragInModReq(tree->indexFromObject(channel), row);
      taken = true;
    }
  }
  clearDropLine();
  // Qt's drag handling consumes the mouse release that ends a drag, so mouseReleaseEvent cannot be
  // relied on to clear the flag.
  m_mousePressed = false;
  if (!taken) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  // Plain accept keeps the move action just set; acceptProposedAction would put the proposed
  // action back.
  event->accept();
  clickTreeitem(QModelIndex());
}
