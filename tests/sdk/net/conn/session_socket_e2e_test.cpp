// Session sockets beside the main connection: their own handshake when the
// main socket travels in the envelope, the session value, and a stop while
// waiting for the login.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "ConnTestUtil.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNetStatus.h"
#include "support/WallClock.h"

using namespace qvnet;

using namespace conntest;
using Clock = std::chrono::steady_clock;

namespace {

// The request that opens a live session. The channel goes to offset 0 of the body and the session
// value to offset 8; bytes 4 to 7 stay zero. The head comes from the connection, with the body's
// size already in it.
struct OpenLive {
  MsgHeadWrap head{};
  uint8_t body[12] = {};
  OpenLive(DevConnection& c, uint32_t channel, uint32_t session) {
    head = c.NewRequestHead(kMsgTypeOpenLive, 0, sizeof body);
    std::memcpy(body, &channel, 4);
    std::memcpy(body + 8, &session, 4);
  }
};

// Holds a simulator and a main connection logged in to it. A test calls LogIn before it uses c or
// stop, except the last one, which sets them up itself.
class SessionSocket : public ::testing::Test {
 protected:
  void LogIn(const char* profile) {
    sim = StartSim(SimConfigText(profile));
    ASSERT_TRUE(sim);
    link = std::make_unique<SimConnection>(*sim, "admin", "secret1", true);
    ASSERT_GE(link->WaitLoggedIn(kConnWaitMs), 0);
    c = DevConnectionFromHandle(link->conn.get());
    stop.Init(true, false);
  }

  // Opens a live session of channel 0 on the socket; entry: the request as
  // the device logged it.
  void OpenChannelZero(QVSyncSocketWrapper& socket, devsim::LogEntry& entry) {
    // Uses the connection's own session value, which the device compares; another value gets the
    // request refused.
    OpenLive open(*c, 0, c->SessionValue());
    MsgBuf reply;
    ASSERT_EQ(OpenSessionSocket(*c, socket, stop, SessionSocketOptions{}, nullptr, open.head, open.body, reply),
              SessionOpenResult::Opened);
    ASSERT_TRUE(sim->Log().WaitFor([](const devsim::LogEntry& e) { return e.head.MsgType == kMsgTypeOpenLive; },
                                   kConnWaitMs, &entry));
  }

  // Members are destroyed in reverse order, so the connection goes before the simulator it talks
  // to. c points into link and owns nothing.
  TimeScale scale{20};
  std::unique_ptr<devsim::DevSimServer> sim;
  std::unique_ptr<SimConnection> link;
  DevConnection* c = nullptr;
  CSysEvent stop;
};

}  // namespace

TEST_F(SessionSocket, OpensWithItsOwnHandshakeAndReceivesTheStream) {
  LogIn("srp");
  QVSyncSocketWrapper socket(c);
  OpenLive open(*c, 0, c->SessionValue());
  MsgBuf reply;
  SessionSocketOptions options;
  options.recvBufferBytes = 262144;
  std::mutex socketLock;
  ASSERT_EQ(OpenSessionSocket(*c, socket, stop, options, &socketLock, open.head, open.body, reply),
            SessionOpenResult::Opened);
  // The coding mode is checked on this side, and the entry in the device's log shows below that
  // the request really arrived in the envelope.
  EXPECT_EQ(socket.CodingMode(), kQVCodingEnvelope);
  devsim::LogEntry entry;
  ASSERT_TRUE(sim->Log().WaitFor([](const devsim::LogEntry& e) { return e.head.MsgType == kMsgTypeOpenLive; },
                                 kConnWaitMs, &entry));
  EXPECT_TRUE(entry.enveloped);
  PackBuf pack;
  ASSERT_EQ(socket.RecvPack(pack), 1);
  EXPECT_GT(pack.head.PackNum, 0);
  EXPECT_EQ(sim->Streams(), 1u);
}

TEST_F(SessionSocket, LegacyDeviceOpensWithoutTheEnvelope) {
  LogIn("legacy");
  QVSyncSocketWrapper socket(c);
  devsim::LogEntry entry;
  // A failed ASSERT inside the helper leaves only the helper, so this wrapper is needed to end the
  // test as well.
  ASSERT_NO_FATAL_FAILURE(OpenChannelZero(socket, entry));
  EXPECT_FALSE(entry.enveloped);
  PackBuf pack;
  EXPECT_EQ(socket.RecvPack(pack), 1);
}

TEST_F(SessionSocket, ScrambledConnectionOpensScrambled) {
  // The switch is process-wide and is on only during the login. The session socket opened after it
  // is off again must still use coding 2, so it has to follow the connection and not the switch.
  QVNetSetEncription(1);
  LogIn("legacy");
  QVNetSetEncription(0);
  EXPECT_EQ(c->CodingBits(), 2);
  QVSyncSocketWrapper socket(c);
  devsim::LogEntry entry;
  ASSERT_NO_FATAL_FAILURE(OpenChannelZero(socket, entry));
  EXPECT_EQ(entry.head.Coding(), 2);
}

TEST_F(SessionSocket, AWrongSessionValueIsRefused) {
  LogIn("srp");
  QVSyncSocketWrapper socket(c);
  // One more than the right value, so nothing but the session value can be the reason for the
  // refusal.
  OpenLive open(*c, 0, c->SessionValue() + 1);
  MsgBuf reply;
  EXPECT_EQ(OpenSessionSocket(*c, socket, stop, SessionSocketOptions{}, nullptr, open.head, open.body, reply),
            SessionOpenResult::Refused);
  // The device's reply is filled in even when the result is Refused, so the caller can read the
  // ack.
  EXPECT_EQ(reply.head.AckFlag, 408);
}

TEST_F(SessionSocket, StopWhileWaitingForTheLogin) {
  sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  // Must come before the connection is made, so that the login cannot finish. LogIn is no use
  // here, because it waits for that login.
  sim->Command("silent on");
  link = std::make_unique<SimConnection>(*sim, "admin", "secret1", true);
  c = DevConnectionFromHandle(link->conn.get());
  stop.Init(true, false);
  QVSyncSocketWrapper socket(c);
  OpenLive open(*c, 0, 0);
  MsgBuf reply;
  // Starts with a value the test does not expect, so a result that was never written would fail
  // the check.
  SessionOpenResult result = SessionOpenResult::Opened;
  std::thread session([&] {
    result = OpenSessionSocket(*c, socket, stop, SessionSocketOptions{}, nullptr, open.head, open.body, reply);
  });
  // Gives the thread time to get into its wait before the stop is set.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto t0 = Clock::now();
  stop.Set();
  // The thread writes result and uses the locals by reference, so it has to end before result is
  // read.
  session.join();
  if (qvtest::kWallClockAssertions) {
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(1000));
  }
  EXPECT_EQ(result, SessionOpenResult::Stopped);
}
