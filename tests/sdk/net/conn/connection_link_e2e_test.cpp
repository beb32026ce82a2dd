// The logged-in link: heartbeats, a dead or killed link and its
// reconnection, failed connects, and a stop in every state.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ConnTestUtil.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNetStatus.h"

using namespace qvnet;

using namespace conntest;
using Clock = std::chrono::steady_clock;
using Codes = std::vector<uint32_t>;

namespace {

uint64_t MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

bool WaitTaskEnded(DevConnection* c, uint32_t ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (!c->TaskEnded()) {
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

size_t HeartbeatsSince(devsim::DevSimServer& sim, uint64_t index) {
  size_t n = 0;
  for (const auto& e : sim.Log().Since(index))
    if (e.head.MsgType == kMsgTypeHeartbeat) ++n;
  return n;
}

// The first steps of the link tests: a simulator of the "srp" profile and a
// direct connection to it as admin, on timers scaled 20 times faster.
class ConnLink : public ::testing::Test {
 protected:
  ::testing::AssertionResult Connect(const char* password, bool autoReconnect) {
    sim = StartSim(SimConfigText("srp"));
    if (!sim) return ::testing::AssertionFailure() << "the simulator did not start";
    link = std::make_unique<SimConnection>(*sim, "admin", password, autoReconnect);
    return ::testing::AssertionSuccess();
  }

  TimeScale scale{20};
  std::unique_ptr<devsim::DevSimServer> sim;
  std::unique_ptr<SimConnection> link;  // stopped before the simulator goes
};

}  // namespace

TEST_F(ConnLink, HeartbeatsKeepAnIdleLinkAlive) {
  TimeScale scale(50);  // heartbeat every 100 ms
  sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  StatusRecorder rec;
  const std::string host = sim->Endpoint().host;
  QVNetConnectionParam p = DirectParam(host.c_str(), sim->Endpoint().port, "admin", "secret1", rec, true);
  // Before the start: the heartbeat clock starts later, with the login.
  const auto t0 = Clock::now();
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_GE(rec.WaitForCode(QVNetMsgLoginSuccess, kConnWaitMs), 0);
  const uint64_t from = sim->Log().Count();
  ASSERT_TRUE(WaitUntil([&] { return HeartbeatsSince(*sim, from) >= 5; }, kConnWaitMs));
  // Never more often than one per 100 ms (a loaded machine only sends later).
  EXPECT_GE(MsSince(t0), 500u);
  EXPECT_EQ(rec.Codes(), (Codes{0, 1, 100, 101}));
}

TEST_F(ConnLink, KilledLinkIsReportedAndReconnectedAtOnce) {
  ASSERT_TRUE(Connect("secret1", true));
  ASSERT_GE(link->WaitLoggedIn(kConnWaitMs), 0);
  EXPECT_EQ(sim->Command("close main"), "ok closed=1");
  ASSERT_GE(link->WaitLoggedIn(kConnWaitMs, 4), 0);
  EXPECT_EQ(link->rec.Codes(), (Codes{0, 1, 100, 101, 3, 0, 1, 100, 101}));
  EXPECT_EQ(sim->MainConnections(), 1u);
}

TEST_F(ConnLink, WithoutAutoReconnectAKilledLinkGetsOneMoreCycle) {
  ASSERT_TRUE(Connect("secret1", false));
  ASSERT_GE(link->WaitLoggedIn(kConnWaitMs), 0);
  sim->Command("close main");
  ASSERT_GE(link->WaitLoggedIn(kConnWaitMs, 4), 0);
  sim->Command("close main");
  DevConnection* c = DevConnectionFromHandle(link->conn.get());
  ASSERT_TRUE(WaitTaskEnded(c, kConnWaitMs));
  EXPECT_EQ(link->rec.Codes(), (Codes{0, 1, 100, 101, 3, 0, 1, 100, 101, 3}));
  EXPECT_FALSE(c->IsLoggedIn());
  uint8_t info[16];
  EXPECT_EQ(QVNetGetDevInfo(link->conn.get(), info, sizeof info), 0);
}

TEST_F(ConnLink, SilentDeviceIsDeclaredDeadAfterFourUnansweredHeartbeats) {
  // Heartbeat 250 ms: dead 1.25 to 1.5 s after the last message.
  ASSERT_TRUE(Connect("secret1", true));
  ASSERT_GE(link->WaitLoggedIn(kConnWaitMs), 0);
  devsim::DevSimServer* device = sim.get();
  link->rec.SetHook([device](uint32_t code) {
    if (code == QVNetMsgConnectClosed) device->Command("silent off");  // let the reconnection in
  });
  const uint64_t from = sim->Log().Count();
  const auto silentSince = Clock::now();
  sim->Command("silent on");
  ASSERT_GE(link->rec.WaitForCode(QVNetMsgConnectClosed, kConnWaitMs), 0);
  const uint64_t deadAfterMs = MsSince(silentSince);
  // Sent while nobody answered: 3 or 4 (one may have left just before the
  // silence began), never a fifth.
  const size_t beats = HeartbeatsSince(*sim, from);
  EXPECT_GE(beats, 3u);
  EXPECT_LE(beats, 4u);
  // Never before three beats went unanswered; how soon after is the
  // figure of qv_net_connection_bench (the wait above ends a hung run).
  EXPECT_GE(deadAfterMs, 900u);
  ASSERT_GE(link->WaitLoggedIn(kConnWaitMs, 4), 0);
  EXPECT_EQ(link->rec.Codes(), (Codes{0, 1, 100, 101, 3, 0, 1, 100, 101}));
}

TEST_F(ConnLink, TwoFailedConnectsWithoutAutoReconnect) {
  uint16_t closedPort;
  {
    StubServer gone(StubServer::Script{});
    closedPort = gone.Port();
  }
  StatusRecorder rec;
  QVNetConnectionParam p = DirectParam("127.0.0.1", closedPort, "admin", "secret1", rec, false);
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_TRUE(WaitTaskEnded(DevConnectionFromHandle(conn.get()), kConnWaitMs));
  EXPECT_EQ(rec.Codes(), (Codes{0, 2, 0, 2}));
}

TEST_F(ConnLink, AutoReconnectRetriesRefusedLogins) {
  ASSERT_TRUE(Connect("wrong", true));
  ASSERT_TRUE(link->rec.WaitForCount(16, kConnWaitMs));
  const Codes codes = link->rec.Codes();
  for (size_t i = 0; i + 4 <= 16; i += 4) EXPECT_EQ(Codes(codes.begin() + i, codes.begin() + i + 4), (Codes{0, 1, 100, 104}));
  // The flag can be switched off while it runs: the task ends after its cycle.
  ASSERT_EQ(QVNetSetAutoReconect(link->conn.get(), 0), 1);
  EXPECT_TRUE(WaitTaskEnded(DevConnectionFromHandle(link->conn.get()), kConnWaitMs));
}

// ---- Stop in every state ------------------------------------------------------
// Real timers: every wait the task can be in lasts seconds, so a prompt stop
// shows that it was cut short. A stop takes a few milliseconds (the figures
// of qv_net_connection_bench): the bound is far above, a hang's.

namespace {

struct StopCheck {
  size_t busyBefore = BusyWorkers();

  void StopAndCheck(ConnGuard& conn, StatusRecorder& rec) {
    const size_t codesBefore = rec.Codes().size();
    const auto t0 = Clock::now();
    QVNetConnectionStop(conn.address());
    const uint64_t tookMs = MsSince(t0);
    EXPECT_LT(tookMs, 1500u);
    EXPECT_EQ(conn.get(), nullptr);
    EXPECT_EQ(rec.Codes().size(), codesBefore);  // nothing after the stop
    EXPECT_TRUE(WaitBusyWorkersAtMost(busyBefore, 2000)) << "a task was left behind";
  }
};

}  // namespace

TEST(ConnStop, WhileConnecting) {
  FullBacklogListener listener;
  if (!listener.Ready()) GTEST_SKIP() << "this kernel completes connects beyond the backlog";
  StopCheck check;
  StatusRecorder rec;
  QVNetConnectionParam p = DirectParam("127.0.0.1", listener.Port(), "admin", "secret1", rec, true);
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_GE(rec.WaitForCode(QVNetMsgConnectStart, kConnWaitMs), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(rec.Codes(), Codes{0});  // still connecting (5 s time-out)
  check.StopAndCheck(conn, rec);
}

TEST(ConnStop, WhileLoggingIn) {
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  sim->Command("silent on");  // the login is never answered
  StopCheck check;
  SimConnection link(*sim, "admin", "secret1", true);
  ASSERT_GE(link.rec.WaitForCode(QVNetMsgLoginRequest, kConnWaitMs), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(link.rec.Codes(), (Codes{0, 1, 100}));
  check.StopAndCheck(link.conn, link.rec);
}

TEST(ConnStop, WhileLoggedIn) {
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  StopCheck check;
  SimConnection link(*sim, "admin", "secret1", true);
  ASSERT_GE(link.WaitLoggedIn(kConnWaitMs), 0);
  check.StopAndCheck(link.conn, link.rec);
  EXPECT_TRUE(WaitUntil([&] { return sim->MainConnections() == 0; }, 3000));
}

TEST(ConnStop, WhileWaitingToReconnect) {
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  StopCheck check;
  SimConnection link(*sim, "admin", "wrong", true);
  ASSERT_GE(link.rec.WaitForCode(QVNetMsgLoginPasswordError, kConnWaitMs), 0);  // now in its 1 s wait
  check.StopAndCheck(link.conn, link.rec);
}

TEST(ConnStop, WhileWaitingAfterAFailedLookup) {
  StopCheck check;
  StatusRecorder rec;
  QVNetConnectionParam p = DirectParam("DEV1", 6036, "admin", "secret1", rec, true);
  p.p2pType = 11;
  p.lookupServer = "bad server name";  // refused before anything is sent
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_GE(rec.WaitForCode(QVNetMsgConnectFail, kConnWaitMs), 0);  // now in its 5 s wait
  check.StopAndCheck(conn, rec);
}

TEST(ConnStop, WhileALookupServerKeepsSilent) {
  StubServer silent(StubServer::Script{"", "\r\n\r\n", true});
  QVNetConnectionParam p{};
  StopCheck check;
  StatusRecorder rec;
  ConnAddressPorts ports(silent.Port());
  p = DirectParam("DEV1", 6036, "admin", "secret1", rec, true);
  p.p2pType = 11;
  p.lookupServer = "127.0.0.1";
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_TRUE(silent.WaitForRequests(1, kConnWaitMs));
  check.StopAndCheck(conn, rec);
}

TEST(ConnStop, RestartAfterStopLogsInAgain) {
  TimeScale scale(20);
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  SimConnection link(*sim, "admin", "secret1", true);
  ASSERT_GE(link.WaitLoggedIn(kConnWaitMs), 0);
  ASSERT_EQ(QVNetResetConnection(link.conn.get()), 1);
  ASSERT_GE(link.WaitLoggedIn(kConnWaitMs, 4), 0);
  EXPECT_EQ(link.rec.Codes(), (Codes{0, 1, 100, 101, 0, 1, 100, 101}));
  EXPECT_EQ(QVNetResetConnection(nullptr), 0);
}
