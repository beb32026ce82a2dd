/*
 * Builds the rows of the flat channel list and handles their icons, drag and menu. In device-login
 * mode the constructor fixes the device and adds a row per channel; from then on a row number is
 * used as the index into the device's channel list by the icon update, the drag text and the menu.
 * In account mode the device pointer stays null, which turns the icon update and the menu off, and
 * rows come from addItemByDev instead. Both ways meet in appendRow, which decides by its flag
 * between a check box and a status picture.
 */
#include "preview/tree/PreviewDevList.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/QVTreeModelBase.h"
#include "preview/tree/IsDigtalDev.h"
#include "preview/tree/PreviewTree.h"
#include "preview/tree/StreamTexts.h"
#include "settings/QVSessionState.h"
#include "widgets/views/TreeDragRecords.h"

namespace {
constexpr int kStatusPictureRole = 360;
constexpr int kPlainPictureRole = 1;
constexpr int kDragWidth = 20;
}  // namespace

PreviewDevList::PreviewDevList(QWidget* parent) : QListWidget(parent) {
  if (deviceLoginMode()) {
    m_pDevice = Model_ServiceLocator::getDevForDevLogin();
    setIconSize(QSize(24, 24));
    const int count = m_pDevice ? int(m_pDevice->m_channelNum) : 0;
    for (int i = 0; i < count; ++i) {
      // A device whose channel objects are fewer than its count shows the
      // channels it has.
      if (i >= m_pDevice->m_channels.size()) break;
      appendRow(m_pDevice->m_channels.at(i), false);
    }
  }
  m_pMenu = new QMenu(this);
  // Each action belongs to the group, the group to the menu and the menu to the list, so they are
  // all destroyed with it.
  m_pActions = new QActionGroup(m_pMenu);
  m_pActions->setExclusive(false);
  m_pMainStream = new QAction(m_pActions);
  m_pSubStream = new QAction(m_pActions);
  m_pMobileStream = new QAction(coreText(kTextMobileStream), m_pActions);
  m_pMobileStream->setVisible(false);
  // Must follow the creation of the main and sub actions: they are made without a text and get it
  // here.
  updateStreamTexts();
  m_pMenu->addAction(m_pMainStream);
  m_pMenu->addAction(m_pSubStream);
  m_pMenu->addAction(m_pMobileStream);
}

bool PreviewDevList::deviceLoginMode() { return QVSessionState::loginType() == 1; }

void PreviewDevList::updateStreamTexts() {
  const bool hdSd = m_pDevice && m_pDevice->m_paramWrap && m_pDevice->m_paramWrap->isUseHDAndSD();
  m_pMainStream->setText(hdSd ? QStringLiteral("HD") : coreText(kTextMainStream));
  m_pSubStream->setText(hdSd ? QStringLiteral("SD") : coreText(kTextSubStream));
}

void PreviewDevList::appendRow(qvChannelData* channel, bool checkable) {
  if (!channel) return;
  // The unique connection keeps a channel that is listed twice from calling the slot twice for one
  // signal.
  connect(channel, &qvChannelData::updateListItemIcon, this, &PreviewDevList::updateItemIcon, Qt::UniqueConnection);
  auto* item = new QListWidgetItem(channel->icon(checkable ? kPlainPictureRole : kStatusPictureRole),
                                   channel->itemName());
  if (checkable) {
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(Qt::Unchecked);
  } else {
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  }
  item->setSizeHint(QSize(0, kRowHeight));
  addItem(item);
}

// Leaves m_pDevice alone, so rows added here get no menu and no icon updates. Without a group tree
// nothing is added.
void PreviewDevList::addItemByDev(DeviceIteminfo* dev) {
  if (!dev) return;
  QList<qvChannelData*> channels;
  if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree()) {
    tree->initDeviceModel();
    for (qvChannelData* channel : tree->deviceChannelList())
      if (channel && channel->m_deviceID == dev->m_ID) channels.append(channel);
  }
  setIconSize(QSize(24, 24));
  for (qvChannelData* channel : channels) appendRow(channel, true);
}

// Gives row numbers, not channel numbers: after two devices of 4 channels each were added, row 4
// is the second one's first channel. Existing entries of out are kept, and rows without a check
// box count as unchecked.
void PreviewDevList::getChNo(QList<int>& out) const {
  for (int row = 0; row < count(); ++row)
    if (item(row)->checkState() == Qt::Checked) out.append(row);
}

void PreviewDevList::updateItemIcon(int chNo) {
  QListWidgetItem* row = item(chNo);
  if (!row || !m_pDevice || chNo < 0 || chNo >= m_pDevice->m_channels.size()) return;
  qvChannelData* channel = m_pDevice->m_channels.at(chNo);
  if (!channel) return;
  qDebug() << "updateItemIcon" << "name:" << row->text() << "chNo:" << chNo << "status:" << channel->m_previewStatus;
  row->setIcon(channel->icon(kStatusPictureRole));
}

void PreviewDevList::mousePressEvent(QMouseEvent* event) {
  QListWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) {
    m_pressPos = event->localPos().toPoint();
    // Null when the press hit no row; mouseMoveEvent then starts no drag.
    m_pPressedItem = itemAt(m_pressPos);
  }
}

void PreviewDevList::mouseMoveEvent(QMouseEvent* event) {
  if (!deviceLoginMode()) return;  // no drag in account mode, not even the base's
  QListWidget::mouseMoveEvent(event);
  if (!(event->buttons() & Qt::LeftButton)) return;
  // Horizontal and vertical way are added: with a start distance of 10, a move by 6 and 3 gives 9
  // and is still a click.
  if ((event->localPos().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance()) return;
  // The row under the press is dragged, since the pointer may have reached another row by now.
  const QModelIndex index = indexAt(m_pressPos);
  if (!index.isValid() || !m_pPressedItem) return;
  QMimeData* data = makeGroupTreeData(index);
  data->setText(QString::number(row(m_pPressedItem)));
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->setPixmap(QPixmap(pngResUrl(QStringLiteral("model/ch_online"))).scaledToWidth(kDragWidth, Qt::FastTransformation));
  // Blocks until the drop. The drag takes the button release, so the view's state is reset by hand
  // afterwards.
  drag->exec(Qt::MoveAction);
  setState(QAbstractItemView::NoState);
}

void PreviewDevList::contextMenuEvent(QContextMenuEvent* event) {
  if (!deviceLoginMode() || !m_pDevice) return;
  QListWidgetItem* clicked = itemAt(event->pos());
  if (!clicked) return;
  const int chNo = row(clicked);
  if (chNo < 0 || chNo >= m_pDevice->m_channels.size()) return;
  const qvChannelData* channel = m_pDevice->m_channels.at(chNo);
  if (!channel) return;
  // Repeated at each opening so that the names follow the device's present capabilities.
  updateStreamTexts();
  m_pMobileStream->setVisible(m_pDevice->m_factoryType == 0 &&
                              IsDigtalChannel(m_pDevice->m_devType, m_pDevice->m_channelNum,
                                              m_pDevice->m_analogChNum, channel->m_no) &&
                              PreviewTree::offersMobileStream(channel));
  const quint64 stream = channel->m_streamType;
  // The stream in use cannot be chosen again: 0 disables main, 1 disables sub, and any other value
  // disables mobile. With 1, main and mobile stay enabled.
  m_pMainStream->setEnabled(stream != 0);
  m_pSubStream->setEnabled(stream != 1);
  m_pMobileStream->setEnabled(stream == 0 || stream == 1);
  m_pMenu->popup(mapToGlobal(event->pos()));
}
