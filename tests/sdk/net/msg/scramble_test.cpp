/*
 * Checks that scrambling can be undone, that it produces fixed bytes, and that a scrambled header
 * gives up its message size before the extension is available. Scrambling and descrambling work in
 * place, so the tests keep the plain values apart for comparison.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "MsgTestUtil.h"
#include "sdk/base/HexDigits.h"
#include "sdk/net/msg/MsgHead.h"
#include "sdk/net/msg/MsgScramble.h"

using namespace qvnet;

using msgtest::Pattern;

TEST(Scramble, InvertsForEveryLengthAndKeepsTheFirstByte) {
  for (size_t length = 0; length <= 64; ++length) {
    const std::vector<uint8_t> plain = Pattern(length, static_cast<uint32_t>(length));
    std::vector<uint8_t> span = plain;
    Scramble(span.data(), span.size());
    if (length > 0) {
      EXPECT_EQ(span[0], plain[0]) << "length " << length;
    }
    // A visible change is demanded only from four bytes up; shorter spans need only keep their
    // first byte and come back intact.
    if (length >= 4) {
      EXPECT_NE(span, plain) << "length " << length;
    }
    Descramble(span.data(), span.size());
    EXPECT_EQ(span, plain) << "length " << length;
  }
}

// Pins the mapping: devices and the simulator depend on these exact bytes.
// Expected values from data/scramble_reference.py, written apart from the C++.
TEST(Scramble, GoldenBytes) {
  uint8_t header[14];
  for (int i = 0; i < 14; ++i) header[i] = static_cast<uint8_t>(0x10 * i + 1);
  Scramble(header, sizeof header);
  EXPECT_EQ(QVHexText(header, sizeof header, HexLetters::kUpper), "014484C4161415645C60C1A1B13A");
  uint8_t payload[5] = {0xA5, 0x00, 0xFF, 0x3C, 0x81};
  Scramble(payload, sizeof payload);
  EXPECT_EQ(QVHexText(payload, sizeof payload, HexLetters::kUpper), "A507E09F30");
}

// Header bytes 2-15 are scrambled together with the extension; the receiver
// descrambles the first 14 bytes alone to learn MsgSize before reading on.
TEST(Scramble, HeaderSpanAloneRevealsMsgSizeForAnyExtension) {
  for (uint32_t words = 0; words <= 63; ++words) {
    // The word count sits above the two lowest bits: 63 words give 63 << 2 = 252 extension bytes,
    // the most this byte can express. MsgSize also changes with each round.
    MsgHeadWrap head = msgtest::MakeHead(0x1234, 0x5678, 0x00ABCDEFu + words, 0xDEADBEEF,
                                         static_cast<uint8_t>((words << 2) | kCodingScrambled));
    std::vector<uint8_t> span(kMsgHeadScrambleBytes + 4 * words);
    std::memcpy(span.data(), reinterpret_cast<uint8_t*>(&head) + kMsgHeadScrambleOffset, kMsgHeadScrambleBytes);
    const std::vector<uint8_t> ext = Pattern(4 * words, words);
    std::copy(ext.begin(), ext.end(), span.begin() + kMsgHeadScrambleBytes);
    Scramble(span.data(), span.size());

    // These 14 bytes are cut from a span of 14 to 266 bytes, so the check holds only if recovering
    // MsgSize depends neither on the bytes after them nor on the length of the whole span.
    uint8_t alone[kMsgHeadScrambleBytes];
    std::memcpy(alone, span.data(), sizeof alone);
    Descramble(alone, sizeof alone);
    uint32_t size;
    std::memcpy(&size, alone + kMsgSizeInScrambleSpan, 4);
    EXPECT_EQ(size, head.MsgSize) << "extension words " << words;
  }
}
