// The rights a device grants, its firmware offers, the delayed status
// query and the face parameter session.
#include <QJsonArray>
#include <QTimer>

#include "core/device/DeviceItemLog.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "wrapper/qt/devBase.h"

namespace {

constexpr int kUpToDateText = 569;
constexpr int kOldVersionText = 571;
constexpr int kNewVersionText = 572;
constexpr int kFtpOfferText = 574;
constexpr int kNoFtpOfferText = 549;
constexpr int kStatusSubCommand = 610;
constexpr int kFtpUpgradeCommand = 320;
constexpr int kHttpUpgradeCommand = 361;

// Accepts a JSON number or numeric text: 12 and "12" both give 12. A missing key gives 0, which is
// a mask with no bit set.
quint32 maskOf(const QJsonObject& info, const char* key) {
  return info.value(QLatin1String(key)).toVariant().toUInt();
}

// Element i of the array into word i, at most 8 words.
void fillWords(const QJsonObject& info, const char* key, quint32 (&words)[8]) {
  // A missing key reads as an empty array and leaves the words untouched. An array of three fills
  // words 0 to 2; a ninth element is ignored because the target ends at index 7.
  const QJsonArray array = info.value(QLatin1String(key)).toArray();
  for (int i = 0; i < array.size() && i < 8; ++i) words[i] = array.at(i).toVariant().toUInt();
}

// The device table draws the upgrade cell from the upgrade state: tell its
// views when the state may have changed.
void showUpgradeState(quint64 deviceId) {
  if (QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi()) devices->sendDevConnectStatus(deviceId);
}

}  // namespace

// Works on the m_devInfo that loginSucceeded fetched, not on a fresh query. Logout does not clear
// it, so the rights of the last login stay readable.
DevRemoteRightInfo DeviceIteminfo::getDevRemoteRights() const {
  DevRemoteRightInfo rights;
  fillWords(m_devInfo, "PreviewChannel_EX", rights.PreviewChannelEx);
  fillWords(m_devInfo, "BackupChannel_EX", rights.BackupChannelEx);
  fillWords(m_devInfo, "PlayBackChannel_EX", rights.PlayBackChannelEx);
  // Key lookup is case-sensitive, and this key ends in _Ex, unlike the three above.
  fillWords(m_devInfo, "PtzControlChannel_Ex", rights.PtzControlChannelEx);
  rights.BackupChannel = maskOf(m_devInfo, "BackupChannel");
  rights.PlayBackChannel = maskOf(m_devInfo, "PlayBackChannel");
  rights.PreviewChannel = maskOf(m_devInfo, "PreviewChannel");
  rights.PtzControlChannel = maskOf(m_devInfo, "PtzControlChannel");
  rights.UserPreview = m_devInfo.value(QStringLiteral("UserPreview")).toVariant().toBool();
  rights.UserPlayBack = m_devInfo.value(QStringLiteral("UserPlayBack")).toVariant().toBool();
  rights.UserPtzControl = m_devInfo.value(QStringLiteral("UserPtzControl")).toVariant().toBool();
  rights.UserBackup = m_devInfo.value(QStringLiteral("UserBackup")).toVariant().toBool();
  return rights;
}

// ---- Firmware offers -----------------------------------------------------------------

void DeviceIteminfo::showUpgradeOffer(bool deviceVariant, const QString& info, const QStringList& labels) {
  QVUpgradeDialogText text;
  text.deviceVariant = deviceVariant;
  text.info = info;
  text.labels = labels;
  if (QVUpgradeDialogApi* dialog = Model_ServiceLocator::service<QVUpgradeDialogApi>()) dialog->showUpgradeDialog(this, text);
}

// Handles the answer to a version check. Device-login mode just passes it on. In account mode an
// automatic check stores a differing version quietly for ishasUpgrade, while a check the user
// started ends in a dialog.
void DeviceIteminfo::recvUpgradeInfo(QJsonObject obj) {
  stopWaitForDialg();
  if (deviceLoginMode()) {
    emit upgradeByDevLogin(obj);
    return;
  }
  m_upgradeState = 2;
  const QString oldVersion = obj.value(QStringLiteral("OldVersion")).toString();
  const QString newVersion = obj.value(QStringLiteral("NewVersion")).toString();
  if (m_upgrade.m_autoCheck) {
    // Any difference counts, an older version too: "1.2" against "1.1" sets state 1 and stores the
    // offer.
    if (oldVersion != newVersion) {
      m_upgradeState = 1;
      m_upgrade.m_offer = obj;
    }
    showUpgradeState(m_ID);
    return;
  }
  showUpgradeState(m_ID);
  if (oldVersion == newVersion) {
    showUpgradeOffer(false, coreText(kUpToDateText), {});
    return;
  }
  showUpgradeOffer(false, QString(),
                   {QStringLiteral("The current device type is %1").arg(obj.value(QStringLiteral("model")).toString()),
                    coreText(kOldVersionText).arg(oldVersion), coreText(kNewVersionText).arg(newVersion),
                    obj.value(QStringLiteral("message")).toString()});
}

void DeviceIteminfo::recvFtpUpgradeInfo(QJsonObject obj) {
  m_upgradeState = 2;
  // 0 and -1 both mean that there is nothing to offer.
  const int offer = qvUpgrade::analysisData(obj);
  if (offer != 0 && offer != -1 && m_upgrade.m_autoCheck) {
    m_upgradeState = 1;
    m_upgrade.m_offer = obj;
  }
  // Called after the state is final, since the views read it when they redraw.
  showUpgradeState(m_ID);
  if (offer != 0 && offer != -1) {
    if (m_upgrade.m_autoCheck) return;
    showUpgradeOffer(true, QString(), {coreText(kFtpOfferText), QString(), QString(), QString()});
    return;
  }
  if (m_upgrade.m_autoCheck) return;
  showUpgradeOffer(false, coreText(kNoFtpOfferText), {});
}

// Shows an offer stored by an automatic check and tells whether there was one. It works once per
// check, because the second call finds m_autoCheck already false.
bool DeviceIteminfo::ishasUpgrade() {
  if (!m_upgrade.m_autoCheck) return false;
  // Has to be cleared before the offer is replayed below; otherwise the receiving method would
  // store it again instead of opening the dialog.
  m_upgrade.m_autoCheck = false;
  if (m_upgrade.m_offer.isEmpty()) return false;
  const QJsonObject offer = m_upgrade.m_offer;
  if (m_upgrade.m_ftp)
    recvFtpUpgradeInfo(offer);
  else
    recvUpgradeInfo(offer);
  return true;
}

void DeviceIteminfo::upgradeDev(bool) {
  // From here on, answers belong to a request of the user and may open a dialog.
  m_upgrade.m_autoCheck = false;
  m_upgrade.upgradeDev(m_dev, m_upgradeSession);
  // Comes after the upgrade has been started, because the dialog's exec does not return until the
  // dialog is closed.
  if (!m_waitDialog) startWaitForDialg(nullptr);
}

void DeviceIteminfo::upgradeDevice(bool ftp) {
  qCDebug(lcDeviceItem) << "post.....:" << ftp;
  postSimpleCommand(ftp ? kFtpUpgradeCommand : kHttpUpgradeCommand, 0);
}

// ---- Delayed status query --------------------------------------------------------------

void DeviceIteminfo::queryDevStatusReq() {
  // The timer is created on first use and kept as a child of this object.
  if (m_statusTimer == nullptr) {
    m_statusTimer = new QTimer(this);
    m_statusTimer->setSingleShot(true);
    m_statusTimer->setInterval(kStatusQueryDelayMs);
    connect(m_statusTimer, &QTimer::timeout, this, [this] {
      // The device may have logged out since the query was requested.
      if (m_dev == nullptr) return;
      qCDebug(lcDeviceItem) << "timer query";
      postSimpleCommand(0, kStatusSubCommand);
    });
  }
  // Requests during the delay are merged into one query, and the running timer is not restarted,
  // so a steady stream of requests cannot postpone it forever.
  if (m_statusTimer->isActive()) return;
  m_statusTimer->start();
  qCDebug(lcDeviceItem) << "query dev status";
}

// ---- Face session ---------------------------------------------------------------------

bool DeviceIteminfo::sendFaceParam(const char* data, int length) {
  // Needs a live connection and an open face parameter session; a playback session alone is not
  // enough. The SDK call reports success as 0.
  if (m_dev == nullptr || !m_faceParamSession || data == nullptr || length <= 0) return false;
  return m_dev->sendHumanFaceParam(m_faceParamSession.get(), data, length) == 0;
}

// Follows the sharing rule of queryDevInfo: with face operation supported, pictures use the face
// parameter session.
const DevSessionHandle& DeviceIteminfo::pictureSession() const {
  return m_supportFaceOP ? m_faceParamSession : m_picPlaybackSession;
}

// Takes over ownership; the handle passed in is moved from.
void DeviceIteminfo::adoptPictureSession(DevSessionHandle session) { m_picPlaybackSession = std::move(session); }
