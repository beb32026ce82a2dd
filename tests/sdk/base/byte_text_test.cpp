// Field byte order and hex text, on fixed bytes.
#include <gtest/gtest.h>

#include <vector>

#include "sdk/base/ByteOrder.h"
#include "sdk/base/HexDigits.h"

namespace {

// All sixteen hex digits differ, so a swapped byte or half-byte changes each expected value.
const uint8_t kBytes[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

TEST(ByteOrder, ReadsBothOrdersAtAnyAlignment) {
  EXPECT_EQ(LeU16(kBytes), 0x2301u);
  // Starts at an odd offset: the bytes 23 45 67 89 read from the low end give 0x89674523. One of
  // the two neighbouring addresses is unaligned wherever the array lies.
  EXPECT_EQ(LeU32(kBytes + 1), 0x89674523u);
  EXPECT_EQ(LeU64(kBytes), 0xEFCDAB8967452301ull);
  EXPECT_EQ(BeU16(kBytes + 3), 0x6789u);
  EXPECT_EQ(BeU32(kBytes + 1), 0x23456789u);
  EXPECT_EQ(BeU64(kBytes), 0x0123456789ABCDEFull);
}

TEST(ByteOrder, WritesWhatItReads) {
  uint8_t out[9] = {};
  // The ninth byte of the buffer leaves room for writing eight bytes at offset 1.
  PutLeU64(out + 1, 0xEFCDAB8967452301ull);
  EXPECT_EQ(std::vector<uint8_t>(out + 1, out + 9), std::vector<uint8_t>(kBytes, kBytes + 8));
  PutBeU64(out, 0x0123456789ABCDEFull);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), std::vector<uint8_t>(kBytes, kBytes + 8));
  PutLeU16(out, 0xBEEF);
  PutBeU16(out + 2, 0xBEEF);
  // The three writes fill bytes 0-1, 2-3 and 4-7, so the comparison also shows one that runs into
  // its neighbour.
  PutLeU32(out + 4, 0x11223344u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{0xEF, 0xBE, 0xBE, 0xEF, 0x44, 0x33, 0x22, 0x11}));
  std::vector<uint8_t> appended = {0xAA};
  AppendLeU32(appended, 0x04030201u);
  EXPECT_EQ(appended, (std::vector<uint8_t>{0xAA, 0x01, 0x02, 0x03, 0x04}));
}

TEST(HexDigits, TwoDigitsPerByteInTheAskedCase) {
  EXPECT_EQ(QVHexText(kBytes, sizeof kBytes, HexLetters::kUpper), "0123456789ABCDEF");
  EXPECT_EQ(QVHexText(kBytes, sizeof kBytes, HexLetters::kLower), "0123456789abcdef");
  // Zero half-bytes at either end must keep their digit: 0x0F is "0F", not "F".
  const uint8_t edges[3] = {0x00, 0x0F, 0xF0};
  EXPECT_EQ(QVHexText(edges, 3, HexLetters::kUpper), "000FF0");
  EXPECT_EQ(QVHexText(edges, 0, HexLetters::kLower), "");
}

}  // namespace
