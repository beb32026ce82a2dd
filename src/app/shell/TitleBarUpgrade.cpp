// The title bar's device upgrade notice (device login): the button lights
// when the device's automatic check found newer firmware, and a click shows
// the kept offer or starts a new check.
#include <QJsonObject>
#include <QTimer>

#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/ResFun.h"
#include "app/shell/TitleBar.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "settings/QVAppSettings.h"
#include "widgets/SSToolButton.h"
#include "widgets/WaitingDialog.h"

namespace {

const char* const kNormalPicture = "home/Header/Upgrade";
const char* const kLitPicture = "home/Header/Upgrade_on";

// Without a settings object the answer is false, so the receivers then treat the edition as an
// ordinary one.
bool bivor() {
  QVAppSettings* settings = QVAppSettings::instance();
  return settings && settings->edition(QVEditionFlag::bivorEdition);
}

// The single device of device login, unless there is none or it is an IP
// camera (nothing of the notice applies to one).
DeviceIteminfo* upgradableDevice() {
  DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
  return dev && !dev->isIPCDevice() ? dev : nullptr;
}

// The callers fill either info (one message) or labels (the lines of an offer), not both. Without
// a dialog service the call does nothing.
void showDialog(DeviceIteminfo* dev, bool ftp, const QString& info, const QStringList& labels) {
  auto* dialogs = Model_ServiceLocator::service<QVUpgradeDialogApi>();
  if (!dialogs) return;
  QVUpgradeDialogText text;
  text.deviceVariant = ftp;
  text.info = info;
  text.labels = labels;
  dialogs->showUpgradeDialog(dev, text);
}

}  // namespace

// The name is kept with the image, so change the picture through here or m_upgradePicture no
// longer matches the button.
void TitleBar::setUpgradePicture(const QString& picture) {
  m_upgradePicture = picture;
  m_btnUpgrade->setBorderImage(ResFun::GetPngResUrlByName(picture, true), 3, 16, 6, 0);
}

void TitleBar::updateDevice() {
  DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
  if (!dev) return;
  if (dev->upgradeAutoCheck()) {
    // The check is ended before the kept offer goes to a receiver, because the receivers read that
    // flag: were it still set, they would store the offer again and, outside the bivor edition,
    // return without a dialog.
    dev->endUpgradeAutoCheck();
    if (!dev->upgradeOffer().isEmpty()) {
      const QJsonObject offer = dev->upgradeOffer();
      if (dev->upgradesOverFtp())
        recvFtpUpdateInfo(offer);
      else
        recvUpdateInfo(offer);
      return;
    }
  }
  // Reached when the automatic check is over or kept no offer, so a second click after a shown
  // offer asks the device anew.
  dev->upgradeDev(true);
}

void TitleBar::recvUpdateInfo(QJsonObject answer) {
  DeviceIteminfo* dev = upgradableDevice();
  if (!dev) return;
  const QString oldVersion = answer.value(QStringLiteral("OldVersion")).toString();
  const QString newVersion = answer.value(QStringLiteral("NewVersion")).toString();
  const QString model = answer.value(QStringLiteral("model")).toString();
  const QString notes = answer.value(QStringLiteral("message")).toString();
  // A plain text comparison; two missing versions both read as empty and count as the same.
  const bool same = newVersion == oldVersion;
  if (dev->upgradeAutoCheck()) {
    if (same) {
      setUpgradePicture(QString::fromLatin1(kNormalPicture));
      return;
    }
    // The whole answer is kept, so that updateDevice() can pass it through this same method on a
    // click.
    dev->storeUpgradeOffer(answer);
    setUpgradePicture(QString::fromLatin1(kLitPicture));
    if (!bivor()) return;  // the lit button waits for the operator
  } else {
    setUpgradePicture(QString::fromLatin1(kNormalPicture));
  }
  // Only a check outside automatic mode gets here with equal versions; the automatic one has
  // returned above.
  if (same) {
    showDialog(dev, false, LoadStringFromID(569), {});
    return;
  }
  showDialog(dev, false, QString(),
             {QStringLiteral("The current device type is %1").arg(model, 0, QLatin1Char(' ')),
              LoadStringFromID(571).arg(oldVersion, 0, QLatin1Char(' ')),
              LoadStringFromID(572).arg(newVersion, 0, QLatin1Char(' ')), notes});
}

void TitleBar::recvFtpUpdateInfo(QJsonObject answer) {
  DeviceIteminfo* dev = upgradableDevice();
  if (!dev) return;
  const int status = qvUpgrade::analysisData(answer);
  const bool automatic = dev->upgradeAutoCheck();
  // 0 and -1 are the results without an offer; another status, say 1, takes the offer path.
  if (status != 0 && status != -1) {
    if (automatic) {
      dev->storeUpgradeOffer(answer);
      setUpgradePicture(QString::fromLatin1(kLitPicture));
      if (!bivor()) return;
    } else {
      setUpgradePicture(QString::fromLatin1(kNormalPicture));
    }
    showDialog(dev, true, QString(), {LoadStringFromID(574), QString(), QString(), QString()});
    return;
  }
  // An automatic check without an offer ends silently and leaves the picture as it is.
  if (automatic) return;
  showDialog(dev, false, LoadStringFromID(549), {});
}

void TitleBar::startWaitForDialg(QWidget* pParent) {
  if (m_busy.isShown()) return;
  m_busy.make(pParent, WaitingDialog::WithoutClose, QPoint());
  // Started before exec(), since a timer started after it could not bound a wait that exec()
  // blocks in.
  m_waitTimer->start(kWaitDialogMs);
  m_busy.exec();
}

void TitleBar::stopWaitForDialg() {
  if (!m_busy.isShown()) return;
  // A timer left running would fire later, possibly into the next wait.
  m_waitTimer->stop();
  m_busy.stop();
}
