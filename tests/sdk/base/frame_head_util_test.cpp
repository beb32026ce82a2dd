/*
 * Pins down the frame header helpers: the raw bytes of a built header, the bit fields packed into
 * its flag words, and the checks a decoder relies on. MakeHead builds a header through the
 * library's own factory, and tests then overwrite single fields to get unusual input. Most tests
 * walk a table of rows, with SCOPED_TRACE naming the row that fails. Rows are independent except
 * in the continuity test, where one object carries its state from row to row. The audio test lays
 * out whole payloads and compares what the packet reader hands out with offsets worked out by
 * hand.
 */
#include "sdk/base/FrameHeadUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Encode type is H.264 and the time is 0 for all heads made here, even audio ones; a test that
// needs something else overwrites the field afterwards.
QVFrameHead MakeHead(uint8_t type, uint32_t frameNo = 0, uint32_t frameSize = 0) {
  return QVMakeFrameHead(type, kQVVideoH264, frameNo, frameSize, 0);
}

// One contiguous block: header then payload, exactly as large as given.
std::vector<uint8_t> MakeFrame(const QVFrameHead& head, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> bytes(sizeof head + payload.size());
  std::memcpy(bytes.data(), &head, sizeof head);
  // An empty vector may return a null data(), and memcpy must not be given a null pointer even for
  // zero bytes.
  if (!payload.empty()) std::memcpy(bytes.data() + sizeof head, payload.data(), payload.size());
  return bytes;
}

// One row of the check: the block is built from tag, encodeType and payload, then shortened by
// missingBytes before it is passed on.
struct FrameCheckCase {
  const char* name;
  const char* tag;
  uint8_t encodeType;
  std::vector<uint8_t> payload;
  int missingBytes;  // bytes cut off the end of the block
  int expected;
};

TEST(FrameHeadUtil, FrameCheckBeforeVideoDecoding) {
  // The start code has to sit at the very beginning of the payload: the "no start code" row
  // contains 0 0 0 1 at offset 2 and is still refused. Types 4 and 5 skip that test but not the
  // completeness test, as the last row shows.
  const FrameCheckCase cases[] = {
      {"H.264 with a 4-byte start code", "QVFm", 1, {0, 0, 0, 1, 0x67, 0x42}, 0, 0},
      {"H.265 with a 4-byte start code", "QVFm", 8, {0, 0, 0, 1, 0x40, 0x01}, 0, 0},
      {"wrong tag", "QVFn", 1, {0, 0, 0, 1, 0x67}, 0, -1},
      {"3-byte start code", "QVFm", 1, {0, 0, 1, 0x67, 0x42}, 0, -1},
      {"no start code", "QVFm", 2, {0x67, 0x42, 0, 0, 0, 1}, 0, -1},
      {"type 4 needs no start code", "QVFm", 4, {0x12, 0x34}, 0, 0},
      {"type 5 needs no start code", "QVFm", 5, {}, 0, 0},
      {"payload shorter than a start code", "QVFm", 1, {0, 0, 0}, 0, -1},
      {"incomplete frame", "QVFm", 1, {0, 0, 0, 1, 0x67, 0x42}, 1, -1},
      {"incomplete frame of type 4", "QVFm", 4, {1, 2, 3}, 2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // FrameSize is taken from the full payload, before the cut below. With 6 payload bytes and 1
    // missing, the header announces 46 bytes in total while the block holds 45.
    QVFrameHead head = MakeHead(kQVFrameI, 1, uint32_t(c.payload.size()));
    // Copies the four letters without the terminating zero, which would otherwise land in the
    // field after the tag.
    std::memcpy(head.FrameTag, c.tag, 4);
    head.EncodeType = c.encodeType;
    std::vector<uint8_t> block = MakeFrame(head, c.payload);
    block.resize(block.size() - size_t(c.missingBytes));
    EXPECT_EQ(QVCheckVideoFrame(reinterpret_cast<const QVFrameHead*>(block.data()), block.size()), c.expected);
  }
  QVFrameHead head = MakeHead(kQVFrameI);
  EXPECT_EQ(QVCheckVideoFrame(nullptr, 100), -1);
  // The header behind the pointer is complete; the stated length alone, one byte short, must cause
  // the refusal.
  EXPECT_EQ(QVCheckVideoFrame(&head, sizeof head - 1), -1) << "less than a header";
}

TEST(FrameHeadUtil, KeyFrameTypes) {
  // "V" counts as a key frame although it may refer to an earlier frame, and an unknown letter
  // such as "X" belongs to no group.
  const struct {
    uint8_t type;
    bool key, video, audio;
  } cases[] = {{'I', true, true, false}, {'V', true, true, false}, {'P', false, true, false},
               {'A', false, false, true}, {'X', false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(char(c.type));
    const QVFrameHead head = MakeHead(c.type);
    EXPECT_EQ(IsKeyFrame(head), c.key);
    EXPECT_EQ(IsVideoFrame(head), c.video);
    EXPECT_EQ(IsAudioFrame(head), c.audio);
  }
}

TEST(FrameHeadUtil, ChannelNumberAndDecodeOnlyFlag) {
  // Bits 0 to 6 hold the channel and bit 8 the decode-only mark. 0x0105 therefore splits into
  // 0x05, channel 5, and 0x0100, decode only.
  const struct {
    uint16_t flags;
    uint8_t channel;
    bool decodeOnly;
  } cases[] = {
      {0x0000, 0, false}, {0x0105, 5, true}, {0x007F, 127, false},
      {0x0080, 0, false},  // bit 7 is reserved, not part of the channel
      {0xFE00, 0, false},  // reserved high bits, decode-only bit clear
      {0xFFFF, 127, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags);
    QVFrameHead head = MakeHead(kQVFrameI);
    head.ChannelFlags = c.flags;
    EXPECT_EQ(QVFrameChannel(head), c.channel);
    EXPECT_EQ(QVIsDecodeOnly(head), c.decodeOnly);
  }

  // Setters change only their own bits.
  QVFrameHead head = MakeHead(kQVFrameI);
  // All reserved bits are set, channel 0, decode-only clear. Channel 33 is 0x21, so 0xFE80 becomes
  // 0xFEA1; the mark then adds 0x0100, giving 0xFFA1.
  head.ChannelFlags = 0xFE80;
  QVSetFrameChannel(head, 33);
  EXPECT_EQ(head.ChannelFlags, 0xFEA1);
  QVMarkDecodeOnly(head);
  EXPECT_EQ(head.ChannelFlags, 0xFFA1);
  EXPECT_TRUE(QVIsDecodeOnly(head));
  QVClearDecodeOnly(head);
  EXPECT_EQ(head.ChannelFlags, 0xFEA1);
  // 200 is 0xC8, and masking with 0x7F leaves 0x48, which is channel 72. The value is cut down,
  // not refused, unlike an oversized reference distance.
  QVSetFrameChannel(head, 200);  // only 7 bits fit
  EXPECT_EQ(QVFrameChannel(head), 200 & 0x7F);
}

TEST(FrameHeadUtil, ReferenceDistanceAndFisheyeFlag) {
  // The distance occupies bits 2 to 12 and fisheye is bit 13. 0x1FFC shifted right by 2 gives
  // 2047, the largest distance, so frame 5000 refers to 5000 - 2047 = 2953. A reference is valid
  // only for "V", with a distance above 0 that does not reach below frame 0.
  const struct {
    uint8_t type;
    uint32_t frameNo;
    uint16_t videoFlags;
    uint16_t distance;
    bool fisheye;
    bool refValid;
    uint32_t refFrameNo;
  } cases[] = {
      {'V', 200, 50 << 2, 50, false, true, 150},
      {'V', 200, (50 << 2) | 0x2000 | 0xC003, 50, true, true, 150},  // other bits do not leak in
      {'V', 5000, 0x1FFC, 2047, false, true, 2953},
      {'V', 40, 50 << 2, 50, false, false, 0},  // would refer before frame 0
      {'V', 10, 0, 0, false, false, 0},         // refers to itself
      {'I', 200, 50 << 2, 50, false, false, 0},  // only "V" frames refer
      {'I', 7, 0x2000, 0, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << char(c.type) << c.frameNo << " flags " << std::hex << c.videoFlags);
    QVFrameHead head = MakeHead(c.type, c.frameNo);
    head.VideoHead.VideoFlags = c.videoFlags;
    EXPECT_EQ(QVReferenceDistance(head), c.distance);
    EXPECT_EQ(QVIsFisheye(head), c.fisheye);
    uint32_t ref = 0;
    EXPECT_EQ(QVReferencedFrameNo(head, &ref), c.refValid);
    // The output is compared only on success; what it holds after a refusal is left open.
    if (c.refValid) {
      EXPECT_EQ(ref, c.refFrameNo);
    }
  }

  QVFrameHead head = MakeHead(kQVFrameV, 200);
  // Sets bits 0, 1 and 13 to 15, so every bit outside the distance field is 1 and a setter that
  // disturbs one of them is noticed.
  head.VideoHead.VideoFlags = 0xE003;  // fisheye and reserved bits
  ASSERT_TRUE(QVSetReferenceDistance(head, 50));
  EXPECT_EQ(head.VideoHead.VideoFlags, 0xE003 | (50 << 2));
  // 2048 needs a twelfth bit and the field has eleven. The setter must refuse and leave the stored
  // 50 alone, since a cut value would point to a wrong frame.
  EXPECT_FALSE(QVSetReferenceDistance(head, 2048));
  EXPECT_EQ(QVReferenceDistance(head), 50);
  QVClearFisheye(head);
  EXPECT_FALSE(QVIsFisheye(head));
  EXPECT_EQ(QVReferenceDistance(head), 50);
  // Clearing and marking again must restore the exact word, 0xE0CB, with the distance and the
  // reserved bits intact.
  QVMarkFisheye(head);
  EXPECT_EQ(head.VideoHead.VideoFlags, 0xE003 | (50 << 2));
}

TEST(FrameHeadUtil, FrameNumberContinuity) {
  using V = QVFrameContinuity::Verdict;
  // The rows form one sequence and their order matters. A gap or a repeat loses the sync, and from
  // then on even a consecutive "P" is dropped: after the second 104, frame 105 is refused as well.
  // Only "I" or "V" starts again, at whatever number it carries.
  const struct {
    uint8_t type;
    uint32_t frameNo;
    V verdict;
  } steps[] = {
      {'P', 97, V::kDropped},  // nothing to follow yet
      {'I', 98, V::kAccepted},  {'P', 99, V::kAccepted},
      {'P', 101, V::kDropped},  // frame 100 is missing
      {'P', 102, V::kDropped},  // and so is everything up to the next key frame
      {'A', 7, V::kNotVideo},   {'X', 103, V::kNotVideo},
      {'I', 103, V::kAccepted}, {'P', 104, V::kAccepted},
      {'P', 104, V::kDropped},  // a repeated number is not the next one
      {'P', 105, V::kDropped},
      {'V', 300, V::kAccepted},  // "V" restarts the sequence at any number
      {'P', 301, V::kAccepted},
      {'I', 0xFFFFFFFF, V::kAccepted}, {'P', 0, V::kAccepted},  // the number wraps
  };
  // Declared outside the loop, because each verdict depends on the frames checked before it.
  QVFrameContinuity continuity;
  int i = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << i++ << ": " << char(s.type) << s.frameNo);
    EXPECT_EQ(continuity.Check(MakeHead(s.type, s.frameNo)), s.verdict);
  }
  EXPECT_TRUE(continuity.Synced());
  EXPECT_EQ(continuity.LastFrameNo(), 0u);
  continuity.Reset();
  // Number 1 would follow the last number 0, so the drop shows that Reset forgets the sync and a
  // new key frame is needed.
  EXPECT_EQ(continuity.Check(MakeHead('P', 1)), V::kDropped);
}

// frameSize is what the header announces and payloadBytes what is really there; the reader has to
// respect the smaller one. packetSize excludes the prefix and is compared only for packets
// returned, so it is 0 in rows without packets.
struct AudioCase {
  const char* name;
  uint32_t frameSize;
  uint16_t packLen;
  std::vector<uint8_t> firstBytes;  // the rest of the payload counts up
  size_t payloadBytes;              // bytes actually present
  bool prefix;
  size_t packets;
  size_t packetSize;
  bool truncated;
};

TEST(FrameHeadUtil, AudioPackets) {
  // A prefix is 0x00 0x01 and a little-endian count of 16-bit words, which plus 2 must equal
  // PackLen / 2. For 164 the count 0x0050 is 80, and 80 + 2 = 82 = 164 / 2, leaving 160 data
  // bytes. 165 / 2 is also 82, so the odd length passes with 161. A remainder counts as truncated:
  // 400 holds two packets of 164 and 72 bytes more.
  const AudioCase cases[] = {
      {"two packets with prefix", 328, 164, {0x00, 0x01, 0x50, 0x00}, 328, true, 2, 160, false},
      {"prefix word count does not match", 328, 164, {0x00, 0x01, 0x51, 0x00}, 328, false, 2, 164, false},
      {"no prefix", 320, 160, {0xD5, 0xD5, 0xD5, 0xD5}, 320, false, 2, 160, false},
      {"odd packet length with prefix", 330, 165, {0x00, 0x01, 0x50, 0x00}, 330, true, 2, 161, false},
      {"partial last packet is left out", 400, 164, {0x00, 0x01, 0x50, 0x00}, 400, true, 2, 160, true},
      {"fewer bytes than FrameSize", 328, 164, {0x00, 0x01, 0x50, 0x00}, 200, true, 1, 160, true},
      {"packet length 0", 320, 0, {0x00, 0x01, 0xFE, 0xFF}, 320, false, 0, 0, true},
      {"empty frame", 0, 164, {}, 0, false, 0, 0, false},
      // 0xFFFF + 2 wraps to 1 == 3 / 2 in 16 bits: must not be taken as a prefix.
      {"packet shorter than a prefix", 6, 3, {0x00, 0x01, 0xFF, 0xFF}, 6, false, 2, 3, false},
      {"packet that is all prefix", 8, 4, {0x00, 0x01, 0x00, 0x00}, 8, true, 0, 0, false},
      {"packet longer than the frame", 100, 164, {0x00, 0x01, 0x50, 0x00}, 100, false, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QVFrameHead head = MakeHead(kQVFrameA, 1, c.frameSize);
    head.EncodeType = kQVAudioG711A;
    head.AudioHead.SampleRate = 8000;
    head.AudioHead.Channels = 1;
    head.AudioHead.BitsPerSample = 16;
    head.AudioHead.PackLen = c.packLen;
    // Exactly payloadBytes long, so a read past it is a heap overflow.
    std::vector<uint8_t> payload(c.payloadBytes);
    // Filler that differs from byte to byte; the low eight bits of the index are kept, so it
    // repeats after 256.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i);
    for (size_t i = 0; i < c.firstBytes.size() && i < payload.size(); ++i) payload[i] = c.firstBytes[i];
    // Every packet of a prefixed frame carries the prefix.
    if (c.prefix && c.packLen > 0) {
      // Starts at the second packet, as the first already has its prefix from firstBytes. The
      // bound keeps the copy inside a short last packet, and the packLen test above keeps the step
      // from being 0, which would loop forever.
      for (size_t at = c.packLen; at + 4 <= payload.size(); at += c.packLen)
        std::memcpy(&payload[at], c.firstBytes.data(), 4);
    }

    QVAudioPacketReader reader(head, payload.data(), payload.size());
    EXPECT_EQ(reader.HasPrefix(), c.prefix);
    EXPECT_EQ(reader.PacketCount(), c.packets);
    EXPECT_EQ(reader.Truncated(), c.truncated);
    QVAudioPacket packet;
    size_t n = 0;
    while (reader.Next(&packet)) {
      // PackLen is the stride and includes the prefix. In the first row packet 1 starts at 164 + 4
      // = 168 and its 160 bytes end at 328, the end of the payload.
      const size_t offset = n * c.packLen + (c.prefix ? 4 : 0);
      // Compares addresses, not contents: packets must point into the caller's buffer, so that
      // buffer has to outlive them.
      EXPECT_EQ(packet.data, payload.data() + offset) << "packet " << n;
      EXPECT_EQ(packet.size, c.packetSize);
      EXPECT_LE(offset + packet.size, payload.size());
      ++n;
    }
    EXPECT_EQ(n, c.packets);
  }
}

TEST(FrameHeadUtil, AudioReaderIgnoresVideoFrames) {
  QVFrameHead head = MakeHead(kQVFrameI, 1, 8);
  // With a length of 4 the 8 payload bytes would make two packets, so a count of 0 can only come
  // from the frame type.
  head.AudioHead.PackLen = 4;  // the same bytes as VideoFlags and friends
  const uint8_t payload[8] = {0, 0, 0, 1, 0x67, 0, 0, 0};
  QVAudioPacketReader reader(head, payload, sizeof payload);
  EXPECT_EQ(reader.PacketCount(), 0u);
  QVAudioPacket packet;
  EXPECT_FALSE(reader.Next(&packet));
}

TEST(FrameHeadUtil, StoredSizeInPrivateRecordFile) {
  // Stored size is the 40-byte header plus the payload, rounded up to a multiple of 8: 13 + 40 =
  // 53 becomes 56. The largest FrameSize gives a result above 32 bits, so the sum must be done in
  // 64 bits.
  const struct {
    uint32_t frameSize;
    uint64_t stored;
  } cases[] = {{13, 56}, {0, 40}, {1, 48}, {8, 48}, {9, 56}, {16, 56}, {17, 64}, {0xFFFFFFFFu, 4294967336ull}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frameSize);
    EXPECT_EQ(QVStoredFrameSize(c.frameSize), c.stored);
    // These three lines check the table itself against the rule: a multiple of 8 with at most 7
    // bytes of padding.
    EXPECT_EQ(c.stored % 8, 0u);
    EXPECT_GE(c.stored, uint64_t(c.frameSize) + 40);
    EXPECT_LT(c.stored, uint64_t(c.frameSize) + 48);
  }
}

TEST(FrameHeadUtil, PlayerBuiltPictureHeaderBytes) {
  const QVFrameHead head = QVMakePlayerPictureHead(704, 576);
  // Numbers are little-endian: 704 is 0x02C0 and is stored as C0 02, 576 is 0x0240 and is stored
  // as 40 02.
  const uint8_t expected[40] = {
      'Q', 'V', 'F', 'm', 'I', 1, 0x00, 0x00,   // tag, "I", EncodeType 1, ChannelFlags 0
      0, 0, 0, 0, 0, 0, 0, 0,                   // FrameNo 0, FrameSize 0
      0, 0, 0, 0, 0, 0, 0, 0,                   // Time 0
      0, 0, 0, 0, 0, 0, 0, 0,                   // PlayTime 0
      0xC0, 0x02, 0x40, 0x02, 25, 0, 0x00, 0x00  // 704 x 576, 25 fps, no flags
  };
  // Comparing raw memory also catches a moved field or compiler padding, which comparing the
  // fields one by one would miss.
  EXPECT_EQ(std::memcmp(&head, expected, sizeof expected), 0);
  EXPECT_TRUE(QVFrameTagOk(head));
  EXPECT_TRUE(IsKeyFrame(head));
  EXPECT_EQ(QVFrameTotalBytes(head), 40u);
}

TEST(FrameHeadUtil, MadeHeaderBytes) {
  // Every byte within a number differs, so a swapped byte order or exchanged fields show up in the
  // comparison.
  const QVFrameHead head = QVMakeFrameHead(kQVFrameA, kQVAudioG726_24, 0x01020304u, 0x0A0B0C0Du, 0x1122334455667788ull);
  const uint8_t expected[40] = {
      'Q',  'V',  'F',  'm',  'A',  37,   0x00, 0x00,  // tag, "A", EncodeType 37, ChannelFlags 0
      0x04, 0x03, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A,  // FrameNo, FrameSize
      0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,  // Time
      0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,  // PlayTime = Time
      0,    0,    0,    0,    0,    0,    0,    0      // audio or video fields 0
  };
  EXPECT_EQ(std::memcmp(&head, expected, sizeof expected), 0);
}

TEST(FrameHeadUtil, EncodeTypes) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int type = 0; type < 256; ++type) {
    SCOPED_TRACE(type);
    const uint8_t t = static_cast<uint8_t>(type);
    // Video and audio codes overlap: 7 is H.265 here and also a G.726 code with 5 bits below. A
    // caller must know the frame type before interpreting the encode type.
    EXPECT_EQ(QVIsH265Encode(t), type == 7 || type == 8 || type == 10);
    EXPECT_EQ(QVIsAnnexBEncode(t), type == 1 || type == 2 || type == 7 || type == 8 || type == 9 || type == 10);
    int bits = 0;
    // Both ranges map to 2 to 5 bits: 37 gives 37 - 34 = 3, and 6 gives 6 - 2 = 4. Only the low
    // range is packed with the least significant bit first.
    if (type >= 36 && type <= 39) bits = type - 34;
    if (type >= 4 && type <= 7) bits = type - 2;
    EXPECT_EQ(QVG726CodeBits(t), bits);
    EXPECT_EQ(QVIsG726LsbFirst(t), type >= 4 && type <= 7);
  }
}

}  // namespace
