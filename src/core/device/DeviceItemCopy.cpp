/*
 * Makes a parentless duplicate of a device, owned by the caller, and overwrites a device's stored
 * record in place.
 */
#include "core/device/DeviceIteminfo.h"

DeviceIteminfo* DeviceIteminfo::storedCopy() const {
  auto* copy = new DeviceIteminfo(true, nullptr);
  static_cast<DeviceRecord&>(*copy) = record();
  copy->m_db = m_db;
  copy->m_analogChNum = m_analogChNum;
  copy->m_hasP2pId = m_hasP2pId;
  copy->m_idServerAddr = m_idServerAddr;
  copy->m_oemIndex = m_oemIndex;
  copy->m_checkState = m_checkState;
  return copy;
}

void DeviceIteminfo::setRecord(const DeviceRecord& record) {
  static_cast<DeviceRecord&>(*this) = record;
  // An empty id leaves the flag at its previous value.
  if (!m_p2pID.isEmpty()) m_hasP2pId = true;
}
