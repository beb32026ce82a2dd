/*
 * Keeps a flow of device tiles in step with the device list. A map from tile to device ID and a
 * list in creation order describe the same tiles, so adding and removing a tile changes both
 * together with the layout. Double clicks are caught by an event filter set on each tile and leave
 * as a request carrying the mapped ID.
 */
#include "face/chooser/QVFaceDevWidget.h"

#include <QEvent>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "face/chooser/QVFaceDevItem.h"
#include "widgets/flow/QVFlowlayout.h"

namespace {

constexpr int kOnline = 1;

// The devices in the device list's order (by ID).
QList<DeviceIteminfo*> listedDevices() {
  QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi();
  return devices ? devices->deviceMap().values() : QList<DeviceIteminfo*>();
}

}  // namespace

QVFaceDevWidget::QVFaceDevWidget(QWidget* parent)
    : QFrame(parent), m_pFlowLayout(new QVFlowlayout(this, 22, 18, 18)) {
  setObjectName(QStringLiteral("m_pFaceDevWidget"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Existing tiles are not looked up here, so a second call would give each face-capable device a
// second tile.
void QVFaceDevWidget::OnAddDevsForFaceID() {
  for (DeviceIteminfo* dev : listedDevices())
    if (dev && dev->m_supportFaceOP) addTile(*dev);
}

void QVFaceDevWidget::addTile(const DeviceIteminfo& dev) {
  auto* tile = new QVFaceDevItem(this);
  tile->setDevName(dev.m_name);
  tile->installEventFilter(this);
  m_devOfTile.insert(tile, dev.m_ID);
  m_order.append(tile);
  m_pFlowLayout->addWidget(tile);
  tile->setEnabled(dev.m_connStatus == kOnline);
}

QVFaceDevItem* QVFaceDevWidget::tileOf(quint64 id) const {
  for (QVFaceDevItem* tile : m_order)
    if (m_devOfTile.value(tile) == id) return tile;
  return nullptr;
}

QList<QVFaceDevItem*> QVFaceDevWidget::tiles() const { return m_order; }

void QVFaceDevWidget::OnDevConnectStatusChange(quint64 id) {
  QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi();
  DeviceIteminfo* dev = devices ? devices->deviceById(id) : nullptr;
  if (!dev) return;
  // The connection is judged before the face flag: an offline device keeps its tile, disabled, and
  // loses it only when it is online without face support.
  if (QVFaceDevItem* tile = tileOf(id)) {
    if (dev->m_connStatus != kOnline)
      tile->setEnabled(false);
    else if (!dev->m_supportFaceOP)
      delWidgetForDevDel(id);
    else
      tile->setEnabled(true);
    return;
  }
  if (dev->m_supportFaceOP && dev->m_connStatus == kOnline) addTile(*dev);
}

void QVFaceDevWidget::delWidgetForDevDel(quint64 id) {
  QVFaceDevItem* tile = tileOf(id);
  if (!tile) return;
  m_pFlowLayout->removeWidget(tile);
  m_devOfTile.remove(tile);
  m_order.removeOne(tile);
  delete tile;
}

bool QVFaceDevWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    auto* tile = qobject_cast<QVFaceDevItem*>(watched);
    if (tile && tile->isEnabled() && m_devOfTile.contains(tile)) emit openFaceIDOPReq(m_devOfTile.value(tile));
  }
  // Double clicks are only observed; returning false lets the tile handle its events as usual.
  return false;
}
