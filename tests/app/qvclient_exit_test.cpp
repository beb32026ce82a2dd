// The program qvclient on a virtual X server with a temporary home: its
// exit codes as a table of runs (a second instance, a cancelled login, a
// missing shipped database, services that never become ready on a fast
// clock), with what each left on disk checked by the sqlite3 command line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "devsim/DevSimServer.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/qt/Journey.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "support/qt/TemporaryHome.h"
#include "support/qt/XWindowClose.h"

namespace qvtest {
namespace {

constexpr int kExitDeadlineMs = 60000;

QByteArray digest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The home, the runtime folder and the test-only settings of one run.
struct ClientHome {
  ClientHome() {
    runtime = QString::fromStdString(runtimeDir.path().string());
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("QV_STARTUP_ERRORS", "log");
    qunsetenv("QV_TEST_SERVICES_NEVER_READY");
    qunsetenv("QV_STARTUP_WAIT_SCALE");
    config = home.configHome + "/qvclient";
    db = config + "/qvclient.db";
  }
  TemporaryHome home;
  TempDir runtimeDir;
  QString runtime, config, db;
};

TEST(QvclientExit, SecondInstanceEndsWithZeroAndCancelledLoginWithZero) {
  ClientHome h;
  Journey journey("qvclient_exit");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(QVCLIENT, {}));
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
  std::string out;
  EXPECT_EQ(runProcess({QVCLIENT}, &out), 0) << "second instance";
  EXPECT_EQ(digest(h.db), before) << "the second start touched no file";
  EXPECT_EQ(digest(h.config + "/qvclientEx.db"), beforeBackup);

  // The login dialog closed with Escape: the first instance ends with 0.
  // No window manager: a click into the dialog (centred) gives it the focus.
  ASSERT_TRUE(journey.click(QPoint(960, 540)));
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
  ASSERT_TRUE(QFile::copy(QVCLIENT, folder + "/qvclient"));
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
  ASSERT_TRUE(QFile::copy(QV_DEFAULT_DB, h.db));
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
  ASSERT_TRUE(journey.start(QVCLIENT, {}));
  EXPECT_EQ(journey.waitExit(kExitDeadlineMs), 255) << "exit code -1";
  journey.screenshot("after_exit");
}

TEST(QvclientExit, AutomaticLoginOpensTheMainWindow) {
  ClientHome h;
  seedAutomaticLogin(h);
  Journey journey("qvclient_auto_login");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(QVCLIENT, {}));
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
  ASSERT_EQ(runProcess({QVDEMO_PROFILE, h.db.toStdString(), QV_DEFAULT_DB, "Simulator", at.host,
                        std::to_string(at.port), "admin", "devsim"},
                       &out),
            0)
      << out;

  Journey journey("qvclient_main_window");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(QVCLIENT, {}));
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
  ASSERT_TRUE(journey.click(QPoint(960, 500)));  // its message; no window manager: a click gives the focus
  ASSERT_TRUE(journey.key("Return"));
  journey.screenshot("closing_splash");
  EXPECT_EQ(journey.waitExit(kExitDeadlineMs), 0) << "a clean end";
  EXPECT_TRUE(waitUntil([&] { return sim->MainConnections() == 0; }, kExitDeadlineMs))
      << "no connection to the simulator is left";
  EXPECT_EQ(sqlite3Value(h.db, "PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace qvtest
