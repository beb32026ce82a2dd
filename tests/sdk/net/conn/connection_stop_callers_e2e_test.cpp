// Stopping a connection while other threads are inside its requests: every
// caller leaves with failure before the stop returns (which frees the
// connection), and each asynchronous request that went out ends exactly once.
// Run under TSan and ASan: a caller still touching the freed connection or its
// tables is reported there.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ConnTestUtil.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNetStatus.h"

using namespace qvnet;

using namespace conntest;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kCallersWaitMs = 20000;
constexpr uint16_t kRefusedSearchType = 101;  // the simulator answers it with AckFlag 1
constexpr uint16_t kAsyncType = 626;
constexpr int kRounds = 8;
constexpr int kSyncThreads = 3;
constexpr int kAsyncThreads = 3;

// One asynchronous request: how often its callback ran, and whether it went out.
struct AsyncCall {
  std::atomic<int> delivered{0};
  bool sent = false;
};

void OnAsyncEnd(uint32_t, const void*, uint32_t, void* user) { ++static_cast<AsyncCall*>(user)->delivered; }

// Registers and sends one asynchronous request (removed again when unsent).
// The caller holds a RequestScope.
bool SendAsync(DevConnection& c, AsyncCall& call) {
  AsyncRequestEntry entry;
  entry.head = c.NewRequestHead(kAsyncType, 0, 0);
  entry.callback = ToAnyCallback(&OnAsyncEnd);
  entry.user = &call;
  if (!c.AddAsyncRequest(entry)) return false;
  call.sent = c.SendToDevice(entry.head, nullptr);
  if (!call.sent) c.RemoveAsyncRequest(entry.head.Seq);
  return call.sent;
}

QVNetConnHandle LogIn(devsim::DevSimServer& sim, StatusRecorder& rec) {
  const std::string host = sim.Endpoint().host;
  QVNetConnectionParam p = DirectParam(host.c_str(), sim.Endpoint().port, "admin", "secret1", rec, true);
  QVNetConnHandle handle = QVNetConnectionStartEx(&p);
  if (handle != nullptr && rec.WaitForCode(QVNetMsgLoginSuccess, kCallersWaitMs) < 0) QVNetConnectionStop(&handle);
  return handle;
}

// One round against a silent device: synchronous callers wait for replies
// that never come, asynchronous callers sit inside a request (its scope held)
// until the stop has begun. The stop frees the connection.
void StopFreesTheConnectionUnderItsCallers(devsim::DevSimServer& sim) {
  StatusRecorder rec;
  ASSERT_EQ(sim.Command("silent off"), "ok");
  QVNetConnHandle handle = LogIn(sim, rec);
  ASSERT_NE(handle, nullptr);
  DevConnection* c = DevConnectionFromHandle(handle);
  ASSERT_EQ(sim.Command("silent on"), "ok");

  std::atomic<int> syncFailed{0}, asyncInside{0};
  AsyncCall calls[kAsyncThreads];
  std::atomic<bool> sentAfterStop[kAsyncThreads];
  std::atomic<bool> leaving[kAsyncThreads];
  std::vector<std::thread> threads;
  for (int i = 0; i < kSyncThreads; ++i)
    threads.emplace_back([&] {
      const MsgHeadWrap head = c->NewRequestHead(kRefusedSearchType, 0, 0);
      MsgBuf reply;
      if (!c->SyncRequest(head, nullptr, reply, kCallersWaitMs)) ++syncFailed;
      // The connection may be gone from here on.
    });
  for (int i = 0; i < kAsyncThreads; ++i) {
    sentAfterStop[i] = true;
    leaving[i] = false;
    threads.emplace_back([&, i] {
      DevConnection::RequestScope scope(*c);
      if (!scope.Entered() || !SendAsync(*c, calls[i])) return;
      ++asyncInside;
      WaitUntil([&] { return c->StopRequested(); }, kCallersWaitMs);
      // Still inside: the connection lives, but sends no more.
      sentAfterStop[i] = c->SendToDevice(c->NewRequestHead(kAsyncType, 1, 0), nullptr);
      leaving[i] = true;
    });
  }
  ASSERT_TRUE(WaitUntil([&] { return c->PendingSyncRequests() == kSyncThreads && asyncInside == kAsyncThreads; },
                        kCallersWaitMs));

  const auto t0 = Clock::now();
  QVNetConnectionStop(&handle);
  EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(kCallersWaitMs / 2));
  for (int i = 0; i < kAsyncThreads; ++i) {
    EXPECT_TRUE(leaving[i]) << "the stop returned before a caller inside had left";
    EXPECT_FALSE(sentAfterStop[i]);
    EXPECT_TRUE(calls[i].sent);
    EXPECT_EQ(calls[i].delivered.load(), 1) << "a request that went out ends exactly once";
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(syncFailed.load(), kSyncThreads);
}

// Callers that keep going in and out of requests a device answers; each
// holds a scope over one request and its bookkeeping. The stop must return
// with every started request finished and every asynchronous request that
// went out ended exactly once; later requests are refused.
void StopWaitsForCallersGoingInAndOut(devsim::DevSimServer& sim) {
  StatusRecorder rec;
  ConnGuard conn(LogIn(sim, rec));
  ASSERT_NE(conn.get(), nullptr);
  DevConnection* c = DevConnectionFromHandle(conn.get());

  std::atomic<int> started{0}, finished{0}, answered{0}, refused{0};
  std::mutex callLock;
  std::vector<std::unique_ptr<AsyncCall>> calls;
  std::vector<std::thread> threads;
  for (int i = 0; i < kSyncThreads + kAsyncThreads; ++i)
    threads.emplace_back([&, i] {
      const bool async = i >= kSyncThreads;
      for (;;) {
        DevConnection::RequestScope scope(*c);
        if (!scope.Entered()) break;
        ++started;
        bool ok = false;
        if (async) {
          auto call = std::make_unique<AsyncCall>();
          ok = SendAsync(*c, *call);
          std::lock_guard<std::mutex> l(callLock);
          calls.push_back(std::move(call));
        } else {
          const MsgHeadWrap head = c->NewRequestHead(kRefusedSearchType, 0, 0);
          MsgBuf reply;
          ok = c->SyncRequest(head, nullptr, reply, kCallersWaitMs);
        }
        ++finished;
        if (!ok) break;
        ++answered;
      }
      ++refused;
    });
  ASSERT_TRUE(WaitUntil([&] { return answered.load() >= 4 * (kSyncThreads + kAsyncThreads); }, kCallersWaitMs));

  c->Stop();
  EXPECT_EQ(started.load(), finished.load()) << "the stop returned while a request was still running";
  {
    std::lock_guard<std::mutex> l(callLock);
    for (const auto& call : calls) {
      // One that did not go out may still have been ended by the link's end
      // between its registration and its send, but never twice.
      EXPECT_LE(call->delivered.load(), 1);
      if (call->sent) {
        EXPECT_EQ(call->delivered.load(), 1) << "a request that went out ends exactly once";
      }
    }
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(refused.load(), kSyncThreads + kAsyncThreads);
  EXPECT_EQ(c->PendingSyncRequests(), 0u);
  EXPECT_EQ(c->PendingAsyncRequests(), 0u);
}

// Runs `round` kRounds times against one device.
void Repeat(void (*round)(devsim::DevSimServer&)) {
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  for (int i = 0; i < kRounds; ++i) {
    SCOPED_TRACE(i);
    round(*sim);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace

TEST(ConnStopCallers, StopFreesTheConnectionOnlyAfterItsCallersLeft) {
  TimeScale scale(20);
  Repeat(&StopFreesTheConnectionUnderItsCallers);
}

TEST(ConnStopCallers, StopWaitsForCallersGoingInAndOut) {
  TimeScale scale(20);
  Repeat(&StopWaitsForCallersGoingInAndOut);
}

// A stop of a connection that is started again: callers turned away during
// the stop get in again afterwards.
TEST(ConnStopCallers, RestartLetsCallersInAgain) {
  TimeScale scale(20);
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  StatusRecorder rec;
  ConnGuard conn(LogIn(*sim, rec));
  ASSERT_NE(conn.get(), nullptr);
  const int firstLogin = rec.WaitForCode(QVNetMsgLoginSuccess, 0);
  DevConnection* c = DevConnectionFromHandle(conn.get());
  ASSERT_EQ(sim->Command("silent on"), "ok");
  std::atomic<bool> result{true};
  std::thread waiter([&] {
    const MsgHeadWrap head = c->NewRequestHead(kRefusedSearchType, 0, 0);
    MsgBuf reply;
    result = c->SyncRequest(head, nullptr, reply, kCallersWaitMs);
  });
  ASSERT_TRUE(WaitUntil([&] { return c->PendingSyncRequests() == 1; }, kCallersWaitMs));
  ASSERT_TRUE(c->Restart());
  waiter.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(c->CallersInside(), 0u);
  ASSERT_EQ(sim->Command("silent off"), "ok");
  ASSERT_GE(rec.WaitForCode(QVNetMsgLoginSuccess, kCallersWaitMs, firstLogin + 1), 0);
  const MsgHeadWrap head = c->NewRequestHead(kRefusedSearchType, 3, 0);
  MsgBuf reply;
  ASSERT_TRUE(c->SyncRequest(head, nullptr, reply, kCallersWaitMs));
  EXPECT_EQ(reply.head.Seq, head.Seq);
}
