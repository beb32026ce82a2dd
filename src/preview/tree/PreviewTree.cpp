/*
 * Handles drags and context menus of the group tree. Both start from a view position, which
 * sourceIndexAt turns into an index of the group tree model and nodeOf into its node; the node's
 * type then selects the drag picture or the menu. Before a menu opens, its actions are enabled
 * from the streams the channels use now. The two static helpers answer questions about nodes
 * without needing a view.
 */
#include "preview/tree/PreviewTree.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QSortFilterProxyModel>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/QVTreeModelBase.h"
#include "preview/tree/IsDigtalDev.h"
#include "preview/tree/StreamTexts.h"
#include "widgets/views/TreeDragRecords.h"

namespace {

constexpr int kTextMainStreamAll = 234;
constexpr int kTextSubStreamAll = 235;
constexpr int kTextOpenAll = 163;
constexpr int kTextCloseAll = 43;

constexpr int kChannelDragWidth = 20;
constexpr int kGroupDragWidth = 30;

// Null for an invalid index and for one of another model, so a proxy index must be mapped first.
qvItemData* nodeOf(const QModelIndex& source) {
  const auto* model = qobject_cast<const QVTreeModelBase*>(source.model());
  return model && source.isValid() ? model->objectPointFromIndex(source) : nullptr;
}

// An action created with a group as its parent joins that group by itself; the menu only displays
// it.
QAction* menuAction(QMenu* menu, QActionGroup* group, const QString& text) {
  auto* action = new QAction(text, group);
  menu->addAction(action);
  return action;
}

}  // namespace

PreviewTree::PreviewTree(QWidget* parent) : QTreeView(parent) {
  m_pGroupMenu = new QMenu(this);
  m_pGroupActions = new QActionGroup(m_pGroupMenu);
  m_pGroupActions->setExclusive(false);
  m_pMainStreamAll = menuAction(m_pGroupMenu, m_pGroupActions, coreText(kTextMainStreamAll));
  m_pSubStreamAll = menuAction(m_pGroupMenu, m_pGroupActions, coreText(kTextSubStreamAll));
  m_pGroupMenu->addSeparator();
  m_pOpenAllChannel = menuAction(m_pGroupMenu, m_pGroupActions, coreText(kTextOpenAll));
  m_pCloseAllChannel = menuAction(m_pGroupMenu, m_pGroupActions, coreText(kTextCloseAll));

  m_pChannelMenu = new QMenu(this);
  m_pChannelActions = new QActionGroup(m_pChannelMenu);
  m_pChannelActions->setExclusive(false);
  m_pMainStream = menuAction(m_pChannelMenu, m_pChannelActions, coreText(kTextMainStream));
  m_pSubStream = menuAction(m_pChannelMenu, m_pChannelActions, coreText(kTextSubStream));
  m_pMobileStream = menuAction(m_pChannelMenu, m_pChannelActions, coreText(kTextMobileStream));
  // Hidden until prepareChannelMenu finds a channel that offers it.
  m_pMobileStream->setVisible(false);

  setIconSize(QSize(21, 21));
  // The column grows with its contents instead of filling the view, so long names are reached by
  // scrolling.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// Goes down into every child that is not a channel. For a group holding channel A, a subgroup with
// B and C, and channel D, the result is A, B, C, D. A null node gives an empty list.
QList<qvChannelData*> PreviewTree::channelsBelow(const qvItemData* node) {
  QList<qvChannelData*> out;
  if (!node) return out;
  for (qvItemData* child : node->children()) {
    if (child->getTreeItemType() == qvItemData::ChannelItem) {
      auto* channel = qobject_cast<qvChannelData*>(child);
      if (channel && channel->getDevice()) out.append(channel);
    } else {
      out.append(channelsBelow(child));
    }
  }
  return out;
}

bool PreviewTree::offersMobileStream(const qvChannelData* channel) {
  const DeviceIteminfo* dev = channel ? channel->getDevice() : nullptr;
  if (!dev) return false;
  // The capability object may be absent, so it is tested before it is asked; without it the stream
  // is not offered.
  return IsDigtalChannel(dev->m_devType, dev->m_channelNum, dev->m_analogChNum, channel->m_no) &&
         dev->m_factoryType == 0 && dev->m_paramWrap && dev->m_paramWrap->isSupportMobileStream(channel->m_no);
}

QModelIndex PreviewTree::sourceIndexAt(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  if (!index.isValid()) return QModelIndex();
  // Indexes of the view are proxy indexes once the page set its proxy; a view
  // shown straight on the group tree model needs no mapping.
  if (m_pProxyModel && index.model() == m_pProxyModel) return m_pProxyModel->mapToSource(index);
  // An index of any other model is turned into an invalid one, which nodeOf answers with null.
  return qobject_cast<const QVTreeModelBase*>(index.model()) ? index : QModelIndex();
}

void PreviewTree::mousePressEvent(QMouseEvent* event) {
  QTreeView::mousePressEvent(event);
  // Kept for mouseMoveEvent, which measures the distance from here and drags the node that was
  // pressed, not the one now under the pointer.
  if (event->button() == Qt::LeftButton) m_pressPos = event->localPos().toPoint();
}

void PreviewTree::mouseMoveEvent(QMouseEvent* event) {
  QTreeView::mouseMoveEvent(event);
  if (!(event->buttons() & Qt::LeftButton)) return;
  if ((event->localPos().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance()) return;
  const QModelIndex source = sourceIndexAt(m_pressPos);
  const qvItemData* node = nodeOf(source);
  // Pressing on empty space gives no node and so no drag.
  if (!node) return;
  const int type = node->getTreeItemType();
  QString picture;
  int width = 0;
  if (type == qvItemData::ChannelItem) {
    picture = QStringLiteral("model/ch_online");
    width = kChannelDragWidth;
  } else if (type == qvItemData::GroupItem) {
    picture = QStringLiteral("model/grp_online");
    width = kGroupDragWidth;
  } else {
    return;  // the top group is not dragged
  }
  auto* drag = new QDrag(this);
  drag->setMimeData(makeGroupTreeData(source));
  drag->setPixmap(QPixmap(pngResUrl(picture)).scaledToWidth(width, Qt::FastTransformation));
  // Runs an event loop of its own until the drop, during which the tree may change; node and
  // source must not be used after it. The state is reset because the view does not see the button
  // release.
  drag->exec(Qt::MoveAction);
  setState(QAbstractItemView::NoState);
}

// Only channels and groups have a menu; for the top group or empty space nothing opens.
void PreviewTree::contextMenuEvent(QContextMenuEvent* event) {
  const qvItemData* node = nodeOf(sourceIndexAt(event->pos()));
  if (!node) return;
  if (node->getTreeItemType() == qvItemData::ChannelItem) {
    prepareChannelMenu(qobject_cast<const qvChannelData*>(node));
    m_pChannelMenu->popup(mapToGlobal(event->pos()));
  } else if (node->getTreeItemType() == qvItemData::GroupItem) {
    prepareGroupMenu(node);
    m_pGroupMenu->popup(mapToGlobal(event->pos()));
  }
}

void PreviewTree::prepareChannelMenu(const qvChannelData* channel) {
  // A null channel is treated as showing the main stream: main is disabled, sub enabled and mobile
  // hidden.
  const quint64 stream = channel ? channel->m_streamType : 0;
  m_pMobileStream->setVisible(offersMobileStream(channel));
  m_pMainStream->setEnabled(stream != 0);
  m_pSubStream->setEnabled(stream != 1);
  // Any value other than 0 and 1 counts as the mobile stream, which is then already in use.
  m_pMobileStream->setEnabled(stream == 0 || stream == 1);
}

// Disables a stream choice when all channels below already use it. With 4 channels, 4 on main
// disable main, 4 on sub disable sub, and 1 on main with 3 on sub leave both enabled.
void PreviewTree::prepareGroupMenu(const qvItemData* group) {
  const QList<qvChannelData*> channels = channelsBelow(group);
  int main = 0;
  int sub = 0;
  for (const qvChannelData* channel : channels) {
    if (channel->m_streamType == 0) ++main;
    if (channel->m_streamType == 1) ++sub;
  }
  // Channels on the mobile stream count here but in neither counter, so a single one keeps both
  // choices enabled.
  const int all = channels.size();
  // Also true for a group without channels, where 0 equals 0: main is disabled and sub enabled.
  if (main == all) {
    m_pMainStreamAll->setEnabled(false);
    m_pSubStreamAll->setEnabled(true);
  } else {
    m_pMainStreamAll->setEnabled(true);
    m_pSubStreamAll->setEnabled(sub != all);
  }
  // Opening and closing do not depend on the streams or on the number of channels.
  m_pOpenAllChannel->setEnabled(true);
  m_pCloseAllChannel->setEnabled(true);
}
