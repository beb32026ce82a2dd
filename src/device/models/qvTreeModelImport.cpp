// The group tree model's part of the device list import: the one database
// transaction that writes the imported groups, devices and channels under
// new IDs, and the placing of what it wrote.
#include <QQueue>
#include <algorithm>
#include <QSet>

#include "core/CoreLog.h"
#include "core/db/DataBaseWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/DeviceRowTables.h"
#include "core/device/QVEquipmentTable.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/QVEquipmentModel.h"
#include "device/models/qvTransaction.h"
#include "device/models/qvTreeModel.h"

bool qvTreeModel::importDev(QMap<quint64, qvGroupData*>& groups, QMap<quint64, DeviceIteminfo*>& devices,
                            QMap<quint64, qvChannelData*>& channels) {
  if (m_importRunning) return false;
  m_importRunning = true;
  clearImportData();
  m_importGroups.swap(groups);
  m_importDevices.swap(devices);
  m_importChannels.swap(channels);
  DataBaseWrap* db = m_db ? m_db : DataBaseWrap::getDbWrap();
  for (DeviceIteminfo* device : qAsConst(m_importDevices)) device->setDatabase(db);  // its channel rows live beside it
  postTransaction(
      db, [this](qvDataBase& db) { return writeImport(db); },
      [this](bool ok) {
        // After the commit (or the rollback): only then may the main thread
        // show what was written.
        emit importDBEnd(ok);
      });
  return true;
}

bool qvTreeModel::writeImport(qvDataBase& db) {
  m_importIdMap.clear();
  m_importedGroups.clear();
  m_importedDevices.clear();
  m_importedChannels.clear();
  const DeviceRowTables tables = DeviceRowTables::registered();
  if (!tables.complete()) {
    qCWarning(lcDatabase) << "no group, channel, alarm linkage and rights tables registered: import refused";
    return false;
  }
  // Groups, parents before children, from the top group down. A group is
  // written once even if the file's parent IDs form a loop; a group whose
  // chain does not reach the top group is not written.
  QMultiMap<quint64, qvGroupData*> byParent;
  for (qvGroupData* group : qAsConst(m_importGroups)) byParent.insert(group->m_parentID, group);
  QQueue<QPair<quint64, quint64>> parents;  // file ID, new ID
  parents.enqueue({kTopGroupId, kTopGroupId});
  QSet<quint64> visited{kTopGroupId};
  while (!parents.isEmpty()) {
    const QPair<quint64, quint64> parent = parents.dequeue();
    // QMultiMap::values gives the most recently inserted first: reversed to
    // keep the file's (key) order.
    QList<qvGroupData*> children = byParent.values(parent.first);
    std::reverse(children.begin(), children.end());
    for (qvGroupData* group : children) {
      const quint64 fileId = group->m_ID;
      if (visited.contains(fileId)) continue;
      visited.insert(fileId);
      group->m_parentID = parent.second;
      if (!tables.groups->addGroup(db, *group)) return false;
      m_importIdMap.insert(fileId, {group->m_ID, 0});
      m_importedGroups << group;
      parents.enqueue({fileId, group->m_ID});
    }
  }
  // Devices, each into the new row of its own group.
  QMap<quint64, quint64> newDeviceIds;  // file device ID -> new ID
  for (auto it = m_importDevices.begin(); it != m_importDevices.end(); ++it) {
    DeviceIteminfo* device = it.value();
    auto entry = m_importIdMap.find(device->m_groupID);
    if (entry == m_importIdMap.end()) continue;  // its group was not written
    DeviceRecord record = device->record();
    record.m_groupID = entry->first;
    device->setRecord(record);
    if (!QVEquipmentTable::addDevice(*device, &db)) return false;
    entry->second = device->m_ID;
    newDeviceIds.insert(it.key(), device->m_ID);
    m_importedDevices << device;
  }
  // Channels of written groups and written devices, with their rows.
  for (qvChannelData* channel : qAsConst(m_importChannels)) {
    const auto group = m_importIdMap.constFind(channel->m_groupID);
    const auto device = newDeviceIds.constFind(channel->m_deviceID);
    if (group == m_importIdMap.constEnd() || device == newDeviceIds.constEnd()) continue;
    if (!tables.groups->addChannels(device.value(), group->first, db, {channel})) return false;
    m_importedChannels << channel;
  }
  if (!m_importedChannels.isEmpty() && (!tables.alarms->addAlarmConfig(db, m_importedChannels) ||
                                        !tables.rights->insertChannelRights(db, m_importedChannels)))
    return false;
  return true;
}

void qvTreeModel::impModelData(bool ok) {
  int devices = 0, groups = 0, channels = 0;
  QSet<QObject*> placed;
  if (ok) {
    for (qvGroupData* group : qAsConst(m_importedGroups)) {
      addGroup(group, false);
      placed.insert(group);
    }
    groups = m_importedGroups.size();
    QList<qvChannelData*> written = m_importedChannels;
    QVEquipmentModel* deviceModel = Model_ServiceLocator::service<QVEquipmentModel>();
    for (DeviceIteminfo* device : qAsConst(m_importedDevices)) {
      for (qvChannelData* channel : written)
        if (channel->m_deviceID == device->m_ID) channel->m_text3 = device->m_name;
      if (!deviceModel) continue;
      deviceModel->addDeviceInfo(device);
      placed.insert(device);
      ++devices;
    }
    addChannel(written);
    for (qvChannelData* channel : written) placed.insert(channel);
    channels = written.size();
    qCInfo(lcDatabase) << "import placed devices" << devices << "groups" << groups << "channels" << channels;
  } else {
    qCWarning(lcDatabase) << "device list import rolled back: nothing imported";
  }
  // What was not placed belongs to nobody: freed here.
  for (qvChannelData* channel : qAsConst(m_importChannels))
    if (!placed.contains(channel)) delete channel;
  for (qvGroupData* group : qAsConst(m_importGroups))
    if (!placed.contains(group)) delete group;
  for (DeviceIteminfo* device : qAsConst(m_importDevices))
    if (!placed.contains(device)) device->deleteLater();  // it may have queued events of its own
  clearImportData();
  m_importRunning = false;
  emit importFinished(ok, devices, groups, channels);
}

void qvTreeModel::clearImportData() {
  m_importIdMap.clear();
  m_importGroups.clear();
  m_importDevices.clear();
  m_importChannels.clear();
  m_importedGroups.clear();
  m_importedDevices.clear();
  m_importedChannels.clear();
}
