// The device list's operations: add, modify, delete, and the logins and
// logouts of all devices.
#include "core/device/DeviceIteminfo.h"
#include "core/device/QVEquipmentTable.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "device/models/DeviceModelServices.h"
#include "device/models/DeviceTexts.h"
#include "device/models/QVEquipmentModel.h"
#include "device/models/qvTreeModel.h"
#include "device/models/qvgroupTable.h"
#include "events/CustomEvents.h"

namespace {

QVAlarmLinkageApi* alarmLinkage() { return Model_ServiceLocator::service<QVAlarmLinkageApi>(); }

void notifyFailure() {
  QVNotice::show(QVNoticeType::Failure, coreText(kFailedText));
}

}  // namespace

// Several paths can watch the same device, for instance addDeviceInfo and later LoginAllDevice.
// The unique connection keeps onDeviceInfo at one run per signal.
void QVEquipmentModel::watch(DeviceIteminfo* dev) {
  connect(dev, &DeviceIteminfo::updateChannelNumAndDevType, this, &QVEquipmentModel::onDeviceInfo,
          Qt::UniqueConnection);
}

// dev may be null, as sendDevConnectStatus passes on whatever its lookup by ID gives; no row is
// found then and nothing is stored. A repaint alone does not write to the database, only changed
// does.
void QVEquipmentModel::onDeviceInfo(DeviceIteminfo* dev, bool changed) {
  const int row = m_shown.indexOf(dev);
  if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  if (changed && dev) QVEquipmentTable(nullptr, m_db).modifyDevice(*dev, nullptr);
}

void QVEquipmentModel::release(DeviceIteminfo* dev) {
  if (!dev) return;
  // Deletion is deferred, so the device can still send signals for a while; they must not reach a
  // model that no longer lists it.
  disconnect(dev, nullptr, this, nullptr);
  dev->deleteLater();
}

void QVEquipmentModel::addDeviceInfo(DeviceIteminfo* dev) {
  if (!dev) return;
  dev->setParent(this);
  // Virtual devices are listed like the others but neither watched nor logged in, here as in
  // ModifyDeviceInfo and LoginAllDevice.
  if (!dev->m_isVirtual) {
    watch(dev);
    dev->login(true);
  }
  m_devices.append(dev);
  m_idMap.insert(dev->m_ID, dev);
  m_nameMap.insert(dev->m_name, dev->m_ID);
  // The new row appears only now: m_shown has not been touched so far, and the sort ends by
  // copying the list into it.
  sort(m_sortColumn, m_sortOrder);
  if (QVOperationLogApi* log = opLog()) log->AddDeviceOperation(dev);
}

int QVEquipmentModel::ModifyDeviceInfo(int row, DeviceIteminfo* dev) {
  if (!dev) return -1;
  DeviceIteminfo* old = getDeviceByRow(row);
  dev->setConnected(false);
  // The row first: until it is stored the device at the row stays as it is.
  if (!QVEquipmentTable(nullptr, m_db).modifyDevice(*dev)) {
    // When the caller passed the listed device itself, it must survive a failed update, because
    // the lists and maps still point to it.
    if (dev != old) delete dev;
    notifyFailure();
    return -1;
  }
  if (QVOperationLogApi* log = opLog()) log->ModifyDeviceOperation(dev);
  // A row outside the list gives no old device, and dev is then appended as a new one.
  if (old) {
    old->logout();
    if (old != dev) {
      m_devices[row] = dev;
      // m_shown points to the old device until the sort below copies the list again. That is sound
      // because deleteLater frees nothing before control is back in the event loop.
      release(old);
    }
  } else {
    m_devices.append(dev);
  }
  dev->setParent(this);
  m_idMap.insert(dev->m_ID, dev);
  m_nameMap.insert(dev->m_name, dev->m_ID);  // the former name stays taken
  if (!dev->m_isVirtual) {
    watch(dev);
    dev->login(true);
  }
  sort(m_sortColumn, m_sortOrder);
  return 0;
}

bool QVEquipmentModel::deleteDeviceInfo(int row) {
  DeviceIteminfo* dev = getDeviceByRow(row);
  if (!dev) return false;
  m_deletedIds = {dev->m_ID};
  m_groupIds.clear();
  m_channelIds.clear();
  qvTreeModel* groups = tree();
  if (groups) {
    // getAllGroupID adds to this set, which the tree keeps between calls. Without clearing it,
    // groups gathered for an earlier deletion would be deleted as well.
    groups->groupIdSet().clear();
    // A device without a group of its own (0, or the top group) takes no group with it.
    if (dev->m_groupID != 0 && dev->m_groupID != qvTreeModel::kTopGroupId) groups->getAllGroupID(dev->m_groupID);
    m_groupIds = groups->groupIdSet().keys();
    m_channelIds = groups->channelIdsFor(dev->m_ID, m_groupIds);
  } else if (dev->m_groupID != 0 && dev->m_groupID != qvTreeModel::kTopGroupId) {
    m_groupIds = {dev->m_groupID};
  }
  if (!QVEquipmentTable(nullptr, m_db).deleteDevicesNow(m_groupIds, m_deletedIds, m_channelIds)) {
    notifyFailure();
    return false;
  }
  // Sent before dropDevices, so a directly connected slot can still find the device by its ID.
  emit delDevForVMSOpReq(dev->m_ID);
  dropDevices({dev}, m_groupIds);
  return true;
}

bool QVEquipmentModel::deletepartInfo(QObject* receiver) {
  m_deletedIds.clear();
  m_groupIds.clear();
  m_channelIds.clear();
  QList<DeviceIteminfo*> checked;
  for (DeviceIteminfo* dev : qAsConst(m_devices))
    if (dev->m_checkState == Qt::Checked) checked << dev;
  if (checked.isEmpty()) return true;
  qvTreeModel* groups = tree();
  // Cleared once before the loop, not per device, so that the set gathers the groups of all
  // checked devices.
  if (groups) groups->groupIdSet().clear();
  for (DeviceIteminfo* dev : qAsConst(checked)) {
    m_deletedIds << dev->m_ID;
    if (dev->m_groupID == 0 || dev->m_groupID == qvTreeModel::kTopGroupId) continue;
    if (groups)
      groups->getAllGroupID(dev->m_groupID);
    else
      m_groupIds << dev->m_groupID;
  }
  // Channels are looked up only when the group list is complete. Each lookup gets that whole list,
  // so an ID may come back for more than one device and is kept just once.
  if (groups) {
    m_groupIds = groups->groupIdSet().keys();
    for (DeviceIteminfo* dev : qAsConst(checked)) {
      for (quint64 id : groups->channelIdsFor(dev->m_ID, m_groupIds))
        if (!m_channelIds.contains(id)) m_channelIds << id;
    }
  }
  const bool ok = QVEquipmentTable(nullptr, m_db).deleteDevicesNow(m_groupIds, m_deletedIds, m_channelIds);
  qvgroupTable::notifyUI(EVT_DEVICE_TABLE_RESULT, QVEquipmentTable::OpDelete, ok, receiver);
  if (!ok) {
    notifyFailure();
    return false;
  }
  for (DeviceIteminfo* dev : qAsConst(checked)) emit delDevForVMSOpReq(dev->m_ID);
  dropDevices(checked, m_groupIds);
  return true;
}

void QVEquipmentModel::dropDevices(const QList<DeviceIteminfo*>& devices, const QList<quint64>& groupIds) {
  qvTreeModel* groups = tree();
  QList<quint64> channelIds;
  // One row removal per group; its channels then go without the views.
  if (groups) groups->detachGroups(groupIds);
  // First pass: alarms, login and tree let go of the devices while the maps and m_devices still
  // hold them. The channel IDs collected here are needed by delChnByGroupID after the loop.
  for (DeviceIteminfo* dev : devices) {
    if (QVAlarmLinkageApi* alarms = alarmLinkage()) alarms->processDelRealDev(dev);
    dev->logout();
    if (groups) {
      groups->delChnByDevID(dev->m_ID, channelIds);
      groups->Synctogroup(dev->m_ID);
    }
  }
  if (groups) {
    groups->delChnByGroupID(channelIds, groupIds);
    for (quint64 id : groupIds) groups->delGroup(id, false);
  }
  // Second pass: the devices leave the maps and lists. Release comes last for each, since the
  // steps before it still use the object.
  for (DeviceIteminfo* dev : devices) {
    m_idMap.remove(dev->m_ID);
    m_nameMap.remove(dev->m_name);
    if (QVAlarmLinkageApi* alarms = alarmLinkage()) alarms->removeAlarmDev(dev);
    if (QVOperationLogApi* log = opLog()) log->DelDeviceOperation(dev);
    m_devices.removeOne(dev);
    m_playing.removeAll(dev);
    release(dev);
  }
  // Until this reset m_shown still lists the dropped devices, so it has to run before the event
  // loop gets to free them.
  SetDeviceInfo(0);
  if (groups) emit groups->UpdataConfig();
}

// Rebuilds m_playing from the checked devices, so playingDevices gives the result of the latest
// call, less any devices deleted since.
bool QVEquipmentModel::hasDevPlaying() {
  m_playing.clear();
  for (DeviceIteminfo* dev : qAsConst(m_devices)) {
    if (dev->m_checkState != Qt::Checked) continue;
    bool inUse = false;
    dev->delChannel(quint64(-1), inUse);
    if (inUse) m_playing << dev;
  }
  return !m_playing.isEmpty();
}

bool QVEquipmentModel::hasDevOpenFaceIDOP() const {
  for (const DeviceIteminfo* dev : m_devices)
    if (dev->m_checkState == Qt::Checked && dev->m_facePageOpen) return true;
  return false;
}

void QVEquipmentModel::LoginAllDevice() {
  for (DeviceIteminfo* dev : qAsConst(m_devices)) {
    // A device that already has an m_dev is passed over, so calling this again does not repeat its
    // login. LogoutAllDevice goes by the same field.
    if (!dev || dev->m_dev || dev->m_isVirtual) continue;
    watch(dev);
    dev->login(true);
  }
}

void QVEquipmentModel::LogoutAllDevice() {
  for (DeviceIteminfo* dev : qAsConst(m_devices))
    if (dev && dev->m_dev) dev->logout();
}
