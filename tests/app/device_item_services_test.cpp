// The device objects' services of the application before the registry has
// made anything (or in device-login mode, where the account-mode models are
// never made): every call is skipped, nothing is taken, and headless no
// dialog is made.
#include <gtest/gtest.h>

#include "app/QVAppDeviceItemServices.h"
#include "core/CoreTestSupport.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvTreeNodes.h"

namespace qvtest {
namespace {

TEST(AppDeviceItemServices, WithoutTheRegistrysServicesEveryCallIsSkipped) {
  ASSERT_EQ(Model_ServiceLocator::getGroupModel(), nullptr);
  ASSERT_EQ(Model_ServiceLocator::alarmDistributorApi(), nullptr);
  TestDatabase db;
  QVAppDeviceItemServices services(db.wrap());
  DeviceIteminfo dev;
  dev.m_ID = 7;
  services.updateChStates(&dev, -1, true, 0);
  services.updateGrpIconStatusForDev(&dev);
  services.openPreviewForChLogin(&dev);
  services.removeGroupChannels(7, 0);
  services.sendDevConnectStatus(7);
  services.distributeAlarm(&dev, 191, 1, 1, DateTime());
  services.setMsg(QStringLiteral("notice"));
  services.supportFaceAlarmResp();
  EXPECT_TRUE(services.groupChannels(7).isEmpty());
  EXPECT_TRUE(services.devices().isEmpty());
  EXPECT_FALSE(services.hasAlarmDistributor());
  qvChannelData channel;
  channel.m_ID = 3;
  EXPECT_FALSE(services.addChannel(&channel, false)) << "no tree takes it: the caller keeps it";
  EXPECT_EQ(services.createWaitingDialog(nullptr), nullptr) << "no widget application";
  EXPECT_EQ(services.database(), db.wrap());
}

}  // namespace
}  // namespace qvtest
