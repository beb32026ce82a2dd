// What the pages' upgrade requests (msgID 36) carry, read into what the
// device is handed: the upgrade start text (file, file type word, channel
// list, sleep time), the file dialog's filter, the cloud account key file
// and the 8304-byte cloud provisioning block. Plain functions of their
// inputs; none of them logs a key, secret or certificate.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QVWebUpgradeRequests {
 public:
  // Request SubTypes.
  static constexpr int kChooseFile = 37;
  static constexpr int kStartUpgrade = 38;
  static constexpr int kStopUpgrade = 39;
  static constexpr int kChooseKeyFile = 120;
  static constexpr int kReadKeyFile = 121;
  static constexpr int kSendProvisioning = 122;
  // Answer codes the pages know.
  static constexpr int kCodeSuccess = 0;
  static constexpr int kCodeParam = 1;
  static constexpr int kCodeUnknown = 3;

  // The provisioning block and its fields (offset, width).
  static constexpr int kBlockBytes = 8304;
  static constexpr int kEndPointAt = 16, kEndPointBytes = 64;
  static constexpr int kCertAt = 80, kCertBytes = 4096;
  static constexpr int kKeyAt = 4176, kKeyBytes = 4096;
  static constexpr int kThingAt = 8272, kThingBytes = 32;
  static constexpr int kProvisioningMessage = 216;
  static constexpr int kProvisioningSub = 824;
  static constexpr int kKeyLineChars = 255;

  // "demsa ipc", "quorvane ipc", "98c", "srp6" for 4 to 7, else "normal".
  static QString fileTypeWord(long fileType);
  // The selected channels in ascending order, each followed by a blank, or
  // "0" when none is selected: channel c < 32 by bit c of mask, 32..255 by
  // bit c % 32 of extra[c / 32].
  static QString channelList(qint32 mask, const QJsonArray& extra);
  // The start text of a request's "Data"; empty when "FilePath" is absent.
  static QByteArray startText(const QJsonObject& data);
  // The dialog's name filter for a wanted file type.
  static QString fileFilter(const QString& type, int clientType);

  // The access key id and the secret of a cloud account key file: two
  // lines "name=value", their line ends trimmed. False for a file that
  // cannot be read or lacks two such lines.
  static bool readKeyFile(const QString& path, QString& keyId, QString& secret);
  // The provisioning block from "EndPoint", "CertPem", "PrivateKey" and
  // "ThingName". False, with nothing built, when the certificate or the
  // key does not fit its field (a cut one would be useless to the device).
  // The end point and thing name are cut at a character boundary.
  static bool provisioningBlock(const QJsonObject& fields, QByteArray& block);
};
