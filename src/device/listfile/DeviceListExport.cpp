/*
 * Copies the live devices, groups and channels into plain records that refer to each other by ID
 * only. Null entries are skipped in all three collections, and the result holds no pointer to the
 * live objects.
 */
#include "device/listfile/DeviceListExport.h"

#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"

DeviceListFile collectDeviceList(const QList<DeviceIteminfo*>& devices, const QMap<quint64, qvGroupData*>& groups,
                                 const QMap<quint64, qvChannelData*>& channels) {
  DeviceListFile file;
  file.version = DeviceListFile::kCurrentVersion;
  for (const DeviceIteminfo* device : devices) {
    if (!device) continue;
    DeviceListDevice d;
    d.name = device->m_name;
    d.address = device->m_address;
    d.deviceType = device->m_equipmentType;
    d.agreementType = device->m_agreementType;
    d.p2pId = device->m_p2pID;
    d.protocol = device->m_factoryType;
    d.port = device->m_port;
    d.channelNum = device->m_channelNum;
    d.loginType = device->m_loginType;
    d.id = device->m_ID;
    d.groupId = device->m_groupID;
    // Taken over unchanged, so the caller has to seal or drop the credentials before the list is
    // written out.
    d.user = device->m_user;
    d.password = device->m_password;
    file.devices << d;
  }
  for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
    if (!it.value()) continue;
    // The map key serves as the group's ID, and the parent is stored as an ID too, so the nesting
    // can be rebuilt from the records.
    file.groups << DeviceListGroup{it.value()->itemName(), it.key(), it.value()->m_parentID};
  }
  for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
    const qvChannelData* c = it.value();
    if (!c) continue;
    DeviceListChannel channel;
    // A channel stored under key 12 with group 3 and device 5 is written as id 12, groupId 3,
    // deviceId 5.
    channel.id = it.key();
    channel.groupId = c->m_groupID;
    channel.deviceId = c->m_deviceID;
    channel.name = c->itemName();
    channel.number = c->m_no;
    channel.streamType = c->m_streamType;
    file.channels << channel;
  }
  return file;
}
