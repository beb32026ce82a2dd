// The alarm area with the alarm subsystem's services: the panel's alarm
// table shows the alarm list (newest on top, unsorted by the view) and the
// bar's clear empties it; the bar hands its stored sound and pop-up
// switches to the distributor when it is made and again at each click.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "alarm/area/Widget_StatusBar.h"
#include "alarm/area/alarm_tableview.h"
#include "alarm/area/alarm_widget.h"
#include "alarm/distribution/DevMsgDistributor.h"
#include "alarm/list/alarm_tablemodel.h"
#include "core/standins/ScopedRegistry.h"
#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"
#include "support/qt/TemporaryHome.h"
#include "widgets/SSToolButton.h"
#include "widgets/WidgetTestServices.h"

namespace qvtest {
namespace {

class AlarmAreaWiringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static TemporaryHome* home = [] {
      auto* made = new TemporaryHome();
      GlobalArg::setDefaultPaths(QStringLiteral("/opt/qv/QvAlarmWiringTest"));
      QVAppSettings::instance();
      installWidgetServices();
      return made;
    }();
    (void)home;
  }
  void SetUp() override {
    registry.install<alarm_tablemodel>(list);
    registry.install<DevMsgDistributor>(distributor);
  }

  ScopedRegistry registry;
  std::shared_ptr<alarm_tablemodel> list = std::make_shared<alarm_tablemodel>();
  std::shared_ptr<DevMsgDistributor> distributor = std::make_shared<DevMsgDistributor>(false, nullptr);
};

TEST_F(AlarmAreaWiringTest, ThePanelShowsTheAlarmListAndTheClearEmptiesIt) {
  alarm_widget panel;
  EXPECT_EQ(panel.alarmTable()->model(), list->itemModel());
  EXPECT_FALSE(panel.alarmTable()->isSortingEnabled());
  EXPECT_EQ(panel.alarmTable()->model()->columnCount(), 6);
  QSignalSpy cleared(list.get(), &alarm_tablemodel::clearAllAlarmForEmap);
  panel.clearAlarms();
  EXPECT_EQ(cleared.count(), 1);
  EXPECT_EQ(panel.alarmTable()->columnWidth(1), 260);
}

TEST_F(AlarmAreaWiringTest, TheBarHandsItsSwitchesToTheDistributor) {
  QVAppSettings* settings = QVAppSettings::instance();
  QVAppSettingItemBase::settings()->setValue(settings->alarmSound.key(), true);
  QVAppSettingItemBase::settings()->setValue(settings->alarmPopup.key(), true);
  Widget_StatusBar bar(false, true);
  bar.setPopVisiable(true);
  bar.show();
  EXPECT_TRUE(distributor->getAlarmSoundSwitch());
  EXPECT_TRUE(distributor->getAlarmPopupSwitch());
  QTest::mouseClick(bar.soundButton(), Qt::LeftButton);
  EXPECT_FALSE(distributor->getAlarmSoundSwitch());
  QTest::mouseClick(bar.popupButton(), Qt::LeftButton);
  EXPECT_FALSE(distributor->getAlarmPopupSwitch());
  QTest::mouseClick(bar.soundButton(), Qt::LeftButton);
  EXPECT_TRUE(distributor->getAlarmSoundSwitch());
}

}  // namespace
}  // namespace qvtest
