// One configured device: the fields of its TDevice row. The device object's
// run-time part (login, channels, status model, events) builds on these.
#pragma once

#include <QObject>
#include <QString>

class DeviceIteminfo : public QObject {
  Q_OBJECT

 public:
  explicit DeviceIteminfo(QObject* parent = nullptr);

  int m_loginType = 0;    // 0 by address, other values by P2P identifier
  int m_factoryType = 0;  // VendorType: 0 the maker's own SDK
  int m_idType = 0;
  bool m_hasP2pId = false;
  bool m_encode = true;
  bool m_isVirtual = false;
  bool m_supportFaceOP = false;
  quint64 m_ID = 0;
  quint64 m_groupID = 0;  // the device's own group
  quint32 m_channelNum = 0;
  quint16 m_port = 0;  // media port of the login
  QString m_name;
  QString m_address;
  QString m_equipmentType;
  QString m_agreementType;
  QString m_user;      // plain in memory, enciphered in the table
  QString m_password;  // plain in memory, enciphered in the table
  QString m_deviceID;
  QString m_p2pID;
  quint32 m_analogChNum = 0;  // analog channel count reported at login

  // Digital zoom of the live picture: the maker's own and vendor 3 devices.
  bool isSupportVideoZoom() const { return m_factoryType == 0 || m_factoryType == 3; }
};
