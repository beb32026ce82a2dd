// The alarm bar, its dock container and the alarm panel, as the main window
// drives them: one signal per button, the collapsed / automatic hiding / in a
// tab states, the sound and pop-up switches kept in the settings, the dock's
// title-above-content order, and the panel's pages and filters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "alarm/area/QvDockWidget.h"
#include "alarm/area/Widget_StatusBar.h"
#include "alarm/area/Widget_StatusBottom.h"
#include "alarm/area/alarm_tableview.h"
#include "alarm/area/alarm_widget.h"
#include "core/CoreTestSupport.h"
#include "core/services/QVResourcePaths.h"
#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"
#include "support/qt/TemporaryHome.h"
#include "widgets/SSToolButton.h"
#include "widgets/WidgetTestServices.h"

namespace qvtest {
namespace {

// Puts the suite on a temporary home and stores both switches as off before each test, so a bar
// starts from known settings whatever the test before it stored.
class AlarmAreaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The static makes the set-up run once per process, and the home is not deleted, so it stays
    // in place for later tests. The home and the default paths are set before the settings are
    // first asked for here.
    static TemporaryHome* home = [] {
      auto* made = new TemporaryHome();
      GlobalArg::setDefaultPaths(QStringLiteral("/opt/qv/QvAlarmTest"));
      QVAppSettings::instance();
      installWidgetServices();
      return made;
    }();
    (void)home;
  }
  void SetUp() override { setStored(false, false); }

  // Writes to the storage under the items' own keys, without going through a bar or its buttons.
  static void setStored(bool sound, bool popup) {
    QVAppSettings* settings = QVAppSettings::instance();
    QVAppSettingItemBase::settings()->setValue(settings->alarmSound.key(), sound);
    QVAppSettingItemBase::settings()->setValue(settings->alarmPopup.key(), popup);
  }
  // Compares rendered pixels, as a QIcon does not tell which file it came from; 20 by 20 is the
  // buttons' icon size.
  static bool shows(const QAbstractButton* button, const char* picture) {
    const QString path = pngResUrl(QString::fromLatin1(picture));
    return button->icon().pixmap(20, 20).toImage() == QIcon(path).pixmap(20, 20).toImage();
  }
};

TEST_F(AlarmAreaTest, BarStartsCollapsedWithItsDockedButtons) {
  Widget_StatusBar bar(false, true);
  EXPECT_EQ(bar.objectName(), QStringLiteral("widget_statusbar"));
  EXPECT_EQ(bar.height(), 30);
  EXPECT_EQ(bar.minimumHeight(), 30);
  EXPECT_EQ(bar.maximumHeight(), 30);
  // isHide() is the bar's collapsed state and has nothing to do with QWidget::isHidden(), which
  // the button checks below use.
  EXPECT_TRUE(bar.isHide());
  EXPECT_FALSE(bar.m_bMax);
  EXPECT_EQ(bar.alarmButton()->objectName(), QStringLiteral("tablebtn"));
  EXPECT_EQ(bar.eventButton()->objectName(), QStringLiteral("Event"));
  // isHidden() tells whether the button itself was hidden, so it can be tested although the bar is
  // not shown; isVisible() would be false for all its buttons.
  EXPECT_TRUE(bar.eventButton()->isHidden());
  EXPECT_TRUE(bar.restoreButton()->isHidden());
  EXPECT_TRUE(bar.popupButton()->isHidden());
  // A loop over a braced list needs one element type, hence the casts of the two switch buttons.
  for (const QToolButton* button : {bar.clearButton(), bar.autoHideButton(), bar.maxButton(), bar.hideButton(),
                                    static_cast<QToolButton*>(bar.soundButton()), static_cast<QToolButton*>(bar.popupButton())}) {
    EXPECT_EQ(button->objectName(), QStringLiteral("toolbutton"));
    EXPECT_EQ(button->iconSize(), QSize(20, 20));
    EXPECT_FALSE(button->toolTip().isEmpty());
  }
  // This picture names what a click would do, AlarmOpen while collapsed. The automatic hiding and
  // sound pictures below name the present state instead.
  EXPECT_TRUE(shows(bar.hideButton(), "Alarm/AlarmOpen"));
  EXPECT_TRUE(shows(bar.autoHideButton(), "Alarm/AutoHideDisable"));
  EXPECT_TRUE(shows(bar.soundButton(), "Alarm/AlarmSoundOff"));
  EXPECT_TRUE(shows(bar.clearButton(), "Alarm/AlarmDeleteAll"));
  EXPECT_FALSE(bar.alarmButton()->text().isEmpty());
}

// The signal's argument is the new collapsed state, so from the collapsed start two clicks give
// false and then true. AlarmClicked comes with each click on the alarm button, whether or not the
// area moves.
TEST_F(AlarmAreaTest, AlarmButtonTogglesTheAreaExceptInATab) {
  Widget_StatusBar bar(false, true);
  QSignalSpy hides(&bar, &Widget_StatusBar::HideClicked);
  QSignalSpy alarms(&bar, &Widget_StatusBar::AlarmClicked);
  QTest::mouseClick(bar.alarmButton(), Qt::LeftButton);
  QTest::mouseClick(bar.alarmButton(), Qt::LeftButton);
  ASSERT_EQ(hides.count(), 2);
  EXPECT_FALSE(hides.at(0).at(0).toBool()) << "opened";
  EXPECT_TRUE(hides.at(1).at(0).toBool()) << "collapsed again";
  EXPECT_EQ(alarms.count(), 2);
  EXPECT_TRUE(shows(bar.hideButton(), "Alarm/AlarmOpen"));

  bar.m_bMax = true;  // shown as a tab: only the list page is asked for
  QTest::mouseClick(bar.alarmButton(), Qt::LeftButton);
  // Still 2 hide signals while the alarm count goes from 2 to 3: in a tab the click leaves the
  // collapsed state alone.
  EXPECT_EQ(hides.count(), 2);
  EXPECT_EQ(alarms.count(), 3);
  EXPECT_TRUE(bar.isHide());

  bar.m_bMax = false;
  // The hide button toggles the same state as the alarm button; the bar was left collapsed, so
  // this click opens it and the picture changes to AlarmClose.
  QTest::mouseClick(bar.hideButton(), Qt::LeftButton);
  ASSERT_EQ(hides.count(), 3);
  EXPECT_FALSE(hides.at(2).at(0).toBool());
  EXPECT_FALSE(bar.isHide());
  EXPECT_TRUE(shows(bar.hideButton(), "Alarm/AlarmClose"));
}

// setAutoHide passes on a wish to collapse (true) or open (false), and the bar follows it when
// automatic hiding is on and it is not in a tab. The button, not setAutoHide, turns the feature
// on.
TEST_F(AlarmAreaTest, AutomaticHidingOnlyWhenOnAndDocked) {
  Widget_StatusBar bar(false, true);
  QSignalSpy hides(&bar, &Widget_StatusBar::HideClicked);
  QSignalSpy autoHides(&bar, &Widget_StatusBar::AutoHideClicked);
  bar.setAutoHide(false);
  EXPECT_EQ(hides.count(), 0) << "automatic hiding is off";

  QTest::mouseClick(bar.autoHideButton(), Qt::LeftButton);
  ASSERT_EQ(autoHides.count(), 1);
  EXPECT_TRUE(autoHides.at(0).at(0).toBool());
  EXPECT_TRUE(shows(bar.autoHideButton(), "Alarm/AutoHide"));
  bar.setAutoHide(false);  // the mouse entered the dock
  bar.setAutoHide(true);   // and left it
  ASSERT_EQ(hides.count(), 2);
  EXPECT_FALSE(hides.at(0).at(0).toBool());
  EXPECT_TRUE(hides.at(1).at(0).toBool());

  // Automatic hiding is still on from the click above, so the missing signal is due to the tab
  // state alone.
  bar.m_bMax = true;
  bar.setAutoHide(false);
  EXPECT_EQ(hides.count(), 2) << "nothing while in a tab";
}

TEST_F(AlarmAreaTest, TabFormRestoreMaxAndClearSignals) {
  Widget_StatusBar bar(false, true);
  bar.show();
  QSignalSpy maxes(&bar, &Widget_StatusBar::MaxClicked);
  QSignalSpy restores(&bar, &Widget_StatusBar::RestoreClicked);
  QSignalSpy clears(&bar, &Widget_StatusBar::ClearClicked);
  QTest::mouseClick(bar.maxButton(), Qt::LeftButton);
  QTest::mouseClick(bar.clearButton(), Qt::LeftButton);
  EXPECT_EQ(maxes.count(), 1);
  EXPECT_EQ(clears.count(), 1);

  // The tab form swaps the three docking buttons for the restore button, and true swaps them back.
  bar.setButtonVisiable(false);
  EXPECT_TRUE(bar.autoHideButton()->isHidden());
  EXPECT_TRUE(bar.maxButton()->isHidden());
  EXPECT_TRUE(bar.hideButton()->isHidden());
  EXPECT_FALSE(bar.restoreButton()->isHidden());
  QTest::mouseClick(bar.restoreButton(), Qt::LeftButton);
  EXPECT_EQ(restores.count(), 1);
  bar.setButtonVisiable(true);
  EXPECT_TRUE(bar.restoreButton()->isHidden());
  EXPECT_FALSE(bar.hideButton()->isHidden());

  // The pop-up button has a switch of its own, apart from the docked and tab forms.
  bar.setPopVisiable(true);
  EXPECT_FALSE(bar.popupButton()->isHidden());
  bar.setPopVisiable(false);
  EXPECT_TRUE(bar.popupButton()->isHidden());
}

// Three bars live one after another, each in its own scope, so what passes between them goes
// through the stored settings and not through a bar.
TEST_F(AlarmAreaTest, SoundAndPopupSwitchesAreStoredForTheNextStart) {
  {
    Widget_StatusBar bar(false, true);
    // The pop-up button starts hidden, so it is brought up before it is clicked.
    bar.setPopVisiable(true);
    bar.show();
    QSignalSpy sounds(&bar, &Widget_StatusBar::AlarmSoundClicked);
    QSignalSpy popups(&bar, &Widget_StatusBar::AlarmPopupClicked);
    QTest::mouseClick(bar.soundButton(), Qt::LeftButton);
    QTest::mouseClick(bar.popupButton(), Qt::LeftButton);
    // ASSERT rather than EXPECT, because at(0) below must not be reached with an empty spy.
    ASSERT_EQ(sounds.count(), 1);
    ASSERT_EQ(popups.count(), 1);
    EXPECT_TRUE(sounds.at(0).at(0).toBool());
    EXPECT_TRUE(popups.at(0).at(0).toBool());
    EXPECT_TRUE(shows(bar.soundButton(), "Alarm/AlarmSoundOn"));
    EXPECT_TRUE(shows(bar.popupButton(), "Alarm/AlarmPopupOn"));
    EXPECT_TRUE(QVAppSettings::instance()->alarmSound.value());
    EXPECT_TRUE(QVAppSettings::instance()->alarmPopup.value());
  }
  {
    Widget_StatusBar next(false, true);  // the next start, account login
    EXPECT_TRUE(next.isSoundOn());
    EXPECT_TRUE(next.isPopupOn());
    EXPECT_TRUE(shows(next.soundButton(), "Alarm/AlarmSoundOn"));
    EXPECT_TRUE(shows(next.popupButton(), "Alarm/AlarmPopupOn"));
    QSignalSpy sounds(&next, &Widget_StatusBar::AlarmSoundClicked);
    next.show();
    // The bar started with the stored sound on, so one click turns it off and the stored value
    // follows.
    QTest::mouseClick(next.soundButton(), Qt::LeftButton);
    ASSERT_EQ(sounds.count(), 1);
    EXPECT_FALSE(sounds.at(0).at(0).toBool());
    EXPECT_FALSE(QVAppSettings::instance()->alarmSound.value());
  }
  {
    // Both are stored as on, so the off states below can come only from the device login, not from
    // the settings.
    setStored(true, true);
    // Set before the bar is built, as the checks below are about the state it starts in; the mode
    // lasts to the end of this scope.
    ScopedLoginMode deviceLogin(1);
    Widget_StatusBar bar(false, true);
    EXPECT_FALSE(bar.isSoundOn()) << "a device login starts with both off";
    EXPECT_FALSE(bar.isPopupOn());
    EXPECT_TRUE(shows(bar.soundButton(), "Alarm/AlarmSoundOff"));
    EXPECT_TRUE(bar.popupButton()->toolTip().isEmpty());
  }
}

TEST_F(AlarmAreaTest, DockKeepsTitleAboveContentAndReportsTheMouse) {
  QvDockWidget dock;
  EXPECT_EQ(dock.titleBarWidget(), nullptr);
  EXPECT_EQ(dock.widget(), nullptr);
  auto* content = new QLabel(QStringLiteral("content"));
  auto* bar = new Widget_StatusBar(false, true);
  // Content goes in before the title bar, the reverse of the wanted order, so indexes 0 and 1 show
  // that the place depends on the role and not on the order of calls.
  dock.setWidget(content);
  dock.setTitleBarWidget(bar);
  auto* layout = qobject_cast<QVBoxLayout*>(dock.layout());
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(layout->spacing(), 0);
  EXPECT_EQ(layout->indexOf(bar), 0);
  EXPECT_EQ(layout->indexOf(content), 1);
  EXPECT_EQ(dock.titleBarWidget(), bar);
  EXPECT_EQ(dock.widget(), content);

  // A new content replaces the old one; the title bar stays on top.
  auto* other = new QLabel(QStringLiteral("other"));
  dock.setWidget(other);
  // -1 means the old content has left the layout. The dock does not delete it, so the test does.
  EXPECT_EQ(layout->indexOf(content), -1);
  EXPECT_EQ(layout->indexOf(other), 1);
  delete content;

  dock.resize(800, 230);
  dock.show();
  // The positions compared next are settled once the window is shown and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
  EXPECT_LT(bar->geometry().top(), other->geometry().top());
  // 30 is the height of the title bar alone, the size of a collapsed area; the order must survive
  // it.
  dock.resize(900, 30);
  QApplication::processEvents();
  EXPECT_EQ(layout->indexOf(bar), 0);
  EXPECT_EQ(layout->indexOf(other), 1);

  // hide is a signal of QvDockWidget here, not the QWidget slot of that name. It carries false on
  // enter and true on leave, the same sense as the argument of setAutoHide.
  QSignalSpy hides(&dock, &QvDockWidget::hide);
  QEvent enter(QEvent::Enter);
  QEvent leave(QEvent::Leave);
  // Sent directly, so the test does not depend on where the real pointer is.
  QApplication::sendEvent(&dock, &enter);
  QApplication::sendEvent(&dock, &leave);
  ASSERT_EQ(hides.count(), 2);
  EXPECT_FALSE(hides.at(0).at(0).toBool());
  EXPECT_TRUE(hides.at(1).at(0).toBool());
}

TEST_F(AlarmAreaTest, PanelPagesColumnWidthsAndFilters) {
  alarm_widget panel;
  EXPECT_EQ(panel.currentIndex(), 0);
  panel.setCurrentIndex(1);
  EXPECT_EQ(panel.currentIndex(), 1);
  panel.setCurrentIndex(0);
  EXPECT_EQ(panel.currentIndex(), 0);

  QStandardItemModel alarms(3, 7);
  panel.alarmTable()->setModel(&alarms);
  // Keeps the header from stretching its last column, so the widths are the ones set explicitly.
  panel.alarmTable()->horizontalHeader()->setStretchLastSection(false);
  // Starts from 50, a width that is not expected anywhere below, so the result must come from
  // setColumnWidth().
  for (int column = 0; column < 6; ++column) panel.alarmTable()->setColumnWidth(column, 50);
  panel.setColumnWidth();
  // The second column gets twice the width of the others; the model's seventh column is not
  // checked.
  const int widths[] = {130, 260, 130, 130, 130, 130};
  for (int column = 0; column < 6; ++column) EXPECT_EQ(panel.alarmTable()->columnWidth(column), widths[column]) << column;
  EXPECT_TRUE(panel.alarmTable()->verticalHeader()->isHidden());
  EXPECT_EQ(panel.alarmTable()->editTriggers(), QAbstractItemView::NoEditTriggers);

  Widget_StatusBottom* row = panel.filterRow();
  EXPECT_EQ(row->maximumHeight(), 40);
  // All five filters start checked, including the spare one, which is hidden from the start.
  for (QCheckBox* box : {row->m_motionBox, row->m_videoLossBox, row->m_ioBox, row->m_spareBox, row->m_pirBox})
    EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(row->m_spareBox->isHidden());
  EXPECT_FALSE(row->m_ioBox->isHidden());
  EXPECT_FALSE(row->m_pirBox->isHidden());
  // Hiding goes one box at a time: the input box goes first and the PIR box must stay until its
  // own call.
  panel.SetHideIoAlarm();
  EXPECT_TRUE(row->m_ioBox->isHidden());
  EXPECT_FALSE(row->m_pirBox->isHidden());
  panel.SetHidePirAlarm();
  EXPECT_TRUE(row->m_pirBox->isHidden());
  EXPECT_TRUE(row->m_ioBox->isChecked()) << "a hidden box keeps its checked state";
}

// The row is built on its own, with no panel and no call to hide anything, so the input box is
// hidden by the row itself. The motion and PIR boxes show that the device login does not hide the
// rest.
TEST_F(AlarmAreaTest, DeviceLoginWithoutAStatusModelHidesTheInputFilter) {
  ScopedLoginMode deviceLogin(1);
  Widget_StatusBottom row;
  EXPECT_TRUE(row.m_ioBox->isHidden());
  EXPECT_FALSE(row.m_motionBox->isHidden());
  EXPECT_FALSE(row.m_pirBox->isHidden());
}

}  // namespace
}  // namespace qvtest
