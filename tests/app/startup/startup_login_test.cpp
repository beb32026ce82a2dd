// The login step of the start-up over a real database (checked with the
// sqlite3 command line), with the dialogs answered by the test: which
// dialogs come in which case, what the registration stores, and the codes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "app/lookups/CXmlLanguage.h"
#include "app/QVAppStartup.h"
#include "app/startup/QVStartupLogin.h"
#include "app/startup/QVStartupLoginDialogs.h"
#include "core/accounts/QVUser.h"
#include "core/db/DataBaseWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSettingsStore.h"
#include "support/qt/SqliteShell.h"
#include "support/qt/TemporaryHome.h"
#include "user/accounts/qvAccountTableModel.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

// Runs the login step of the start-up against a real database in a temporary home, with scripted
// answers in place of the dialogs. AnsweredDialogs returns preset results and logs each call, so
// comparing its list checks both which dialogs came and in what order. LoginHome prepares the
// files, and its separate start call makes the services, which leaves room to change the database
// or the settings in between. The step returns 1 after a login, 0 when the user closes or cancels
// a dialog, and -1 when the administrator is missing from the database.
class AnsweredDialogs : public QVStartupLoginDialogs {
 public:
  Registration runRegistration() override {
    seen << "registration";
    return registration;
  }
  int runLogin(bool devicePage) override {
    seen << (devicePage ? "login:device" : "login");
    return loginResult;
  }
  void toast(const QString& text) override { seen << "toast:" + text; }
  void showError(const QString& text) override { seen << "error:" + text; }

  Registration registration;
  int loginResult = -1;
  QStringList seen;
};

// A temporary home with the shipped database and the user services made.
struct LoginHome {
  // The database has to lie beside the settings file before the services are made. EXPECT is used
  // because a gtest ASSERT returns from the function, which a constructor does not allow.
  LoginHome(bool complete) {
    GlobalArg::setDefaultPaths(QStringLiteral("/opt/qv/qvclient"));
    db = QFileInfo(*GlobalArg::settingConfigPath()).path() + "/qvclient.db";
    EXPECT_TRUE(QFile::copy(qvtest::BuildPath("QV_DEFAULT_DB"), db));
    InitXmlLanguage(QCoreApplication::applicationDirPath() + "/Language/ENU.xml");
    QVAppSettings::instance()->m_completeVersion = complete;
  }
  // Kept out of the constructor so that a test can add a trigger or set the last login type first.
  // The application services come before the registry, and the user services are created before
  // they are initialized.
  void start() {
    installAppServices();
    registry = std::make_unique<Model_ServiceLocator>();
    registry->createUserServices();
    Model_ServiceLocator::initUserServices();
  }
  // Takes down in the reverse order of start: the registry first, then the application services.
  // The temporary home is the first member, so it is removed last.
  ~LoginHome() {
    registry.reset();
    removeAppServices();
  }
  // Counts through the sqlite3 command line, so the answer comes from the database file and not
  // from the account model's memory. The condition is pasted in as SQL; an empty one counts all
  // accounts.
  QString count(const QString& where = QString()) {
    return sqlite3Value(db, "SELECT count(*) FROM TUser" + (where.isEmpty() ? QString() : " WHERE " + where));
  }
  TemporaryHome home;
  QString db;
  std::unique_ptr<Model_ServiceLocator> registry;
};

// The complete edition on an empty account table: the registration comes
// first and stores the administrator hashed; then the login dialog or not.
void registration(bool loginAfter, int loginResult, const QStringList& seen, int code) {
  LoginHome h(true);
  h.start();
  AnsweredDialogs dialogs;
  // The values are the result, whether to log in at once, and the plain password. The fourth field
  // keeps its default here; the wizard tests below set it to true to say that the dialog has
  // stored the administrator itself.
  dialogs.registration = {1, loginAfter, QStringLiteral("Adm1n-pass")};
  dialogs.loginResult = loginResult;
  EXPECT_EQ(QVStartupLogin::run(dialogs), code);
  EXPECT_EQ(dialogs.seen, seen);
  EXPECT_EQ(h.count("Name='admin' AND Type=0"), "1");
  // The pattern finds the plain password anywhere inside the stored text, not just as the whole
  // value.
  EXPECT_EQ(h.count("Password LIKE '%Adm1n-pass%'"), "0") << "stored hashed, never in clear";
  // The new administrator is the current user in all three registration cases, even when the login
  // dialog is closed and the step returns 0.
  ASSERT_NE(Model_ServiceLocator::getCurUser(), nullptr);
  EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, "admin");
  EXPECT_TRUE(Model_ServiceLocator::getCurUser()->checkPassword("Adm1n-pass"));
}

// The login answer is set to -1, so a login dialog shown by mistake would change the code as well
// as the list.
TEST(StartupLogin, RegistrationThatLogsInShowsNoLoginDialog) { registration(true, -1, {"registration"}, 1); }

TEST(StartupLogin, RegistrationWithoutLoginLeadsToTheLoginDialog) {
  registration(false, 1, {"registration", "login"}, 1);
}

TEST(StartupLogin, RegistrationThenLoginClosedEndsWithZero) { registration(false, -1, {"registration", "login"}, 0); }

TEST(StartupLogin, CancelledRegistrationStoresNoAccount) {
  LoginHome h(true);
  h.start();
  AnsweredDialogs dialogs;
  // Cancelling ends the step at once: no login dialog follows and the account table stays empty.
  dialogs.registration.result = -1;
  EXPECT_EQ(QVStartupLogin::run(dialogs), 0);
  EXPECT_EQ(dialogs.seen, QStringList{"registration"});
  EXPECT_EQ(h.count(), "0");
}

TEST(StartupLogin, AdministratorThatCannotBeStoredFailsTheStart) {
  LoginHome h(true);
  // The trigger makes SQLite abort each insert into the account table. It is added before the
  // services start, so the step meets an ordinary database that refuses the new administrator.
  ASSERT_EQ(sqlite3(h.db, "CREATE TRIGGER refuse BEFORE INSERT ON TUser BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                .exitCode,
            0);
  h.start();
  AnsweredDialogs dialogs;
  dialogs.registration = {1, true, QStringLiteral("Adm1n-pass")};
  // A failed store gives -1 with an error message, unlike the 0 of a user who cancels. The wish to
  // log in at once does not help.
  EXPECT_EQ(QVStartupLogin::run(dialogs), -1);
  EXPECT_EQ(dialogs.seen, (QStringList{"registration", "error:" + LoadStringFromID(4402)}));
  EXPECT_EQ(h.count(), "0");
}

// The real wizard stores the administrator itself: the step stores nothing
// more, and an administrator missing after it fails the start.
TEST(StartupLogin, ARegistrationThatStoredTheAdministratorIsNotStoredTwice) {
  LoginHome h(true);
  h.start();
  // Stands in for a registration that writes the account during the dialog, then reports this in
  // the fourth field with an empty password.
  class WizardDialogs : public AnsweredDialogs {
   public:
    Registration runRegistration() override {
      seen << "registration";
      auto* admin = new QVUser;
      admin->Name = QStringLiteral("admin");
      admin->Type = 0;
      admin->setPlainPassword(QStringLiteral("Adm1n-pass"));
      EXPECT_TRUE(Model_ServiceLocator::service<qvAccountTableModel>()->addUser(admin));
      return {1, false, QString(), true};
    }
  } dialogs;
  dialogs.loginResult = 1;
  EXPECT_EQ(QVStartupLogin::run(dialogs), 1);
  EXPECT_EQ(dialogs.seen, (QStringList{"registration", "login"}));
  // Exactly one row shows that the step did not add a second administrator.
  EXPECT_EQ(h.count("Name='admin'"), "1");
}

TEST(StartupLogin, ARegistrationThatEndedWithoutAnAdministratorFailsTheStart) {
  LoginHome h(true);
  h.start();
  AnsweredDialogs dialogs;
  // Claims that the administrator was stored while the table is still empty; the step has to check
  // the table and not rely on the claim.
  dialogs.registration = {1, true, QString(), true};
  EXPECT_EQ(QVStartupLogin::run(dialogs), -1);
  EXPECT_EQ(dialogs.seen, (QStringList{"registration", "error:" + LoadStringFromID(4402)}));
  EXPECT_EQ(h.count(), "0");
}

TEST(StartupLogin, WithoutTheCompleteEditionTheLoginDialogComesDirectly) {
  LoginHome h(false);
  // Set to true on purpose: this edition must still open the default page, while the complete
  // edition opens the device page for the same setting, as the last test shows.
  QVAppSettingItemBase::settings()->setValue("Login/LastLoginType", true);
  h.start();
  AnsweredDialogs dialogs;
  dialogs.loginResult = -1;
  EXPECT_EQ(QVStartupLogin::run(dialogs), 0);
  EXPECT_EQ(dialogs.seen, QStringList{"login"}) << "no registration, and the default page";
  EXPECT_EQ(h.count(), "0");
}

// The complete edition with an administrator who logged in last with
// automatic login; passwordChanged: the password changed since.
void automaticLogin(bool passwordChanged, int loginResult, QStringList seen, int code, bool lastByDevice) {
  LoginHome h(true);
  QVAppSettingItemBase::settings()->setValue("Login/LastLoginType", lastByDevice);
  h.start();
  qvAccountTableModel* users = Model_ServiceLocator::service<qvAccountTableModel>();
  ASSERT_NE(users, nullptr);
  auto* admin = new QVUser;
  admin->Name = "admin";
  admin->Type = 0;
  admin->setPlainPassword("Adm1n-pass");
  ASSERT_TRUE(users->addUser(admin));
  // A real login makes the administrator the current user with automatic login on, the state the
  // step is meant to find; the asserts below confirm it before the step runs.
  ASSERT_TRUE(users->userlogin("admin", "Adm1n-pass", true, true, false));
  QVUser* current = Model_ServiceLocator::getCurUser();
  ASSERT_NE(current, nullptr);
  ASSERT_TRUE(current->AutoLogin);
  if (passwordChanged) current->setPlainPassword("Other-pass1");
  AnsweredDialogs dialogs;
  dialogs.loginResult = loginResult;
  EXPECT_EQ(QVStartupLogin::run(dialogs), code);
  // The expected list is passed by value so that the placeholder can be replaced here. The real
  // text is known only after LoginHome has loaded the language table.
  seen.replaceInStrings("toast:1143", "toast:" + LoadStringFromID(1143));
  EXPECT_EQ(dialogs.seen, seen);
}

// With -1 as the login answer, a code of 1 can come only from the automatic login itself.
TEST(StartupLogin, AutomaticLoginWithTheSamePasswordShowsNoDialog) { automaticLogin(false, -1, {}, 1, false); }

TEST(StartupLogin, AutomaticLoginWithAChangedPasswordToastsAndAsks) {
  automaticLogin(true, 1, {"toast:1143", "login"}, 1, false);
}

TEST(StartupLogin, AutomaticLoginRefusedAndDialogClosedEndsWithZero) {
  // The refused login is reported first, then the dialog opens on the device page because the last
  // login was by device; closing it gives 0.
  automaticLogin(true, -1, {"toast:1143", "login:device"}, 0, true);
}

}  // namespace
}  // namespace qvtest
