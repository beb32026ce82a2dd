// Login replies the connection must refuse: longer than 3280 bytes, or
// without the device marker. A scripted device answers the first login
// message with a reply of the length under test.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "ConnTestUtil.h"
#include "sdk/net/conn/DevConnection.h"
#include "support/Loopback.h"
#include "sdk/net/QVNetStatus.h"

using namespace qvnet;

using namespace conntest;
using Codes = std::vector<uint32_t>;

namespace {

// Accepts connections one after another and answers each first message
// with AckFlag 0 and `reply`, then holds the socket until the client closes.
class ScriptedLoginDevice {
 public:
  explicit ScriptedLoginDevice(std::vector<uint8_t> reply)
      : m_reply(std::move(reply)), m_server([this](int fd) { Serve(fd); }) {}
  uint16_t Port() const { return m_server.Port(); }

 private:
  void Serve(int fd) {
    QVSyncSocketWrapper s;
    s.Attach(fd, QVTransport::Tcp);
    s.SetRecvTimeoutMs(5000);
    auto msg = std::make_unique<MsgBuf>();
    if (s.RecvMsg(*msg) != 1) return;
    MsgHeadWrap reply = msg->head;
    reply.CodingExt = 0;
    reply.MsgSize = static_cast<uint32_t>(m_reply.size());
    s.SendMsg(reply, m_reply.data());
    while (s.RecvMsg(*msg) == 1) {  // heartbeats, until the client closes
      MsgHeadWrap beat = msg->head;
      beat.MsgSize = 0;
      s.SendMsg(beat, nullptr);
    }
  }

  const std::vector<uint8_t> m_reply;
  qvtest::LoopbackServer m_server;  // last: it serves with the members above
};

std::vector<uint8_t> Reply(size_t length, bool marker) {
  std::vector<uint8_t> r(length, 0x33);
  if (marker && length >= 8) {
    r[6] = 0x56;
    r[7] = 0x51;
  }
  if (length >= 184) r[182] = r[183] = 0;  // no trailing block
  return r;
}

}  // namespace

TEST(ConnLoginReply, LengthAndMarkerAreChecked) {
  TimeScale scale(20);
  struct Case {
    size_t length;
    bool marker;
    Codes codes;
  };
  const Case cases[] = {
      {3281, true, {0, 1, 100, 105, 0, 1, 100, 105}},
      {1232, false, {0, 1, 100, 105, 0, 1, 100, 105}},
      {7, true, {0, 1, 100, 105, 0, 1, 100, 105}},  // too short to hold the marker
      {3280, true, {0, 1, 100, 101}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> reply = Reply(c.length, c.marker);
    ScriptedLoginDevice device(reply);
    StatusRecorder rec;
    QVNetConnectionParam p = DirectParam("127.0.0.1", device.Port(), "admin", "pw", rec, false);
    ConnGuard conn(QVNetConnectionStartEx(&p));
    DevConnection* d = DevConnectionFromHandle(conn.get());
    ASSERT_TRUE(WaitUntil([&] { return d->TaskEnded() || d->IsLoggedIn(); }, 10000)) << c.length;
    EXPECT_EQ(rec.Codes(), c.codes) << c.length;
    if (d->IsLoggedIn()) {
      std::vector<uint8_t> stored(4000, 0xEE);
      ASSERT_EQ(QVNetGetDevInfo(conn.get(), stored.data(), 4000), 1);
      EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.begin() + 3280), reply);
      EXPECT_EQ(stored[3280], 0);
    }
  }
}
