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
  QJsonObject data;
  data.insert(QStringLiteral("NewFtpUpgradeFile"), devreply::statusCode(text.toUtf8()));
  QJsonObject answer;
  answer.insert(QStringLiteral("msgType"), QStringLiteral("getFtpUpgradeInfo"));
  answer.insert(QStringLiteral("data"), data);
  return answer;
}

int qvUpgrade::analysisData(const QJsonObject& answer) {
  if (answer.value(QStringLiteral("msgType")).toString() != QLatin1String("getFtpUpgradeInfo")) return -1;
  return answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("NewFtpUpgradeFile")).toInt();
}
