// The framing of the broker's link to the P2P daemon.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cstring>

#include "sdk/net/p2p/P2PDaemonLink.h"

using namespace qvnet;

namespace {

// Two connected stream sockets stand in for the broker and the daemon, so the framing is tested
// without either. The timeouts make a receive that gets too little data fail after 2 s instead of
// hanging.
struct Pair {
  SyncSocket a, b;
  Pair() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    a.Attach(fds[0], QVTransport::Tcp);
    b.Attach(fds[1], QVTransport::Tcp);
    a.SetRecvTimeoutMs(2000);
    b.SetRecvTimeoutMs(2000);
  }
};

}  // namespace

TEST(P2PDaemonLink, MessagesCrossWhole) {
  Pair pair;
  P2PLookupBlock block{};
  std::strcpy(block.request.deviceId, "DEV1");
  block.request.devicePort = 6036;
  block.lookupId = 42;
  block.flags = kP2PLookupNew;
  ASSERT_TRUE(SendP2PDaemonMsg(pair.a, kP2PMsgOpenTunnel, &block, sizeof block));
  // Both messages are in the stream before the first is read. The first receive must therefore
  // take exactly its own 144 body bytes, or the second head would be misread.
  ASSERT_TRUE(SendP2PDaemonMsg(pair.a, kP2PMsgQuit, nullptr, 0));
  P2PDaemonMsg msg;
  ASSERT_TRUE(RecvP2PDaemonMsg(pair.b, msg));
  EXPECT_EQ(msg.head.type, kP2PMsgOpenTunnel);
  ASSERT_EQ(msg.body.size(), 144u);
  P2PLookupBlock got;
  std::memcpy(&got, msg.body.data(), sizeof got);
  EXPECT_STREQ(got.request.deviceId, "DEV1");
  EXPECT_EQ(got.request.devicePort, 6036);
  EXPECT_EQ(got.lookupId, 42u);
  ASSERT_TRUE(RecvP2PDaemonMsg(pair.b, msg));
  EXPECT_EQ(msg.head.type, kP2PMsgQuit);
  // msg is used again, so the second receive must also clear the earlier body.
  EXPECT_TRUE(msg.body.empty());
}

TEST(P2PDaemonLink, BodiesAbove260BytesAreRefused) {
  Pair pair;
  uint8_t big[300] = {};
  EXPECT_FALSE(SendP2PDaemonMsg(pair.a, kP2PMsgKeepAlive, big, 261));
  // The sender refuses such a body, so the head and body are written by hand to reach the
  // receiver's own check.
  P2PDaemonMsgHead head{};
  head.type = kP2PMsgKeepAlive;
  head.bodyLength = 261;
  ASSERT_TRUE(pair.a.Send(&head, sizeof head));
  ASSERT_TRUE(pair.a.Send(big, 261));
  P2PDaemonMsg msg;
  EXPECT_FALSE(RecvP2PDaemonMsg(pair.b, msg));
  // 260 bytes pass.
  Pair ok;
  // A new pair is used because bytes of the refused message may still lie unread in the old one.
  ASSERT_TRUE(SendP2PDaemonMsg(ok.a, kP2PMsgKeepAlive, big, 260));
  ASSERT_TRUE(RecvP2PDaemonMsg(ok.b, msg));
  EXPECT_EQ(msg.body.size(), 260u);
}
