#include "widgets/views/QvTreeView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QSortFilterProxyModel>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvTreeNodes.h"
#include "widgets/views/TreeDragRecords.h"

namespace {

constexpr int kExpandText = 80;
constexpr int kCollapseText = 91;

QPixmap dragPicture(const char* name) { return QPixmap(pngResUrl(QString::fromLatin1(name))).scaledToWidth(20); }

}  // namespace

QvTreeView::QvTreeView(QWidget* parent) : QTreeView(parent) { Init(); }

void QvTreeView::Init() {
  setAnimated(true);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->hide();
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_pGroupMenu = new QMenu(this);
  m_pDeviceMenu = new QMenu(this);
  m_pChannelMenu = new QMenu(this);
  m_pActionGroup = new QActionGroup(this);
  m_pActionGroup->setExclusive(true);
  m_pActExpand = new QAction(coreText(kExpandText), m_pActionGroup);
  m_pActCollapse = new QAction(coreText(kCollapseText), m_pActionGroup);
  m_pActExpand->setCheckable(true);
  m_pActCollapse->setCheckable(true);
  connect(m_pActExpand, &QAction::triggered, this, &QvTreeView::expandGroup);
  connect(m_pActCollapse, &QAction::triggered, this, &QvTreeView::collapseGroup);
  m_pGroupMenu->addAction(m_pActExpand);
  m_pGroupMenu->addAction(m_pActCollapse);
}

bool QvTreeView::isGroup(const QModelIndex& index) { return index.isValid() && !index.parent().isValid(); }

bool QvTreeView::isDevice(const QModelIndex& index) {
  return index.isValid() && index.parent().isValid() && !index.parent().parent().isValid();
}

bool QvTreeView::isChannel(const QModelIndex& index) {
  return index.isValid() && index.parent().isValid() && index.parent().parent().isValid() &&
         !index.parent().parent().parent().isValid();
}

QModelIndex QvTreeView::toSource(const QModelIndex& index) const {
  if (m_pProxyModel && index.model() == m_pProxyModel) return m_pProxyModel->mapToSource(index);
  return index;
}

void QvTreeView::contextMenuEvent(QContextMenuEvent* event) {
  // Ignored, so that the right click goes on to the page.
  QAbstractScrollArea::contextMenuEvent(event);
}

void QvTreeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_pressPos = event->localPos().toPoint();
  QTreeView::mousePressEvent(event);
}

void QvTreeView::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() & Qt::LeftButton) &&
      (event->localPos().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
    const QModelIndex index = indexAt(m_pressPos);
    if (index.isValid()) startNodeDrag(index);
  }
  QTreeView::mouseMoveEvent(event);
}

void QvTreeView::startNodeDrag(const QModelIndex& index) {
  const QModelIndex source = toSource(index);
  const auto* model = qobject_cast<const QVTreeModelBase*>(source.model());
  qvItemData* node = model ? model->objectPointFromIndex(source) : nullptr;
  if (!node) return;  // only nodes of the group tree are dragged
  int kind = 0;
  QPixmap picture;
  if (!index.parent().isValid()) {
    if (!m_bGroupDragEnabled) return;
    kind = TreeDragGroup;
    picture = dragPicture("model/grp_online");
  } else if (isDevice(index)) {
    if (!m_bDeviceDragEnabled) return;
    kind = TreeDragDevice;
    picture = dragPicture("model/ch_online");
  } else {
    if (!m_bChannelDragEnabled) return;
    kind = TreeDragChannel;
    picture = dragPicture("model/ch_online").scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  auto* drag = new QDrag(this);
  drag->setMimeData(makeDragedIndexData(kind, node));
  drag->setPixmap(picture);
  drag->exec(Qt::MoveAction);
}

void QvTreeView::applyToCurrentGroup(void (QTreeView::*step)(const QModelIndex&)) {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return;
  (this->*step)(current);
  for (int row = 0;; ++row) {
    const QModelIndex child = model()->index(row, 0, current);
    if (!child.isValid()) break;
    (this->*step)(child);
  }
}

void QvTreeView::expandGroup() { applyToCurrentGroup(&QTreeView::expand); }

void QvTreeView::collapseGroup() { applyToCurrentGroup(&QTreeView::collapse); }

void QvTreeView::addChildChannels(QObject* recvObj) {
  const QModelIndex target = toSource(currentIndex());
  auto* model = qobject_cast<QVTreeModelBase*>(const_cast<QAbstractItemModel*>(target.model()));
  qvItemData* group = model ? model->objectPointFromIndex(target) : nullptr;
  if (!target.isValid() || !group || group->getTreeItemType() == qvItemData::ChannelItem) return;

  QList<const qvChannelData*> existing;
  for (const qvItemData* child : group->children())
    if (const auto* channel = qobject_cast<const qvChannelData*>(child)) existing.append(channel);
  const auto alreadyIn = [&existing](const qvChannelData* entry) {
    for (const qvChannelData* channel : existing)
      if (channel->m_deviceID == entry->m_deviceID && channel->m_no == entry->m_no) return true;
    return false;
  };

  m_newChannels.clear();
  for (qvChannelData* entry : model->deviceChannelList()) {
    const QModelIndex entryIndex = entry->getModelIndex();
    const bool checked = model->data(entryIndex, QVTreeModelBase::kCheckMarkRole).toInt() == Qt::Checked;
    if (checked && !alreadyIn(entry)) {
      auto* channel = new qvChannelData();
      channel->m_deviceID = entry->m_deviceID;
      channel->m_no = entry->m_no;
      channel->m_streamType = entry->m_streamType;
      channel->m_groupID = group->m_ID;
      channel->setTreeItemName(QStringLiteral("%1_%2").arg(Model_ServiceLocator::getChName(channel), entry->itemName()));
      m_newChannels.append(channel);
    }
    if (entryIndex.isValid()) model->setData(entryIndex, 0, QVTreeModelBase::kCheckMarkRole);
  }
  if (m_newChannels.isEmpty()) return;
  model->addGroupChannels(m_newChannels, recvObj);
  emit StartWaitForDialg();
}
