// The title bar's device upgrade notice in device login: the button lights
// for an offer of the automatic check, a click shows the kept offer, the
// operator's own checks show their answer; nothing in account login or for
// an IP camera.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTimer>

#include "app/lookups/CXmlLanguage.h"
#include "app/shell/TitleBar.h"
#include "core/CoreTestSupport.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "settings/QVAppSettings.h"
#include "widgets/SSToolButton.h"
#include "widgets/WaitingDialog.h"

namespace qvtest {
namespace {

// Stands in for the real dialogs and keeps the texts in the order they came. The list is not
// cleared within a test, so the sizes checked below are running totals.
class RecordingUpgradeDialogs : public QVUpgradeDialogApi {
 public:
  void showUpgradeDialog(DeviceIteminfo*, const QVUpgradeDialogText& text) override { shown.append(text); }
  QList<QVUpgradeDialogText> shown;
};

// An offer is recognised by comparing the two versions: 1.0 against 2.0 is an upgrade, 2.0 against
// 2.0 is none.
QJsonObject http(const QString& oldVersion, const QString& newVersion) {
  return {{"OldVersion", oldVersion}, {"NewVersion", newVersion}, {"model", "NVR-8"}, {"message", "Fixes"}};
}

// In these tests status 2 stands for an offer and 0 for none. A message type other than the
// default makes even status 2 count as no upgrade.
QJsonObject ftp(int status, const QString& type = QStringLiteral("getFtpUpgradeInfo")) {
  return {{"msgType", type}, {"data", QJsonObject{{"NewFtpUpgradeFile", status}}}};
}

// Plays the device by emitting its answer signals directly. The device object comes from the
// service locator and outlives a test, so its upgrade state is reset both before and after.
class UpgradeNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The login mode is a member and therefore already in place when the device for device login
    // is fetched.
    dev = Model_ServiceLocator::getDevForDevLogin();
    ASSERT_NE(dev, nullptr);
    dev->m_devType = 0;
    resetChecker();
    ServiceRegistry::instance().install<QVUpgradeDialogApi>(dialogs);
  }
  void TearDown() override {
    ServiceRegistry::instance().remove<QVUpgradeDialogApi>();
    // The edition flag sits in shared settings and is switched off after each test, although just
    // one of them turns it on.
    QVAppSettings::instance()->setEdition(QVEditionFlag::bivorEdition, false);
    // TearDown also runs when the ASSERT in SetUp has failed, and then there is no device to
    // reset.
    if (dev) resetChecker();
  }
  void resetChecker() {
    dev->m_upgrade.m_autoCheck = false;
    dev->m_upgrade.m_ftp = false;
    dev->m_upgrade.m_offer = QJsonObject();
  }
  // Decides whether the next answer counts as one to the automatic check or to a check by the
  // operator.
  void automatic(bool on) { dev->m_upgrade.m_autoCheck = on; }

  ScopedLoginMode mode{1};
  DeviceIteminfo* dev = nullptr;
  std::shared_ptr<RecordingUpgradeDialogs> dialogs = std::make_shared<RecordingUpgradeDialogs>();
};

TEST_F(UpgradeNoticeTest, AnAutomaticHttpOfferLightsTheButtonAndAClickShowsIt) {
  // The bar is connected to the device once it is constructed: the answers emitted below reach it
  // without a further call.
  TitleBar bar(nullptr);
  EXPECT_EQ(bar.upgradeButton()->toolTip(), LoadStringFromID(548));

  automatic(true);
  emit dev->upgradeByDevLogin(http("1.0", "1.0"));
  EXPECT_EQ(bar.upgradePicture(), QStringLiteral("home/Header/Upgrade"));
  EXPECT_TRUE(dialogs->shown.isEmpty()) << "equal versions show nothing";

  emit dev->upgradeByDevLogin(http("1.0", "2.0"));
  EXPECT_EQ(bar.upgradePicture(), QStringLiteral("home/Header/Upgrade_on"));
  EXPECT_TRUE(dialogs->shown.isEmpty()) << "the lit button waits for the operator";
  EXPECT_EQ(dev->m_upgrade.m_offer, http("1.0", "2.0"));

  // What a click on the button runs. It ends the automatic state and then puts the kept offer
  // through the same path as an answer, which now opens the dialog instead of lighting the button.
  bar.updateDevice();
  EXPECT_FALSE(dev->m_upgrade.m_autoCheck);
  EXPECT_EQ(bar.upgradePicture(), QStringLiteral("home/Header/Upgrade"));
  ASSERT_EQ(dialogs->shown.size(), 1);
  const QVUpgradeDialogText& offer = dialogs->shown.first();
  EXPECT_FALSE(offer.deviceVariant);
  EXPECT_TRUE(offer.info.isEmpty());
  // The labels have a fixed order: device type, present version, new version, release message.
  EXPECT_EQ(offer.labels, (QStringList{"The current device type is NVR-8", LoadStringFromID(571).arg("1.0"),
                                       LoadStringFromID(572).arg("2.0"), "Fixes"}));
  EXPECT_FALSE(dev->m_upgrade.m_offer.isEmpty()) << "the offer is read, not cleared";

  // The operator's own check with equal versions says the firmware is current.
  emit dev->upgradeByDevLogin(http("2.0", "2.0"));
  // The click has switched the automatic state off, so this answer counts as the operator's own
  // and brings a second dialog.
  ASSERT_EQ(dialogs->shown.size(), 2);
  EXPECT_EQ(dialogs->shown.last().info, LoadStringFromID(569));
}

TEST_F(UpgradeNoticeTest, TheBivorEditionShowsAnAutomaticOfferAtOnce) {
  // Set before the bar is created, so that it is built with this edition's tab width.
  QVAppSettings::instance()->setEdition(QVEditionFlag::bivorEdition, true);
  TitleBar bar(nullptr);
  EXPECT_EQ(bar.tabWidth(), TitleBar::kBivorTabWidth);
  automatic(true);
  emit dev->upgradeByDevLogin(http("1.0", "2.0"));
  EXPECT_EQ(bar.upgradePicture(), QStringLiteral("home/Header/Upgrade_on"));
  // The button is lit and the dialog opens without a click; in the other editions it would wait
  // for one.
  EXPECT_EQ(dialogs->shown.size(), 1);
}

TEST_F(UpgradeNoticeTest, FtpAnswers) {
  TitleBar bar(nullptr);
  // The cases build on each other, so their order matters: the dialog totals run 1, 2, 3 and then
  // stay at 3 for the two automatic answers.
  struct Case {
    bool automatic;
    QJsonObject answer;
    int dialogs;  // how many dialogs after it
    QString info;
    QString firstLabel;
    QString picture;
  } cases[] = {
      {false, ftp(0), 1, LoadStringFromID(549), {}, "home/Header/Upgrade"},
      {false, ftp(2), 2, {}, LoadStringFromID(574), "home/Header/Upgrade"},
      {false, ftp(2, "somethingElse"), 3, LoadStringFromID(549), {}, "home/Header/Upgrade"},
      {true, ftp(0), 3, {}, {}, "home/Header/Upgrade"},    // an automatic "no upgrade" shows nothing
      {true, ftp(2), 3, {}, {}, "home/Header/Upgrade_on"},  // an automatic offer lights the button
  };
  for (const Case& c : cases) {
    automatic(c.automatic);
    emit dev->FtpUpgradeData(c.answer);
    ASSERT_EQ(dialogs->shown.size(), c.dialogs)
        << c.automatic << " " << qPrintable(c.answer.value("msgType").toString());
    EXPECT_EQ(bar.upgradePicture(), c.picture);
    // A case with neither an info text nor a first label expects no new dialog, and the last one
    // recorded would then belong to an earlier case.
    if (!c.info.isEmpty() || !c.firstLabel.isEmpty()) {
      EXPECT_EQ(dialogs->shown.last().info, c.info);
      EXPECT_EQ(dialogs->shown.last().labels.value(0), c.firstLabel);
      // Offers carry labels and use the device variant; the "no upgrade" answers carry an info
      // text and do not.
      EXPECT_EQ(dialogs->shown.last().deviceVariant, !c.firstLabel.isEmpty());
    }
  }
  // The kept FTP offer goes back through the FTP path on a click.
  dev->m_upgrade.m_ftp = true;
  // The offer kept from the last case is shown. The total goes from 3 to 4, and the variant tells
  // that the FTP form was used.
  bar.updateDevice();
  ASSERT_EQ(dialogs->shown.size(), 4);
  EXPECT_TRUE(dialogs->shown.last().deviceVariant);
}

TEST_F(UpgradeNoticeTest, NothingForAnIpCameraOrInAccountLogin) {
  {
    TitleBar bar(nullptr);
    // Changed after the bar was created and still respected, so the type is looked at when an
    // answer arrives.
    dev->m_devType = 4;
    automatic(true);
    emit dev->upgradeByDevLogin(http("1.0", "2.0"));
    emit dev->FtpUpgradeData(ftp(2));
    EXPECT_EQ(bar.upgradePicture(), QStringLiteral("home/Header/Upgrade"));
    // The offer is not even kept, so a later click could not bring it up.
    EXPECT_TRUE(dev->m_upgrade.m_offer.isEmpty());
    dev->m_devType = 0;
  }
  // The first bar is destroyed with its block, so no bar from device login is left to react to the
  // signals below.
  ScopedLoginMode account(0);
  TitleBar bar(nullptr);
  EXPECT_FALSE(bar.upgradeButton()->isVisibleTo(&bar));
  automatic(true);
  emit dev->upgradeByDevLogin(http("1.0", "2.0"));
  EXPECT_EQ(bar.upgradePicture(), QStringLiteral("home/Header/Upgrade")) << "no answer is connected";
  // The recorder is shared by both halves of the test, so this covers the IP camera as well.
  EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(UpgradeNoticeTest, TheWaitDialogEndsWhenItsTimerFires) {
  TitleBar bar(nullptr);
  bool seen = false;
  // Has to be queued before the wait starts. A timer fires from an event loop, so it can run just
  // because startWaitForDialg runs one before it returns.
  QTimer::singleShot(0, &bar, [&] {
    // The pointer is tested first because there is no dialog outside a wait.
    seen = bar.waitDialog() != nullptr && bar.waitDialog()->isAnimating();
    bar.stopWaitForDialg();
  });
  bar.startWaitForDialg(nullptr);
  EXPECT_TRUE(seen);
  // The pointer is cleared at the end of the wait, so null reliably means that nobody is waiting.
  EXPECT_EQ(bar.waitDialog(), nullptr);
}

}  // namespace
}  // namespace qvtest
