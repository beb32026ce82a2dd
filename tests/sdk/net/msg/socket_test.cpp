/*
 * Drives SyncSocket over loopback TCP and over socket pairs, with the test itself playing the
 * peer. A socket is made either by Socket followed by Connect against a listener, or by Attach on
 * one end of a pair whose other end the test writes to. Bytes are mostly written before the
 * matching receive, so the kernel holds them and no second thread is needed; the blocked receive
 * that Kill ends is the exception.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "MsgTestUtil.h"
#include "support/Loopback.h"
#include "sdk/net/msg/SyncSocket.h"

using namespace qvnet;

TEST(SyncSocket, ConnectsSendsAndReceivesOverLoopback) {
  qvtest::LoopbackListener listener;
  ASSERT_TRUE(listener.Ok());
  SyncSocket socket;
  ASSERT_TRUE(socket.Socket("127.0.0.1", listener.Port(), QVTransport::Tcp));
  ASSERT_TRUE(socket.SetSendTimeoutMs(5000));
  ASSERT_TRUE(socket.SetRecvTimeoutMs(5000));
  ASSERT_TRUE(socket.Connect(2000));
  EXPECT_TRUE(socket.FirstSend());
  EXPECT_TRUE(socket.FirstRecv());
  int peer = listener.Accept();
  ASSERT_GE(peer, 0);

  // The peer has sent nothing, so the 20 ms wait runs out. Starting from -1 shows that Select
  // wrote the flag itself, and 1 tells a time-out apart from another failure.
  int timedOut = -1;
  EXPECT_FALSE(socket.Select(QVWaitFor::Read, 20, &timedOut));
  EXPECT_EQ(timedOut, 1);

  ASSERT_TRUE(socket.Send("ping", 4));
  EXPECT_FALSE(socket.FirstSend());
  char got[4];
  ASSERT_TRUE(msgtest::ReadAll(peer, got, 4));
  EXPECT_EQ(std::memcmp(got, "ping", 4), 0);

  const char reply[] = "<response><RemoteIP>1.2.3.4</RemoteIP></response>";
  // The first 20 bytes end right after the opening RemoteIP tag, so the end mark lies wholly in
  // the second write. The terminating zero is not sent; the string comparison below holds because
  // RecvUntil ends the text itself.
  ASSERT_TRUE(msgtest::WriteAll(peer, reply, 20));
  ASSERT_TRUE(msgtest::WriteAll(peer, reply + 20, sizeof reply - 1 - 20));
  char text[128];
  size_t received = 0;
  ASSERT_TRUE(socket.RecvUntil(text, sizeof text, "</response>", &received));
  EXPECT_EQ(received, sizeof reply - 1);
  EXPECT_STREQ(text, reply);
  EXPECT_FALSE(socket.FirstRecv());

  ASSERT_TRUE(msgtest::WriteAll(peer, "0123456789", 10));
  uint8_t buf[64];
  ASSERT_TRUE(socket.RecvAtLeast(buf, sizeof buf, 10, &received));
  EXPECT_EQ(received, 10u);

  // The peer closes: a text reply that never completes fails.
  ::close(peer);
  EXPECT_FALSE(socket.RecvUntil(text, sizeof text, "</response>", &received));
}

TEST(SyncSocket, RecvUntilFailsWhenTheCapacityIsUsedUp) {
  msgtest::SocketPair pair;
  SyncSocket socket;
  socket.Attach(pair.Release(0), QVTransport::Tcp);
  // 36 bytes without the end mark meet a 16-byte buffer. The peer stays open, so the failure has
  // to come from the capacity and not from the end of the stream.
  ASSERT_TRUE(msgtest::WriteAll(pair.fd(1), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 36));
  char text[16];
  size_t received = 0;
  EXPECT_FALSE(socket.RecvUntil(text, sizeof text, "END", &received));
}

TEST(SyncSocket, ConnectToAClosedPortFails) {
  qvtest::LoopbackListener listener;
  ASSERT_TRUE(listener.Ok());
  // Read before Close, because the port is needed once nothing listens there. Socket still
  // succeeds on it; the refusal comes from Connect.
  const uint16_t port = listener.Port();
  listener.Close();
  SyncSocket socket;
  ASSERT_TRUE(socket.Socket("127.0.0.1", port, QVTransport::Tcp));
  EXPECT_FALSE(socket.Connect(2000));
}

TEST(SyncSocket, ResolutionFailureAndFreePort) {
  SyncSocket socket;
  EXPECT_FALSE(socket.Socket("no-such-host.invalid", 80, QVTransport::Tcp));
  EXPECT_EQ(socket.Fd(), -1);
  EXPECT_NE(SyncSocket::GetFreePort(), 0);
}

TEST(SyncSocket, KillEndsABlockedReceive) {
  msgtest::SocketPair pair;
  SyncSocket socket;
  socket.Attach(pair.Release(0), QVTransport::Tcp);
  bool result = true;
  std::thread reader([&] {
    uint8_t buf[8];
    // Kill may come before or during this call, and false is expected either way. The plain bool
    // is enough because the test reads it after join.
    result = socket.Recv(buf, sizeof buf);
  });
  socket.Kill();
  reader.join();
  EXPECT_FALSE(result);
  socket.Close();
  EXPECT_EQ(socket.Fd(), -1);
}

TEST(SyncSocket, RecvRefusesMoreThanSixteenMebibytes) {
  msgtest::SocketPair pair;
  SyncSocket socket;
  socket.Attach(pair.Release(0), QVTransport::Tcp);
  uint8_t byte;
  // 16777217 is 16 * 1024 * 1024 + 1, one byte over the limit. The buffer has a single byte, so
  // the refusal must come before any reading. A length of 0 succeeds although no data waits.
  EXPECT_FALSE(socket.Recv(&byte, 16777217));
  EXPECT_TRUE(socket.Recv(&byte, 0));
}
