// P2P kinds of address end to end: the broker starts the daemon program as
// a child, the daemon opens a tunnel to a simulator, the connection logs in
// through it; without a daemon program the lookup fails at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "ConnTestUtil.h"
#include "p2pstub/P2PStubDaemon.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/p2p/P2PBroker.h"
#include "sdk/net/p2p/P2PProcess.h"
#include "sdk/net/QVNetStatus.h"
#include "support/WallClock.h"
#include "support/BuildPaths.h"

using namespace qvnet;

using namespace conntest;
using Clock = std::chrono::steady_clock;
using Codes = std::vector<uint32_t>;

namespace {

class P2PLogin : public ::testing::Test {
 protected:
  void TearDown() override {
    QVNetRelease();  // runs the broker's release hook
    P2PBrokerSetOptions(P2PBrokerOptions{});
  }

  void UseStubProgram(const devsim::DevSimServer& sim, const char* mapSuffix = "") {
    P2PBrokerOptions options;
    options.listenPort = 0;
    options.daemonPath = qvtest::BuildPath("QV_P2PSTUB_PATH");
    options.daemonArgs = {"--broker", "127.0.0.1:{port}", "--keepalive-ms", "50", "--map",
                          "DEV1=" + sim.Endpoint().host + ":" + std::to_string(sim.Endpoint().port) + mapSuffix};
    options.daemonStartWaitMs = 25000;  // scaled: 5 s for the child to start under a sanitizer
    P2PBrokerSetOptions(options);
  }

  QVNetConnectionParam TunnelParam(uint32_t type = 2, bool autoReconnect = false) {
    QVNetConnectionParam p = DirectParam("DEV1", 6036, "admin", "secret1", rec, autoReconnect);
    p.p2pType = type;
    return p;
  }

  TimeScale scale{5};  // the broker drops a daemon silent for 1.2 s
  StatusRecorder rec;
};

}  // namespace

TEST_F(P2PLogin, WithoutTheDaemonProgramTunnelKindsFailAtOnce) {
  P2PBrokerOptions options;
  options.listenPort = 0;  // and the default program: QVP2PDaemon beside the test, which is not there
  P2PBrokerSetOptions(options);
  for (uint32_t type : {2u, 4u, 5u, 7u, 12u, 13u, 14u}) {
    StatusRecorder local;
    QVNetConnectionParam p = TunnelParam(type);
    p.user = &local;
    const auto t0 = Clock::now();
    ConnGuard conn(QVNetConnectionStartEx(&p));
    ASSERT_TRUE(WaitUntil([&] { return DevConnectionFromHandle(conn.get())->TaskEnded(); }, kConnWaitMs));
    if (qvtest::kWallClockAssertions) {
      EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(2000)) << type;
    }
    EXPECT_EQ(local.Codes(), (Codes{2, 2})) << type;
  }
}

TEST_F(P2PLogin, LoginThroughTheStubDaemonReachesTheSimulator) {
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  UseStubProgram(*sim);
  QVNetConnectionParam p = TunnelParam();
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_GE(rec.WaitForCode(QVNetMsgLoginSuccess, kConnWaitMs), 0);
  EXPECT_EQ(rec.Codes(), (Codes{121, 0, 1, 100, 101}));
  EXPECT_EQ(sim->MainConnections(), 1u);
  CP2PServer* broker = P2PBrokerIfCreated();
  ASSERT_NE(broker, nullptr);
  const pid_t daemon = broker->DaemonPid();
  EXPECT_GT(daemon, 0);

  // Sessions reach the device through the same tunnel.
  DevConnection* c = DevConnectionFromHandle(conn.get());
  std::string host;
  uint16_t port = 0;
  c->SessionAddress(host, port);
  EXPECT_EQ(host, "127.0.0.1");
  EXPECT_NE(port, sim->Endpoint().port);
  QVSyncSocketWrapper socket(c);
  CSysEvent stop;
  stop.Init(true, false);
  MsgHeadWrap head = c->NewRequestHead(kMsgTypeOpenLive, 0, 12);
  uint8_t body[12] = {};
  const uint32_t session = c->SessionValue();
  std::memcpy(body + 8, &session, 4);
  MsgBuf reply;
  EXPECT_EQ(OpenSessionSocket(*c, socket, stop, SessionSocketOptions{}, nullptr, head, body, reply),
            SessionOpenResult::Opened);
  socket.Close();

  // The stop releases the tunnel; the release of the SDK stops the child.
  QVNetConnectionStop(conn.address());
  EXPECT_TRUE(WaitUntil([&] { return broker->PendingLookups() == 0; }, kConnWaitMs));
  QVNetRelease();
  EXPECT_EQ(P2PBrokerIfCreated(), nullptr);
  EXPECT_NE(kill(daemon, 0), 0);  // reaped: the id is gone
}

TEST_F(P2PLogin, RelayedTunnelIsReported) {
  auto sim = StartSim(SimConfigText("legacy"));
  ASSERT_TRUE(sim);
  UseStubProgram(*sim, ",relay");
  QVNetConnectionParam p = TunnelParam(7);
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_GE(rec.WaitForCode(QVNetMsgLoginSuccess, kConnWaitMs), 0);
  EXPECT_EQ(rec.Codes(), (Codes{122, 0, 1, 100, 0, 1, 100, 101}));
}

TEST_F(P2PLogin, UnknownDeviceGetsNoTunnel) {
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  UseStubProgram(*sim);
  QVNetConnectionParam p = TunnelParam();
  p.address = "OTHER";
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_TRUE(WaitUntil([&] { return DevConnectionFromHandle(conn.get())->TaskEnded(); }, kConnWaitMs));
  EXPECT_EQ(rec.Codes(), (Codes{2, 2}));
}

TEST_F(P2PLogin, StopWhileWaitingForATunnelIsPromptAndSilent) {
  TimeScale real(1);  // the tunnel wait lasts its full 15 s
  P2PBrokerOptions options;
  options.listenPort = 0;
  options.daemonPath = "/nonexistent/QVP2PDaemon";
  P2PBrokerSetOptions(options);
  CP2PServer* broker = P2PBroker();
  p2pstub::StubOptions stubOptions;
  stubOptions.brokerPort = broker->ListenPort();
  stubOptions.keepAliveMs = 50;
  stubOptions.answerLookups = false;
  p2pstub::StubDaemon daemon(stubOptions);
  std::string error;
  ASSERT_TRUE(daemon.Start(error)) << error;
  ASSERT_TRUE(broker->WaitDaemonConnected(kConnWaitMs));

  const size_t busyBefore = BusyWorkers();
  QVNetConnectionParam p = TunnelParam(2, true);
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_TRUE(daemon.WaitForRequests(1, kConnWaitMs));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto t0 = Clock::now();
  QVNetConnectionStop(conn.address());
  if (qvtest::kWallClockAssertions) {
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(1000));
  }
  EXPECT_EQ(rec.Codes(), Codes{});
  EXPECT_EQ(broker->PendingLookups(), 0u);
  EXPECT_TRUE(WaitBusyWorkersAtMost(busyBefore, 2000));
}

TEST_F(P2PLogin, ChildProcessIsStartedWithoutAShellAndStoppedByItsId) {
  ChildProcess child;
  std::string error;
  EXPECT_FALSE(child.Start("/nonexistent/program", {}, &error));
  EXPECT_NE(error.find("/nonexistent/program"), std::string::npos);
  // An argument a shell would act on reaches the program as it is.
  ASSERT_TRUE(child.Start("/bin/sleep", {"30; touch /tmp/should-not-exist-conn"}, &error)) << error;
  const pid_t pid = child.Pid();
  ASSERT_GT(pid, 0);
  EXPECT_EQ(getpgid(pid), pid);  // a process group of its own
  ASSERT_TRUE(WaitUntil([&] { return !child.Running(); }, kConnWaitMs));  // sleep refuses the argument and exits
  ASSERT_TRUE(child.Start("/bin/sleep", {"30"}, &error)) << error;
  EXPECT_TRUE(child.Running());
  const auto t0 = Clock::now();
  child.Stop();
  if (qvtest::kWallClockAssertions) {
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(1500));
  }
  EXPECT_FALSE(child.Running());
  EXPECT_EQ(child.Pid(), -1);
}
