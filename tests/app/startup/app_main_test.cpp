// The start-up sequence after the guard, on the test's application object,
// with the login, the main window, the event loop and the clock of the wait
// replaced: its exit codes and what each path did (database files, notice,
// main window shown or not, logoff entry).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include "app/QVAppStartup.h"
#include "app/lookups/CXmlLanguage.h"
#include "app/startup/QVAppMain.h"
#include "app/startup/QVServiceReadyWait.h"
#include "app/startup/QVStartupClock.h"
#include "app/startup/QVStartupWindowApi.h"
#include "app/startup/QvSplashScreen.h"
#include "alarm/log/LargeAlarmLog.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "settings/GlobalArg.h"
#include "settings/QVSessionState.h"
#include "support/qt/SqliteShell.h"
#include "support/qt/TemporaryHome.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

// The e-map model's two loads, the last of the registry's chain, answered
// at once.
class EmapLoads : public QVEmapApi {
 public:
  void init(QObject* receiver) override {
    qvPostDataBaseEvent(EVT_EMAPS_RESULT, 3, true, receiver);
    qvPostDataBaseEvent(EVT_EMAP_OBJECTS_LOADED, 3, true, receiver);
  }
  void createList() override {}
  void initChMap() override {}
};

struct WindowLog {
  bool made = false;
  bool shown = false;
  bool showCtrl = false;
  bool loaded = false;
  bool destroyed = false;
};

// The main window: event 1039 counts as loaded and, with no local
// recording in this build, the repair as done at once; unless it is told
// to ignore the event.
class FakeWindow : public QObject, public QVStartupWindowApi, public QVMainWindowApi {
 public:
  FakeWindow(WindowLog& log, bool ignoreReady) : m_log(log), m_ignore(ignoreReady) { log.made = true; }
  ~FakeWindow() override { m_log.destroyed = true; }
  QVMainWindowApi* registryWindow() override { return this; }
  QWidget* widget() override { return &m_widget; }
  void setReadyCallbacks(std::function<void()> loaded, std::function<void()> repaired) override {
    m_loaded = std::move(loaded);
    m_repaired = std::move(repaired);
  }
  void onShowctrl() override { m_log.showCtrl = true; }
  void showMaxReq() override { m_log.shown = true; }
  void setServiceState(bool ready) override { m_ready = ready; }
  bool getServiceState() const override { return m_ready; }
  QObject* windowObject() override { return this; }
  void openSubWindow(int) override {}

 protected:
  void customEvent(QEvent* event) override {
    if (event->type() != static_cast<QEvent::Type>(EVT_SERVICES_READY) || m_ignore) return;
    m_log.loaded = true;
    if (m_loaded) m_loaded();
    if (m_repaired) m_repaired();
  }

 private:
  WindowLog& m_log;
  bool m_ignore;
  bool m_ready = false;
  QWidget m_widget;
  std::function<void()> m_loaded, m_repaired;
};

// Time moves 100 ms per slice; each slice delivers what has been posted.
// While hold() answers true (the test expects the services to become
// ready), time stands still and the slice waits for real events instead, so
// that the database thread's pace never decides the result.
class SliceClock : public QVStartupClock {
 public:
  qint64 nowMs() override { return now; }
  void runSlice(int ms) override {
    ++slices;
    if (onSlice) onSlice();
    if (hold && hold() && holdTimer.isValid() && holdTimer.elapsed() < 60000) {
      QEventLoop loop;
      QTimer::singleShot(5, &loop, &QEventLoop::quit);
      loop.exec();
      return;
    }
    now += ms;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  void wake() override {}
  qint64 now = 0;
  int slices = 0;
  std::function<bool()> hold;
  std::function<void()> onSlice;
  QElapsedTimer holdTimer;
};

struct StartRun {
  int loginAnswer = 1;
  qint64 windowMakingMs = 0;  // the start-up clock's time the main window takes to make
  int loginType = 0;
  bool ignoreReady = false;
  int loopCode = 0;
  std::function<void()> inLoop;  // what the running program is asked
  bool emaps = true;
  QString shipped = QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB"));

  int code = 99;
  int logins = 0;
  int loops = 0;
  int logoffs = 0;
  QStringList errors, notices;
  WindowLog window;
  SliceClock clock;

  int go() {
    if (emaps) {
      auto emap = std::make_shared<EmapLoads>();
      ServiceRegistry::instance().addMaker<QVEmapApi>(ServiceStage::Services, [emap](QObject*) { return emap; });
    }
    QVAppMainSeams seams;
    seams.login = [this] {
      ++logins;
      QVSessionState::setLoginType(loginType);
      return loginAnswer;
    };
    seams.makeMainWindow = [this] {
      clock.now += windowMakingMs;
      return std::make_unique<FakeWindow>(window, ignoreReady);
    };
    seams.runEventLoop = [this] {
      ++loops;
      if (inLoop) inLoop();
      return loopCode;
    };
    seams.showError = [this](const QString& text) { errors << text; };
    seams.showNotice = [this](const QString& text) { notices << text; };
    seams.logUserLogoff = [this] { ++logoffs; };
    if (!ignoreReady) {
      clock.hold = [this] { return !window.loaded; };
      clock.holdTimer.start();
    }
    seams.installServices = [] { installAppServices(); };
    seams.removeServices = removeAppServices;
    seams.clock = &clock;
    seams.shippedDatabase = shipped;
    code = QVAppMain(seams).run();
    return code;
  }
};

QString databasePath() {
  return QFileInfo(*GlobalArg::settingConfigPath()).path() + '/' +
         QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLower() + ".db";
}

TEST(AppMain, ServicesReadyShowsTheWindowRunsTheLoopAndLogsTheLogoff) {
  TemporaryHome home;
  StartRun run;
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(run.logins, 1);
  EXPECT_TRUE(run.window.shown);
  EXPECT_TRUE(run.window.showCtrl);
  EXPECT_TRUE(run.window.destroyed);
  EXPECT_EQ(run.loops, 1);
  EXPECT_EQ(run.logoffs, 1);
  EXPECT_TRUE(run.notices.isEmpty());
  // From the ready event on, the wait lasted its minimum, not more.
  EXPECT_TRUE(run.window.loaded);
  EXPECT_GT(run.clock.now, QVServiceReadyWait::kMinimumMs);
  EXPECT_LE(run.clock.now, QVServiceReadyWait::kMinimumMs + QVServiceReadyWait::kSliceMs);
  // The database of the first start is the shipped one, with its backup.
  EXPECT_EQ(sqlite3Value(databasePath(), "SELECT count(*) FROM sqlite_master WHERE name='TUser'"), "1");
  EXPECT_TRUE(QFileInfo::exists(databasePath().replace(".db", "Ex.db")));
  EXPECT_FALSE(LoadStringFromID(1144).isEmpty()) << "the language was loaded";
  EXPECT_EQ(coreText(1162), LoadStringFromID(1162)) << "and handed to the core and the pages";
}

// The splash shows before the main window is made: the time the window
// takes is part of the splash's minimum, not added to it.
TEST(AppMain, MakingTheMainWindowRunsWithinTheSplashMinimum) {
  TemporaryHome home;
  StartRun run;
  run.windowMakingMs = 1500;
  EXPECT_EQ(run.go(), 0);
  EXPECT_TRUE(run.window.shown);
  EXPECT_GT(run.clock.now, QVServiceReadyWait::kMinimumMs);
  EXPECT_LE(run.clock.now, QVServiceReadyWait::kMinimumMs + QVServiceReadyWait::kSliceMs);
}

// A log of two million alarm rows as the previous version left it, without
// the indexes by type and by channel: the start-up builds them behind the
// splash, whose progress line counts their percent up, before the services
// are ready; once the program runs, the searches by type and by channel run
// on them.
TEST(AppMain, ALargeLogGetsItsIndexesBehindTheSplashWithItsProgress) {
  TemporaryHome home;
  StartRun run;
  // The program's loads end behind the database thread's other work, as
  // without e-maps (the program has none yet).
  run.emaps = false;
  run.shipped = home.root + "/large.db";
  QString error;
  ASSERT_TRUE(makeLargeAlarmLog(run.shipped, 2000000, 100, false, &error)) << error.toStdString();
  QList<int> percents;
  bool lineAtReady = true;
  run.clock.onSlice = [&] {
    QvSplashScreen* splash = Model_ServiceLocator::service<QvSplashScreen>();
    if (!splash) return;
    if (run.window.loaded) {
      lineAtReady = splash->progressVisible();
      return;
    }
    // The splash's line as the language (loaded by the start-up) has it.
    const QStringList format = LoadStringFromID(4980).split("%1");
    ASSERT_EQ(format.size(), 2);
    const QRegularExpression line("^" + QRegularExpression::escape(format.first()) + "([0-9]+)" +
                                  QRegularExpression::escape(format.last()) + "$");
    const QRegularExpressionMatch percent = line.match(splash->progressText());
    if (!splash->progressVisible() || !percent.hasMatch()) return;
    if (percents.isEmpty() || percents.last() != percent.captured(1).toInt()) percents << percent.captured(1).toInt();
  };
  QStringList offIndexes = {"the program did not run"};
  run.inLoop = [&] { offIndexes = searchesOffTheirIndexes(databasePath()); };
  EXPECT_EQ(run.go(), 0);
  EXPECT_TRUE(run.window.shown);
  ASSERT_GE(percents.size(), 2) << "the progress moved while the indexes were built";
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_LT(percents.last(), 100);
  EXPECT_FALSE(lineAtReady) << "the line goes when the indexes are made, before the services are ready";
  EXPECT_EQ(offIndexes, QStringList());
}

TEST(AppMain, WithoutEmapsTheLoadsStillEndInReady) {
  TemporaryHome home;
  StartRun run;
  run.emaps = false;
  EXPECT_EQ(run.go(), 0);
  EXPECT_TRUE(run.window.shown);
  EXPECT_LE(run.clock.now, QVServiceReadyWait::kMinimumMs + QVServiceReadyWait::kSliceMs);
}

TEST(AppMain, LoopEndingWithAnotherCodeReturnsItWithoutLogoff) {
  TemporaryHome home;
  StartRun run;
  run.loopCode = 3;
  EXPECT_EQ(run.go(), 3);
  EXPECT_EQ(run.logoffs, 0);
}

TEST(AppMain, CancelledLoginEndsWithZeroAndNoWindow) {
  TemporaryHome home;
  StartRun run;
  run.loginAnswer = 0;
  EXPECT_EQ(run.go(), 0);
  EXPECT_FALSE(run.window.made);
  EXPECT_EQ(run.loops, 0);
  EXPECT_EQ(run.logoffs, 0);
}

TEST(AppMain, FailedLoginStepEndsWithMinusOneAndNoWindow) {
  TemporaryHome home;
  StartRun run;
  run.loginAnswer = -1;
  EXPECT_EQ(run.go(), -1);
  EXPECT_FALSE(run.window.made);
  EXPECT_EQ(run.loops, 0);
}

TEST(AppMain, ServicesNeverReadyEndWithMinusOneAfterTheNotice) {
  TemporaryHome home;
  StartRun run;
  run.ignoreReady = true;
  EXPECT_EQ(run.go(), -1);
  EXPECT_EQ(run.clock.now, QVServiceReadyWait::kMaximumMs);
  ASSERT_EQ(run.notices.size(), 1);
  EXPECT_EQ(run.notices.first(), LoadStringFromID(1144));
  EXPECT_FALSE(run.window.shown);
  EXPECT_EQ(run.loops, 0);
  EXPECT_TRUE(run.window.destroyed);
}

TEST(AppMain, DeviceLoginShowsTheWindowWithoutWaiting) {
  TemporaryHome home;
  StartRun run;
  run.loginType = 1;
  run.ignoreReady = true;  // nothing to wait for in this mode
  EXPECT_EQ(run.go(), 0);
  EXPECT_EQ(run.clock.slices, 0);
  EXPECT_TRUE(run.window.shown);
  EXPECT_EQ(run.loops, 1);
  QVSessionState::setLoginType(0);
}

TEST(AppMain, MissingShippedDatabaseEndsWithMinusOneBeforeTheLogin) {
  TemporaryHome home;
  StartRun run;
  run.shipped = home.root + "/nowhere/default.db";
  EXPECT_EQ(run.go(), -1);
  EXPECT_EQ(run.logins, 0);
  ASSERT_EQ(run.errors.size(), 1);
  EXPECT_TRUE(run.errors.first().contains(run.shipped));
  EXPECT_FALSE(QFileInfo::exists(databasePath())) << "never an empty database";
}

}  // namespace
}  // namespace qvtest
