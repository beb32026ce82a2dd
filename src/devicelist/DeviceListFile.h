// The device list file ("Device.xml") as plain data: the configured
// devices, the groups and the group channels of one installation, with the
// IDs they had there. Attribute values are kept as the file holds them; the
// credentials stay in their written form (sealed, legacy or plain, see
// credentials) until the importer opens them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct DeviceListDevice {
  QString name;           // "DeviceName"
  QString address;        // "IP"
  QString deviceType;     // "DeviceType"
  QString agreementType;  // "AgreementType"
  QString p2pId;          // "P2PID"
  int protocol = 0;       // "Protocol", the device's vendor type
  quint16 port = 0;       // "MediaPort"
  quint32 channelNum = 0; // "ChannelNum"
  int loginType = 0;      // "m_nLoginType"
  quint64 id = 0;         // "nID"
  quint64 groupId = 0;    // "GroupID", the device's own group
  int encode = 0;         // "encode": how user and password are written
  QString user;           // "UserName" as written
  QString password;       // "Password" as written
};

struct DeviceListGroup {
  QString name;  // "GroupName"
  quint64 id = 0;
  quint64 parentId = 0;
};

struct DeviceListChannel {
  quint64 id = 0;
  quint64 groupId = 0;
  quint64 deviceId = 0;
  QString name;  // "ChannelName"
  quint64 number = 0;
  quint64 streamType = 0;
};

struct DeviceListFile {
  // Format version on the root: 0 for files without one (older programs).
  static constexpr int kCurrentVersion = 2;
  // The "encode" values of a device.
  enum Encode { EncodePlain = 0, EncodeLegacyCipher = 1, EncodeSealed = 2 };
  // How the file holds credentials (root attribute "credentials").
  enum Credentials { CredentialsAsWritten = 0, CredentialsSealed = 1, CredentialsNone = 2 };

  int version = 0;
  Credentials credentials = CredentialsAsWritten;
  // Sealed credentials: the key derivation's salt and rounds and a sealed
  // check value that tells a wrong passphrase before anything is opened.
  QByteArray salt;
  int iterations = 0;
  QString check;

  QList<DeviceListDevice> devices;
  QList<DeviceListGroup> groups;
  QList<DeviceListChannel> channels;
};
