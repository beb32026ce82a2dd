// The main window offscreen: pages by id through the page registry (one
// tab per page kind, ids nobody registered do nothing, at most four live
// views), the window state saved by one window and restored by the next,
// and the close sequence driven from the window with fake steps.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>
#include <QStackedWidget>

#include "app/shell/MainWindow.h"
#include "app/close/QVCloseSequence.h"
#include "app/RecordingCloseSteps.h"
#include "app/shell/TitleBar.h"
#include "core/CoreTestSupport.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVLiveViewStatusApi.h"
#include "core/services/QVPageRegistry.h"
#include "settings/GlobalArg.h"
#include "settings/QVSessionState.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// A live-view page that keeps the grid record it was given.
class FakeLiveView : public QWidget, public QVLiveViewStatusApi {
 public:
  using QWidget::QWidget;
  // Hands out whatever the test put into grid, which is how a chosen state gets into the saved
  // file.
  void getLastStatus(MainViewStatus& status) override { status = grid; }
  // Keeps a copy of the restored record and counts the call, so a test can check both the contents
  // and that it came once.
  void restoreLastStatus(MainViewStatus& status) override {
    grid = status;
    ++restored;
  }
  MainViewStatus grid;
  int restored = 0;
};

// Close steps whose workers end at once, past the splash's minimum time on
// its first tick.
std::shared_ptr<RecordingCloseSteps> quickSteps() {
  auto steps = std::make_shared<RecordingCloseSteps>();
  steps->answerRecordingsAtOnce = true;
  steps->threadsRunning = false;
  // The captured counter starts at 0 for each steps object, so its first reading is 4000 and a
  // second window does not continue the first one's time.
  steps->clock = [now = qint64(0)]() mutable { return now += 4000; };
  return steps;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.ok());
    m_previousStatus = *GlobalArg::statusConfigPath();
    *GlobalArg::statusConfigPath() = QString::fromStdString(m_dir.file("statusConfig.ini"));
    QVPageRegistry& pages = QVPageRegistry::instance();
    pages.clear();
    // This maker counts its calls, which tells a page that was selected again from one that was
    // made again.
    pages.addRow({kPageFileManagement, QStringLiteral("File_Management"), 650, {}, QStringLiteral("home/Header/FileTab"),
                  [this](QWidget* parent) {
                    ++m_made;
                    return new QWidget(parent);
                  }});
    // The live view is the fake, so the window's state calls end in a record the tests can read.
    pages.addRow({kPageMainview, QStringLiteral("Mainview"), 132, {}, QStringLiteral("home/Header/MainViewTab"),
                  [](QWidget* parent) { return new FakeLiveView(parent); }});
  }
  void TearDown() override {
    // The file page's maker captures the fixture, so it has to leave the static registry before
    // the fixture is destroyed.
    QVPageRegistry::instance().clear();
    *GlobalArg::statusConfigPath() = m_previousStatus;
  }

  // Searches the static page list, which is not tied to one window; a test that counts pages must
  // therefore have let earlier windows go. Null entries are skipped.
  static QList<QWidget*> pagesNamed(const QString& name) {
    QList<QWidget*> found;
    for (QWidget* page : QVWindBase::m_pPages) {
      if (page && page->objectName() == name) found << page;
    }
    return found;
  }

  // Account login is set when the fixture is constructed, before SetUp. The device-login tests put
  // a second ScopedLoginMode on top of it.
  ScopedLoginMode m_mode{0};
  TempDir m_dir;
  QString m_previousStatus;
  int m_made = 0;
};

TEST_F(MainWindowTest, OpeningAPageTwiceGivesOneTab) {
  MainWindow window(nullptr, quickSteps());
  const int tabs = window.titleBar()->count();
  window.openSubWindow(kPageFileManagement);
  window.openSubWindow(kPageMainview);  // another tab is current now
  window.openSubWindow(kPageFileManagement);
  EXPECT_EQ(m_made, 1);
  // Three requests give two new tabs, one for each kind of page.
  EXPECT_EQ(window.titleBar()->count(), tabs + 2);
  const QList<QWidget*> pages = pagesNamed("File_Management");
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(window.pageStack()->currentWidget(), pages.first()) << "the second request selects it";
}

TEST_F(MainWindowTest, IdsWithoutARegisteredPageDoNothing) {
  MainWindow window(nullptr, quickSteps());
  const int tabs = window.titleBar()->count();
  const int open = QVWindBase::m_pPages.size();
  // Two kinds of id are mixed: -1, 14 and 1000 lie outside the table of ids 0 to 13, while the two
  // named ones are valid but have no row in this fixture. The casts give the list a single type.
  for (int id : {-1, 14, 1000, int(kPageLocalLog), int(kPageAccountManagement)}) {
    window.openSubWindow(id);
    EXPECT_EQ(window.titleBar()->count(), tabs) << id;
    // The page list is checked beside the tabs, since a page could be made without getting a tab.
    EXPECT_EQ(QVWindBase::m_pPages.size(), open) << id;
  }
}

TEST_F(MainWindowTest, AtMostFourLiveViews) {
  MainWindow window(nullptr, quickSteps());
  // openSubWindow adds one live view per window; openPage adds the others.
  window.openSubWindow(kPageMainview);
  // One view from openSubWindow and three from here make exactly four.
  for (int i = 0; i < 3; ++i) {
    MainWindow::openPage(new FakeLiveView(&window), "Mainview", "home/Header/MainViewTab",
                         "home/Header/MainViewTab_on", "Live View");
  }
  ASSERT_EQ(pagesNamed("Mainview").size(), 4);
  // The limit already counts as reached at four, not only from the fifth on.
  EXPECT_TRUE(window.isBeyondPreViewNum());
  const int tabs = window.titleBar()->count();
  window.openSubWindow(kPageMainview);
  EXPECT_EQ(pagesNamed("Mainview").size(), 4);
  EXPECT_EQ(window.titleBar()->count(), tabs);
}

TEST_F(MainWindowTest, WindowStateComesBackInTheNextWindow) {
  MainViewStatus grid;
  grid.screenIndex = 3;
  grid.screenBeginIndex = 4;
  grid.streams = {StreamStatus{42, 4, 1, 1}};
  {
    // The first window lives in its own block, so its live view is gone before the next window is
    // built and the count of one below can only mean the restored view.
    MainWindow window(nullptr, quickSteps());
    window.openSubWindow(kPageMainview);
    // value(0) gives null for an empty list, so a missing page fails the assertion below instead
    // of reading past the end.
    auto* live = dynamic_cast<FakeLiveView*>(pagesNamed("Mainview").value(0));
    ASSERT_NE(live, nullptr);
    live->grid = grid;
    window.saveWindowsStatus();
  }
  // The file is read directly, which also pins its key layout: QSettings arrays store a "size" and
  // number their entries from 1.
  QSettings ini(*GlobalArg::statusConfigPath(), QSettings::IniFormat);
  EXPECT_EQ(ini.value("window_status/size").toInt(), 1);
  EXPECT_TRUE(ini.value("window_status/1/isMainWindow").toBool());
  EXPECT_EQ(ini.value("window_status/1/view_status/1/viewType").toInt(), 1);
  EXPECT_TRUE(ini.value("window_status/1/view_status/1/isCurView").toBool());

  // No page is opened by hand here, so the live view found next comes from the constructor's own
  // restore.
  MainWindow next(nullptr, quickSteps());
  const QList<QWidget*> restored = pagesNamed("Mainview");
  ASSERT_EQ(restored.size(), 1);
  auto* live = dynamic_cast<FakeLiveView*>(restored.first());
  ASSERT_NE(live, nullptr);
  // The view must belong to the new window, not merely be in the shared page list.
  EXPECT_EQ(live->window(), &next);
  EXPECT_EQ(live->restored, 1);
  EXPECT_EQ(live->grid.screenIndex, 3);
  ASSERT_EQ(live->grid.streams.size(), 1);
  EXPECT_EQ(live->grid.streams.first().groupChannelID, 42);
  EXPECT_EQ(next.pageStack()->currentWidget(), live);
}

TEST_F(MainWindowTest, CloseRunsTheSequenceAndClosesTheWindow) {
  // The test keeps its own share of the steps to read the recorded order after the window has used
  // them.
  auto steps = quickSteps();
  MainWindow window(nullptr, steps);
  // The window has to be shown first: the end of the close is recognised by its disappearing, and
  // a window never shown would meet that at once.
  window.show();
  window.openSubWindow(kPageMainview);
  window.closeWindowRespone();
  // Checked before any waiting, so the state must be written within the call itself.
  EXPECT_TRUE(QFileInfo::exists(*GlobalArg::statusConfigPath())) << "the state is saved in the first stage";
  ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }, 20000));
  // The whole list is compared, so a missing, repeated or moved step fails. The log-off entry
  // comes before the database stops.
  EXPECT_EQ(steps->order, (QStringList{"stopRecordings", "logoutAllDevices", "stopAlarmCapture", "stopRecordDirWorker",
                                       "logUserLogoff", "stopDatabaseWithFlush", "deleteFaceCache"}));
}

// A close confirmed elsewhere (the full-screen grid's question) runs the
// sequence without a second question, once.
TEST_F(MainWindowTest, AConfirmedCloseAsksNothingMore) {
  auto steps = quickSteps();
  MainWindow window(nullptr, steps);
  window.show();
  window.closeConfirmed();
  // The second call arrives while the first close may still be running and must not start another.
  window.closeConfirmed();
  ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }, 20000)) << "no question blocks the close";
  // These two names stand at the start and the end of the sequence, so a second run would show
  // whether it got through or stopped early.
  EXPECT_EQ(steps->order.count("stopRecordings"), 1);
  EXPECT_EQ(steps->order.count("deleteFaceCache"), 1);
}

TEST_F(MainWindowTest, DeviceLoginClosesAtOnceWithoutStateFile) {
  // Set before the window is built, because the constructor already depends on it: no home page is
  // made in this mode.
  ScopedLoginMode device(1);
  auto steps = quickSteps();
  MainWindow window(nullptr, steps);
  window.show();
  EXPECT_EQ(window.homepage(), nullptr);
  window.close();
  EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }));
  // This step does not occur in the account-login sequence, so it shows that the device-login
  // close ran.
  EXPECT_EQ(steps->order.first(), "closeWebSession");
  EXPECT_FALSE(QFileInfo::exists(*GlobalArg::statusConfigPath()));
}

// Device login opens the device's live view and settings, and remote
// playback only where the device can play back: an IP camera tells by its
// SD-card bit, a recorder always can, and without a status model nothing
// is known, so no playback page.
TEST_F(MainWindowTest, DeviceLoginOpensPlaybackOnlyForADeviceWithRecords) {
  ScopedLoginMode device(1);
  // Adds to the two rows from SetUp; TearDown clears these as well.
  QVPageRegistry& pages = QVPageRegistry::instance();
  pages.addRow({kPageSystemConfig, QStringLiteral("System_Config"), 279, {}, QStringLiteral("home/Header/SystemTab"),
                [](QWidget* parent) { return new QWidget(parent); }});
  pages.addRow({kPageRemotePlayBack, QStringLiteral("Remote_PlayBack"), 216, {}, QStringLiteral("home/Header/RemotePBTab"),
                [](QWidget* parent) { return new QWidget(parent); }});
  Model_ServiceLocator locator;
  locator.createUserServices();
  DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
  ASSERT_NE(dev, nullptr);
  QVDevParamWrap* const own = dev->m_paramWrap;

  struct Case {
    const char* what;
    int devType;  // -1: no status model
    const char* info;
    bool playback;
  };
  // The two camera cases single out one bit: 4 is binary 100 and has it, while 3 is binary 011,
  // not zero but without it. The recorder has no bit set and still gets playback, so its type
  // alone decides.
  const Case cases[] = {
      {"IP camera with an SD card", 4, R"({"ControlBit": 4})", true},
      {"IP camera without an SD card", 4, R"({"ControlBit": 3})", false},
      {"recorder", 3, R"({"ControlBit": 0})", true},
      {"no status model", -1, "{}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QVDevParamWrap caps;
    QJsonObject info = QJsonDocument::fromJson(c.info).object();
    caps.init(c.devType, info, 0);
    // With a negative type caps is filled but left unused, and the device is given no model at
    // all.
    dev->m_paramWrap = c.devType < 0 ? nullptr : &caps;
    {
      // The inner block destroys the window while caps is still alive and before the device gets
      // its own model back.
      MainWindow window(nullptr, quickSteps());
      EXPECT_EQ(pagesNamed("Remote_PlayBack").size(), c.playback ? 1 : 0);
      EXPECT_EQ(pagesNamed("Mainview").size(), 1);
      EXPECT_EQ(pagesNamed("System_Config").size(), 1);
      ASSERT_NE(window.titleBar(), nullptr);
      // Live view and settings make two tabs and playback a third; the home page adds none in this
      // mode.
      EXPECT_EQ(window.titleBar()->count(), c.playback ? 3 : 2);
      EXPECT_EQ(window.titleBar()->currentIndex(), 0) << "the live view is current";
    }
    // Done in every turn, because caps ends with the turn and the device would otherwise keep a
    // pointer to it.
    dev->m_paramWrap = own;
  }
}

TEST_F(MainWindowTest, OnlyASimpleLogoutStartsTheProgramAgain) {
  QStringList started;
  // Takes the place of the real launch and records program and arguments in one flat list. It
  // holds a reference to started, so it must be removed before the test ends.
  MainWindow::setRestartStarter([&](const QString& program, const QStringList& arguments) {
    started << program << arguments;
    return true;
  });
  { MainWindow window(nullptr, quickSteps()); }
  EXPECT_TRUE(started.isEmpty()) << "a normal close starts nothing";

  // The flag is static and is cleared right after the window is gone, before the comparison, so it
  // does not reach later tests.
  QVSessionState::setSimpleLogout(true);
  { MainWindow window(nullptr, quickSteps()); }
  QVSessionState::setSimpleLogout(false);
  // One launch gives exactly three entries; a second one would make six and fail.
  EXPECT_EQ(started, (QStringList{QCoreApplication::applicationFilePath(), "--restart-after",
                                  QString::number(QCoreApplication::applicationPid())}))
      << "the program itself, with an argument list, no shell";
  // An empty starter drops the lambda and its reference to the local list.
  MainWindow::setRestartStarter({});
}

}  // namespace
}  // namespace qvtest
