// What the simulator records of its live streams, the stream faults that
// cut packs or leave requests unanswered, and UDP streams driven by a raw
// client: token by datagram, bind and close on the login's connection.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "SimTestUtil.h"
#include "sdk/base/ByteOrder.h"
#include "support/TcpQueues.h"
#include "support/Wait.h"

using namespace devsimtest;

namespace {

// Reads live streams as a raw client and compares what arrives with the simulator's own record of
// what it sent, also while control commands make it cut, ignore or hold something. Each test logs
// in first, because the session number goes into the open requests and the login connection
// carries the UDP bind and close. For UDP, a token is fetched by datagram, bound on that
// connection, and only then are packs read from the datagram socket. The digest helper lets a
// received frame be compared with its record without the record holding the bytes.
std::array<uint8_t, 32> Sha256(const Frame& f) {
  std::vector<uint8_t> bytes(sizeof f.head);
  std::memcpy(bytes.data(), &f.head, sizeof f.head);
  // Head first, then payload: the recorded digest has to cover the same bytes in the same order.
  bytes.insert(bytes.end(), f.payload.begin(), f.payload.end());
  std::array<uint8_t, 32> d{};
  unsigned int n = 0;
  EVP_Digest(bytes.data(), bytes.size(), d.data(), &n, EVP_sha256(), nullptr);
  return d;
}

// A UDP socket on the loopback that talks to the simulator's port.
class Datagrams {
 public:
  explicit Datagrams(const devsim::LoopbackEndpoint& at) {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    m_to.sin_family = AF_INET;
    m_to.sin_port = htons(at.port);
    inet_pton(AF_INET, at.host.c_str(), &m_to.sin_addr);
    // Three seconds, so that a datagram that never comes gives an empty result instead of blocking
    // the test.
    timeval tv{3, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  ~Datagrams() { close(m_fd); }
  void Send(const MsgHeadWrap& head) {
    sendto(m_fd, &head, sizeof head, 0, reinterpret_cast<sockaddr*>(&m_to), sizeof m_to);
  }
  // One datagram; empty on time-out.
  std::vector<uint8_t> Receive() {
    // Larger than any UDP payload, because recv would drop whatever does not fit.
    std::vector<uint8_t> buf(65536);
    const ssize_t n = recv(m_fd, buf.data(), buf.size(), 0);
    buf.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return buf;
  }

 private:
  int m_fd = -1;
  sockaddr_in m_to{};
};

}  // namespace

TEST(DevSimStreams, TheRecordMatchesWhatWasSent) {
  auto sim = StartSim(BaseConfig("legacy"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto main = LoginLegacy(*sim, "admin", "secret1", session);
  RawClient stream(sim->Endpoint());
  ASSERT_EQ(stream.OpenLive(2, 1, session).head.AckFlag, 0);
  std::vector<Frame> frames(12);
  for (Frame& f : frames) ASSERT_TRUE(stream.ReceiveFrame(f));
  const auto records = sim->SentStreams();
  ASSERT_EQ(records.size(), 1u);
  const devsim::SentStream& r = records[0];
  EXPECT_EQ(r.id, 1u);
  EXPECT_EQ(r.session, session);
  EXPECT_EQ(r.channel, 2u);
  EXPECT_EQ(r.streamType, 1);
  EXPECT_EQ(r.transport, devsim::StreamTransport::Tcp);
  EXPECT_FALSE(r.ended);
  // The simulator keeps sending while the test looks, so the record may already hold more frames
  // than were read.
  ASSERT_GE(r.frames.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(r.frames[i].frameNo, frames[i].head.FrameNo);
    EXPECT_TRUE(r.frames[i].whole);
    EXPECT_EQ(r.frames[i].sha256, Sha256(frames[i])) << i;
  }
  // The client stopped reading: the pack bytes the stream's transport took,
  // less the bytes unread in the client's socket, end exactly where the last
  // frame it read ends, and the record names the client's address.
  sockaddr_in own{};
  // The client's local port, together with the simulator's, picks out this one TCP connection in
  // the queue lookup, in either direction.
  socklen_t length = sizeof own;
  ASSERT_EQ(getsockname(stream.Socket().Fd(), reinterpret_cast<sockaddr*>(&own), &length), 0);
  const uint16_t clientPort = ntohs(own.sin_port);
  const uint16_t simPort = sim->Endpoint().port;
  devsim::SentStream record;
  uint64_t read = 0;
  // Repeats until one consistent moment is caught. The record is taken before and after the queues
  // are read, and an unchanged bytesSent shows that nothing was sent in between. With nothing
  // unacknowledged on the device's side, every sent byte is either read by the client or waiting
  // in its socket.
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] {
        record = sim->SentStreams().at(0);
        // Once the device went on sending past what was read.
        if (record.frames.size() <= frames.size()) return false;
        qvtest::TcpQueueBytes client, device;
        if (!qvtest::ReadTcpQueues(clientPort, simPort, &client) || !qvtest::ReadTcpQueues(simPort, clientPort, &device))
          return false;
        if (sim->SentStreams().at(0).bytesSent != record.bytesSent || device.unacked != 0) return false;
        // For example, 50000 bytes sent with 8000 unread means the client has read 42000.
        read = record.bytesSent - client.unread;
        return true;
      },
      5000));
  EXPECT_EQ(record.peer, "127.0.0.1:" + std::to_string(clientPort));
  uint64_t previous = 0;
  for (const devsim::SentFrame& f : record.frames) {
    EXPECT_GT(f.streamEnd, previous + f.bytes) << f.frameNo;  // the frame's bytes and its pack heads
    previous = f.streamEnd;
  }
  // The twelfth frame, index 11, is the last one read; the wait above made sure that the record
  // reaches beyond it.
  EXPECT_EQ(read, record.frames[frames.size() - 1].streamEnd);

  const std::string list = sim->Command("streams");
  EXPECT_EQ(list.rfind("ok 1\nstream 1 transport=tcp session=" + std::to_string(session) + " channel=2 type=1 ", 0),
            0u)
      << list;
  const std::string sent = sim->Command("sent 1 0");
  // The first line break must be the one followed by "1 I ", so the list opens with frame 1, a key
  // frame.
  EXPECT_EQ(sent.find("\n1 I "), sent.find('\n')) << sent;
  EXPECT_EQ(sim->Command("sent 9"), "error no stream 9");
}

TEST(DevSimStreams, DropPackSendsAFrameWithoutItsLastPack) {
  // The picture must be big enough for a key frame to take several packs, or none would be left
  // once the last is dropped.
  auto sim = StartSim(BaseConfig("legacy", "[main]\nwidth = 352\nheight = 288\n"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto main = LoginLegacy(*sim, "admin", "secret1", session);
  RawClient stream(sim->Endpoint());
  ASSERT_EQ(stream.OpenLive(0, 0, session).head.AckFlag, 0);
  Frame f;
  ASSERT_TRUE(stream.ReceiveFrame(f));
  EXPECT_EQ(sim->Command("drop-pack i"), "ok streams=1");
  // The next key frame: its packs stop one short of PackNum.
  uint16_t seen = 0, packNum = 0;
  uint32_t frameNo = 0;
  // Bounded, so that if no key frame turns up the loop ends and the check on packNum fails.
  for (int i = 0; i < 2000; ++i) {
    PackHead h{};
    std::vector<uint8_t> data;
    ASSERT_TRUE(stream.ReceiveRawPack(h, data));
    // Pack 0 starts with the frame head, where the type letter follows the four-byte marker.
    if (h.PackNo == 0 && data.size() > 4 && data[4] == 'I') {
      frameNo = h.FrameNo;
      packNum = h.PackNum;
      seen = 1;
      continue;
    }
    if (frameNo == 0) continue;
    // The first pack of another frame ends the count. A key frame announced with 5 packs must have
    // shown 4 by then.
    if (h.FrameNo != frameNo) break;
    ++seen;
  }
  ASSERT_GT(packNum, 1);
  EXPECT_EQ(seen, packNum - 1);
  bool recordedCut = false;
  const std::vector<devsim::SentStream> records = sim->SentStreams();
  for (const devsim::SentFrame& s : records.at(0).frames)
    if (s.frameNo == frameNo) recordedCut = !s.whole;
  // The cut frame stays in the record but is marked as not whole.
  EXPECT_TRUE(recordedCut);
  EXPECT_EQ(sim->Command("drop-pack x"), "error drop-pack i|p|a [count]");
}

TEST(DevSimStreams, IgnoredRequestsGetNoAnswer) {
  auto sim = StartSim(BaseConfig("legacy"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto main = LoginLegacy(*sim, "admin", "secret1", session);
  EXPECT_EQ(sim->Command("ignore 32"), "ok");
  main->Send(kMsgTypeHeartbeat, 0, {});
  EXPECT_FALSE(main->Receive(300).ok);
  EXPECT_TRUE(main->Exchange(kMsgTypeHeartbeat, 0, {}).ok);  // one only
  EXPECT_EQ(sim->Command("ignore 71:0"), "ok");
  RawClient stream(sim->Endpoint());
  stream.Send(kMsgTypeOpenLive, 0, OpenLiveBody(0, 0, session));
  EXPECT_FALSE(stream.Receive(300).ok);
  // An ignored open must not start a stream in silence either.
  EXPECT_EQ(sim->Streams(), 0u);
}

TEST(DevSimStreams, HeldOpensAreAnsweredOnlyAfterRelease) {
  auto sim = StartSim(BaseConfig("legacy"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto main = LoginLegacy(*sim, "admin", "secret1", session);
  ASSERT_EQ(sim->Command("hold-open 71"), "ok");
  RawClient held(sim->Endpoint());
  held.Send(kMsgTypeOpenLive, 0, OpenLiveBody(0, 0, session));
  // Waits until the request is in the log, so that the silence below comes from the hold and the
  // release finds an open to answer.
  ASSERT_TRUE(sim->Log().WaitFor([](const devsim::LogEntry& e) { return e.head.MsgType == kMsgTypeOpenLive; }, 10000));
  EXPECT_FALSE(held.Receive(300).ok);
  EXPECT_EQ(sim->Streams(), 0u);
  ASSERT_EQ(sim->Command("release"), "ok");
  const Reply opened = held.Receive(10000);
  ASSERT_TRUE(opened.ok);
  EXPECT_EQ(opened.head.MsgType, kMsgTypeOpenLive);
  EXPECT_EQ(opened.head.AckFlag, 0);
  // A release before the open arrives drops the hold.
  ASSERT_EQ(sim->Command("hold-open 71"), "ok");
  ASSERT_EQ(sim->Command("release"), "ok");
  RawClient next(sim->Endpoint());
  next.Send(kMsgTypeOpenLive, 0, OpenLiveBody(0, 1, session));
  const Reply answered = next.Receive(10000);
  ASSERT_TRUE(answered.ok);
  EXPECT_EQ(answered.head.AckFlag, 0);
}

TEST(DevSimStreams, UdpStreamByTokenBindAndClose) {
  auto sim = StartSim(BaseConfig("legacy"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto main = LoginLegacy(*sim, "admin", "secret1", session);
  Datagrams udp(sim->Endpoint());
  MsgHeadWrap ask{};
  ask.MsgType = kMsgTypeUdpToken;
  // An arbitrary number that the answer has to repeat.
  ask.Seq = 77;
  udp.Send(ask);
  const std::vector<uint8_t> answer = udp.Receive();
  // A 16-byte message head followed by the 64-byte token.
  ASSERT_EQ(answer.size(), 16u + 64u);
  MsgHeadWrap head;
  std::memcpy(&head, answer.data(), sizeof head);
  EXPECT_EQ(head.MsgType, 81);
  EXPECT_EQ(head.Seq, 77u);
  EXPECT_EQ(head.AckFlag, 0);

  std::vector<uint8_t> bind(answer.begin() + 16, answer.end());
  // The bind body is the token in bytes 0 to 63, the channel in 64 to 67 and a 1 in byte 68; the
  // last three bytes stay zero.
  bind.resize(72, 0);
  PutLeU32(bind.data() + 64, 1);
  bind[68] = 1;
  const Reply bound = main->Exchange(82, 0, bind);
  ASSERT_TRUE(bound.ok);
  ASSERT_EQ(bound.head.AckFlag, 0);
  ASSERT_EQ(bound.body.size(), 4u);
  // The answer's number names the stream both in the record and in the close request below.
  const uint32_t id = LeU32(bound.body.data());
  // The same token binds once only.
  EXPECT_EQ(main->Exchange(82, 0, bind).head.AckFlag, 409);

  // Packs arrive one per datagram.
  for (int i = 0; i < 10; ++i) {
    const std::vector<uint8_t> pack = udp.Receive();
    // An empty result after a time-out stops here, before the head is copied out of the buffer.
    ASSERT_GE(pack.size(), sizeof(PackHead));
    PackHead ph;
    std::memcpy(&ph, pack.data(), sizeof ph);
    EXPECT_EQ(pack.size(), sizeof ph + ph.PackSize);
    EXPECT_LT(ph.PackNo, ph.PackNum);
  }
  const auto records = sim->SentStreams();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, id);
  EXPECT_EQ(records[0].transport, devsim::StreamTransport::Udp);
  EXPECT_EQ(records[0].channel, 1u);
  EXPECT_EQ(sim->Streams(), 1u);

  std::vector<uint8_t> closeBody(4);
  PutLeU32(closeBody.data(), id);
  main->Send(83, 0, closeBody);
  // The close is sent without reading an answer, so the stream count is polled instead, for about
  // two seconds at most.
  for (int i = 0; i < 100 && sim->Streams() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(sim->Streams(), 0u);
  // The record outlives the stream and is marked as ended.
  EXPECT_TRUE(sim->SentStreams().at(0).ended);
}
