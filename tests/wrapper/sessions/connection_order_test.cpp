// The connection's order of events with a stand-in for the network SDK:
// statuses reported before the start call returns reach the application,
// an acceptance that races the start call still fetches the device
// information and asks for the reports on the handle the start returned,
// and a logout ends the waits of the connection's callers before it waits
// for them.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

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
  // Cancels of the requests, and whether a caller still held its lease then.
  std::condition_variable cancelled;
  std::vector<QVNetConnHandle> cancels;
  bool leaseHeldAtCancel = false;
  bool holding = false;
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

void FakeCancelRequests(QVNetConnHandle handle) {
  std::lock_guard<std::mutex> lock(gFake->lock);
  gFake->cancels.push_back(handle);
  gFake->leaseHeldAtCancel = gFake->holding;
  gFake->cancelled.notify_all();
}

// A connection of the stand-in that logs in at once (no acceptance).
QVNetConnHandle FakeQuietStart(const QVNetConnectionParam* p) {
  gFake->param = *p;
  return kHandle;
}

// Every call of the stand-in, with the given start.
NetConnectionCalls FakeCalls(QVNetConnHandle (*start)(const QVNetConnectionParam*)) {
  NetConnectionCalls calls;
  calls.start = start;
  calls.stop = &FakeStop;
  calls.get_dev_info = &FakeGetDevInfo;
  calls.simple_cmd = &FakeSimpleCmd;
  calls.cancel_requests = &FakeCancelRequests;
  return calls;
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
    device.connection_state().set_net_calls_for_test(FakeCalls(&FakeStart));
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

// A caller holds a lease on the connection and waits for the device, which
// never answers (a PTZ command waits up to its time-out): the logout ends
// that wait through the connection first, then waits for the lease, then
// stops the connection. Without the cancel the caller would wait forever
// here, and the logout with it.
TEST(ConnectionOrder, ALogoutEndsTheWaitsOfTheConnectionsCallersBeforeWaitingForThem) {
  FakeNet fake;
  gFake = &fake;
  WrapperRecorder rec;
  CQVDevice device;
  device.connection_state().set_net_calls_for_test(FakeCalls(&FakeQuietStart));
  const device_login_param p = rec.LoginParam(&device, R"({"ip or id": "10.0.0.9", "media port": 6036})");
  ASSERT_EQ(device.login(&p), 0);

  std::promise<void> leased;
  std::thread caller([&] {
    qvwrapper::ConnectionLease lease = device.lease_connection();
    std::unique_lock<std::mutex> lock(fake.lock);
    fake.holding = lease.handle() == kHandle;
    leased.set_value();
    // The device's reply never comes: only the connection's cancel ends it.
    fake.cancelled.wait_for(lock, std::chrono::milliseconds(2 * kWaitMs), [&] { return !fake.cancels.empty(); });
    fake.holding = false;
  });
  leased.get_future().wait();
  std::future<int> logout = std::async(std::launch::async, [&] { return device.logout(); });
  const bool returned = logout.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready;
  caller.join();
  ASSERT_TRUE(returned) << "the logout waited for the caller's reply";
  EXPECT_EQ(logout.get(), 0);
  std::lock_guard<std::mutex> lock(fake.lock);
  EXPECT_EQ(fake.cancels, std::vector<QVNetConnHandle>{kHandle});
  EXPECT_TRUE(fake.leaseHeldAtCancel) << "the cancel came while the caller still held its lease";
  EXPECT_EQ(fake.stops, 1);
  EXPECT_EQ(device.lease_connection().handle(), nullptr);
  gFake = nullptr;
}
