// Logout while a login is under way and while reports stream in: once
// logout returns, no receiver of the application is called again, and the
// device object can log in again. Also a receiver that calls back into the
// device object. Run under TSan as well.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sdk/net/conn/ConnTestUtil.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/device/CQVDevice.h"

using namespace qvnet;

using namespace wraptest;

namespace {

// A second device on the same simulator, used as the yardstick of time:
// while it receives `count` more reports, the logged-out one must receive
// nothing.
void AwaitReportsOnOtherDevice(WrapperRecorder& other, size_t count) {
  const size_t from = other.Count();
  EXPECT_GE(other.WaitFor([](const WrapperEvent& e) { return e.kind == EventKind::Raw; }, kDeviceWaitMs, from + count),
            0);
}

class DeviceLogout : public ::testing::Test {
 protected:
  void SetUp() override {
    // Motion alarms and all-status reports pushed every few milliseconds.
    sim = StartProfile("ipc-4ch", "[reports]\nmotion_interval_ms = 3\nstatus_interval_ms = 5\n");
    ASSERT_TRUE(sim);
    const device_login_param p = watcherRec.LoginParam(&watcher, Json());
    ASSERT_EQ(watcher.login(&p), 0);
    ASSERT_GE(watcherRec.WaitForStatus("success", kDeviceWaitMs), 0);
  }

  std::string Json() const { return LoginJson(sim->Endpoint().host, sim->Endpoint().port, "admin", "admin123"); }

  qvnettest::TimeScale scale{10};
  std::unique_ptr<devsim::DevSimServer> sim;
  WrapperRecorder watcherRec;
  CQVDevice watcher;
};

}  // namespace

TEST_F(DeviceLogout, DuringLoginLeavesNoCallbackBehind) {
  // Logout at each stage of the login: right after the start call, after
  // "connecting", after "success", in the first reports.
  for (int stage = 0; stage < 4; ++stage) {
    SCOPED_TRACE(stage);
    WrapperRecorder rec;
    CQVDevice device;
    const device_login_param p = rec.LoginParam(&device, Json());
    ASSERT_EQ(device.login(&p), 0);
    int reached = 0;
    if (stage == 1) reached = rec.WaitForStatus("connecting", kDeviceWaitMs);
    if (stage == 2) reached = rec.WaitForStatus("success", kDeviceWaitMs);
    if (stage == 3) reached = rec.WaitForMessage("QVSDKAlarmStatus", kDeviceWaitMs);
    ASSERT_GE(reached, 0);
    EXPECT_EQ(device.logout(), 0);
    const size_t seen = rec.Count();
    AwaitReportsOnOtherDevice(watcherRec, 20);
    EXPECT_EQ(rec.Count(), seen);
    EXPECT_EQ(device.connection_state().handle(), nullptr);
  }
}

TEST_F(DeviceLogout, DuringReportsLeavesNoCallbackBehind) {
  WrapperRecorder rec;
  CQVDevice device;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    const device_login_param p = rec.LoginParam(&device, Json());
    ASSERT_EQ(device.login(&p), 0);
    const size_t from = rec.Count();
    // Well into the stream of reports.
    ASSERT_GE(rec.WaitFor([](const WrapperEvent& e) { return e.kind == EventKind::Raw && e.subtype == 191; },
                          kDeviceWaitMs, from + 30),
              0);
    EXPECT_EQ(device.logout(), 0);
    const size_t seen = rec.Count();
    AwaitReportsOnOtherDevice(watcherRec, 20);
    EXPECT_EQ(rec.Count(), seen);
  }
  EXPECT_TRUE(rec.AllTextsParsed());
}

TEST_F(DeviceLogout, FromAnotherThreadAndByDestruction) {
  WrapperRecorder rec;
  {
    CQVDevice device;
    std::atomic<bool> stop{false};
    // Logins and logouts of one device from two threads at once.
    std::thread other([&] {
      while (!stop) device.logout();
    });
    for (int i = 0; i < 50; ++i) {
      const device_login_param p = rec.LoginParam(&device, Json());
      EXPECT_EQ(device.login(&p), 0);
    }
    stop = true;
    other.join();
    const device_login_param p = rec.LoginParam(&device, Json());
    ASSERT_EQ(device.login(&p), 0);
    ASSERT_GE(rec.WaitForRaw(191, kDeviceWaitMs, rec.Count()), 0);
  }  // destroyed while reports stream in
  const size_t seen = rec.Count();
  AwaitReportsOnOtherDevice(watcherRec, 20);
  EXPECT_EQ(rec.Count(), seen);
}

namespace {

// A receiver that asks the device object for its login response on every
// status text and report, as an application may.
struct Reentrant {
  CQVDevice* device = nullptr;
  std::atomic<int> answers{0};
  std::atomic<int> channels{0};
  static void OnStatus(const char*, void* user) { static_cast<Reentrant*>(user)->Ask(); }
  static void OnMessage(const char*, const char*, void* user) { static_cast<Reentrant*>(user)->Ask(); }
  void Ask() {
    const Json::Value rsp = ParsedJson(device->get_login_rsp());
    channels = rsp["ChannelNum"].asInt();
    uint8_t record[312];
    device->get_channel_status_rpt(0, record);
    ++answers;
  }
};

}  // namespace

TEST_F(DeviceLogout, ReceiversMayCallTheDeviceObject) {
  Reentrant r;
  CQVDevice device;
  r.device = &device;
  const std::string json = Json();
  device_login_param p{};
  p.device = &device;
  p.json = json.c_str();
  p.status_callback = &Reentrant::OnStatus;
  p.message_callback = &Reentrant::OnMessage;
  p.user = &r;
  ASSERT_EQ(device.login(&p), 0);
  ASSERT_TRUE(conntest::WaitUntil([&] { return r.answers > 20; }, kDeviceWaitMs));
  EXPECT_EQ(r.channels, 4);
  EXPECT_EQ(device.logout(), 0);
}
