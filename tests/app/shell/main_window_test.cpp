// The main window offscreen: pages by id through the page registry (one
// tab per page kind, ids nobody registered do nothing, at most four live
// views), the window state saved by one window and restored by the next,
// the close sequence driven from the window with fake steps, and the alarm
// area driven by the alarm bar: collapsed and open geometry with the urgent
// pop-up just above the dock, the area moved into a tab after the current
// one and back through the restore button (the bar in its docked form
// again), the bar's Clear emptying the alarm list, and in device login the
// alarm-input and PIR filters hidden for a device without them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "alarm/AlarmTestSupport.h"
#include "alarm/area/QVAlarmPanelHooks.h"
#include "alarm/area/QvDockWidget.h"
#include "alarm/area/Widget_StatusBar.h"
#include "alarm/area/Widget_StatusBottom.h"
#include "alarm/area/alarm_tableview.h"
#include "alarm/area/alarm_widget.h"
#include "alarm/list/alarm_tablemodel.h"
#include "app/close/RecordingCloseSteps.h"
#include "app/shell/ScopedStatusFile.h"
#include "app/close/QVCloseSequence.h"
#include "app/shell/MainWindow.h"
#include "app/shell/QVTab.h"
#include "app/shell/TitleBar.h"
#include "core/CoreTestSupport.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVLiveViewStatusApi.h"
#include "core/services/QVPageRegistry.h"
#include "core/services/QVShellPageApis.h"
#include "core/standins/ScopedRegistry.h"
#include "settings/GlobalArg.h"
#include "settings/QVSessionState.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "widgets/SSToolButton.h"

namespace qvtest {
namespace {

// A live-view page that keeps the grid record it was given.
class FakeLiveView : public QWidget, public QVLiveViewStatusApi {
 public:
  using QWidget::QWidget;
  void getLastStatus(MainViewStatus& status) override { status = grid; }
  // Keeps the record and counts the call, so a test can tell a page restored once from one never
  // restored or restored twice.
  void restoreLastStatus(MainViewStatus& status) override {
    grid = status;
    ++restored;
  }
  MainViewStatus grid;
  int restored = 0;
};

// The device of a device login with a status model the test gives it (a
// device type and its information; type -1: none), its own one given back
// at the end.
class LoginDeviceStatus {
 public:
  // The user services are created before the device is asked for. The device's own model is
  // remembered here because set() replaces the pointer; if there is no device, ok() is false and
  // set() must not be called.
  LoginDeviceStatus() {
    m_locator.createUserServices();
    m_device = Model_ServiceLocator::getDevForDevLogin();
    if (m_device) m_own = m_device->m_paramWrap;
  }
  // The destructor body runs before the members are destroyed, so the device has its own model
  // back before m_status frees the test's one.
  ~LoginDeviceStatus() {
    if (m_device) m_device->m_paramWrap = m_own;
  }
  // A copy would put the device's model back a second time, so copying is ruled out.
  LoginDeviceStatus(const LoginDeviceStatus&) = delete;
  LoginDeviceStatus& operator=(const LoginDeviceStatus&) = delete;

  bool ok() const { return m_device != nullptr; }
  // Call this before creating the window whose pages or filters depend on it. The device only
  // borrows the model, which stays owned by m_status until the next call or the end of the object.
  // With type -1 a model is still built, but the device gets a null pointer.
  void set(int devType, const char* info) {
    m_status = std::make_unique<QVDevParamWrap>();
    QJsonObject fields = QJsonDocument::fromJson(info).object();
    m_status->init(devType, fields, 0);
    m_device->m_paramWrap = devType < 0 ? nullptr : m_status.get();
  }

 private:
  Model_ServiceLocator m_locator;
  DeviceIteminfo* m_device = nullptr;
  QVDevParamWrap* m_own = nullptr;
  std::unique_ptr<QVDevParamWrap> m_status;
};

class MainWindowTest : public ::testing::Test {
 protected:
  // The registry is shared by the whole process, so it is emptied first and then holds just these
  // two pages. Tests that need more add their rows before they create a window.
  void SetUp() override {
    ASSERT_TRUE(m_status.ok());
    QVPageRegistry& pages = QVPageRegistry::instance();
    pages.clear();
    pages.addRow({kPageFileManagement, QStringLiteral("File_Management"), 650, {}, QStringLiteral("home/Header/FileTab"),
                  [this](QWidget* parent) {
                    ++m_made;
                    return new QWidget(parent);
                  }});
    pages.addRow({kPageMainview, QStringLiteral("Mainview"), 132, {}, QStringLiteral("home/Header/MainViewTab"),
                  [](QWidget* parent) { return new FakeLiveView(parent); }});
  }
  // The file page's factory captures this fixture, so the rows must not outlive it.
  void TearDown() override { QVPageRegistry::instance().clear(); }

  // Searches the static page list that all windows share, not the pages of one window, and skips
  // its null entries. A test that counts pages therefore has to let an earlier window go first.
  static QList<QWidget*> pagesNamed(const QString& name) {
    QList<QWidget*> found;
    for (QWidget* page : QVWindBase::m_pPages) {
      if (page && page->objectName() == name) found << page;
    }
    return found;
  }

  // Mode 0 is the account login. The device-login tests put a second ScopedLoginMode(1) over it
  // before they create a window.
  ScopedLoginMode m_mode{0};
  ScopedStatusFile m_status;
  int m_made = 0;
};

TEST_F(MainWindowTest, OpeningAPageTwiceGivesOneTab) {
  MainWindow window(nullptr, RecordingCloseSteps::quick());
  // Counts are taken relative to this value, so the test does not depend on the tabs a new window
  // starts with.
  const int tabs = window.titleBar()->count();
  window.openSubWindow(kPageFileManagement);
  window.openSubWindow(kPageMainview);  // another tab is current now
  window.openSubWindow(kPageFileManagement);
  // The factory ran for the first request only. Three requests for two kinds of page give two more
  // tabs.
  EXPECT_EQ(m_made, 1);
  EXPECT_EQ(window.titleBar()->count(), tabs + 2);
  const QList<QWidget*> pages = pagesNamed("File_Management");
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(window.pageStack()->currentWidget(), pages.first()) << "the second request selects it";
}

TEST_F(MainWindowTest, IdsWithoutARegisteredPageDoNothing) {
  MainWindow window(nullptr, RecordingCloseSteps::quick());
  const int tabs = window.titleBar()->count();
  const int open = QVWindBase::m_pPages.size();
  // The first three are plain numbers without a row; the last two are real page ids that SetUp
  // leaves out of the registry. Both the tabs and the shared page list must stay as they were.
  for (int id : {-1, 14, 1000, int(kPageLocalLog), int(kPageAccountManagement)}) {
    window.openSubWindow(id);
    EXPECT_EQ(window.titleBar()->count(), tabs) << id;
    EXPECT_EQ(QVWindBase::m_pPages.size(), open) << id;
  }
}

TEST_F(MainWindowTest, AtMostFourLiveViews) {
  MainWindow window(nullptr, RecordingCloseSteps::quick());
  // openSubWindow adds one live view per window; openPage adds the others.
  window.openSubWindow(kPageMainview);
  // One view from openSubWindow and three from here make four. openPage takes a finished widget
  // and does not look for an existing page of the same name.
  for (int i = 0; i < 3; ++i) {
    MainWindow::openPage(new FakeLiveView(&window), "Mainview", "home/Header/MainViewTab",
                         "home/Header/MainViewTab_on", "Live View");
  }
  ASSERT_EQ(pagesNamed("Mainview").size(), 4);
  // This is already true at four, so "beyond" includes the limit itself.
  EXPECT_TRUE(window.isBeyondPreViewNum());
  const int tabs = window.titleBar()->count();
  window.openSubWindow(kPageMainview);
  EXPECT_EQ(pagesNamed("Mainview").size(), 4);
  EXPECT_EQ(window.titleBar()->count(), tabs);
}

TEST_F(MainWindowTest, WindowStateComesBackInTheNextWindow) {
  // These values differ from each other so that a mixed-up field shows when the next window's page
  // is compared with them.
  MainViewStatus grid;
  grid.screenIndex = 3;
  grid.screenBeginIndex = 4;
  grid.streams = {StreamStatus{42, 4, 1, 1}};
  {
    // The first window lives only in this block. Its page must be gone from the shared list before
    // the next window opens, and the status file is then the only way the grid can travel.
    MainWindow window(nullptr, RecordingCloseSteps::quick());
    window.openSubWindow(kPageMainview);
    auto* live = dynamic_cast<FakeLiveView*>(pagesNamed("Mainview").value(0));
    ASSERT_NE(live, nullptr);
    live->grid = grid;
    window.saveWindowsStatus();
  }
  // The keys follow the QSettings array layout: a "size" entry and elements numbered from 1, with
  // the views of a window nested as an array of their own.
  QSettings ini(*GlobalArg::statusConfigPath(), QSettings::IniFormat);
  EXPECT_EQ(ini.value("window_status/size").toInt(), 1);
  EXPECT_TRUE(ini.value("window_status/1/isMainWindow").toBool());
  EXPECT_EQ(ini.value("window_status/1/view_status/1/viewType").toInt(), 1);
  EXPECT_TRUE(ini.value("window_status/1/view_status/1/isCurView").toBool());

  // No call to restore follows: constructing the window is enough to read the file, open the page
  // and give it its grid.
  MainWindow next(nullptr, RecordingCloseSteps::quick());
  const QList<QWidget*> restored = pagesNamed("Mainview");
  ASSERT_EQ(restored.size(), 1);
  auto* live = dynamic_cast<FakeLiveView*>(restored.first());
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->window(), &next);
  EXPECT_EQ(live->restored, 1);
  EXPECT_EQ(live->grid.screenIndex, 3);
  ASSERT_EQ(live->grid.streams.size(), 1);
  EXPECT_EQ(live->grid.streams.first().groupChannelID, 42);
  EXPECT_EQ(next.pageStack()->currentWidget(), live);
}

TEST_F(MainWindowTest, CloseRunsTheSequenceAndClosesTheWindow) {
  // The window and the test share this object, so the recorded order can still be read after the
  // close.
  auto steps = RecordingCloseSteps::quick();
  MainWindow window(nullptr, steps);
  window.show();
  window.openSubWindow(kPageMainview);
  window.closeWindowRespone();
  // Checked before the test waits for anything, so the file must have been written by the time
  // closeWindowRespone returns.
  EXPECT_TRUE(QFileInfo::exists(*GlobalArg::statusConfigPath())) << "the state is saved in the first stage";
  ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }, 20000));
  // Comparing the whole list pins the order and also catches a step that is repeated or added.
  EXPECT_EQ(steps->order, (QStringList{"stopRecordings", "logoutAllDevices", "stopAlarmCapture", "stopRecordDirWorker",
                                       "logUserLogoff", "stopDatabaseWithFlush", "deleteFaceCache"}));
}

// A close confirmed elsewhere (the full-screen grid's question) runs the
// sequence without a second question, once.
TEST_F(MainWindowTest, AConfirmedCloseAsksNothingMore) {
  auto steps = RecordingCloseSteps::quick();
  MainWindow window(nullptr, steps);
  window.show();
  window.closeConfirmed();
  // The second call arrives while the first close is still under way and must not start the
  // sequence again; the first and the last step are counted below to show it.
  window.closeConfirmed();
  ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }, 20000)) << "no question blocks the close";
  EXPECT_EQ(steps->order.count("stopRecordings"), 1);
  EXPECT_EQ(steps->order.count("deleteFaceCache"), 1);
}

TEST_F(MainWindowTest, DeviceLoginClosesAtOnceWithoutStateFile) {
  // Must come before the window, which chooses its pages and its way of closing by the login mode.
  ScopedLoginMode device(1);
  auto steps = RecordingCloseSteps::quick();
  MainWindow window(nullptr, steps);
  window.show();
  EXPECT_EQ(window.homepage(), nullptr);
  // The ordinary QWidget close, as from the window frame, has to go through without anyone
  // answering a question.
  window.close();
  EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }));
  // An account login begins with stopRecordings; here the web session goes first.
  EXPECT_EQ(steps->order.first(), "closeWebSession");
  EXPECT_FALSE(QFileInfo::exists(*GlobalArg::statusConfigPath()));
}

// Device login opens the device's live view and settings, and remote
// playback only where the device can play back: an IP camera tells by its
// SD-card bit, a recorder always can, and without a status model nothing
// is known, so no playback page.
TEST_F(MainWindowTest, DeviceLoginOpensPlaybackOnlyForADeviceWithRecords) {
  // The mode, the extra pages and the device model all have to be ready before a window exists,
  // because the constructor itself opens the pages.
  ScopedLoginMode device(1);
  QVPageRegistry& pages = QVPageRegistry::instance();
  pages.addRow({kPageSystemConfig, QStringLiteral("System_Config"), 279, {}, QStringLiteral("home/Header/SystemTab"),
                [](QWidget* parent) { return new QWidget(parent); }});
  pages.addRow({kPageRemotePlayBack, QStringLiteral("Remote_PlayBack"), 216, {}, QStringLiteral("home/Header/RemotePBTab"),
                [](QWidget* parent) { return new QWidget(parent); }});
  LoginDeviceStatus status;
  ASSERT_TRUE(status.ok());

  struct Case {
    const char* what;
    int devType;  // -1: no status model
    const char* info;
    bool playback;
  };
  // ControlBit 4 is binary 100 and 3 is binary 011, so the two camera rows differ in the bit of
  // value 4, and the lower bits alone must not open playback. The recorder has no bit set and
  // still gets the page.
  const Case cases[] = {
      {"IP camera with an SD card", 4, R"({"ControlBit": 4})", true},
      {"IP camera without an SD card", 4, R"({"ControlBit": 3})", false},
      {"recorder", 3, R"({"ControlBit": 0})", true},
      {"no status model", -1, "{}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    status.set(c.devType, c.info);
    {
      // Created anew for each case and destroyed at the end of the block, so its pages do not
      // count in the next case.
      MainWindow window(nullptr, RecordingCloseSteps::quick());
      EXPECT_EQ(pagesNamed("Remote_PlayBack").size(), c.playback ? 1 : 0);
      EXPECT_EQ(pagesNamed("Mainview").size(), 1);
      EXPECT_EQ(pagesNamed("System_Config").size(), 1);
      ASSERT_NE(window.titleBar(), nullptr);
      // Live view and settings make two tabs, playback a third. There is no home tab in this mode,
      // so index 0 is the live view.
      EXPECT_EQ(window.titleBar()->count(), c.playback ? 3 : 2);
      EXPECT_EQ(window.titleBar()->currentIndex(), 0) << "the live view is current";
    }
  }
}

TEST_F(MainWindowTest, OnlyASimpleLogoutStartsTheProgramAgain) {
  QStringList started;
  // The starter is replaced so that no second program really runs. It is static and holds a
  // reference to the local list, so it must be reset before this test returns.
  MainWindow::setRestartStarter([&](const QString& program, const QStringList& arguments) {
    started << program << arguments;
    return true;
  });
  { MainWindow window(nullptr, RecordingCloseSteps::quick()); }
  EXPECT_TRUE(started.isEmpty()) << "a normal close starts nothing";

  // The flag is on just while a window is created and destroyed, and the starter has been called
  // by the time that block ends. It is session-wide, so it is switched off again before the
  // checks.
  QVSessionState::setSimpleLogout(true);
  { MainWindow window(nullptr, RecordingCloseSteps::quick()); }
  QVSessionState::setSimpleLogout(false);
  // The list has exactly three entries, so the normal close before it added none and the logout
  // started the program once.
  EXPECT_EQ(started, (QStringList{QCoreApplication::applicationFilePath(), "--restart-after",
                                  QString::number(QCoreApplication::applicationPid())}))
      << "the program itself, with an argument list, no shell";
  MainWindow::setRestartStarter({});
}

// ---- the alarm area, driven through the alarm bar's buttons ----

TEST_F(MainWindowTest, AlarmBarCollapsesAndOpensTheAreaWithThePopupAboveIt) {
  MainWindow window(nullptr, RecordingCloseSteps::quick());
  // A fixed size makes the rectangles below exact numbers.
  window.resize(1280, 800);
  Widget_StatusBar* bar = window.statusBar();
  QWidget* popup = QVWindBase::Alarmdialog;
  ASSERT_NE(popup, nullptr) << "account login has the urgent pop-up";
  ASSERT_EQ(popup->parent(), &window);
  EXPECT_TRUE(window.alarmWidget()->isHidden()) << "the area starts collapsed";

  QTest::mouseClick(bar->alarmButton(), Qt::LeftButton);
  // 570 + 230 = 800, so the open dock ends at the window's lower edge.
  EXPECT_EQ(window.alarmDock()->geometry(), QRect(0, 570, 1280, 230));
  EXPECT_FALSE(window.alarmWidget()->isHidden());
  EXPECT_EQ(window.alarmWidget()->currentIndex(), 0);
  // QRect's bottom right is its last pixel, not one past it: column 1279 of 1280, and row 569
  // directly above the dock's first row 570.
  EXPECT_EQ(popup->geometry().bottomRight(), QPoint(1279, 569)) << "on the dock's top at the right";

  QTest::mouseClick(bar->alarmButton(), Qt::LeftButton);
  // Collapsed, the dock takes rows 769 to 798. The pop-up follows it down, and its last row is now
  // 769, the dock's first.
  EXPECT_EQ(window.alarmDock()->geometry(), QRect(0, 769, 1280, 30));
  EXPECT_TRUE(window.alarmWidget()->isHidden());
  EXPECT_EQ(popup->geometry().bottomRight(), QPoint(1279, 769));
}

TEST_F(MainWindowTest, AlarmAreaMovesIntoATabAfterTheCurrentOneAndBack) {
  // Declared before the window, so the installed hooks are destroyed after it.
  ScopedRegistry hooks;
  hooks.install<QVAlarmPanelApi>(std::make_shared<QVAlarmPanelHooks>());
  MainWindow window(nullptr, RecordingCloseSteps::quick());
  window.resize(1280, 800);
  window.openSubWindow(kPageFileManagement);
  TitleBar* tabs = window.titleBar();
  ASSERT_NE(tabs, nullptr);
  // With tab 0 current and at least two tabs open, "after the current one" is index 1 and differs
  // from the end of the strip; with a single tab the two could not be told apart.
  tabs->setCurrentIndex(0);
  const int before = tabs->count();
  ASSERT_GE(before, 2);
  Widget_StatusBar* bar = window.statusBar();
  bar->show();

  QTest::mouseClick(bar->maxButton(), Qt::LeftButton);
  ASSERT_EQ(tabs->count(), before + 1);
  EXPECT_TRUE(bar->m_bMax);
  ASSERT_NE(tabs->tab(1), nullptr);
  // A tab carries its page as a void pointer in its data, so the page is recognised by address.
  EXPECT_EQ(tabs->tab(1)->data().value<void*>(), static_cast<void*>(window.alarmDock())) << "right after the current tab";
  EXPECT_EQ(window.pageStack()->currentWidget(), window.alarmDock());
  EXPECT_FALSE(window.alarmWidget()->isHidden());
  EXPECT_FALSE(bar->restoreButton()->isHidden());
  EXPECT_TRUE(bar->maxButton()->isHidden());
  EXPECT_TRUE(bar->hideButton()->isHidden());

  // In the tab the alarm button only shows the list.
  window.alarmWidget()->setCurrentIndex(1);
  // The list is at index 0, so the area was switched to 1 first; otherwise the click would have
  // nothing visible to change.
  QTest::mouseClick(bar->alarmButton(), Qt::LeftButton);
  EXPECT_EQ(window.alarmWidget()->currentIndex(), 0);
  EXPECT_EQ(tabs->count(), before + 1);
  // The area is visible in the tab, yet the bar still remembers it as collapsed. The restore below
  // relies on that and brings the area back hidden.
  EXPECT_TRUE(bar->isHide()) << "the collapsed state is left as it was";

  QTest::mouseClick(bar->restoreButton(), Qt::LeftButton);
  EXPECT_EQ(tabs->count(), before);
  // The dock must leave the page stack as well as the tab strip, since it becomes a child of the
  // window again.
  EXPECT_EQ(window.pageStack()->indexOf(window.alarmDock()), -1);
  EXPECT_EQ(window.alarmDock()->parentWidget(), &window) << "back at the bottom";
  EXPECT_FALSE(bar->m_bMax);
  EXPECT_TRUE(bar->restoreButton()->isHidden());
  EXPECT_FALSE(bar->maxButton()->isHidden());
  EXPECT_TRUE(window.alarmWidget()->isHidden()) << "collapsed, as before the tab";
}

TEST_F(MainWindowTest, AlarmBarsClearEmptiesTheAlarmList) {
  AlarmSetting alarms;
  // The alarms go into the shared list before the window exists, so the table must show rows it
  // was never told about.
  for (int i = 0; i < 3; ++i) alarms.list->addAlarm(alarms.device.get(), alarmOf(ALARM_MOTION, 1, 1, i));
  MainWindow window(nullptr, RecordingCloseSteps::quick());
  QAbstractItemModel* rows = window.alarmWidget()->alarmTable()->model();
  // The table uses the list's own model, not a copy; that is why Clear has to bring both counts
  // below to zero.
  ASSERT_EQ(rows, alarms.list->itemModel());
  ASSERT_EQ(rows->rowCount(), 3);
  window.statusBar()->show();
  QTest::mouseClick(window.statusBar()->clearButton(), Qt::LeftButton);
  EXPECT_EQ(rows->rowCount(), 0);
  EXPECT_EQ(alarms.list->itemCount(), 0);
  EXPECT_EQ(window.alarmWidget()->alarmTable()->columnWidth(1), 260);
}

TEST_F(MainWindowTest, AlarmFiltersADeviceLacksHideInDeviceLogin) {
  ScopedLoginMode deviceLogin(1);
  LoginDeviceStatus device;
  ASSERT_TRUE(device.ok());
  // Each row changes one value: AlarmInNum decides the input filter and the bit of value 4096 in
  // PageControl2 the PIR filter. Without a model the two differ: the input filter is hidden, while
  // the PIR filter stays.
  const struct {
    const char* what;
    int devType;  // -1: no status model
    const char* info;
    bool ioShown, pirShown;
  } cases[] = {
      {"inputs and PIR", 3, R"({"AlarmInNum": 4, "PageControl2": 4096})", true, true},
      {"no inputs", 3, R"({"AlarmInNum": 0, "PageControl2": 4096})", false, true},
      {"no PIR", 3, R"({"AlarmInNum": 4, "PageControl2": 0})", true, false},
      {"no status model", -1, "{}", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device.set(c.devType, c.info);
    // The area can appear in two ways, opened at the bottom or moved into a tab, and the filters
    // must be right after either one.
    for (bool intoTab : {false, true}) {
      MainWindow window(nullptr, RecordingCloseSteps::quick());
      Widget_StatusBar* bar = window.statusBar();
      bar->show();
      // The two buttons have different classes, so one is cast to the common base to give the
      // conditional expression a type.
      QTest::mouseClick(intoTab ? static_cast<QAbstractButton*>(bar->maxButton()) : bar->alarmButton(), Qt::LeftButton);
      Widget_StatusBottom* row = window.alarmWidget()->filterRow();
      EXPECT_EQ(!row->m_ioBox->isHidden(), c.ioShown) << (intoTab ? "in a tab" : "opened");
      EXPECT_EQ(!row->m_pirBox->isHidden(), c.pirShown) << (intoTab ? "in a tab" : "opened");
      // The motion filter does not depend on the device, so it shows that the row as a whole was
      // not hidden.
      EXPECT_FALSE(row->m_motionBox->isHidden());
    }
  }
}

}  // namespace
}  // namespace qvtest
