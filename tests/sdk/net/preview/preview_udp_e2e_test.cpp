// Live streams over UDP: a token from the device's UDP port (after the
// login handshake in datagrams when the connection uses the envelope),
// bound to the stream on the connection, packs as datagrams, and the close
// the device is sent when the stream ends.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "PreviewTestUtil.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/msg/MsgHead.h"

using namespace qvnet;

using namespace previewtest;

namespace {

constexpr uint32_t kOverUdp = 1;

class PreviewUdp : public ::testing::Test {
 protected:
  void Start(const std::string& profile, const std::string& host = "127.0.0.1") {
    sim = StartSim(SimConfigText(profile, 2), host);
    ASSERT_TRUE(sim);
    conn = std::make_unique<Connection>(*sim);
    ASSERT_TRUE(conn->LoggedIn(kPreviewWaitMs));
  }
  std::vector<devsim::LogEntry> Messages(uint16_t msgType) const {
    std::vector<devsim::LogEntry> out;
    for (const devsim::LogEntry& e : sim->Log().Snapshot())
      if (e.head.MsgType == msgType) out.push_back(e);
    return out;
  }

  TimeScale scale{10};
  std::unique_ptr<devsim::DevSimServer> sim;
  std::unique_ptr<Connection> conn;
};

}  // namespace

TEST_F(PreviewUdp, StreamsArriveAsSentAndAreClosedOnTheDevice) {
  struct Case {
    const char* profile;
    bool scrambled;
    bool sealed;  // the token request travels in the envelope
  };
  const Case cases[] = {{"srp", false, true}, {"legacy", false, false}, {"legacy", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.profile << (c.scrambled ? " scrambled" : ""));
    QVNetSetEncription(c.scrambled ? 1 : 0);
    Start(c.profile);
    QVNetSetEncription(0);
    StreamRecorder main, sub;
    auto a = std::make_unique<PreviewGuard>(conn->Handle(), PreviewRequest(0, 0, &main, true, kOverUdp));
    auto b = std::make_unique<PreviewGuard>(conn->Handle(), PreviewRequest(1, 1, &sub, true, kOverUdp));
    ASSERT_TRUE(main.WaitForFrames(15, kPreviewWaitMs));
    ASSERT_TRUE(sub.WaitForFrames(15, kPreviewWaitMs));
    a.reset();
    b.reset();

    const uint32_t session = conn->SessionValue();
    const auto mainSent = SentStreamsOf(*sim, session, 0, 0);
    const auto subSent = SentStreamsOf(*sim, session, 1, 1);
    ASSERT_EQ(mainSent.size(), 1u);
    ASSERT_EQ(subSent.size(), 1u);
    EXPECT_EQ(mainSent[0].transport, devsim::StreamTransport::Udp);
    EXPECT_TRUE(DeliveredInOrder(main.Frames(), mainSent, 15));
    EXPECT_TRUE(DeliveredInOrder(sub.Frames(), subSent, 15));
    EXPECT_EQ(main.Codes().Codes(), (std::vector<uint32_t>{QVNetMsgPreviewOpenStream, QVNetMsgPreviewOpenStreamSuccess,
                                                          QVNetMsgPreviewNetworkFrameArrive}));

    // Two token requests as datagrams, two binds on the connection with the
    // token and the stream, and a close of each stream id when it stopped.
    const auto tokens = Messages(kMsgTypeUdpToken);
    ASSERT_EQ(tokens.size(), 2u);
    for (const devsim::LogEntry& t : tokens) {
      EXPECT_EQ(t.kind, devsim::LinkKind::Datagram);
      EXPECT_EQ(t.enveloped, c.sealed);
      EXPECT_EQ(t.head.Coding(), c.scrambled ? 2 : 0);
      EXPECT_EQ(t.head.MsgSize, 0u);
    }
    auto binds = Messages(kMsgTypeUdpBind);
    ASSERT_EQ(binds.size(), 2u);
    for (const devsim::LogEntry& e : binds) {
      EXPECT_EQ(e.kind, devsim::LinkKind::Main);
      ASSERT_EQ(e.body.size(), 72u);
    }
    // The two sessions run side by side: their order is their own.
    if (LeU32(binds[0].body.data() + 64) != 0) std::swap(binds[0], binds[1]);
    EXPECT_EQ(LeU32(binds[0].body.data() + 64), 0u);
    EXPECT_EQ(binds[0].body[68], 0);
    EXPECT_EQ(LeU32(binds[1].body.data() + 64), 1u);
    EXPECT_EQ(binds[1].body[68], 1);
    ASSERT_TRUE(sim->Log().WaitFor(
        [&](const devsim::LogEntry& e) {
          return e.head.MsgType == kMsgTypeUdpClose && e.body.size() == 4 && LeU32(e.body.data()) == subSent[0].id;
        },
        kPreviewWaitMs));
    const auto closes = Messages(kMsgTypeUdpClose);
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_EQ(LeU32(closes[0].body.data()), mainSent[0].id);  // stopped first
    EXPECT_TRUE(WaitUntil([&] { return sim->Streams() == 0; }, kPreviewWaitMs));
    conn.reset();
    sim.reset();
  }
}

TEST_F(PreviewUdp, RefusedOrUnansweredActivationFails) {
  struct Case {
    const char* fault;
    std::vector<uint32_t> codes;
  };
  const std::vector<uint32_t> full{QVNetMsgPreviewOpenStream, QVNetMsgPreviewMaxPrevNumErr,
                                   QVNetMsgPreviewOpenStreamFail};
  const std::vector<uint32_t> plain{QVNetMsgPreviewOpenStream, QVNetMsgPreviewOpenStreamFail};
  const Case cases[] = {
      {"refuse 82 65", full}, {"refuse 81 65", full}, {"refuse 82 409", plain},
      {"ignore 82", plain},   {"ignore 81", plain},
  };
  Start("srp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_EQ(sim->Command(c.fault), "ok");
    StreamRecorder rec;
    PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec, false, kOverUdp));
    ASSERT_GE(rec.Codes().WaitFor(QVNetMsgPreviewOpenStreamFail, kPreviewWaitMs), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(rec.Codes().Codes(), c.codes);
    EXPECT_EQ(sim->Streams(), 0u);
  }
  EXPECT_TRUE(Messages(kMsgTypeUdpClose).empty());  // nothing was activated
}

// The device stops sending in the middle of a frame: after the receive
// time-out the stream is closed on the device and activated again.
TEST_F(PreviewUdp, AStreamThatFallsSilentIsActivatedAgain) {
  Start("srp");
  StreamRecorder rec;
  PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec, true, kOverUdp));
  ASSERT_TRUE(rec.WaitForFrames(5, kPreviewWaitMs));
  EXPECT_EQ(sim->Command("close-mid-frame"), "ok streams=1");
  ASSERT_TRUE(rec.Codes().WaitForSequence({QVNetMsgPreviewStreamClosed, QVNetMsgPreviewOpenStream,
                                           QVNetMsgPreviewOpenStreamSuccess, QVNetMsgPreviewNetworkFrameArrive},
                                          kPreviewWaitMs, 3));
  const size_t n = rec.FrameCount();
  ASSERT_TRUE(rec.WaitForFrames(n + 10, kPreviewWaitMs));
  a.Stop();
  const auto sent = SentStreamsOf(*sim, conn->SessionValue(), 0, 0);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(DeliveredInOrder(rec.Frames(), sent, n + 10));
  ASSERT_GE(Messages(kMsgTypeUdpClose).size(), 1u);
  EXPECT_EQ(LeU32(Messages(kMsgTypeUdpClose)[0].body.data()), sent[0].id);
}

// Only the device's address may feed the stream: a broken pack from
// another address, which would end the stream, is not even looked at.
TEST_F(PreviewUdp, DatagramsFromAnotherAddressAreIgnored) {
  Start("srp", "127.0.0.3");
  StreamRecorder rec;
  PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec, true, kOverUdp));
  ASSERT_TRUE(rec.WaitForFrames(3, kPreviewWaitMs));
  const auto sent = SentStreamsOf(*sim, conn->SessionValue(), 0, 0);
  ASSERT_EQ(sent.size(), 1u);
  const std::string peer = sent[0].peer;
  const size_t colon = peer.rfind(':');
  ASSERT_NE(colon, std::string::npos);

  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.5", &from.sin_addr);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(std::stoul(peer.substr(colon + 1))));
  inet_pton(AF_INET, peer.substr(0, colon).c_str(), &to.sin_addr);
  PackHead bad{};
  bad.PackNum = 1;
  bad.PackNo = 5;  // refused by the pack check
  for (int i = 0; i < 5; ++i)
    sendto(fd, &bad, sizeof bad, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  close(fd);

  const size_t n = rec.FrameCount();
  ASSERT_TRUE(rec.WaitForFrames(n + 10, kPreviewWaitMs));
  EXPECT_EQ(rec.Codes().WaitFor(QVNetMsgPreviewStreamClosed, 10), -1);
}
