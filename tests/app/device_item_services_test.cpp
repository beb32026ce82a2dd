// A device object of the application before the service locator has made
// anything (or in device-login mode, where the account-mode models are
// never made): with every subsystem's services registered but none made,
// each call to a service above the core is skipped, no tree takes a
// channel, and headless no dialog is made.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>

#include "app/QVAppStartup.h"
#include "core/CoreTestSupport.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

TEST(AppDeviceItemServices, WithoutTheRegistrysServicesEveryCallIsSkipped) {
  TestDatabase db;
  installAppServices(db.wrap());
  ASSERT_EQ(Model_ServiceLocator::service<qvTreeModel>(), nullptr);
  ASSERT_EQ(Model_ServiceLocator::groupTree(), nullptr);
  ASSERT_EQ(Model_ServiceLocator::alarmDistributorApi(), nullptr);
  ASSERT_EQ(Model_ServiceLocator::deviceListApi(), nullptr);
  ASSERT_EQ(Model_ServiceLocator::noticeApi(), nullptr);
  {
    DeviceIteminfo dev(true);
    dev.m_ID = 7;
    dev.m_db = db.wrap();
    dev.logout();  // shows its channels offline on the tree
    dev.addChAlaram(1, 191, 1, DateTime());
    dev.addHddAlarm(QJsonObject{{QStringLiteral("HddStatus"), 2}});
    emit dev.supportFaceAlarm();
    bool changed = false;
    EXPECT_FALSE(dev.isConflict(QStringLiteral("QV1234"), changed)) << "no device list: no other device";
    EXPECT_TRUE(changed);

    // The rows are stored; no tree takes the channels, so the device object
    // deletes them again.
    // The device's row: the channel rows of a device without one are not
    // written.
    ASSERT_EQ(sqlite3(db.path(), QStringLiteral("INSERT INTO TDevice(ID, Name) VALUES(7, 'Yard')")).exitCode, 0);
    QSignalSpy applied(&dev, &DeviceIteminfo::channelRowsApplied);
    dev.updateGroupChannels(2);
    ASSERT_TRUE(waitUntil([&] { return !applied.isEmpty(); }));
    EXPECT_TRUE(applied[0][0].toBool());
    EXPECT_EQ(dev.m_channelNum, 2u);
    EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = 7")),
              QStringLiteral("2"));

    dev.startWaitForDialg(nullptr);  // returns at once: no widget application
    EXPECT_FALSE(dev.m_waitDialog);
  }
  removeAppServices();
}

}  // namespace
}  // namespace qvtest
