// The page host's upgrade requests (msgID 36) and the device's own online
// upgrade (msgID 105); part of qvWebPage, kept apart from its other work.
#include <QDir>
#include <QJsonValue>

#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "web/WebLog.h"
#include "web/host/qvWebPage.h"
#include "web/upgrade/QVWebUpgradeRequests.h"
#include "widgets/dialogs/QVFileDialog.h"
#include "wrapper/qt/devBase.h"
#include "wrapper/qt/devRecords.h"

namespace {
using R = QVWebUpgradeRequests;
QJsonObject code(int value) { return {{QStringLiteral("Code"), value}}; }
}  // namespace

// An empty return means nothing was picked, which OnMsgRemoteUpgrade relies on. When m_chooseFile
// is set, it replaces the dialog entirely. File mode 1 is the value choosePath also uses for an
// existing file, where 2 is a folder.
QString qvWebPage::chooseFile(const QString& filter) {
  if (m_chooseFile) return m_chooseFile(filter);
  QVFileDialog dialog;
  dialog.m_fileMode = 1;
  dialog.m_directory = QDir::homePath();
  dialog.m_nameFilter = filter;
  dialog.showDialog();
  return dialog.m_selectedFile;
}

void qvWebPage::upgradeWebRsp() {
  if (m_device) m_device->upgradeDev(false);
}

QJsonObject qvWebPage::OnMsgRemoteUpgrade(const QJsonObject& request, int subType) {
  const QJsonObject data = request.value(QStringLiteral("Data")).toObject();
  switch (subType) {
    case R::kChooseFile:
    case R::kChooseKeyFile: {
      // The member that carries the file type differs by request: for kChooseFile it is
      // "FilePath", which holds a type for the filter here and not a path.
      const QString type = data.value(subType == R::kChooseFile ? QStringLiteral("FilePath") : QStringLiteral("Filetype"))
                               .toString();
      const QString path = chooseFile(R::fileFilter(type, m_clientType));
      QJsonObject answer = code(R::kCodeSuccess);
      // A cancelled dialog is still a success; the page can tell it only by the missing "Data".
      if (!path.isEmpty()) answer.insert(QStringLiteral("Data"), path);
      return answer;
    }
    case R::kStartUpgrade: {
      // One session at a time: a running upgrade is stopped before the new request is even
      // checked, so a start refused below for empty text still ends the earlier one.
      if (m_upgradeSession && m_devObject) m_devObject->upgradeStop(m_upgradeSession);
      m_upgradeSession = nullptr;
      const QByteArray text = R::startText(data);
      if (text.isEmpty() || !m_devObject) return code(R::kCodeUnknown);
      _QVUpgrade_Test_ record;
      // The record only points into text, so text has to stay in scope until upgradeStart has
      // returned.
      record.json = text.constData();
      record.receiver = this;
      m_upgradeSession = m_devObject->upgradeStart(record);
      // Progress follows only a started upgrade: a refused start is
      // answered as failed at once, so the page does not wait for nothing.
      if (!m_upgradeSession) {
        qCWarning(lcWeb) << "firmware upgrade did not start";
        return {{QStringLiteral("Code"), R::kCodeUnknown}, {QStringLiteral("status"), QStringLiteral("start failed")}};
      }
      return {{QStringLiteral("Code"), R::kCodeUnknown}, {QStringLiteral("status"), QStringLiteral("do in callback")}};
    }
    case R::kStopUpgrade:
      if (!m_upgradeSession) return code(R::kCodeUnknown);
      if (m_devObject) m_devObject->upgradeStop(m_upgradeSession);
      // Forgotten even when the device object is gone, so a second stop is answered with
      // kCodeUnknown.
      m_upgradeSession = nullptr;
      return code(R::kCodeSuccess);
    case R::kReadKeyFile: {
      if (!data.contains(QStringLiteral("FilePath")) || !data.contains(QStringLiteral("Data")))
        return code(R::kCodeUnknown);
      const QString path = data.value(QStringLiteral("FilePath")).toString();
      // Both members must be present, but an empty path counts as no file chosen: success without
      // "Data", and nothing is read.
      if (path.isEmpty()) return code(R::kCodeSuccess);
      QString keyId, secret;
      if (!R::readKeyFile(path, keyId, secret)) {
        qCWarning(lcWeb) << "cloud account key file refused: no two name=value lines";
        return code(R::kCodeUnknown);
      }
      return {{QStringLiteral("Code"), R::kCodeSuccess},
              {QStringLiteral("Data"),
               QJsonObject{{QStringLiteral("AWSAccessKeyId"), keyId}, {QStringLiteral("AWSSecretKey"), secret}}}};
    }
    case R::kSendProvisioning: {
      if (!data.contains(QStringLiteral("ID")) || !data.contains(QStringLiteral("Data")) || !m_devObject)
        return code(R::kCodeUnknown);
      QByteArray block;
      // A block that cannot be built gets kCodeParam, which sets bad input apart from the
      // kCodeUnknown of a missing member, device or worker.
      if (!R::provisioningBlock(data.value(QStringLiteral("Data")).toObject(), block)) {
        qCWarning(lcWeb) << "cloud provisioning refused: certificate or key longer than its field";
        return code(R::kCodeParam);
      }
      qvDevWrap* worker = qvDevWrap::getDevWrap();
      if (!worker) return code(R::kCodeUnknown);
      // No result is looked at here, so the success answered below says only that the message was
      // handed to the worker, not that the device took it.
      worker->postSetSimpleMsgToDev(static_cast<VendorType>(m_vendorType), m_devObject->devHandle(),
                                    R::kProvisioningMessage, R::kProvisioningSub, block.constData(), block.size(), this);
      return {{QStringLiteral("Code"), R::kCodeSuccess}, {QStringLiteral("Data"), QString()}};
    }
    default:
      // A subtype without a case is answered as success and nothing is done.
      return code(R::kCodeSuccess);
  }
}
