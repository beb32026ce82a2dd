// A configured device as its TDevice row holds it: what the table loads,
// what an editor fills in and what is written back. The user name and
// password are plain here and enciphered in the table. The device object
// (DeviceIteminfo) is one, so the members keep the names its readers use.
#pragma once

#include <QString>
#include <QtGlobal>

struct DeviceRecord {
  quint64 m_ID = 0;
  quint64 m_groupID = 0;  // the device's own group
  QString m_name;
  QString m_address;
  QString m_deviceID;
  int m_idType = 0;
  quint16 m_port = 0;  // media port of the login
  QString m_user;
  QString m_password;
  quint32 m_channelNum = 0;
  bool m_isVirtual = false;
  int m_factoryType = 0;  // VendorType: 0 the maker's own SDK
  bool m_encode = true;
  QString m_agreementType;
  QString m_equipmentType;
  int m_loginType = 0;  // 0 by address, other values by P2P identifier
  QString m_p2pID;
  bool m_supportFaceOP = false;
};
