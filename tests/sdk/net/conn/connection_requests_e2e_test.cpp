// Requests on a logged-in connection: synchronous and asynchronous requests
// that complete, time out, or end when the link closes under them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "ConnTestUtil.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNetStatus.h"
#include "support/WallClock.h"

using namespace qvnet;

using namespace conntest;
using Clock = std::chrono::steady_clock;

namespace {

// Drives one logged-in connection through its request calls while simulator commands delay
// replies, silence the device or close the link. A synchronous caller blocks in SyncRequest until
// its reply, its time-out or the end of the link; an asynchronous request is registered first,
// then sent, and ends in a callback that writes to the shared AsyncSeen. The pending counts tell
// the tests when a request is registered or finished, so they can act at a known point instead of
// sleeping.
constexpr uint16_t kUnknownType = 1999;  // the simulator answers it with AckFlag 1

// Shared by the callbacks and the test body, which run on different threads, so lock is held for
// every access.
struct AsyncSeen {
  std::mutex lock;
  std::vector<uint32_t> types;
  std::vector<bool> nullData;
  int endMarks = 0;
  int items = 0;
  std::vector<std::string> json;
};

void OnTyped(uint32_t type, const void* data, uint32_t, void* user) {
  auto* s = static_cast<AsyncSeen*>(user);
  std::lock_guard<std::mutex> l(s->lock);
  s->types.push_back(type);
  s->nullData.push_back(data == nullptr);
}

// A null item is the end mark of a list, so it is counted apart from real items.
void OnItem(const void* item, void* user) {
  auto* s = static_cast<AsyncSeen*>(user);
  std::lock_guard<std::mutex> l(s->lock);
  if (item) ++s->items;
  else ++s->endMarks;
}

// Null data becomes an empty literal, because a std::string must not be built from a null pointer.
void OnJson(const void* data, uint32_t length, void* user) {
  auto* s = static_cast<AsyncSeen*>(user);
  std::lock_guard<std::mutex> l(s->lock);
  s->json.emplace_back(static_cast<const char*>(data ? data : ""), length);
}

// Gives each test its own simulator and a connection that is already logged in. Members are
// destroyed in reverse order, so link goes before seen and sim, which it still uses while ending.
class ConnRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = StartSim(SimConfigText("srp"));
    ASSERT_TRUE(sim);
    link = std::make_unique<SimConnection>(*sim, "admin", "secret1", true);
    ASSERT_GE(link->WaitLoggedIn(kConnWaitMs), 0);
    c = DevConnectionFromHandle(link->conn.get());
  }

  AsyncRequestEntry Entry(const MsgHeadWrap& head, AnyCallback cb, uint32_t kind = kAsyncKindPlain) {
    AsyncRequestEntry e;
    e.head = head;
    e.kind = kind;
    e.callback = cb;
    e.user = &seen;
    return e;
  }

  TimeScale scale{20};
  std::unique_ptr<devsim::DevSimServer> sim;
  AsyncSeen seen;  // outlives the connection, whose end still calls back
  std::unique_ptr<SimConnection> link;
  DevConnection* c = nullptr;
};

}  // namespace

TEST_F(ConnRequests, SynchronousRequestGetsItsReply) {
  const MsgHeadWrap head = c->NewRequestHead(kUnknownType, 7, 0);
  EXPECT_NE(head.Seq, 0u);
  MsgBuf reply;
  ASSERT_TRUE(c->SyncRequest(head, nullptr, reply, 5000));
  EXPECT_EQ(reply.head.MsgType, kUnknownType);
  EXPECT_EQ(reply.head.MsgSubType, 7);
  EXPECT_EQ(reply.head.Seq, head.Seq);
  EXPECT_EQ(reply.head.AckFlag, 1);
  EXPECT_EQ(c->PendingSyncRequests(), 0u);
  // Seq values keep counting across requests.
  EXPECT_GT(c->NewRequestHead(kUnknownType, 0, 0).Seq, head.Seq);
}

TEST_F(ConnRequests, ZeroTimeoutOnlySends) {
  const MsgHeadWrap head = c->NewRequestHead(kUnknownType, 0, 0);
  MsgBuf reply;
  // With a time-out of 0 the call returns true without registering a waiter, so success says
  // nothing about a reply; the simulator's log below shows that the message arrived.
  EXPECT_TRUE(c->SyncRequest(head, nullptr, reply, 0));
  EXPECT_EQ(c->PendingSyncRequests(), 0u);
  EXPECT_TRUE(sim->Log().WaitFor([&](const devsim::LogEntry& e) { return e.head.Seq == head.Seq; }, kConnWaitMs));
}

TEST_F(ConnRequests, ReplyAfterTheTimeOutIsDropped) {
  sim->Command("delay 1000");
  const MsgHeadWrap late = c->NewRequestHead(kUnknownType, 1, 0);
  MsgBuf reply;
  const auto t0 = Clock::now();
  EXPECT_FALSE(c->SyncRequest(late, nullptr, reply, 100)) << "the reply came after the time-out";
  // Only a hung call: ten times the time-out (qv_net_connection_bench
  // prints how long it takes).
  if (qvtest::kWallClockAssertions) {
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(10 * 100));
  }
  sim->Command("delay 0");
  // The reply is delayed by 1000 ms and the caller gave up after 100, so waiting until 1300 ms
  // after t0 lets the late reply arrive before the next request goes out.
  ASSERT_TRUE(WaitUntil([&] { return Clock::now() - t0 > std::chrono::milliseconds(1300); }, 5000));
  EXPECT_EQ(c->PendingSyncRequests(), 0u);  // the late reply found no waiter and was dropped
  const MsgHeadWrap next = c->NewRequestHead(kUnknownType, 2, 0);
  ASSERT_TRUE(c->SyncRequest(next, nullptr, reply, 5000));
  // The same buffer is used again, so a late reply handed to the wrong caller would show here as
  // the older Seq.
  EXPECT_EQ(reply.head.Seq, next.Seq);
}

TEST_F(ConnRequests, AsynchronousReplyReachesItsCallback) {
  const MsgHeadWrap head = c->NewRequestHead(626, 0, 0);
  // Registered before sending; otherwise a quick reply could arrive before its entry exists.
  ASSERT_TRUE(c->AddAsyncRequest(Entry(head, ToAnyCallback(&OnTyped))));
  ASSERT_TRUE(c->SendToDevice(head, nullptr));
  ASSERT_TRUE(WaitUntil([&] { return c->PendingAsyncRequests() == 0; }, kConnWaitMs));
  std::lock_guard<std::mutex> l(seen.lock);
  EXPECT_EQ(seen.types, std::vector<uint32_t>{626});
}

TEST_F(ConnRequests, JsonReplyWithoutAWaiterGoesToTheAsynchronousEntry) {
  const char text[] = "{\"Get\":1}";
  // The size leaves out the terminating zero: text takes 10 bytes, so 9 are sent.
  MsgHeadWrap head = c->NewRequestHead(kMsgTypeJson, 0, sizeof text - 1);
  AsyncRequestEntry e = Entry(head, ToAnyCallback(&OnJson));
  e.oneShot = 1;
  ASSERT_TRUE(c->AddAsyncRequest(e));
  ASSERT_TRUE(c->SendToDevice(head, text));
  ASSERT_TRUE(WaitUntil([&] { return c->PendingAsyncRequests() == 0; }, kConnWaitMs));
  std::lock_guard<std::mutex> l(seen.lock);
  EXPECT_EQ(seen.json.size(), 1u);
}

TEST_F(ConnRequests, LosingTheLinkFailsAWaiterAtOnce) {
  sim->Command("silent on");
  // Starts as true so that only a real failure from SyncRequest can make the final check pass.
  std::atomic<bool> result{true};
  std::atomic<int64_t> tookMs{-1};
  std::thread waiter([&] {
    const MsgHeadWrap head = c->NewRequestHead(kUnknownType, 0, 0);
    MsgBuf reply;
    const auto t0 = Clock::now();
    result = c->SyncRequest(head, nullptr, reply, 20000);
    tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
  });
  ASSERT_TRUE(WaitUntil([&] { return c->PendingSyncRequests() == 1; }, kConnWaitMs));
  // The pending count only shows that the waiter is registered. Waiting for the simulator's log as
  // well means the link is cut after the request went out, not during its send.
  ASSERT_TRUE(
      sim->Log().WaitFor([](const devsim::LogEntry& e) { return e.head.MsgType == kUnknownType; }, kConnWaitMs));
  sim->Command("close main");
  waiter.join();
  EXPECT_FALSE(result);
  // Far below the 20000 ms time-out, so it was the closed link that released the waiter.
  EXPECT_LT(tookMs.load(), 5000);
  EXPECT_GE(link->rec.WaitForCode(QVNetMsgConnectClosed, kConnWaitMs), 0);
}

TEST_F(ConnRequests, LosingTheLinkEndsEveryAsynchronousRequest) {
  sim->Command("silent on");
  MsgHeadWrap search = c->NewRequestHead(kMsgTypeRecordSearch, kMsgSubTypeDetailItems, 0);
  MsgHeadWrap unpack = c->NewRequestHead(kMsgTypeParamQuery, kMsgSubTypeUnpackedBlocks, 0);
  MsgHeadWrap plain = c->NewRequestHead(626, 0, 0);
  ASSERT_TRUE(c->AddAsyncRequest(Entry(search, ToAnyCallback(&OnItem), kAsyncKindDetailItems28)));
  ASSERT_TRUE(c->AddAsyncRequest(Entry(unpack, ToAnyCallback(&OnTyped))));
  ASSERT_TRUE(c->AddAsyncRequest(Entry(plain, ToAnyCallback(&OnTyped))));
  for (const MsgHeadWrap* h : {&search, &unpack, &plain}) ASSERT_TRUE(c->SendToDevice(*h, nullptr));
  EXPECT_EQ(c->PendingAsyncRequests(), 3u);
  sim->Command("close main");
  ASSERT_GE(link->rec.WaitForCode(QVNetMsgConnectClosed, kConnWaitMs), 0);
  // Read without waiting, so the entries must already be gone when the closed status is reported.
  EXPECT_EQ(c->PendingAsyncRequests(), 0u);
  std::lock_guard<std::mutex> l(seen.lock);
  EXPECT_EQ(seen.endMarks, 1);
  EXPECT_EQ(seen.items, 0);
  // The two typed entries end in the order they were added, each with null data, while the search
  // entry gets a single null item instead.
  EXPECT_EQ(seen.types, (std::vector<uint32_t>{723, 626}));
  EXPECT_EQ(seen.nullData, (std::vector<bool>{true, true}));
}

TEST_F(ConnRequests, StoppingEndsWaitersAndPendingEntries) {
  sim->Command("silent on");
  const MsgHeadWrap plain = c->NewRequestHead(626, 0, 0);
  ASSERT_TRUE(c->AddAsyncRequest(Entry(plain, ToAnyCallback(&OnTyped))));
  ASSERT_TRUE(c->SendToDevice(plain, nullptr));
  std::atomic<bool> result{true};
  std::thread waiter([&] {
    const MsgHeadWrap head = c->NewRequestHead(kUnknownType, 0, 0);
    MsgBuf reply;
    result = c->SyncRequest(head, nullptr, reply, 20000);
  });
  ASSERT_TRUE(WaitUntil([&] { return c->PendingSyncRequests() == 1; }, kConnWaitMs));
  const auto t0 = Clock::now();
  // The waiter must be out of the connection before the object is freed.
  c->Stop();
  waiter.join();
  if (qvtest::kWallClockAssertions) {
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(2000));
  }
  QVNetConnectionStop(link->conn.address());
  EXPECT_FALSE(result);
  std::lock_guard<std::mutex> l(seen.lock);
  // The entry ends exactly once, although the connection is stopped twice: by Stop and again by
  // QVNetConnectionStop.
  EXPECT_EQ(seen.types, std::vector<uint32_t>{626});
}

TEST_F(ConnRequests, NothingIsSentWhileNotLoggedIn) {
  // Silent before the close: the other way round, a quick reconnection on a
  // busy machine could log in again before the simulator fell silent.
  sim->Command("silent on");  // the reconnection hangs in its login
  sim->Command("close main");
  // The first login fills indexes 0 to 3 with the codes 0, 1, 100 and 101, so a search from 4 can
  // only find the login request of the reconnection.
  ASSERT_GE(link->rec.WaitForCode(QVNetMsgLoginRequest, kConnWaitMs, 4), 0);
  const MsgHeadWrap head = c->NewRequestHead(kUnknownType, 0, 0);
  EXPECT_FALSE(c->SendToDevice(head, nullptr));
  MsgBuf reply;
  const auto t0 = Clock::now();
  EXPECT_FALSE(c->SyncRequest(head, nullptr, reply, 5000));
  // Refused at once: well short of the 5 s time-out even on a loaded machine.
  if (qvtest::kWallClockAssertions) {
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(2500));
  }
  EXPECT_FALSE(c->SetAlarmSubscription(true));
}

TEST_F(ConnRequests, ManyCallersAtOnceWithHeartbeatsRunning) {
  TimeScale fast(100);  // heartbeats every 50 ms meanwhile
  constexpr int kThreads = 4, kEach = 40;
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // The subtype carries the thread's number, so a reply delivered to the wrong caller fails
        // the comparison even if some reply came in time.
        const MsgHeadWrap head = c->NewRequestHead(kUnknownType, static_cast<uint16_t>(t), 0);
        MsgBuf reply;
        if (c->SyncRequest(head, nullptr, reply, 5000) && reply.head.Seq == head.Seq &&
            reply.head.MsgSubType == t)
          ++ok;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(ok.load(), kThreads * kEach);
  // Just the four codes of the first login: the link neither dropped nor logged in again during
  // the 160 requests.
  EXPECT_EQ(link->rec.Codes(), (std::vector<uint32_t>{0, 1, 100, 101}));
}

namespace {

class FakePreview : public ConnPreviewSession {
 public:
  void OnConnectionClosing() override { ++closings; }
  // Atomic because the closing call can come from a connection thread while the test reads the
  // count.
  std::atomic<int> closings{0};
};

}  // namespace

TEST_F(ConnRequests, PreviewSessionsAreCutWhenTheLinkEnds) {
  FakePreview preview;
  {
    // The session list is shared with the connection, so it is changed only under its lock.
    std::lock_guard<std::mutex> l(c->Previews().lock);
    c->Previews().sessions.push_back(&preview);
  }
  sim->Command("close main");
  ASSERT_GE(link->rec.WaitForCode(QVNetMsgConnectClosed, kConnWaitMs), 0);
  EXPECT_EQ(preview.closings.load(), 1);
  std::lock_guard<std::mutex> l(c->Previews().lock);
  // The list holds a plain pointer to a local object, while the connection lives on until the
  // fixture is torn down; the entry must go before preview does.
  c->Previews().sessions.clear();
}
