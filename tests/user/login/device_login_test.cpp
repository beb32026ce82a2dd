// Device login from the login dialog against the device simulator, through
// the registry's device of device login as an operator would: success with
// the history row (password enciphered, only when remembered), a wrong
// password, an address where nothing listens, the 60 s time-out (the
// dialog's timer driven by the test), cancel, and a factory-default
// administrator password that leads to the password change page, and the
// change itself: the simulator takes the new password, which then logs in
// while the old one is refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "app/lookups/ResFun.h"
#include "core/CoreTestSupport.h"
#include "core/crypto/PasswordCipher.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "devsim/DevSimServer.h"
#include "devsim/DevSimServices.h"
#include "devsim/DevSimUserList.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "user/UserTestSupport.h"
#include "user/login/Widget_UserLogin.h"
#include "user/history/QVDevForCMSLogin.h"
#include "user/history/QVDevForCMSLogins.h"
#include "user/login/widget_ChangePwd.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/controls/QVComboBox.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

constexpr int kWaitMs = 30000;

// The simulator with one account "admin" (administrator when admin is 1).
std::unique_ptr<devsim::DevSimServer> startSim(const std::string& password, int admin = 1,
                                               const std::string& extra = "") {
  const std::string text = "[device]\nchannels=2\n[user admin]\npassword=" + password +
                           "\nadmin=" + std::to_string(admin) + "\n" + extra;
  std::string error;
  auto sim = devsim::StartDevSimFromText(text, "127.0.0.1", 120000, error);
  if (!sim) ADD_FAILURE() << error;
  return sim;
}

class DeviceLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installWidgetServices();
    // The login's time-out runs on this clock, moved only by the test.
    Widget_UserLogin::setClock([this] { return m_nowMs; });
  }
  void TearDown() override {
    Widget_UserLogin::setClock({});
    // Each test plays a fresh start of the program, whose device of device
    // login has never been logged in to.
    if (DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin()) {
      device->logout();
      device->m_loggedInBefore = false;
    }
  }

  std::unique_ptr<Widget_UserLogin> open() {
    auto dialog = std::make_unique<Widget_UserLogin>(nullptr, false, db.wrap());
    dialog->show();
    dialog->lastLoginByDevice(true);
    return dialog;
  }
  void fill(Widget_UserLogin& d, const QString& address, int port, const QString& password, bool remember) {
    d.deviceAddressBox()->setEditText(address);
    d.devicePortField()->setText(QString::number(port));
    d.deviceUserField()->setText(QStringLiteral("admin"));
    d.devicePasswordField()->setText(password);
    d.rememberDeviceBox()->setChecked(remember);
  }
  QString simHost() const { return QString::fromStdString(sim->Endpoint().host); }
  int simPort() const { return sim->Endpoint().port; }
  bool finished(Widget_UserLogin& d) { return !d.loginTimer()->isActive() && d.devicePortField()->isEnabled(); }
  // The login clock moved on, then a progress tick.
  void advance(Widget_UserLogin& d, qint64 ms) {
    m_nowMs += ms;
    d.OnTimeOut();
  }
  qint64 m_nowMs = 1000;

  TestDatabase db;
  UserServicesScope services{db.wrap()};
  std::unique_ptr<devsim::DevSimServer> sim;
};

TEST_F(DeviceLoginTest, SuccessIsRememberedOnlyAsTheOperatorAsked) {
  sim = startSim("devsim");
  ASSERT_TRUE(sim);
  for (bool remember : {false, true}) {
    SCOPED_TRACE(remember);
    auto d = open();
    QSignalSpy done(d.get(), &Widget_UserLogin::doneRequest);
    fill(*d, simHost(), simPort(), QStringLiteral("devsim"), remember);
    QTest::mouseClick(d->deviceLoginButton(), Qt::LeftButton);
    EXPECT_EQ(QVSessionState::loginType(), 1);
    EXPECT_TRUE(d->loginTimer()->isActive());
    EXPECT_EQ(d->loginTimer()->interval(), Widget_UserLogin::kLoginTimeoutMs);
    EXPECT_EQ(d->deviceLoginButton()->text(), coreText(28)) << "the button cancels while logging in";
    EXPECT_FALSE(d->devicePasswordField()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }, kWaitMs)) << d->deviceTips()->text().toStdString();
    EXPECT_EQ(done.at(0).at(0).toInt(), 1);
    EXPECT_EQ(d->deviceTips()->text(), coreText(983));
    EXPECT_FALSE(d->progressTimer()->isActive());
    Model_ServiceLocator::getDevForDevLogin()->logout();
  }
  db.stop();
  // One row for the address and port, updated by the second login; the
  // password only once remembered, and enciphered.
  const QStringList rows = sqlite3(db.path(), QStringLiteral("SELECT IP, Port, User, Password, RemeberPwd, LastLogin FROM TDevForCMSLogin")).rows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.at(0), QStringLiteral("%1|%2|admin|%3|1|1").arg(simHost()).arg(simPort()).arg(MEncrypt(QStringLiteral("devsim"))));
  EXPECT_FALSE(sqlite3(db.path(), QStringLiteral(".dump TDevForCMSLogin")).out.contains(QStringLiteral("devsim|")));
}

TEST_F(DeviceLoginTest, RememberedDeviceFillsTheFieldsAndCanBeRemoved) {
  auto* entry = new QVDevForCMSLogin();
  entry->IP = QStringLiteral("127.0.0.5");
  entry->Port = 7001;
  entry->User = QStringLiteral("viewer");
  entry->Password = QStringLiteral("pw'%1");
  entry->RemeberPwd = true;
  ASSERT_TRUE(services.history()->addDev(entry));
  auto* last = new QVDevForCMSLogin(*entry);
  last->Port = 7002;
  last->RemeberPwd = false;
  last->LastLogin = true;
  ASSERT_TRUE(services.history()->addDev(last));

  auto d = open();
  EXPECT_EQ(d->deviceAddressBox()->getListWidgetCount(), 2);
  EXPECT_EQ(d->devicePortField()->text(), QStringLiteral("7002")) << "the last device logged in to";
  EXPECT_EQ(d->devicePasswordField()->text(), QString());
  EXPECT_FALSE(d->rememberDeviceBox()->isChecked());
  d->deviceAddressBox()->SlotShowItem(entry->ID);
  EXPECT_EQ(d->deviceAddressBox()->currentText(), QStringLiteral("127.0.0.5"));
  EXPECT_EQ(d->devicePortField()->text(), QStringLiteral("7001"));
  EXPECT_EQ(d->deviceUserField()->text(), QStringLiteral("viewer"));
  EXPECT_EQ(d->devicePasswordField()->text(), QStringLiteral("pw'%1"));
  EXPECT_TRUE(d->rememberDeviceBox()->isChecked());

  d->removeItemRspForDev(entry->ID);
  EXPECT_EQ(d->devicePortField()->text(), QString());
  EXPECT_EQ(d->devicePasswordField()->text(), QString());
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT group_concat(Port) FROM TDevForCMSLogin")), QStringLiteral("7002"));
}

TEST_F(DeviceLoginTest, WrongPasswordEndsTheAttempt) {
  sim = startSim("devsim");
  ASSERT_TRUE(sim);
  auto d = open();
  QSignalSpy done(d.get(), &Widget_UserLogin::doneRequest);
  fill(*d, simHost(), simPort(), QStringLiteral("not-it"), true);
  QTest::mouseClick(d->deviceLoginButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return finished(*d); }, kWaitMs));
  EXPECT_EQ(d->deviceTips()->text(), coreText(305));
  EXPECT_EQ(d->deviceLoginButton()->text(), coreText(973));
  EXPECT_EQ(done.count(), 0);
  EXPECT_EQ(Model_ServiceLocator::getDevForDevLogin()->m_dev, nullptr) << "logged out";
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT COUNT(*) FROM TDevForCMSLogin")), QStringLiteral("0"));
}

TEST_F(DeviceLoginTest, NothingListeningAtTheAddress) {
  // The port of a simulator that has stopped: nothing answers there.
  sim = startSim("devsim");
  ASSERT_TRUE(sim);
  const int port = simPort();
  sim.reset();
  auto d = open();
  QSignalSpy done(d.get(), &Widget_UserLogin::doneRequest);
  fill(*d, QStringLiteral("127.0.0.1"), port, QStringLiteral("devsim"), false);
  QTest::mouseClick(d->deviceLoginButton(), Qt::LeftButton);
  // A refused connection is either a final status or "close" (the attempt
  // goes on until the time-out); either way the operator is told, and the
  // time-out ends what goes on.
  ASSERT_TRUE(waitUntil([&] { return !d->deviceTips()->text().startsWith(coreText(47)) && !d->deviceTips()->text().isEmpty(); }, kWaitMs));
  if (d->loginTimer()->isActive()) {
    EXPECT_EQ(d->deviceTips()->text(), coreText(984));
    advance(*d, Widget_UserLogin::kLoginTimeoutMs);
    EXPECT_TRUE(finished(*d));
    EXPECT_EQ(d->deviceTips()->text(), coreText(129));
  }
  EXPECT_EQ(done.count(), 0);
  EXPECT_TRUE(d->devicePasswordField()->isEnabled());
}

TEST_F(DeviceLoginTest, TimeOutAndCancelOfASilentDevice) {
  sim = startSim("devsim");
  ASSERT_TRUE(sim);
  sim->Command("silent on");
  auto d = open();
  QSignalSpy done(d.get(), &Widget_UserLogin::doneRequest);
  fill(*d, simHost(), simPort(), QStringLiteral("devsim"), false);

  QTest::mouseClick(d->deviceLoginButton(), Qt::LeftButton);
  ASSERT_TRUE(d->loginTimer()->isActive());
  ASSERT_EQ(d->loginTimer()->interval(), 60000);
  // Progress: 47 followed by two dots per tick, 0 to 8 dots in turn.
  d->OnTimeOut();
  EXPECT_EQ(d->deviceTips()->text(), coreText(47) + QStringLiteral(".."));
  for (int i = 0; i < 4; ++i) d->OnTimeOut();
  EXPECT_EQ(d->deviceTips()->text(), coreText(47));
  // The time-out on the login clock: a progress tick 1 ms before the 60 s
  // leaves the attempt running, the tick at 60 s ends it.
  advance(*d, Widget_UserLogin::kLoginTimeoutMs - 1);
  EXPECT_TRUE(d->loginTimer()->isActive());
  EXPECT_FALSE(d->devicePortField()->isEnabled());
  EXPECT_NE(d->deviceTips()->text(), coreText(129));
  advance(*d, 1);
  EXPECT_TRUE(finished(*d));
  EXPECT_FALSE(d->progressTimer()->isActive());
  EXPECT_EQ(d->deviceTips()->text(), coreText(129));
  EXPECT_EQ(d->deviceLoginButton()->text(), coreText(973));
  EXPECT_EQ(Model_ServiceLocator::getDevForDevLogin()->m_dev, nullptr);

  // Cancel by the button, then by Return.
  for (bool byKey : {false, true}) {
    QTest::mouseClick(d->deviceLoginButton(), Qt::LeftButton);
    ASSERT_TRUE(d->loginTimer()->isActive());
    if (byKey)
      QTest::keyClick(d->devicePortField(), Qt::Key_Return);
    else
      QTest::mouseClick(d->deviceLoginButton(), Qt::LeftButton);
    EXPECT_FALSE(d->loginTimer()->isActive());
    EXPECT_EQ(d->deviceTips()->text(), coreText(985));
    EXPECT_TRUE(d->deviceUserField()->isEnabled());
    EXPECT_EQ(Model_ServiceLocator::getDevForDevLogin()->m_dev, nullptr);
  }
  EXPECT_EQ(done.count(), 0);

  // A status that arrives once the account page set account login is ignored.
  ScopedLoginMode account(0);
  d->recvDevConnectStatus(5, false);
  EXPECT_EQ(d->deviceTips()->text(), coreText(985));
}

TEST_F(DeviceLoginTest, FactoryPasswordLeadsToTheChangePage) {
  QVAppSettings* settings = QVAppSettings::instance();
  const bool editionA = settings->m_bEditionA;
  settings->m_bEditionA = true;
  sim = startSim(DeviceIteminfo::kFactoryPassword);
  ASSERT_TRUE(sim);
  auto d = open();
  QSignalSpy done(d.get(), &Widget_UserLogin::doneRequest);
  fill(*d, simHost(), simPort(), QString::fromLatin1(DeviceIteminfo::kFactoryPassword), false);
  QTest::mouseClick(d->deviceLoginButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return d->GetStackWidget()->currentIndex() == 2; }, kWaitMs))
      << d->deviceTips()->text().toStdString();
  EXPECT_FALSE(d->loginTimer()->isActive());
  EXPECT_FALSE(d->accountModeButton()->isEnabled());
  EXPECT_EQ(done.count(), 0);

  widget_ChangePwd* page = d->changePasswordPage();
  QSignalSpy changed(page, &widget_ChangePwd::changePwd);
  page->okButton()->click();
  EXPECT_EQ(page->tipLabel()->text(), coreText(943));
  page->newPasswordField()->setText(QStringLiteral("NewPass1"));
  page->confirmField()->setText(QStringLiteral("newpass1"));
  page->okButton()->click();
  EXPECT_EQ(changed.count(), 0) << "entries that differ in case";
  page->cancelButton()->click();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toString(), QString());
  EXPECT_EQ(d->GetStackWidget()->currentIndex(), 1);
  EXPECT_EQ(Model_ServiceLocator::getDevForDevLogin()->m_dev, nullptr);
  EXPECT_EQ(page->newPasswordField()->text(), QStringLiteral("NewPass1")) << "the page keeps its fields";
  settings->m_bEditionA = editionA;
}

TEST_F(DeviceLoginTest, FactoryPasswordIsChangedOnTheDevice) {
  QVAppSettings* settings = QVAppSettings::instance();
  const bool editionA = settings->m_bEditionA;
  settings->m_bEditionA = true;
  const QString factory = QString::fromLatin1(DeviceIteminfo::kFactoryPassword);
  // A device with the short password fields, and one with "c32PasswordFlag"
  // (bit 3 of the flag word at 228), which takes up to 32 characters; the
  // short fields take 8.
  // The save changes record 0 only in the bytes of the password it sets:
  // 8 to 23 (the two short fields) or 80 to 111 (the long one).
  struct Variant {
    const char* name;
    std::string extra;
    QString password;
    size_t from, to;
  };
  const Variant variants[] = {
      {"short passwords", "", QStringLiteral("N3w-pw-8"), 8, 24},
      {"long passwords", "[devinfo]\nu32@228=8\n", QStringLiteral("A-much-longer-device-password-32"), 80, 112},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    sim = startSim(DeviceIteminfo::kFactoryPassword, 1, v.extra + "[user guest]\npassword=guest1\n");
    ASSERT_TRUE(sim);
    if (v.extra.empty()) {
      // The skin, as the program sets it before any window.
      QFile sheet(ResFun::GetResUrlByName(QStringLiteral("Quorvane_gray1"), 2, true));
      ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
      qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }
    auto d = open();
    QSignalSpy done(d.get(), &Widget_UserLogin::doneRequest);
    const devsim::ParamBlock accounts = devsim::BuildUserList(sim->Config(), sim->Services().Passwords(), false);
    fill(*d, simHost(), simPort(), factory, false);
    QTest::mouseClick(d->deviceLoginButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->GetStackWidget()->currentIndex() == 2; }, kWaitMs))
        << d->deviceTips()->text().toStdString();

    widget_ChangePwd* page = d->changePasswordPage();
    if (v.extra.empty()) {
      // The page in the skin, kept for a look.
      QDir().mkpath(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/login")));
      d->resize(720, 480);
      QTest::keyClicks(page->newPasswordField(), v.password);
      QTest::keyClicks(page->confirmField(), v.password.toUpper());
      page->okButton()->click();
      EXPECT_EQ(page->tipLabel()->text(), coreText(943));
      QApplication::processEvents();  // the pending layout requests
      EXPECT_TRUE(d->grab().save(
          QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/login/change_password_page.png"))));
      page->confirmField()->clear();
    } else {
      page->newPasswordField()->setText(v.password);
    }
    QTest::keyClicks(page->confirmField(), v.password);
    page->okButton()->click();
    // The device's answer brings the dialog back to the device page, logged
    // out, with the old password still in the field.
    ASSERT_TRUE(waitUntil([&] { return d->GetStackWidget()->currentIndex() == 1; }, kWaitMs));
    EXPECT_TRUE(d->accountModeButton()->isEnabled());
    EXPECT_TRUE(waitUntil([&] { return Model_ServiceLocator::getDevForDevLogin()->m_dev == nullptr; }, kWaitMs));
    EXPECT_EQ(d->devicePasswordField()->text(), factory);
    EXPECT_EQ(done.count(), 0);

    EXPECT_EQ(sim->Services().Passwords().Of("admin"), v.password.toStdString());
    EXPECT_EQ(sim->Services().Passwords().Of("guest"), "guest1") << "the other account is kept";
    bool saved = false;
    for (const devsim::LogEntry& e : sim->Log().Snapshot()) {
      if (e.head.MsgType != 216 || e.head.MsgSubType != 505) continue;
      saved = true;
      const std::string body(e.body.begin(), e.body.end());
      EXPECT_EQ(body.find(v.password.toStdString()), std::string::npos) << "the log keeps no password";
      // {u32 total}{header, 48 bytes}{u32 list bytes}{u32 stride}{record 0}...
      constexpr size_t kRecord0 = 4 + 48 + 4 + 4;
      ASSERT_GE(e.body.size(), kRecord0 + 272);
      for (size_t b = 0; b < 272; ++b)
        if (b < v.from || b >= v.to) {
          ASSERT_EQ(e.body[kRecord0 + b], accounts.list.at(0)[b]) << "byte " << b;
        }
    }
    EXPECT_TRUE(saved);

    // The old password is refused now, the new one logs in.
    QTest::mouseClick(d->deviceLoginButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return finished(*d); }, kWaitMs));
    EXPECT_EQ(d->deviceTips()->text(), coreText(305));
    EXPECT_EQ(done.count(), 0);
    d->devicePasswordField()->setText(v.password);
    QTest::mouseClick(d->deviceLoginButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }, kWaitMs)) << d->deviceTips()->text().toStdString();
    EXPECT_EQ(done.at(0).at(0).toInt(), 1);
    EXPECT_EQ(d->deviceTips()->text(), coreText(983));
    Model_ServiceLocator::getDevForDevLogin()->logout();
    Model_ServiceLocator::getDevForDevLogin()->m_loggedInBefore = false;
  }
  settings->m_bEditionA = editionA;
}

}  // namespace
}  // namespace qvtest
