// The main window's alarm area offscreen, driven through the alarm bar's
// buttons: collapsed and open geometry with the urgent pop-up just above the
// dock; the area moved into a tab after the current one and back through
// the restore button; the bar's Clear emptying the alarm list; in device
// login the alarm-input and PIR filters hidden for a device without them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "alarm/AlarmTestSupport.h"
#include "alarm/QVAlarmPanelHooks.h"
#include "alarm/QvDockWidget.h"
#include "alarm/Widget_StatusBar.h"
#include "alarm/Widget_StatusBottom.h"
#include "alarm/alarm_tableview.h"
#include "alarm/alarm_widget.h"
#include "alarm/list/alarm_tablemodel.h"
#include "app/RecordingCloseSteps.h"
#include "app/shell/MainWindow.h"
#include "app/shell/QVTab.h"
#include "app/shell/TitleBar.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVPageRegistry.h"
#include "core/services/QVShellPageApis.h"
#include "core/standins/ScopedRegistry.h"
#include "settings/GlobalArg.h"
#include "support/TempDir.h"
#include "widgets/SSToolButton.h"

namespace qvtest {
namespace {

// The tests build a MainWindow on fake close steps, click the alarm bar's buttons and read the
// result from the dock, the alarm widget, the tab bar and the page stack. The fixture runs before
// any window exists: it points the status file into a temporary folder, leaves one page in the
// registry and installs the alarm panel's hooks. The page registry, the status path and the pop-up
// pointer are static, so they are set up or checked afresh for each test. The device-login test
// also swaps the device's status model before it builds each window.
std::shared_ptr<RecordingCloseSteps> alarmAreaSteps() {
  auto steps = std::make_shared<RecordingCloseSteps>();
  steps->answerRecordingsAtOnce = true;
  steps->threadsRunning = false;
  // The lambda keeps its own counter: the readings are 4000, 8000, 12000 and so on, so two
  // readings are at least 4000 apart however little real time has passed.
  steps->clock = [now = qint64(0)]() mutable { return now += 4000; };
  return steps;
}

class MainWindowAlarmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.ok());
    // The path is changed in place through the returned pointer and so outlasts the test. The old
    // value is kept here for TearDown.
    m_previousStatus = *GlobalArg::statusConfigPath();
    *GlobalArg::statusConfigPath() = QString::fromStdString(m_dir.file("statusConfig.ini"));
    QVPageRegistry& pages = QVPageRegistry::instance();
    pages.clear();
    // A plain widget is enough as the page, since the tests need a second tab and not its
    // contents.
    pages.addRow({kPageFileManagement, QStringLiteral("File_Management"), 650, {}, QStringLiteral("home/Header/FileTab"),
                  [](QWidget* parent) { return new QWidget(parent); }});
    m_registry.install<QVAlarmPanelApi>(std::make_shared<QVAlarmPanelHooks>());
  }
  // The windows are locals of the test bodies, so they are gone before the registry is emptied
  // here.
  void TearDown() override {
    QVPageRegistry::instance().clear();
    *GlobalArg::statusConfigPath() = m_previousStatus;
  }

  // Members are destroyed after TearDown, so the status path no longer points into m_dir when that
  // folder object goes.
  ScopedRegistry m_registry;
  TempDir m_dir;
  QString m_previousStatus;
};

TEST_F(MainWindowAlarmTest, TheBarCollapsesAndOpensTheAreaWithThePopupAboveIt) {
  MainWindow window(nullptr, alarmAreaSteps());
  window.resize(1280, 800);
  Widget_StatusBar* bar = window.statusBar();
  // The pointer is static, so it is read after the window is built, and the parent check ties it
  // to this window rather than to an earlier one.
  QWidget* popup = QVWindBase::Alarmdialog;
  ASSERT_NE(popup, nullptr) << "account login has the urgent pop-up";
  ASSERT_EQ(popup->parent(), &window);
  // isHidden reads the widget's own flag, so the answer does not depend on the window being on
  // screen; this test never shows it.
  EXPECT_TRUE(window.alarmWidget()->isHidden()) << "the area starts collapsed";

  QTest::mouseClick(bar->alarmButton(), Qt::LeftButton);
  // Open, the dock takes the lowest 230 of 800 rows, so it starts at 570. QRect's right and bottom
  // are inclusive, hence 1279 and 569 for the pop-up's corner.
  EXPECT_EQ(window.alarmDock()->geometry(), QRect(0, 570, 1280, 230));
  EXPECT_FALSE(window.alarmWidget()->isHidden());
  EXPECT_EQ(window.alarmWidget()->currentIndex(), 0);
  EXPECT_EQ(popup->geometry().bottomRight(), QPoint(1279, 569)) << "on the dock's top at the right";

  QTest::mouseClick(bar->alarmButton(), Qt::LeftButton);
  // Collapsed, the dock covers rows 769 to 798. The pop-up's last row is then 769, the dock's own
  // first row, and not the row above it as when open.
  EXPECT_EQ(window.alarmDock()->geometry(), QRect(0, 769, 1280, 30));
  EXPECT_TRUE(window.alarmWidget()->isHidden());
  EXPECT_EQ(popup->geometry().bottomRight(), QPoint(1279, 769));
}

TEST_F(MainWindowAlarmTest, TheAreaMovesIntoATabAfterTheCurrentOneAndBack) {
  MainWindow window(nullptr, alarmAreaSteps());
  window.resize(1280, 800);
  window.openSubWindow(kPageFileManagement);
  TitleBar* tabs = window.titleBar();
  ASSERT_NE(tabs, nullptr);
  // The first tab is selected so that "after the current tab" differs from "at the end": with two
  // tabs the alarm area must take index 1 and push the file page to 2.
  tabs->setCurrentIndex(0);
  const int before = tabs->count();
  ASSERT_GE(before, 2);
  Widget_StatusBar* bar = window.statusBar();
  bar->show();

  QTest::mouseClick(bar->maxButton(), Qt::LeftButton);
  ASSERT_EQ(tabs->count(), before + 1);
  EXPECT_TRUE(bar->m_bMax);
  ASSERT_NE(tabs->tab(1), nullptr);
  // The tab's data holds its page as a void pointer, so the tab is matched to the dock by address
  // and not by its title.
  EXPECT_EQ(tabs->tab(1)->data().value<void*>(), static_cast<void*>(window.alarmDock())) << "right after the current tab";
  EXPECT_EQ(window.pageStack()->currentWidget(), window.alarmDock());
  EXPECT_FALSE(window.alarmWidget()->isHidden());
  EXPECT_FALSE(bar->restoreButton()->isHidden());
  EXPECT_TRUE(bar->maxButton()->isHidden());
  EXPECT_TRUE(bar->hideButton()->isHidden());

  // In the tab the alarm button only shows the list.
  window.alarmWidget()->setCurrentIndex(1);
  // The index was set to 1 just before, so a return to 0 shows that this click selected the list.
  QTest::mouseClick(bar->alarmButton(), Qt::LeftButton);
  EXPECT_EQ(window.alarmWidget()->currentIndex(), 0);
  EXPECT_EQ(tabs->count(), before + 1);
  // isHide keeps the state of the area at the bottom, which stays collapsed while the list is
  // visible in the tab. The restore below goes back to that state.
  EXPECT_TRUE(bar->isHide()) << "the collapsed state is left as it was";

  QTest::mouseClick(bar->restoreButton(), Qt::LeftButton);
  EXPECT_EQ(tabs->count(), before);
  // QStackedWidget keeps the parent of a widget it removes, so leaving the stack and returning to
  // the window are checked separately.
  EXPECT_EQ(window.pageStack()->indexOf(window.alarmDock()), -1);
  EXPECT_EQ(window.alarmDock()->parentWidget(), &window) << "back at the bottom";
  EXPECT_FALSE(bar->m_bMax);
  EXPECT_TRUE(bar->restoreButton()->isHidden());
  EXPECT_FALSE(bar->maxButton()->isHidden());
  EXPECT_TRUE(window.alarmWidget()->isHidden()) << "collapsed, as before the tab";
}

TEST_F(MainWindowAlarmTest, TheBarsClearEmptiesTheAlarmList) {
  // Declared before the window so that the list and its model outlive the table that shows them.
  AlarmSetting alarms;
  QVSqlStatement sql;
  for (int i = 0; i < 3; ++i) alarms.list->addAlarm(alarms.device.get(), alarmOf(ALARM_MOTION, 1, 1, i), sql);
  MainWindow window(nullptr, alarmAreaSteps());
  QAbstractItemModel* rows = window.alarmWidget()->alarmTable()->model();
  // The table and the list share one model object, so the three rows added before the window was
  // built are seen without any copying.
  ASSERT_EQ(rows, alarms.list->itemModel());
  ASSERT_EQ(rows->rowCount(), 3);
  window.statusBar()->show();
  QTest::mouseClick(window.statusBar()->clearButton(), Qt::LeftButton);
  EXPECT_EQ(rows->rowCount(), 0);
  EXPECT_EQ(alarms.list->itemCount(), 0);
  EXPECT_EQ(window.alarmWidget()->alarmTable()->columnWidth(1), 260);
}

TEST_F(MainWindowAlarmTest, DeviceLoginHidesTheFiltersADeviceLacks) {
  ScopedLoginMode deviceLogin(1);
  Model_ServiceLocator locator;
  locator.createUserServices();
  DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
  ASSERT_NE(dev, nullptr);
  // Kept because the loop points the device at a status model that lives for one turn only.
  QVDevParamWrap* const own = dev->m_paramWrap;
  // Each of the two fields is switched off alone, so a filter that followed the wrong field would
  // fail. Without a status model the defaults differ: the alarm-input filter is hidden but the PIR
  // filter stays.
  const struct {
    const char* what;
    const char* info;  // -: no status model
    bool ioShown, pirShown;
  } cases[] = {
      {"inputs and PIR", R"({"AlarmInNum": 4, "PageControl2": 4096})", true, true},
      {"no inputs", R"({"AlarmInNum": 0, "PageControl2": 4096})", false, true},
      {"no PIR", R"({"AlarmInNum": 4, "PageControl2": 0})", true, false},
      {"no status model", "-", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QVDevParamWrap caps;
    // The text "-" is not valid JSON, so the object comes out empty; that model is filled but not
    // used, as the device gets a null pointer.
    QJsonObject info = QJsonDocument::fromJson(c.info).object();
    caps.init(3, info, 0);
    dev->m_paramWrap = QByteArray(c.info) == "-" ? nullptr : &caps;
    // The area can be opened at the bottom or moved straight into a tab, and both ways must apply
    // the filters. A new window for each keeps the first from preparing the second.
    for (bool intoTab : {false, true}) {
      MainWindow window(nullptr, alarmAreaSteps());
      Widget_StatusBar* bar = window.statusBar();
      bar->show();
      QTest::mouseClick(intoTab ? static_cast<QAbstractButton*>(bar->maxButton()) : bar->alarmButton(), Qt::LeftButton);
      Widget_StatusBottom* row = window.alarmWidget()->filterRow();
      EXPECT_EQ(!row->m_ioBox->isHidden(), c.ioShown) << (intoTab ? "in a tab" : "opened");
      EXPECT_EQ(!row->m_pirBox->isHidden(), c.pirShown) << (intoTab ? "in a tab" : "opened");
      EXPECT_FALSE(row->m_motionBox->isHidden());
    }
  }
  // The last caps object is already destroyed here, so the device must get its own model back
  // before anything else uses it.
  dev->m_paramWrap = own;
}

}  // namespace
}  // namespace qvtest
