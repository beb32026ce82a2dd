/*
 * Chooses how a device is asked for newer firmware and sends the question. autoCheckFtpUpgrade
 * stores the receiver, vendor and transport, and a later upgradeDev relies on them when both go
 * through ask. createData turns the reply text into a message object, from which analysisData
 * reads the status.
 */
#include "core/device/qvUpgrade.h"

#include <QJsonObject>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/devBase.h"

DevSessionHandle qvUpgrade::autoCheckFtpUpgrade(DeviceIteminfo* device) {
  m_autoCheck = true;
  m_receiver = device;
  m_vendor = device->m_factoryType;
  const QVDevParamWrap* model = device->m_paramWrap;
  if (model == nullptr || device->m_dev == nullptr) return {};
  // HTTP wins when the model supports both ways; with neither, nothing is sent.
  if (model->isSupportHttpUpgrade()) {
    m_ftp = false;
  } else if (model->isSupportFtpUpgrade()) {
    m_ftp = true;
  } else {
    return {};
  }
  DevSessionHandle handle;
  ask(device->m_dev, handle);
  return handle;
}

void qvUpgrade::upgradeDev(devBase* dev, DevSessionHandle& handle) {
  if (dev == nullptr) return;
  // The running test is stopped first, because ask overwrites the handle; over HTTP the handle
  // stays untouched.
  if (m_ftp) handle.stop();
  ask(dev, handle);
}

void qvUpgrade::ask(devBase* dev, DevSessionHandle& handle) {
  if (!m_ftp) {
    if (qvDevWrap* worker = qvDevWrap::getDevWrap())
      worker->postSimpleMsgToDev(m_vendor, dev->devHandle(), 0, kCheckSubCommand, m_receiver);
    return;
  }
  _QVRemote_Test_ test;
  test.kind = kFtpCheckKind;
  test.json = QStringLiteral("{}");
  test.receiver = m_receiver;
  handle = DevSessionHandle::remoteTestStart(dev, test);
}

QJsonObject qvUpgrade::createData(const QString& text) {
  return devreply::ftpUpgradeMessage(devreply::statusCode(text.toUtf8()));
}

int qvUpgrade::analysisData(const QJsonObject& answer) { return devreply::ftpUpgradeStatus(answer); }
