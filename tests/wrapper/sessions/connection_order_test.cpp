// The connection's order of events with a stand-in for the network SDK:
// statuses reported before the start call returns reach the application,
// and an acceptance that races the start call still fetches the device
// information and asks for the reports on the handle the start returned.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include "wrapper/ReportTestUtil.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/device/CQVDevice.h"

using namespace wraptest;

namespace {

constexpr uint32_t kWaitMs = 10000;

// What the stand-in saw; one test at a time uses it.
struct FakeNet {
  std::mutex lock;
  QVNetConnectionParam param{};
  std::thread acceptor;
  std::vector<QVNetConnHandle> devInfoHandles;
  std::vector<std::pair<QVNetConnHandle, uint32_t>> requests;
  int stops = 0;
  DevInfoBlock block{};
};
FakeNet* gFake = nullptr;
int gHandleTarget = 0;
const QVNetConnHandle kHandle = reinterpret_cast<QVNetConnHandle>(&gHandleTarget);

QVNetConnHandle FakeStart(const QVNetConnectionParam* p) {
  gFake->param = *p;
  // "connecting" on the caller's thread, before the start call returns;
  // the acceptance from the connection's own thread, racing the return.
  p->statusCallback(0, p->user);
  const QVNetStatusCallback status = p->statusCallback;
  void* user = p->user;
  std::promise<void> calling;
  std::future<void> called = calling.get_future();
  gFake->acceptor = std::thread([status, user, &calling] {
    calling.set_value();
    status(101, user);
  });
  called.wait();  // the acceptance is on its way as the start returns
  return kHandle;
}

void FakeStop(QVNetConnHandle* handle) {
  if (gFake->acceptor.joinable()) gFake->acceptor.join();
  std::lock_guard<std::mutex> lock(gFake->lock);
  ++gFake->stops;
  *handle = nullptr;
}

int FakeGetDevInfo(QVNetConnHandle handle, void* buffer, uint32_t length) {
  std::lock_guard<std::mutex> lock(gFake->lock);
  gFake->devInfoHandles.push_back(handle);
  std::memcpy(buffer, gFake->block.data(), std::min<size_t>(length, gFake->block.size()));
  return handle != nullptr ? 1 : 0;
}

int FakeSimpleCmd(QVNetConnHandle handle, const QVNetSimpleCmdReq* req) {
  std::lock_guard<std::mutex> lock(gFake->lock);
  gFake->requests.emplace_back(handle, req->msgSubType);
  return 1;
}

}  // namespace

TEST(ConnectionOrder, StatusesBeforeTheStartReturnsAreNotLost) {
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    FakeNet fake;
    gFake = &fake;
    // An IP camera of 8 channels.
    Rec info(kDevInfoBytes);
    info.U32(4, 0x51560400).U8(166, 8).Text(44, "Fake");
    std::memcpy(fake.block.data(), info.data(), kDevInfoBytes);

    WrapperRecorder rec;
    CQVDevice device;
    NetConnectionCalls calls;
    calls.start = &FakeStart;
    calls.stop = &FakeStop;
    calls.get_dev_info = &FakeGetDevInfo;
    calls.simple_cmd = &FakeSimpleCmd;
    device.connection_state().set_net_calls_for_test(calls);
    const device_login_param p = rec.LoginParam(&device, R"({"ip or id": "10.0.0.9", "media port": 6036})");
    ASSERT_EQ(device.login(&p), 0);
    ASSERT_GE(rec.WaitForMessage("QVSDKChannelStatus", kWaitMs), 0);
    EXPECT_EQ(rec.StatusTexts(), (std::vector<std::string>{"connecting", "success"}));
    {
      std::lock_guard<std::mutex> lock(fake.lock);
      EXPECT_EQ(fake.devInfoHandles, std::vector<QVNetConnHandle>{kHandle});
      EXPECT_EQ(fake.requests, (std::vector<std::pair<QVNetConnHandle, uint32_t>>{{kHandle, 610}}));
    }
    EXPECT_EQ(ParsedJson(device.get_login_rsp())["DeviceName"], "Fake");
    EXPECT_EQ(rec.Messages("QVSDKChannelStatus")[0].size(), 8u);
    EXPECT_EQ(device.logout(), 0);
    EXPECT_EQ(fake.stops, 1);
    EXPECT_EQ(fake.param.user, &device.connection_state());
  }
  gFake = nullptr;
}
