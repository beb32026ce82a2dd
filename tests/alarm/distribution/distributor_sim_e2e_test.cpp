// A storm of every alarm kind from the device simulator (four analogue
// channels), taken by an SDK device object and decoded by the capability
// model of the device object as the application's device does: each alarm
// reaches the distributor, the alarm list, the urgent pop-up (the alarm
// inputs) and, as one batch a drain, the alarm log, read back with sqlite3.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <memory>
#include <set>

#include "alarm/AlarmTestSupport.h"
#include "alarm/distribution/DevMsgDistributor.h"
#include "alarm/list/alarm_tablemodel.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "devsim/DevSimServer.h"
#include "devsim/DevSimStorm.h"
#include "events/EventTypes.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/devBase.h"

namespace qvtest {
namespace {

constexpr int kRate = 120;
constexpr int kSeconds = 2;
constexpr int kAlarms = kRate * kSeconds;

TEST(DistributorSimE2E, AStormOfEveryKindReachesTheListTheUrgentPopupAndTheLog) {
  AlarmSetting s;
  s.switches->sound = false;
  auto distributor = std::make_shared<DevMsgDistributor>(false, nullptr);
  s.registry.install<QVAlarmDistributorApi>(distributor);
  s.device->CreateConnection();

  std::string error;
  auto sim = devsim::StartDevSimFromText("[device]\nchannels = 4\n[devinfo]\nu8@245 = 4\n[user admin]\npassword = "
                                         "storm1\nadmin = 1\n",
                                         "127.0.0.1", 120000, error);
  ASSERT_TRUE(sim) << error;
  DevEventRecorder received;  // outlives the SDK object
  devBase* dev = devBase::createDev(0);
  const std::string login = wraptest::LoginJson(sim->Endpoint().host, sim->Endpoint().port, "admin", "storm1");
  ASSERT_EQ(dev->startConnect({&received, nullptr, login.c_str()}), 0);
  ASSERT_GE(received.WaitForStatus(EVT_DEV_LOGIN_STATUS, "success"), 0);
  QJsonObject info;
  ASSERT_TRUE(dev->getDevRsp(info));
  s.device->m_paramWrap->init(dev->getDevType(), info, 0);
  ASSERT_FALSE(s.device->m_paramWrap->isDigtalChannel(3));

  const size_t before = received.Of(EVT_DEV_ALARM_DATA).size();
  ASSERT_EQ(sim->Command("storm " + std::to_string(kRate) + " " + std::to_string(kSeconds)),
            "ok total=" + std::to_string(kAlarms));
  const std::set<int> kinds(std::begin(devsim::kStormSubTypes), std::end(devsim::kStormSubTypes));
  const auto stormReports = [&] {
    std::vector<RecordedEvent> out;
    for (const RecordedEvent& e : received.Of(EVT_DEV_ALARM_DATA, before))
      if (kinds.count(e.alarmType)) out.push_back(e);
    return out;
  };
  ASSERT_TRUE(waitUntil([&] { return stormReports().size() == size_t(kAlarms); }, 30000)) << stormReports().size();
  // The device object's part: each report through its status model.
  for (const RecordedEvent& e : stormReports())
    s.device->m_paramWrap->inputStrcut(e.alarmType, e.data.data(), static_cast<int>(e.data.size()));
  devBase::destroyDev(&dev);
  received.Drain();

  ASSERT_TRUE(waitUntil([&] { return distributor->pendingAlarms() == 0 && s.list->itemCount() == kAlarms; }))
      << s.list->itemCount();
  EXPECT_EQ(s.list->itemModel()->rowCount(), kAlarms);
  EXPECT_EQ(s.urgent->alarms.size(), kAlarms / int(devsim::kStormKinds)) << "every alarm input";
  s.db.stop();
  // Twelve sub-types, each as often as the storm sent its kind.
  EXPECT_EQ(sqlite3Value(s.db.path(), "SELECT count(*) || ',' || min(c) || ',' || max(c) FROM (SELECT LogType, "
                                      "count(*) c FROM TAlarmLog WHERE UserID = 1 AND GroupDeviceID = 7 GROUP BY "
                                      "LogType)"),
            QStringLiteral("12,%1,%1").arg(kAlarms / int(devsim::kStormKinds)));
  EXPECT_EQ(sqlite3Value(s.db.path(), "SELECT count(*) FROM TAlarmLog WHERE GroupChannelID BETWEEN 100 AND 103"),
            QString::number(kAlarms));
}

}  // namespace
}  // namespace qvtest
