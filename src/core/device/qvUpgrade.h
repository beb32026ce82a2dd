// A device's firmware check: asks the device whether newer firmware exists,
// by simple command 890/615 for devices that upgrade over HTTP or by a
// remote test of kind 626 for those that upgrade over FTP, and keeps the
// offer that the automatic check at login stored for later. Main thread.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include "wrapper/qt/DevSessionHandle.h"

class DeviceIteminfo;
class devBase;

class qvUpgrade : public QObject {
  Q_OBJECT

 public:
  static constexpr int kCheckSubCommand = 615;
  static constexpr int kFtpCheckKind = 626;

  explicit qvUpgrade(QObject* parent = nullptr) : QObject(parent) {}

  // The check at login: sets the automatic-check flag and asks the device
  // the way its capability model names. Returns the remote test (FTP), else
  // an empty handle.
  DevSessionHandle autoCheckFtpUpgrade(DeviceIteminfo* device);
  // A manual check: asks again; an FTP check replaces the remote test of
  // handle with a new one.
  void upgradeDev(devBase* dev, DevSessionHandle& handle);

  // {"msgType":"getFtpUpgradeInfo","data":{"NewFtpUpgradeFile": status}} of
  // a remote test reply (status 0 when absent or unreadable).
  static QJsonObject createData(const QString& text);
  // data "NewFtpUpgradeFile" of an answer object, -1 for another message.
  static int analysisData(const QJsonObject& answer);

  bool m_autoCheck = false;  // an offer is stored instead of shown
  bool m_ftp = false;        // the device upgrades over FTP (else HTTP)
  QJsonObject m_offer;       // the stored offer

 private:
  void ask(devBase* dev, DevSessionHandle& handle);

  int m_vendor = 0;
  QObject* m_receiver = nullptr;  // the device object the answers go to
};
