// The program qvclient on a virtual X server with a temporary home: its
// exit codes as a table of runs (a second instance, a cancelled login, a
// missing shipped database, services that never become ready on a fast
// clock), and journeys through the first run, the main window and the reset
// of a forgotten password, with what each left on disk checked by the
// sqlite3 command line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "LiveViewRoad.h"
#include "devsim/DevSimServer.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/qt/Journey.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "support/qt/TemporaryHome.h"
#include "support/qt/XWindowClose.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

constexpr int kExitDeadlineMs = 60000;

QByteArray digest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}


TEST(QvclientExit, SecondInstanceEndsWithZeroAndCancelledLoginWithZero) {
  ClientHome h;
  Journey journey("qvclient_exit");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  // The first instance listens once it is past its guard; its login dialog
  // follows once its start-up files (the database and its backup) are made.
  ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(h.runtime + "/qvclient"); }, kExitDeadlineMs));
  ASSERT_TRUE(journey.waitForScreen("login_dialog", [](const QImage& screen) {
    return !Journey::near(screen.pixel(960, 540), Qt::black);
  }, kExitDeadlineMs)) << "the login dialog shows in the middle of the screen";
  const QByteArray before = digest(h.db);
  const QByteArray beforeBackup = digest(h.config + "/qvclientEx.db");
  ASSERT_FALSE(before.isEmpty());

  qputenv("DISPLAY", journey.display().toLocal8Bit());
  std::string out, err;
  EXPECT_EQ(runProcess({qvtest::BuildPath("QVCLIENT")}, ChildIo{ChildOutput::Capture, ChildOutput::Capture}, &out, &err),
            0)
      << "second instance";
  // Its start asks Qt for nothing Qt calls deprecated.
  EXPECT_EQ(err.find("deprecated"), std::string::npos) << err;
  EXPECT_EQ(digest(h.db), before) << "the second start touched no file";
  EXPECT_EQ(digest(h.config + "/qvclientEx.db"), beforeBackup);

  // The login dialog closed with Escape: the first instance ends with 0.
  // No window manager: a click into the dialog (centred) gives it the focus.
  ASSERT_TRUE(journey.clickForKeyboard(QPoint(960, 540), kExitDeadlineMs));
  ASSERT_TRUE(journey.key("Escape"));
  EXPECT_EQ(journey.waitExit(kExitDeadlineMs), 0) << "cancelled login";
  EXPECT_FALSE(QFileInfo::exists(h.runtime + "/qvclient")) << "the guard's socket went with the program";
  EXPECT_EQ(sqlite3Value(h.db, "SELECT count(*) FROM TUser"), "0");
}

TEST(QvclientExit, MissingShippedDatabaseEndsWithMinusOneAndNoDatabase) {
  ClientHome h;
  // A copy of the program without "default.db" beside it.
  TempDir bin;
  const QString folder = QString::fromStdString(bin.path().string());
  ASSERT_TRUE(QFile::copy(qvtest::BuildPath("QVCLIENT"), folder + "/qvclient"));
  QFile::setPermissions(folder + "/qvclient", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  EXPECT_EQ(runProcess({(folder + "/qvclient").toStdString()}) & 0xff, 255) << "exit code -1";
  EXPECT_FALSE(QFileInfo::exists(h.db)) << "never an empty database";
}

// An administrator who logs in automatically, as an earlier run of the
// complete edition leaves him: his password is still the one of his last
// login.
void seedAutomaticLogin(const ClientHome& h) {
  QDir().mkpath(h.config);
  QSettings(h.config + "/qvclient.ini", QSettings::IniFormat).setValue("function-customize/complete_version", true);
  ASSERT_TRUE(QFile::copy(qvtest::BuildPath("QV_DEFAULT_DB"), h.db));
  ASSERT_EQ(sqlite3(h.db, "INSERT INTO TUser(Name, Password, Type, AutoLogin, RememberPwd, LastLoginPwd, "
                          "LastLoginTime) VALUES('admin', 'stored', 0, 1, 1, 'stored', '2026-01-01 10:00:00')")
                .exitCode,
            0);
}

TEST(QvclientExit, ServicesNeverReadyEndWithMinusOneOnAFastClock) {
  ClientHome h;
  seedAutomaticLogin(h);
  Journey journey("qvclient_never_ready");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  qputenv("QV_TEST_SERVICES_NEVER_READY", "1");
  qputenv("QV_STARTUP_WAIT_SCALE", "10000");  // 600000 ms in 60 ms
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  EXPECT_EQ(journey.waitExit(kExitDeadlineMs), 255) << "exit code -1";
  journey.screenshot("after_exit");
}

TEST(QvclientExit, AutomaticLoginOpensTheMainWindow) {
  ClientHome h;
  seedAutomaticLogin(h);
  Journey journey("qvclient_auto_login");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  ASSERT_NE(journey.waitForWindow("qvclient", kExitDeadlineMs), 0ul);
  EXPECT_TRUE(journey.waitForScreen("main_window", [](const QImage& screen) {
    // Near the screen's edges: the splash in the middle does not reach them.
    return !Journey::near(screen.pixel(40, 540), Qt::black) && !Journey::near(screen.pixel(1880, 540), Qt::black);
  }, kExitDeadlineMs)) << "the main window fills the screen";
  EXPECT_EQ(journey.waitExit(1), -1) << "still running its event loop";
}

// The real main window against the device simulator: the stored device logs
// in, the window's close button and the confirmation end the program with 0,
// the simulator sees no connection left and the database is whole.
TEST(QvclientExit, MainWindowWithTheSimulatorClosesCleanly) {
  ClientHome h;
  std::string error;
  auto sim = devsim::StartDevSimFromText("[device]\nchannels=4\n[user admin]\npassword=devsim\nadmin=1\n",
                                         "127.0.0.1", 180000, error);
  ASSERT_TRUE(sim) << error;
  seedAutomaticLogin(h);
  const devsim::LoopbackEndpoint at = sim->Endpoint();
  std::string out;
  ASSERT_EQ(runProcess({qvtest::BuildPath("QVDEMO_PROFILE"), h.db.toStdString(), qvtest::BuildPath("QV_DEFAULT_DB"),
                        "Simulator", at.host, std::to_string(at.port), "admin", "devsim"},
                       &out),
            0)
      << out;

  Journey journey("qvclient_main_window");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  const unsigned long window = journey.waitForWindow("qvclient", kExitDeadlineMs);
  ASSERT_NE(window, 0ul);
  EXPECT_TRUE(journey.waitForScreen("main_window", [](const QImage& screen) {
    return !Journey::near(screen.pixel(40, 540), Qt::black) && !Journey::near(screen.pixel(1880, 540), Qt::black);
  }, kExitDeadlineMs)) << "the main window fills the screen";
  ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() > 0; }, kExitDeadlineMs)) << "the device logs in";
  journey.screenshot("device_online");

  // A close request to the window (as a window manager sends it), then Yes
  // (Return) in the confirmation box that comes up in the middle.
  const QImage before = journey.grab();
  ASSERT_TRUE(requestXWindowClose(journey.display(), window));
  EXPECT_TRUE(journey.waitForScreen("close_confirmation", [&before](const QImage& screen) {
    return screen.pixel(960, 540) != before.pixel(960, 540);
  }, kExitDeadlineMs));
  ASSERT_TRUE(journey.clickForKeyboard(QPoint(960, 500), kExitDeadlineMs));  // its message; no window manager: a click gives the focus
  ASSERT_TRUE(journey.key("Return"));
  journey.screenshot("closing_splash");
  EXPECT_EQ(journey.waitExit(kExitDeadlineMs), 0) << "a clean end";
  EXPECT_TRUE(waitUntil([&] { return sim->MainConnections() == 0; }, kExitDeadlineMs))
      << "no connection to the simulator is left";
  EXPECT_EQ(sqlite3Value(h.db, "PRAGMA integrity_check"), "ok");
}

// The login dialog's blue band on the left, where the wizard was light.
bool isLoginDialog(const QImage& screen) {
  const QRgb band = screen.pixel(709, 422);
  return qBlue(band) > qRed(band) + 80;
}

// The registration wizard of a first run of the complete edition, from its
// first screen to the login dialog that follows its Finish: the password
// twice and the answers to both default questions.
void registerAdministrator(Journey& journey, const QString& password, const QString& answer1,
                           const QString& answer2) {
  ASSERT_TRUE(journey.waitForScreen("registration_password", [](const QImage& screen) {
    return !Journey::near(screen.pixel(960, 540), Qt::black);
  }, kExitDeadlineMs)) << "the registration wizard shows in the middle of the screen";
  EXPECT_NE(journey.waitForWindow("Initialization", kExitDeadlineMs), 0ul) << "the wizard's window has its title";
  // The password field has the keyboard from the start: with the pointer
  // over the wizard's heading (no window manager: the keys go to the
  // window under the pointer) and nothing clicked, the password lands
  // there; Tab leads on through the confirmation, the log-in box and Next.
  ASSERT_TRUE(journey.moveTo(QPoint(960, 434)));
  ASSERT_TRUE(journey.type(password));
  journey.screenshot("registration_typed_without_a_click");
  ASSERT_TRUE(journey.key("Tab"));
  ASSERT_TRUE(journey.type(password));
  ASSERT_TRUE(journey.key("Tab"));
  ASSERT_TRUE(journey.key("Tab"));
  const QImage passwordPage = journey.grab();
  ASSERT_TRUE(journey.key("space"));
  ASSERT_TRUE(journey.waitForScreen("registration_answers", [&passwordPage](const QImage& screen) {
    return screen.pixel(1097, 290) != passwordPage.pixel(1097, 290);
  }, kExitDeadlineMs)) << "Next leads to the security questions";
  // The focus moved on to the first question; both default questions are
  // kept and answered.
  ASSERT_TRUE(journey.key("Tab"));
  ASSERT_TRUE(journey.type(answer1));
  ASSERT_TRUE(journey.key("Tab"));
  ASSERT_TRUE(journey.key("Tab"));
  ASSERT_TRUE(journey.type(answer2));
  ASSERT_TRUE(journey.key("Tab"));
  journey.screenshot("registration_answered");
  ASSERT_TRUE(journey.key("space"));
  ASSERT_TRUE(journey.waitForScreen("login_dialog", isLoginDialog, kExitDeadlineMs))
      << "Finish closes the wizard and the login dialog follows";
}

// The main window opens after the login and fills the screen; closed as a
// window manager asks and confirmed with Return, the program ends with 0.
void mainWindowOpensAndClosesCleanly(Journey& journey) {
  const unsigned long window = journey.waitForWindow("qvclient", kExitDeadlineMs);
  ASSERT_NE(window, 0ul) << "the main window opens";
  ASSERT_TRUE(journey.waitForScreen("main_window", [](const QImage& screen) {
    return !Journey::near(screen.pixel(40, 540), Qt::black) && !Journey::near(screen.pixel(1880, 540), Qt::black);
  }, kExitDeadlineMs)) << "the main window fills the screen";
  const QImage mainWindow = journey.grab();
  ASSERT_TRUE(requestXWindowClose(journey.display(), window));
  ASSERT_TRUE(journey.waitForScreen("close_confirmation", [&mainWindow](const QImage& screen) {
    return screen.pixel(960, 540) != mainWindow.pixel(960, 540);
  }, kExitDeadlineMs));
  ASSERT_TRUE(journey.clickForKeyboard(QPoint(960, 500), kExitDeadlineMs));
  ASSERT_TRUE(journey.key("Return"));
  EXPECT_EQ(journey.waitExit(kExitDeadlineMs), 0) << "a clean end";
}

// The first run of the complete edition: the registration wizard makes the
// administrator "admin" with two security answers, the login dialog takes
// his new password, the main window opens and closes cleanly, and the
// database holds the account with neither the password nor an answer in clear.
TEST(QvclientExit, FirstRunRegistersTheAdministratorAndLogsIn) {
  ClientHome h;
  QDir().mkpath(h.config);
  QSettings(h.config + "/qvclient.ini", QSettings::IniFormat).setValue("function-customize/complete_version", true);
  const QString password = QStringLiteral("QvJourney2026");
  const QString answer1 = QStringLiteral("Harbour Street"), answer2 = QStringLiteral("Blue Falcon");

  Journey journey("qvclient_first_run");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  registerAdministrator(journey, password, answer1, answer2);
  if (HasFatalFailure()) return;

  EXPECT_NE(journey.waitForWindow("Login", kExitDeadlineMs), 0ul) << "the login dialog's window has its title";
  // "admin" is offered as the name; the new password in its field, Return.
  ASSERT_TRUE(journey.clickForKeyboard(QPoint(1069, 451), kExitDeadlineMs));
  ASSERT_TRUE(journey.type(password));
  journey.screenshot("login_typed");
  ASSERT_TRUE(journey.key("Return"));
  mainWindowOpensAndClosesCleanly(journey);
  if (HasFatalFailure()) return;

  // What the first run left: one administrator "admin", his password and
  // both answers stored only as hashes.
  EXPECT_EQ(sqlite3Value(h.db, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(sqlite3(h.db, "SELECT Name, Type FROM TUser").rows(), QStringList{"admin|0"});
  EXPECT_EQ(sqlite3(h.db, "SELECT count(*), count(DISTINCT QuestionID), count(DISTINCT Answer) "
                          "FROM TUserPwdSecurity WHERE length(Answer) > 0").rows(),
            QStringList{"2|2|2"})
      << "two answers to two different questions";
  EXPECT_EQ(sqlite3Value(h.db, "SELECT PwdLength FROM TUser WHERE Name = 'admin'"), QString::number(password.size()));
  EXPECT_EQ(sqlite3Value(h.db, "SELECT LoginTimes > 0 AND LastLoginTime <> '' FROM TUser WHERE Name = 'admin'"), "1")
      << "the login through the dialog is recorded";
  const SqliteResult dump = sqlite3(h.db, ".dump");
  ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
  ASSERT_TRUE(dump.out.contains("admin"));
  for (const QString& secret : {password, answer1, answer2})
    EXPECT_FALSE(dump.out.contains(secret, Qt::CaseInsensitive)) << secret.toStdString() << " is stored in clear";
  QFile file(h.db);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains(password.toUtf8())) << "not even in free pages of the file";
}


// The administrator forgot his password: after a first run that registered
// him with his answers, the next start's login dialog offers the link, the
// answers open the new password, the old one no longer logs in and the new
// one opens the main window.
TEST(QvclientExit, ForgottenPasswordIsResetWithTheSecurityAnswers) {
  ClientHome h;
  QDir().mkpath(h.config);
  QSettings(h.config + "/qvclient.ini", QSettings::IniFormat).setValue("function-customize/complete_version", true);
  const QString oldPassword = QStringLiteral("QvJourney2026"), newPassword = QStringLiteral("Reset-2026-pw");
  const QString answer1 = QStringLiteral("Harbour Street"), answer2 = QStringLiteral("Blue Falcon");

  Journey journey("qvclient_password_reset");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  registerAdministrator(journey, oldPassword, answer1, answer2);
  if (HasFatalFailure()) return;
  // Closed without logging in (Escape), and started again.
  ASSERT_TRUE(journey.clickForKeyboard(QPoint(960, 540), kExitDeadlineMs));
  ASSERT_TRUE(journey.key("Escape"));
  ASSERT_EQ(journey.waitExit(kExitDeadlineMs), 0);
  const QString storedBefore = sqlite3Value(h.db, "SELECT Password FROM TUser WHERE Name = 'admin'");
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  ASSERT_TRUE(journey.waitForScreen("login_again", isLoginDialog, kExitDeadlineMs));
  const QImage login = journey.grab();
  ASSERT_TRUE(journey.click(QPoint(1160, 678)));  // "Forgot password?"
  ASSERT_TRUE(journey.waitForScreen("reset_questions", [](const QImage& screen) {
    // The frame's blue title bar above the login dialog's light page.
    const QRgb title = screen.pixel(960, 274);
    return qBlue(title) > qRed(title) + 80;
  }, kExitDeadlineMs)) << "the reset wizard opens above the login dialog";
  ASSERT_TRUE(journey.clickForKeyboard(QPoint(1027, 481), kExitDeadlineMs));
  ASSERT_TRUE(journey.type(answer1));
  ASSERT_TRUE(journey.clickForKeyboard(QPoint(1027, 620), kExitDeadlineMs));
  ASSERT_TRUE(journey.type(answer2));
  journey.screenshot("reset_answered");
  const QImage questions = journey.grab();
  ASSERT_TRUE(journey.click(QPoint(1197, 703)));  // Next
  ASSERT_TRUE(journey.waitForScreen("reset_new_password", [&questions](const QImage& screen) {
    return screen.pixel(1027, 620) != questions.pixel(1027, 620);
  }, kExitDeadlineMs)) << "the answers lead to the new password";
  ASSERT_TRUE(journey.clickForKeyboard(QPoint(1027, 427), kExitDeadlineMs));
  ASSERT_TRUE(journey.type(newPassword));
  ASSERT_TRUE(journey.clickForKeyboard(QPoint(1027, 545), kExitDeadlineMs));
  ASSERT_TRUE(journey.type(newPassword));
  journey.screenshot("reset_typed");
  ASSERT_TRUE(journey.click(QPoint(1197, 703)));  // Finish
  ASSERT_TRUE(journey.waitForScreen("reset_done", [](const QImage& screen) {
    // The notice's blue title bar in the bottom right corner.
    const QRgb notice = screen.pixel(1800, 928);
    return isLoginDialog(screen) && qBlue(notice) > qRed(notice) + 80;
  }, kExitDeadlineMs)) << "Finish closes the wizard over the login dialog and a notice tells of the reset";
  EXPECT_NE(sqlite3Value(h.db, "SELECT Password FROM TUser WHERE Name = 'admin'"), storedBefore);
  EXPECT_EQ(sqlite3Value(h.db, "SELECT PwdLength FROM TUser WHERE Name = 'admin'"),
            QString::number(newPassword.size()));

  // The old password is refused with the dialog's red notice.
  ASSERT_TRUE(journey.clickForKeyboard(QPoint(1069, 451), kExitDeadlineMs));
  ASSERT_TRUE(journey.type(oldPassword));
  ASSERT_TRUE(journey.key("Return"));
  ASSERT_TRUE(journey.waitForScreen("old_password_refused", [](const QImage& screen) {
    for (int y = 470; y < 530; ++y)
      for (int x = 930; x < 1210; ++x) {
        const QRgb p = screen.pixel(x, y);
        if (qRed(p) > 160 && qGreen(p) < 90 && qBlue(p) < 90) return true;
      }
    return false;
  }, kExitDeadlineMs)) << "a notice under the password";
  EXPECT_EQ(journey.waitExit(1), -1) << "still at the login dialog";

  // The new one opens the main window.
  ASSERT_TRUE(journey.key("ctrl+a"));
  ASSERT_TRUE(journey.key("BackSpace"));
  ASSERT_TRUE(journey.type(newPassword));
  ASSERT_TRUE(journey.key("Return"));
  mainWindowOpensAndClosesCleanly(journey);
  if (HasFatalFailure()) return;
  EXPECT_EQ(sqlite3Value(h.db, "SELECT LoginTimes FROM TUser WHERE Name = 'admin'"), "1")
      << "one login, with the new password";
  const SqliteResult dump = sqlite3(h.db, ".dump");
  ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
  for (const QString& secret : {oldPassword, newPassword, answer1, answer2})
    EXPECT_FALSE(dump.out.contains(secret, Qt::CaseInsensitive)) << secret.toStdString() << " is stored in clear";
}

}  // namespace
}  // namespace qvtest
