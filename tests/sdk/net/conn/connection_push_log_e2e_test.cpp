// One-shot push connections, and what the connection writes to the log.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "ConnTestUtil.h"
#include "support/TempDir.h"
#include "sdk/net/conn/DevConnection.h"
#include "support/Loopback.h"
#include "sdk/net/QVNetLog.h"
#include "sdk/net/QVNetStatus.h"

using namespace qvnet;

using namespace conntest;
using Codes = std::vector<uint32_t>;

namespace {

// A device that takes one message and answers it with `ack`.
class OneShotDevice {
 public:
  // The script runs on the server's thread: it stores the one message it receives, answers it and
  // then holds the socket open. If no whole message arrives, it returns without answering and
  // received stays zeroed.
  explicit OneShotDevice(uint16_t ack)
      : m_server(
            [this, ack](int fd) {
              QVSyncSocketWrapper s;
              s.Attach(fd, QVTransport::Tcp);
              s.SetRecvTimeoutMs(5000);
              auto msg = std::make_unique<MsgBuf>();
              if (s.RecvMsg(*msg) != 1) return;
              received = msg->head;
              body.assign(msg->Payload(), msg->Payload() + msg->PayloadSize());
              // Copying the request's head lets the answer carry the same type and sequence
              // number; MsgSize is cleared because no payload follows.
              MsgHeadWrap reply = msg->head;
              reply.AckFlag = ack;
              reply.MsgSize = 0;
              s.SendMsg(reply, nullptr);
              uint8_t sink;
              recv(fd, &sink, 1, 0);  // until the client closes
            },
            1) {}
  // Waits for the device's thread (it ends when the client closes), so its
  // results can be read.
  void Join() { m_server.Join(); }
  uint16_t Port() const { return m_server.Port(); }

  MsgHeadWrap received{};
  std::vector<uint8_t> body;

 private:
  // Declared last, so received and body already exist when the server that fills them is
  // constructed.
  qvtest::LoopbackServer m_server;
};

}  // namespace

// Runs both push modes against an accepting (ack 0) and a refusing (ack 9) device. Each run must
// report 0, 1 and then one final status that depends on mode and ack: SavePassword with 9, for
// example, gives QVNetMsgSavePasswordFail and message type 416.
TEST(ConnPush, ParameterBlockIsSentOnceAndReported) {
  TimeScale scale(20);
  struct Case {
    ConnPushMode mode;
    uint16_t ack;
    uint16_t type;
    uint32_t status;
  };
  for (const Case& c : {Case{ConnPushMode::PushParam, 0, 335, QVNetMsgPushParamSent},
                        Case{ConnPushMode::PushParam, 9, 335, QVNetMsgPushParamFail},
                        Case{ConnPushMode::SavePassword, 0, 416, QVNetMsgSavePasswordSent},
                        Case{ConnPushMode::SavePassword, 9, 416, QVNetMsgSavePasswordFail}}) {
    OneShotDevice device(c.ack);
    StatusRecorder rec;
    QVNetConnectionParam p = DirectParam("127.0.0.1", device.Port(), "", "", rec, false);
    const uint8_t block[5] = {1, 2, 3, 4, 5};
    DevConnection conn;
    ASSERT_TRUE(conn.StartPush(c.mode, p, block, sizeof block));
    ASSERT_TRUE(WaitUntil([&] { return conn.TaskEnded(); }, kConnWaitMs));
    EXPECT_EQ(rec.Codes(), (Codes{0, 1, c.status}));
    conn.Stop();
    // The device's thread writes received and body without a lock, so they may be read only after
    // this join.
    device.Join();
    EXPECT_EQ(device.received.MsgType, c.type);
    EXPECT_EQ(device.body, std::vector<uint8_t>(block, block + 5));
  }
}

TEST(ConnPush, UnreachableDeviceEndsThePushConnection) {
  TimeScale scale(20);
  uint16_t closedPort;
  {
    // The stub only supplies a port number; once it is destroyed at the end of this block, the
    // connection attempt should find no listener there.
    StubServer gone(StubServer::Script{});
    closedPort = gone.Port();
  }
  StatusRecorder rec;
  QVNetConnectionParam p = DirectParam("127.0.0.1", closedPort, "", "", rec, false);
  const uint8_t block[1] = {1};
  DevConnection conn;
  ASSERT_TRUE(conn.StartPush(ConnPushMode::PushParam, p, block, 1));
  ASSERT_TRUE(WaitUntil([&] { return conn.TaskEnded(); }, kConnWaitMs));
  // Code 2 stands where a reached device gives 1, and no push status follows.
  EXPECT_EQ(rec.Codes(), (Codes{0, 2}));
}

TEST(ConnPush, EmptyBlockLeavesItUnstarted) {
  StatusRecorder rec;
  QVNetConnectionParam p = DirectParam("127.0.0.1", 1, "", "", rec, false);
  DevConnection conn;
  // An empty block counts as success but starts no task: TaskEnded is true at once, no status is
  // reported, and Stop must cope with a connection that never ran.
  EXPECT_TRUE(conn.StartPush(ConnPushMode::PushParam, p, nullptr, 0));
  EXPECT_TRUE(conn.TaskEnded());
  conn.Stop();
  EXPECT_TRUE(rec.Codes().empty());
}

TEST(ConnLog, LinesNameTheDeviceButNeverThePassword) {
  TimeScale scale(20);
  qvtest::TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("QVNetLog.txt");
  QVNetLogParam param{};
  std::snprintf(param.logPath, sizeof param.logPath, "%s", path.c_str());
  for (uint8_t& s : param.switches) s = 1;
  QVNetInitLog(&param);
  ASSERT_TRUE(QVNetLogFileOpen());
  {
    // This block ends the connection before the log is released and read, so the
    // QVNetMsgConnectStop line is already written.
    auto sim = StartSim(SimConfigText("srp"));
    ASSERT_TRUE(sim);
    SimConnection link(*sim, "admin", "secret1", false);
    ASSERT_GE(link.WaitLoggedIn(kConnWaitMs), 0);
    ASSERT_TRUE(WaitUntil([&] { return sim->Log().Count() >= 5; }, kConnWaitMs));  // a heartbeat or more
  }
  QVNetRelease();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  // Finding the masked login line proves that the credentials were logged at all; without it, the
  // missing password below would prove little.
  EXPECT_NE(log.find("name=admin psd=******"), std::string::npos) << log;
  EXPECT_NE(log.find("QVNetMsgLoginSuccess"), std::string::npos);
  EXPECT_NE(log.find("QVNetMsgConnectStop"), std::string::npos);
  EXPECT_EQ(log.find("secret1"), std::string::npos);
}
