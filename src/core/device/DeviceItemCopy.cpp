#include "core/device/DeviceIteminfo.h"

DeviceIteminfo* DeviceIteminfo::storedCopy() const {
  auto* copy = new DeviceIteminfo(true, nullptr);
  copy->m_ID = m_ID;
  copy->m_groupID = m_groupID;
  copy->m_db = m_db;
  copy->m_name = m_name;
  copy->m_address = m_address;
  copy->m_deviceID = m_deviceID;
  copy->m_idType = m_idType;
  copy->m_port = m_port;
  copy->m_user = m_user;
  copy->m_password = m_password;
  copy->m_channelNum = m_channelNum;
  copy->m_analogChNum = m_analogChNum;
  copy->m_isVirtual = m_isVirtual;
  copy->m_factoryType = m_factoryType;
  copy->m_encode = m_encode;
  copy->m_agreementType = m_agreementType;
  copy->m_equipmentType = m_equipmentType;
  copy->m_loginType = m_loginType;
  copy->m_p2pID = m_p2pID;
  copy->m_hasP2pId = m_hasP2pId;
  copy->m_supportFaceOP = m_supportFaceOP;
  copy->m_idServerAddr = m_idServerAddr;
  copy->m_oemIndex = m_oemIndex;
  copy->m_checkState = m_checkState;
  return copy;
}
