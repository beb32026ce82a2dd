/*
 * Turns the records of an import plan into new, unattached objects and frees those still held at
 * the end. Devices are built first because the channels take over their names. The maps own their
 * objects, so whoever takes one over must also remove it from its map.
 */
#include "device/listfile/DeviceListImportObjects.h"

#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "device/listfile/DeviceListImportPlan.h"

DeviceListImportObjects::~DeviceListImportObjects() {
  qDeleteAll(channels);
  qDeleteAll(groups);
  // Devices are destroyed through the event loop rather than at once, after any event still being
  // handled.
  for (DeviceIteminfo* device : qAsConst(devices)) device->deleteLater();
}

void DeviceListImportObjects::build(const DeviceListImportPlan& plan, DeviceListImportObjects* out) {
  QMap<quint64, QString> deviceNames;
  for (const DeviceListDevice& d : plan.devices) {
    auto* device = new DeviceIteminfo(true, nullptr);
    DeviceRecord record;
    record.m_name = d.name;
    record.m_address = d.address;
    record.m_port = d.port;
    record.m_user = d.user;
    record.m_password = d.password;
    record.m_channelNum = d.channelNum;
    record.m_factoryType = d.protocol;
    record.m_agreementType = d.agreementType;
    record.m_p2pID = d.p2pId;
    record.m_equipmentType = d.deviceType;
    record.m_loginType = d.loginType;
    record.m_groupID = d.groupId;
    record.m_ID = d.id;
    device->setRecord(record);
    // IDs must be unique within each kind: insert replaces an entry with the same key, and the
    // holder would lose the earlier object.
    out->devices.insert(d.id, device);
    deviceNames.insert(d.id, d.name);
  }
  for (const DeviceListGroup& g : plan.groups) {
    auto* group = new qvGroupData(nullptr);
    group->m_name = g.name;
    group->m_ID = g.id;
    group->m_parentID = g.parentId;
    out->groups.insert(g.id, group);
  }
  for (const DeviceListChannel& c : plan.channels) {
    auto* channel = new qvChannelData(nullptr);
    channel->m_groupID = c.groupId;
    channel->m_deviceID = c.deviceId;
    channel->m_name = c.name;
    channel->m_no = c.number;
    channel->m_orderKey = c.number;  // ordered by channel number under their group
    channel->m_streamType = c.streamType;
    channel->m_ID = c.id;
    // With device 5 named "Hall", a channel of device 5 gets "Hall"; a device ID not in the plan
    // gives an empty text.
    channel->m_text3 = deviceNames.value(c.deviceId);
    out->channels.insert(c.id, channel);
  }
}
