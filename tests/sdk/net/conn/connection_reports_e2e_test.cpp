// The device's pushed reports on a logged-in connection, with an alarm
// callback that holds each report until the test lets it go: a reply to a
// request passes the held reports, the reports of a link reach the
// application before its "closed" status, and a stop drops those still
// queued, with no callback after it returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ConnTestUtil.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/conn/DevConnection.h"

using namespace conntest;

namespace {

constexpr uint16_t kAnsweredType = 1999;  // the simulator answers it with AckFlag 1

// What the callbacks saw, in one order: "a<subtype>" for a report delivered,
// "s<code>" for a status.
class HeldReports {
 public:
  void OnReport(uint16_t subtype) {
    std::unique_lock<std::mutex> lock(m_lock);
    ++m_entered;
    m_changed.notify_all();
    m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_open; });
    m_events.push_back("a" + std::to_string(subtype));
    m_changed.notify_all();
  }
  void OnStatus(uint32_t code) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_events.push_back("s" + std::to_string(code));
    m_changed.notify_all();
  }
  void Open() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_open = true;
    m_changed.notify_all();
  }
  bool WaitEntered(int count) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(kConnWaitMs), [&] { return m_entered >= count; });
  }
  bool WaitFor(const std::string& event) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(kConnWaitMs), [&] {
      return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
    });
  }
  std::vector<std::string> Events() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_events;
  }
  // The reports delivered so far.
  size_t Reports() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return size_t(std::count_if(m_events.begin(), m_events.end(), [](const std::string& e) { return e[0] == 'a'; }));
  }
  int Entered() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_entered;
  }

 private:
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_open = false;
  int m_entered = 0;
  std::vector<std::string> m_events;
};

HeldReports* g_held = nullptr;

void OnHeldReport(uint16_t subtype, const void*, uint32_t, void*) { g_held->OnReport(subtype); }

class ConnReports : public ::testing::Test {
 protected:
  void SetUp() override {
    g_held = &held;
    sim = StartSim(SimConfigText("srp"));
    ASSERT_TRUE(sim);
    link = std::make_unique<SimConnection>(*sim, "admin", "secret1", false,
                                           [](QVNetConnectionParam& p) { p.alarmCallback = &OnHeldReport; });
    link->rec.SetHook([this](uint32_t code) { held.OnStatus(code); });
    ASSERT_GE(link->WaitLoggedIn(kConnWaitMs), 0);
    c = DevConnectionFromHandle(link->conn.get());
  }
  void TearDown() override {
    held.Open();
    link.reset();
    g_held = nullptr;
  }

  // The device pushes `count` all-status reports; the first is held in the
  // callback, the others wait behind it.
  void PushHeld(int count) {
    const int before = held.Entered();
    for (int i = 0; i < count; ++i) ASSERT_EQ(sim->Command("report 610").rfind("ok mains=1", 0), 0u);
    ASSERT_TRUE(held.WaitEntered(before + 1));
  }

  TimeScale scale{20};
  HeldReports held;  // outlives the connection
  std::unique_ptr<devsim::DevSimServer> sim;
  std::unique_ptr<SimConnection> link;
  DevConnection* c = nullptr;
};

}  // namespace

TEST_F(ConnReports, AReplyPassesTheReportsTheApplicationIsStillHandling) {
  PushHeld(3);
  MsgBuf reply;
  const MsgHeadWrap head = c->NewRequestHead(kAnsweredType, 3, 0);
  ASSERT_TRUE(c->SyncRequest(head, nullptr, reply, kConnWaitMs)) << "the reply waited behind a held report";
  EXPECT_EQ(reply.head.Seq, head.Seq);
  held.Open();
  ASSERT_TRUE(WaitUntil([&] { return held.Reports() == 3; }, kConnWaitMs)) << "every report";
}

TEST_F(ConnReports, TheReportsOfALinkComeBeforeItsEnd) {
  // The device closes the link while two reports wait behind a held one.
  PushHeld(3);
  ASSERT_TRUE(WaitUntil([&] { return c->QueuedReports() == 2; }, kConnWaitMs));
  ASSERT_EQ(sim->Command("close main").rfind("ok", 0), 0u);
  held.Open();
  const std::string closed = "s" + std::to_string(QVNetMsgConnectClosed);
  ASSERT_TRUE(held.WaitFor(closed));
  const std::vector<std::string> events = held.Events();
  const auto end = std::find(events.begin(), events.end(), closed);
  EXPECT_EQ(std::count(events.begin(), end, "a610"), 3) << "all three before the end of their link";
  EXPECT_EQ(std::count(end, events.end(), "a610"), 0);
}

TEST_F(ConnReports, AStopDropsTheQueuedReportsAndNoneComesAfterIt) {
  // A stop while a report is held and one waits behind it: the held one
  // ends, the waiting one is never delivered.
  PushHeld(2);
  ASSERT_TRUE(WaitUntil([&] { return c->QueuedReports() == 1; }, kConnWaitMs));
  std::thread stopper([&] { QVNetConnectionStop(link->conn.address()); });
  // The stop waits for the held report's callback to end.
  const bool stopping = WaitUntil([&] { return c->StopRequested(); }, kConnWaitMs);
  held.Open();
  stopper.join();
  ASSERT_TRUE(stopping);
  EXPECT_EQ(held.Reports(), 1u) << "only the held report";
}
