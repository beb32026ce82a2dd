// The record of one device found by the LAN search: filled from the search
// result, edited in place by the network change dialog and sent back as the
// network change request. Owned by the search tab, one per result row.
#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

struct DevinceInfo {
  QString ip;          // current address; after a network change the new one
  QString previousIp;  // sent as "original ip"
  QString p2pId;       // empty when the device has none (normalised)
  QString mac;
  QString dns1;
  QString dns2;
  QString version;
  QString name;
  QString netmask;
  QString gateway;
  QString user;      // device user of a network change
  QString password;  // device password of a network change; see clearPassword
  QString networkMode;
  quint16 mediaPort = 0;
  quint16 webPort = 0;
  quint16 protocol = 0;  // the back end (VendorType) that found the device
  qint32 channelNum = 0;
  qint32 analogChannelNum = 0;
  quint64 deviceType = 0;

  // Overwrites and empties the password: the search tab calls it once the
  // network change that needed it was sent, so it does not stay in memory.
  void clearPassword();
};

// The name the record goes by in signal signatures.
using DEV_INFO_S = DevinceInfo;

Q_DECLARE_METATYPE(DevinceInfo*)
