// The capability model fed the way the application's device object feeds
// it: a device object logged in to a simulated device, the model set up from
// its login response, every raw report (event 1007) decoded on arrival.
// Report sequences pushed by the simulator come out as the model's signals.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <string>
#include <vector>

#include "core/DevTestReceiver.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/sim/SimDeviceWait.h"
#include "support/TimeScale.h"
#include "support/qt/QtTestWait.h"
#include "wrapper/WrapperTestSupport.h"
#include "events/EventTypes.h"
#include "wrapper/qt/devBase.h"

namespace {


class DevParamSim : public ::testing::Test {
 protected:
  void TearDown() override {
    devBase::destroyDev(&dev);
    device.Drain();
  }

  // Logs in to a simulator of the profile; the model is set up on the login
  // success and decodes every raw report after it. Returns once the first
  // all-status report has been decoded.
  void LoginTo(const std::string& profile) {
    sim = wraptest::StartProfile(profile);
    ASSERT_TRUE(sim);
    device.onEvent = [this](const RecordedEvent& e) {
      if (e.type == EVT_DEV_LOGIN_STATUS && e.json.isObject() && e.json["status"] == "success") {
        QJsonObject info;
        ASSERT_TRUE(dev->getDevRsp(info));
        model.init(dev->getDevType(), info, 0);
        initialised = true;
      } else if (e.type == EVT_DEV_ALARM_DATA && initialised) {
        model.inputStrcut(e.alarmType, e.data.data(), static_cast<int>(e.data.size()));
      }
    };
    dev = devBase::createDev(0);
    const std::string login =
        wraptest::LoginJson(sim->Endpoint().host, sim->Endpoint().port, "admin", "admin123");
    ASSERT_EQ(dev->startConnect({&device, nullptr, login.c_str()}), 0);
    ASSERT_TRUE(hdd.wait(qvtest::kSimWaitMs)) << "first all-status report";
  }

  // Runs a control command and waits until `spy` has `count` more emissions.
  bool Push(const std::string& command, QSignalSpy& spy, int count = 1) {
    const int target = spy.count() + count;
    const std::string reply = sim->Command(command);
    EXPECT_EQ(reply.rfind("ok", 0), 0u) << command << ": " << reply;
    return qvtest::waitUntil([&] { return spy.count() >= target; }, qvtest::kSimWaitMs);
  }

  qvtest::ScopedTimeScale scale{10};
  std::unique_ptr<devsim::DevSimServer> sim;
  DevTestReceiver device;  // outlives the device object
  devBase* dev = nullptr;
  QVDevParamWrap model;
  bool initialised = false;
  QSignalSpy chState{&model, &QVDevParamWrap::updateChState};
  QSignalSpy chAlarm{&model, &QVDevParamWrap::updateChAlaram};
  QSignalSpy previewAlarm{&model, &QVDevParamWrap::updatePreviewAlarmPic};
  QSignalSpy hdd{&model, &QVDevParamWrap::hddAlaramSig};
  QSignalSpy query{&model, &QVDevParamWrap::queryDevStatus};
};

}  // namespace

TEST_F(DevParamSim, HybridRecorderWithShortRecords) {
  LoginTo("dvr-8ch");
  EXPECT_EQ(model.channelRecordCount(), 8);
  EXPECT_EQ(model.getDevUIType(), 3);
  EXPECT_FALSE(model.isDigtalChannel(3));
  EXPECT_TRUE(model.isDigtalChannel(4));
  EXPECT_TRUE(model.isSupportIntelAnalysis()) << "PageControl2 0x12345678 bit 3";
  EXPECT_EQ(model.getRecordState(0), 1);
  EXPECT_EQ(model.getRecordState(1), 3);
  EXPECT_EQ(model.getRecordState(4), 15);
  EXPECT_EQ(hdd[0][0].toInt(), 0) << "disk 1 in state 1 is not among the worst states";
  // The channel records (611) follow: channel 6 is offline.
  ASSERT_TRUE(qvtest::waitUntil([&] { return model.getChState(7) == 2; }, qvtest::kSimWaitMs));
  EXPECT_NE(model.getChState(6), 2);

  // Short alarm records: the channel number, no live-view marker.
  const int before = previewAlarm.count();
  ASSERT_TRUE(Push("alarm 191 1 1", chAlarm));
  EXPECT_EQ(chAlarm.last().mid(0, 3), (QList<QVariant>{quint64(1), 191, 1}));
  EXPECT_TRUE(model.getRecFlag(1, 191));
  ASSERT_TRUE(Push("alarm 192 3 1", chAlarm));
  EXPECT_EQ(chAlarm.last().mid(0, 3), (QList<QVariant>{quint64(3), 192, 1}));
  ASSERT_TRUE(Push("alarm 191 1 0", chAlarm));
  EXPECT_EQ(chAlarm.last().mid(0, 3), (QList<QVariant>{quint64(1), 191, 0}));
  EXPECT_FALSE(model.getRecFlag(1, 191));
  EXPECT_EQ(previewAlarm.count(), before);

  // A camera drops and comes back: state reports (190) for its channel.
  ASSERT_TRUE(Push("online 5 0", chState));
  EXPECT_EQ(chState.last(), (QList<QVariant>{5, 0}));
  EXPECT_NE(model.getChState(5), 2);
  const int queries = query.count();
  ASSERT_TRUE(Push("online 5 1", chState));
  EXPECT_EQ(chState.last(), (QList<QVariant>{5, 0}));
  EXPECT_EQ(model.getChState(5), 2);
  EXPECT_EQ(query.count(), queries + 1) << "a channel online asks for a fresh all-status report";
}

TEST_F(DevParamSim, RecorderWithLongRecordsAndNotices) {
  LoginTo("nvr-16ch");
  EXPECT_EQ(model.channelRecordCount(), 16);
  EXPECT_EQ(hdd[0][0].toInt(), 4) << "the profile's first disk";
  // Long records: each alarm names its channel by mask bit and carries the
  // state of every channel of its kind.
  ASSERT_TRUE(Push("alarm 191 2 1", chAlarm));
  EXPECT_EQ(chAlarm.last().mid(0, 3), (QList<QVariant>{quint64(2), 191, 1}));
  EXPECT_EQ(previewAlarm.last().mid(0, 3), (QList<QVariant>{quint64(2), 191, 1}));
  ASSERT_TRUE(Push("alarm 187 9 1", chAlarm));
  EXPECT_EQ(chAlarm.last().mid(0, 3), (QList<QVariant>{quint64(9), 187, 1}));
  EXPECT_TRUE(model.getRecFlag(9, 187));
  ASSERT_TRUE(Push("alarm 191 2 0", chAlarm));
  EXPECT_EQ(chAlarm.last().mid(0, 3), (QList<QVariant>{quint64(2), 191, 0}));
  EXPECT_FALSE(model.getRecFlag(2, 191));

  // Motion on channel 4 reaches the all-status report too.
  ASSERT_TRUE(Push("alarm 191 4 1", chAlarm));
  ASSERT_EQ(sim->Command("all-status u8@36=1 u8@38=3").rfind("ok", 0), 0u);
  ASSERT_TRUE(Push("report 610", hdd));
  EXPECT_EQ(hdd.last()[0].toInt(), 3);
  EXPECT_EQ(chState.last(), (QList<QVariant>{-1, 1}));
  EXPECT_TRUE(model.getRecFlag(4, 191));

  QSignalSpy upgrade(&model, &QVDevParamWrap::updateUpgradeStatus);
  ASSERT_TRUE(Push("notice 203 u8@0=57 u8@1=1", upgrade));
  EXPECT_EQ(upgrade[0][0].toJsonObject().value("UpgradeProcess").toInt(), 57);
  EXPECT_EQ(upgrade[0][0].toJsonObject().value("UpgradeStatus").toInt(), 1);

  QSignalSpy disk(&model, &QVDevParamWrap::updateHddStatus);
  QSignalSpy diskAlarm(&model, &QVDevParamWrap::updateHddAlarm);
  ASSERT_TRUE(Push("notice 213 u8@0=2 text@4/32=SN-0001", disk));
  ASSERT_EQ(diskAlarm.count(), 1);
  EXPECT_EQ(disk[0][0].toJsonObject().value("HddSN").toString(), "SN-0001");
  EXPECT_EQ(diskAlarm[0][1].toInt(), 2);
  EXPECT_GE(diskAlarm[0][2].value<DateTime>().year, 2024) << "the device's current time";

  std::vector<QJsonObject> offers;
  QObject::connect(&model, &QVDevParamWrap::httpUgradeInfo, [&](QJsonObject& o) { offers.push_back(o); });
  ASSERT_EQ(sim->Command("notice 615 text@0/8=V1 text@8/8=V2 text@16/16=NVR16 text@32/256=New").rfind("ok", 0), 0u);
  ASSERT_TRUE(qvtest::waitUntil([&] { return !offers.empty(); }, qvtest::kSimWaitMs));
  const QJsonObject o = offers[0];
  EXPECT_EQ(o.value("NewVersion").toString(), "V2");
  EXPECT_EQ(o.value("model").toString(), "NVR16");
}
