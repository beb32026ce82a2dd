// Messages, frames and packs between a client socket and a device over
// socket pairs: plain and scrambled coding, buffer limits, the capability
// block, packing of frames, pack and datagram checks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "MsgTestUtil.h"
#include "TestDevice.h"
#include "sdk/net/msg/MsgScramble.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

using namespace qvnet;

using msgtest::MakeHead;
using msgtest::Pattern;
using msgtest::PayloadOf;
using msgtest::ReadAll;
using msgtest::SocketPair;
using msgtest::TestDevice;
using msgtest::WriteAll;

namespace {

// Headers are compared as raw bytes, so a difference in any field counts, including those a test
// does not name.
std::vector<uint8_t> HeadBytes(const MsgHeadWrap& head) {
  const auto* p = reinterpret_cast<const uint8_t*>(&head);
  return std::vector<uint8_t>(p, p + sizeof head);
}

// Member order matters: pair comes first because both sockets take their descriptors from it. The
// device is destroyed first, so its thread is joined while the client and the pair still exist.
struct ClientAndDevice {
  SocketPair pair;
  QVSyncSocketWrapper client;
  TestDevice device;
  ClientAndDevice() : device(pair.Release(1), "admin", "secret") { client.Attach(pair.Release(0), QVTransport::Tcp); }
};

}  // namespace

TEST(FramingExchange, PlainMessagesKeepTheirHeader) {
  ClientAndDevice s;
  s.device.StartEcho(1, 0);
  const auto payload = Pattern(300, 1);
  auto reply = std::make_unique<MsgBuf>();
  ASSERT_EQ(s.client.SendAndRecvMsg(MakeHead(111, 2, 300, 77), payload.data(), *reply, QVLoginFlag::Off), 1);
  // Waits for the device thread, which fills the received list without a lock.
  s.device.Join();
  ASSERT_EQ(s.device.Received().size(), 1u);
  EXPECT_EQ(s.device.Received()[0].head.Seq, 77u);
  EXPECT_EQ(s.device.Received()[0].head.MsgType, 111);
  EXPECT_EQ(s.device.Received()[0].payload, payload);
  // The device reverses the payload, so a client that handed back its own sent bytes would fail
  // here.
  EXPECT_EQ(PayloadOf(*reply), std::vector<uint8_t>(payload.rbegin(), payload.rend()));
  EXPECT_EQ(reply->head.Seq, 77u);
  EXPECT_EQ(s.client.CodingMode(), kQVCodingPlain);
}

// The client scrambles because its header carries coding bits 2; the mode
// of the socket then follows the device's first reply.
TEST(FramingExchange, ScrambledMessagesBothWays) {
  ClientAndDevice s;
  s.device.StartEcho(2, kCodingScrambled);
  auto reply = std::make_unique<MsgBuf>();
  for (uint32_t i = 0; i < 2; ++i) {
    // Length and seed change with each round, so a stale reply from round 0 cannot pass as the
    // reply of round 1.
    const auto payload = Pattern(100 + i, i);
    ASSERT_EQ(s.client.SendAndRecvMsg(MakeHead(200, 0, 100 + i, 5 + i, kCodingScrambled), payload.data(), *reply,
                                      QVLoginFlag::Off),
              1);
    // Checked after each reply: the mode must be set by the first and stay the same after the
    // second.
    EXPECT_EQ(s.client.CodingMode(), kQVCodingScrambled);
    EXPECT_EQ(reply->head.Coding(), kCodingScrambled);
    EXPECT_EQ(reply->head.MsgSize, 100 + i);
    EXPECT_EQ(PayloadOf(*reply), std::vector<uint8_t>(payload.rbegin(), payload.rend()));
  }
  s.device.Join();
  ASSERT_EQ(s.device.Received().size(), 2u);
  EXPECT_EQ(s.device.Received()[1].payload, Pattern(101, 1));
}

TEST(FramingExchange, ScrambledBytesOnTheWire) {
  SocketPair pair;
  QVSyncSocketWrapper client;
  client.Attach(pair.Release(0), QVTransport::Tcp);
  // Each byte of type, subtype and sequence number has its own value, so a wrong byte order or a
  // shifted field shows in the comparison.
  const MsgHeadWrap head = MakeHead(0x0102, 0x0304, 50, 0x05060708, kCodingScrambled);
  const auto payload = Pattern(50, 3);
  ASSERT_EQ(client.SendMsg(head, payload.data()), 1);
  // A 16-byte header and 50 payload bytes, with nothing between them as there is no extension.
  std::vector<uint8_t> wire(16 + 50);
  ASSERT_TRUE(ReadAll(pair.fd(1), wire.data(), wire.size()));
  const auto plainHead = HeadBytes(head);
  EXPECT_EQ(wire[0], plainHead[0]) << "byte 0 stays plain";
  // Without this check, a client that sent everything plain would be caught only by the
  // descrambling below.
  EXPECT_NE(std::vector<uint8_t>(wire.begin() + 2, wire.begin() + 16),
            std::vector<uint8_t>(plainHead.begin() + 2, plainHead.end()));
  // Header and payload are separate spans, so each is descrambled from its own start. Bytes 0 and
  // 1 are left alone here and still have to match the plain header.
  Descramble(wire.data() + 2, 14);
  Descramble(wire.data() + 16, 50);
  EXPECT_EQ(std::vector<uint8_t>(wire.begin(), wire.begin() + 16), plainHead);
  EXPECT_EQ(std::vector<uint8_t>(wire.begin() + 16, wire.end()), payload);
}

// A device reply with an extension of 8 words: header bytes 2-15 and the 32
// extension bytes form one scrambled span, the payload a second.
TEST(FramingExchange, ScrambledReplyWithExtension) {
  SocketPair pair;
  QVSyncSocketWrapper client;
  client.Attach(pair.Release(0), QVTransport::Tcp);
  // The extension word count sits above the two coding bits: 8 << 2 is 32, and the scrambled code
  // is added in the low bits.
  const MsgHeadWrap head = MakeHead(890, 7, 100, 42, (8 << 2) | kCodingScrambled);
  const auto ext = Pattern(32, 8);
  const auto payload = Pattern(100, 9);
  std::vector<uint8_t> wire = HeadBytes(head);
  wire.insert(wire.end(), ext.begin(), ext.end());
  // One call over 14 + 32 = 46 bytes. Two calls would start the scrambling afresh at the extension
  // and give other bytes than the client expects.
  Scramble(wire.data() + 2, 14 + 32);
  std::vector<uint8_t> scrambledPayload = payload;
  Scramble(scrambledPayload.data(), scrambledPayload.size());
  wire.insert(wire.end(), scrambledPayload.begin(), scrambledPayload.end());
  ASSERT_TRUE(WriteAll(pair.fd(1), wire.data(), wire.size()));

  auto buf = std::make_unique<MsgBuf>();
  ASSERT_EQ(client.RecvMsg(*buf), 1);
  EXPECT_EQ(HeadBytes(buf->head), HeadBytes(head));
  EXPECT_EQ(std::vector<uint8_t>(buf->Extension(), buf->Extension() + 32), ext);
  EXPECT_EQ(PayloadOf(*buf), payload);
}

// The inline area holds 102400 bytes, shared by extension and payload. With one extension word, 4
// + 102396 still fits, and one byte more moves the payload to the separate area. The upper limit
// is 16777216 bytes, and a declared size of one more is refused.
TEST(FramingExchange, MessageSizeLimits) {
  struct Case {
    uint8_t extWords;
    uint32_t msgSize;
    bool ok;
    bool separate;
  } cases[] = {
      {0, 0, true, false},
      {0, 102400, true, false},
      {0, 102401, true, true},
      {1, 102396, true, false},
      {1, 102397, true, true},
      {0, 16777216, true, true},
      {0, 16777217, false, false},
  };
  // Reused for all cases, so a small message after a large one must also bring the buffer back to
  // its inline area.
  auto buf = std::make_unique<MsgBuf>();
  for (const Case& c : cases) {
    SocketPair pair;
    QVSyncSocketWrapper client;
    client.Attach(pair.Release(0), QVTransport::Tcp);
    const MsgHeadWrap head = MakeHead(600, 1, c.msgSize, 3, static_cast<uint8_t>(c.extWords << 2));
    const auto ext = Pattern(4u * c.extWords, 1);
    // A refused case sends no payload, as the client has to decide from the header alone.
    const auto payload = c.ok ? Pattern(c.msgSize, c.msgSize) : std::vector<uint8_t>();
    const int writeEnd = pair.fd(1);
    // The large payloads exceed what a socket buffers, so writing must go on while the client
    // reads; on one thread it would block.
    std::thread writer([&] {
      WriteAll(writeEnd, &head, sizeof head);
      WriteAll(writeEnd, ext.data(), ext.size());
      WriteAll(writeEnd, payload.data(), payload.size());
    });
    msgtest::LogCapture log;
    const int result = client.RecvMsg(*buf);
    // Joined before any check, because the thread refers to locals of this loop pass.
    writer.join();
    EXPECT_EQ(result, c.ok ? 1 : 0) << c.msgSize;
    if (!c.ok) {
      EXPECT_TRUE(log.Contains("Msgbuf is not big enough, and data is too big(16777217)")) << c.msgSize;
      continue;
    }
    EXPECT_EQ(static_cast<bool>(buf->separate), c.separate) << c.msgSize;
    EXPECT_EQ(buf->PayloadSize(), c.msgSize);
    EXPECT_EQ(std::vector<uint8_t>(buf->Extension(), buf->Extension() + ext.size()), ext);
    // Compared inside EXPECT_TRUE so that a mismatch does not print payloads of up to 16 MiB.
    EXPECT_TRUE(PayloadOf(*buf) == payload) << c.msgSize;
  }
}

// Both rounds ask for the block, but only the first message on a socket carries it. It follows the
// caller's payload, and the header's MsgSize grows to cover it: 10 + 272 = 282.
TEST(FramingExchange, CapabilityBlockOnlyOnTheFirstMessage) {
  SocketPair pair;
  QVSyncSocketWrapper client;
  client.Attach(pair.Release(0), QVTransport::Tcp);
  const auto payload = Pattern(10, 4);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(client.SendMsg(MakeHead(31, 0, 10, 1), payload.data(), QVCapabilityBlock::Request), 1);
    MsgHeadWrap head;
    ASSERT_TRUE(ReadAll(pair.fd(1), &head, sizeof head));
    // Sized by the header that arrived, so the body is read completely whether or not the block is
    // there.
    std::vector<uint8_t> body(head.MsgSize);
    ASSERT_TRUE(ReadAll(pair.fd(1), body.data(), body.size()));
    if (round == 0) {
      ASSERT_EQ(head.MsgSize, 10u + 272u);
      EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 10), payload);
      const uint8_t expected[12] = {0x10, 0x01, 0, 0, 0x54, 0x45, 0x44, 0x44, 3, 0, 0, 0};
      EXPECT_EQ(std::memcmp(body.data() + 10, expected, sizeof expected), 0);
      // Index 22 is the 10 payload bytes plus the 12 bytes compared above; the rest of the block
      // must be zero.
      for (size_t i = 22; i < body.size(); ++i) ASSERT_EQ(body[i], 0) << i;
    } else {
      EXPECT_EQ(head.MsgSize, 10u);
    }
  }

  // A first message sent without the block leaves none for later ones.
  SocketPair other;
  QVSyncSocketWrapper second;
  second.Attach(other.Release(0), QVTransport::Tcp);
  // This message uses up the socket's only chance to send the block, so the request on the next
  // one has no effect and its size stays 10.
  ASSERT_EQ(second.SendMsg(MakeHead(32, 0, 0, 1), nullptr), 1);
  ASSERT_EQ(second.SendMsg(MakeHead(31, 0, 10, 2), payload.data(), QVCapabilityBlock::Request), 1);
  MsgHeadWrap heads[2];
  ASSERT_TRUE(ReadAll(other.fd(1), &heads[0], sizeof heads[0]));
  ASSERT_TRUE(ReadAll(other.fd(1), &heads[1], sizeof heads[1]));
  EXPECT_EQ(heads[0].MsgSize, 0u);
  EXPECT_EQ(heads[1].MsgSize, 10u);
}

TEST(FramingExchange, NullPayloadOnlyWithSizeZero) {
  SocketPair pair;
  QVSyncSocketWrapper client;
  client.Attach(pair.Release(0), QVTransport::Tcp);
  EXPECT_EQ(client.SendMsg(MakeHead(32, 0, 0, 1), nullptr), 1);
  // A null payload with a declared size of 5 must be refused, whereas size 0 with null is a normal
  // empty message.
  EXPECT_EQ(client.SendMsg(MakeHead(32, 0, 5, 2), nullptr), 0);
  // Never attached, so there is no descriptor to send on and the call must report 0.
  QVSyncSocketWrapper closed;
  EXPECT_EQ(closed.SendMsg(MakeHead(32, 0, 0, 1), nullptr), 0);
}

TEST(FramingExchange, ChunkedSendArrivesWhole) {
  SocketPair pair;
  QVSyncSocketWrapper client;
  client.Attach(pair.Release(0), QVTransport::Tcp);
  const auto payload = Pattern(300, 5);
  ASSERT_EQ(client.SendMsg(MakeHead(700, 0, 300, 1), payload.data(), QVCapabilityBlock::Omit, 64, 1), 1);
  // 16 header bytes and 300 payload bytes; ReadAll collects them in however many parts they
  // arrive.
  std::vector<uint8_t> wire(316);
  ASSERT_TRUE(ReadAll(pair.fd(1), wire.data(), wire.size()));
  EXPECT_EQ(std::vector<uint8_t>(wire.begin() + 16, wire.end()), payload);
}

TEST(FramingExchange, SendRawSendsBothBuffersInOrder) {
  SocketPair pair;
  QVSyncSocketWrapper client;
  client.Attach(pair.Release(0), QVTransport::Tcp);
  ASSERT_EQ(client.SendRaw("head", 4, "tail!", 5), 1);
  char wire[9];
  ASSERT_TRUE(ReadAll(pair.fd(1), wire, sizeof wire));
  // The explicit length is needed because the wire data has no NUL.
  EXPECT_EQ(std::string(wire, 9), "headtail!");
}

// A frame's 40-byte header and its data are cut as one run of bytes into packs of at most 1400.
// Size 2960 gives 3000 bytes, so 1400, 1400 and 200; size 1360 fills one pack exactly, and 1361
// leaves a single byte for a second.
TEST(FramingExchange, FramesGoOutAsPacks) {
  struct Case {
    uint32_t frameSize;
    std::vector<uint16_t> packSizes;
  } cases[] = {
      {2960, {1400, 1400, 200}},  // a 3,000-byte frame
      {0, {40}},
      {1360, {1400}},
      {1361, {1400, 1}},
  };
  for (const Case& c : cases) {
    SocketPair pair;
    QVSyncSocketWrapper client, device;
    client.Attach(pair.Release(0), QVTransport::Tcp);
    device.Attach(pair.Release(1), QVTransport::Tcp);
    // The pattern also fills the header fields that are not set below, so the final comparison
    // shows they travel unchanged.
    std::vector<uint8_t> frame = Pattern(kQVFrameHeadSize + c.frameSize, c.frameSize);
    QVFrameHead head{};
    std::memcpy(&head, frame.data(), sizeof head);
    head.FrameNo = 1234;
    head.FrameSize = c.frameSize;
    std::memcpy(frame.data(), &head, sizeof head);
    // Only the header pointer is passed, so the data must lie directly behind it and FrameSize
    // must state its length.
    ASSERT_EQ(client.SendFrame(reinterpret_cast<const QVFrameHead*>(frame.data())), 1);

    std::vector<uint8_t> joined;
    PackBuf pack;
    for (size_t i = 0; i < c.packSizes.size(); ++i) {
      ASSERT_EQ(device.RecvPack(pack), 1);
      // Each pack states the total count and its own zero-based index, while the frame number is
      // the same in all of them.
      EXPECT_EQ(pack.head.PackNum, c.packSizes.size());
      EXPECT_EQ(pack.head.PackNo, i);
      EXPECT_EQ(pack.head.PackSize, c.packSizes[i]);
      EXPECT_EQ(pack.head.FrameNo, 1234u);
      EXPECT_EQ(pack.head.PackType, 0);
      joined.insert(joined.end(), pack.PackData(), pack.PackData() + pack.head.PackSize);
    }
    EXPECT_EQ(joined, frame) << c.frameSize;
  }
}

// For PackType 0, PackNo must be below PackNum; type 1 is exempt from that rule. Pack data may be
// at most 8192 bytes, and an extension of up to 63 words does not count towards that limit.
TEST(FramingExchange, PackChecks) {
  struct Case {
    const char* name;
    uint8_t packType;
    uint16_t packNum, packNo, packSize;
    uint8_t extWords;
    bool ok;
  } cases[] = {
      {"valid", 0, 3, 2, 10, 0, true},
      {"PackNo equal to PackNum", 0, 3, 3, 10, 0, false},
      {"same with PackType 1", 1, 3, 3, 10, 0, true},
      {"PackSize 8192", 0, 1, 0, 8192, 0, true},
      {"PackSize 8193", 0, 1, 0, 8193, 0, false},
      {"extension of 63 words", 0, 1, 0, 8192, 63, true},
  };
  for (const Case& c : cases) {
    SocketPair pair;
    QVSyncSocketWrapper device;
    device.Attach(pair.Release(0), QVTransport::Tcp);
    // The shift leaves six bits for the word count, so 63 words, or 252 bytes, is the largest
    // extension the field can state.
    PackHead head{static_cast<uint8_t>(c.extWords << 2), c.packType, c.packNum, 99, c.packNo, c.packSize};
    std::vector<uint8_t> wire(reinterpret_cast<uint8_t*>(&head), reinterpret_cast<uint8_t*>(&head) + sizeof head);
    const auto ext = Pattern(4u * c.extWords, 2);
    const auto data = Pattern(c.packSize, 3);
    wire.insert(wire.end(), ext.begin(), ext.end());
    // The oversized case sends only the header, so the refusal has to come from PackSize and not
    // from the data.
    if (c.packSize <= 8192) wire.insert(wire.end(), data.begin(), data.end());
    const int writeEnd = pair.fd(1);
    // Written from a second thread so that the test does not depend on the socket buffering a
    // whole pack.
    std::thread writer([&] { WriteAll(writeEnd, wire.data(), wire.size()); });
    PackBuf pack;
    EXPECT_EQ(device.RecvPack(pack), c.ok ? 1 : 0) << c.name;
    writer.join();
    if (c.ok) {
      EXPECT_EQ(std::vector<uint8_t>(pack.PackData(), pack.PackData() + c.packSize), data) << c.name;
    }
  }
}

// Datagrams: the datagram must hold exactly what the header declares;
// scrambled datagrams are scrambled from byte 0 (header and extension as one span).
TEST(FramingExchange, DatagramMessages) {
  struct Case {
    const char* name;
    uint32_t declared;
    uint32_t actual;
    uint8_t extWords;
    bool scrambled;
    bool ok;
  } cases[] = {
      {"exact", 20, 20, 0, false, true},
      {"declares one more", 21, 20, 0, false, false},
      {"declares one less", 19, 20, 0, false, false},
      {"scrambled with extension", 40, 40, 2, true, true},
      {"scrambled, declares more", 41, 40, 2, true, false},
      {"empty payload", 0, 0, 0, false, true},
  };
  auto buf = std::make_unique<MsgBuf>();
  for (const Case& c : cases) {
    SocketPair pair(SOCK_DGRAM);
    QVSyncSocketWrapper client;
    client.Attach(pair.Release(0), QVTransport::Udp);
    // declared goes into the header while actual sets the bytes sent; a difference of one in
    // either direction must be refused.
    MsgHeadWrap head = MakeHead(1001, 2, c.declared, 8,
                                static_cast<uint8_t>((c.extWords << 2) | (c.scrambled ? kCodingScrambled : 0)));
    std::vector<uint8_t> wire = HeadBytes(head);
    const auto ext = Pattern(4u * c.extWords, 4);
    const auto payload = Pattern(c.actual, 5);
    wire.insert(wire.end(), ext.begin(), ext.end());
    // Starts at byte 0, unlike on a stream, where the first two header bytes stay plain. The
    // payload is scrambled on its own below, as a second span.
    if (c.scrambled) Scramble(wire.data(), wire.size());
    std::vector<uint8_t> sentPayload = payload;
    if (c.scrambled) Scramble(sentPayload.data(), sentPayload.size());
    wire.insert(wire.end(), sentPayload.begin(), sentPayload.end());
    // One send makes one datagram, so header, extension and payload must be joined first; the
    // scrambled cases come to 16 + 8 + 40 = 64 bytes.
    ASSERT_EQ(send(pair.fd(1), wire.data(), wire.size(), 0), static_cast<ssize_t>(wire.size()));
    EXPECT_EQ(client.RecvMsg(*buf), c.ok ? 1 : 0) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(HeadBytes(buf->head), HeadBytes(head)) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(buf->Extension(), buf->Extension() + ext.size()), ext) << c.name;
    EXPECT_EQ(PayloadOf(*buf), payload) << c.name;
  }

  SocketPair pair(SOCK_DGRAM);
  QVSyncSocketWrapper client;
  client.Attach(pair.Release(0), QVTransport::Udp);
  // Five bytes cannot hold the 16-byte header, so the receive must fail before any field is used.
  ASSERT_EQ(send(pair.fd(1), "short", 5, 0), 5);
  EXPECT_EQ(client.RecvMsg(*buf), 0);
}

TEST(FramingExchange, DatagramPacks) {
  for (int delta : {0, 1, -1}) {
    SocketPair pair(SOCK_DGRAM);
    QVSyncSocketWrapper device;
    device.Attach(pair.Release(0), QVTransport::Udp);
    // PackSize states 100, 101 or 99 while 100 data bytes follow, so only the exact size is
    // accepted. PackNo 1 is below PackNum 2, which leaves the size as the one thing that varies.
    PackHead head{0, 0, 2, 5, 1, static_cast<uint16_t>(100 + delta)};
    std::vector<uint8_t> wire(reinterpret_cast<uint8_t*>(&head), reinterpret_cast<uint8_t*>(&head) + sizeof head);
    const auto data = Pattern(100, 6);
    wire.insert(wire.end(), data.begin(), data.end());
    ASSERT_EQ(send(pair.fd(1), wire.data(), wire.size(), 0), static_cast<ssize_t>(wire.size()));
    PackBuf pack;
    EXPECT_EQ(device.RecvPack(pack), delta == 0 ? 1 : 0) << delta;
  }
}

// Kill may run before the reader has entered RecvMsg or while it waits there; the expected result
// is 0 in both orders. The other end stays open and silent, so the return is not caused by a
// closing peer.
TEST(FramingExchange, KillEndsABlockedRecvMsg) {
  SocketPair pair;
  QVSyncSocketWrapper client;
  client.Attach(pair.Release(0), QVTransport::Tcp);
  auto buf = std::make_unique<MsgBuf>();
  // Starts at -1 so that a 0 can only come from RecvMsg. It is read after the join, when the
  // thread can no longer write it.
  int result = -1;
  std::thread reader([&] { result = client.RecvMsg(*buf); });
  client.Kill();
  reader.join();
  EXPECT_EQ(result, 0);
}
