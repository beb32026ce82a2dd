// The alarm log fed by real device messages: a device object logged in to
// the simulator, its reports decoded by the capability model as the
// application's device object does; the simulator pushes one report of
// every message type the client takes as an alarm ("alarm-each"), a
// stand-in of the alarm distributor maps each announced alarm and hands the
// started ones to the log front end as one drain. The rows are read back
// with sqlite3.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>
#include <memory>
#include <set>

#include "alarm/DevMsgDistributor.h"
#include "alarm/log/QVLog.h"
#include "core/CoreTestSupport.h"
#include "core/accounts/QVUser.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/db/DataBaseWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvTreeNodes.h"
#include "devsim/DevSimReports.h"
#include "devsim/DevSimServer.h"
#include "events/EventTypes.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/devBase.h"

namespace qvtest {
namespace {

TEST(AlarmLogE2E, EveryAlarmMessageOfTheSimulatorBecomesItsRow) {
  TestDatabase db;
  QVLog log(db.wrap());
  QVUser admin;
  admin.ID = 1;
  admin.Type = 0;
  admin.Name = QStringLiteral("admin");
  Model_ServiceLocator::setCurUser(&admin);

  // A recorder of analogue channels only: video loss counts on each.
  auto sim = wraptest::StartProfile("nvr-16ch", "[devinfo]\nu8@245 = 16\n");
  ASSERT_TRUE(sim);
  DevEventRecorder device;  // outlives the device object
  devBase* dev = devBase::createDev(0);
  const std::string login = wraptest::LoginJson(sim->Endpoint().host, sim->Endpoint().port, "admin", "admin123");
  ASSERT_EQ(dev->startConnect({&device, nullptr, login.c_str()}), 0);
  ASSERT_GE(device.WaitForStatus(EVT_DEV_LOGIN_STATUS, "success"), 0);
  QVDevParamWrap model;
  QJsonObject info;
  ASSERT_TRUE(dev->getDevRsp(info));
  model.init(dev->getDevType(), info, 0);
  QSignalSpy alarms(&model, &QVDevParamWrap::updateChAlaram);
  QSignalSpy disk(&model, &QVDevParamWrap::updateHddAlarm);

  const size_t before = device.Of(EVT_DEV_ALARM_DATA).size();
  const std::string reply = sim->Command("alarm-each 2 1");
  ASSERT_EQ(reply.rfind("ok reports=13", 0), 0u) << reply;
  // Every report arrives; each goes through the model as the device object
  // would hand it on (the status reports around them aside).
  const std::set<int> pushed(std::begin(devsim::kClientAlarmSubTypes), std::end(devsim::kClientAlarmSubTypes));
  const auto pushedReports = [&] {
    std::vector<RecordedEvent> out;
    for (const RecordedEvent& e : device.Of(EVT_DEV_ALARM_DATA, before))
      if (pushed.count(e.alarmType)) out.push_back(e);
    return out;
  };
  ASSERT_TRUE(waitUntil([&] { return pushedReports().size() == pushed.size(); }, kDevEventWaitMs))
      << pushedReports().size() << " of " << pushed.size();
  for (const RecordedEvent& e : pushedReports())
    model.inputStrcut(e.alarmType, e.data.data(), static_cast<int>(e.data.size()));
  devBase::destroyDev(&dev);
  device.Drain();

  // The distributor's part: map, and log what started on the channel.
  qvChannelData channel;
  channel.m_ID = 102;
  channel.m_groupID = 20;
  channel.m_deviceID = 5;
  channel.m_no = 2;
  QVector<QVSqlStatement> drain;
  std::set<int> messages;
  for (const QList<QVariant>& signal : alarms) {
    EXPECT_EQ(signal.at(0).toULongLong(), 2u);
    const int message = signal.at(1).toInt();
    messages.insert(message);
    ALARM_TYPE type;
    ASSERT_TRUE(DevMsgDistributor::setAlarmType(message, type)) << message;
    if (signal.at(2).toInt() == 1)
      drain << log.chAlarm(type, &channel, Model_ServiceLocator::getQDateTime(signal.at(3).value<DateTime>()));
  }
  // The disk report takes the disk's road, which logs nothing.
  ASSERT_EQ(disk.count(), 1);
  EXPECT_EQ(disk.at(0).at(0).toInt(), 213);
  ALARM_TYPE diskType;
  ASSERT_TRUE(DevMsgDistributor::setAlarmType(213, diskType));
  EXPECT_TRUE(log.chAlarm(diskType, &channel, QDateTime::currentDateTime()).sql.isEmpty());
  // The capability model announces every record-form alarm but the sound
  // alarm, which it does not read as one.
  EXPECT_EQ(messages, (std::set<int>{187, 189, 191, 192, 215, 216, 218, 248, 249, 250, 259}));
  ASSERT_TRUE(log.addAlarmLogs(drain));
  db.stop();
  Model_ServiceLocator::setCurUser(nullptr);

  EXPECT_EQ(sqlite3Value(db.path(), "SELECT group_concat(LogType, ',') FROM (SELECT LogType FROM TAlarmLog ORDER BY "
                                    "LogType)")
                .toStdString(),
            "2,3,5,7,8,9,10,11,12,13,14");
  EXPECT_EQ(sqlite3Value(db.path(), "SELECT count(*) FROM TAlarmLog WHERE UserID = 1 AND GroupID = 20 AND "
                                    "GroupDeviceID = 5 AND GroupChannelID = 102 AND HappenTime <> ''")
                .toStdString(),
            "11");
}

}  // namespace
}  // namespace qvtest
