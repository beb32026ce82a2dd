#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "sdk/play/audio/QVAudioBuffer.h"

TEST(QVAudioBuffer, MovesReadableBytesForwardBeforeGrowing) {
  QVAudioBuffer buffer;
  EXPECT_EQ(buffer.Capacity(), 2048u);
  std::vector<uint8_t> bytes(1500);
  std::iota(bytes.begin(), bytes.end(), 0);
  buffer.Append(bytes.data(), bytes.size());
  buffer.hasRead(1000);
  // 548 writable + 1000 read = 1548 >= 1000: the 500 unread bytes move to the front.
  buffer.Append(bytes.data(), 1000);
  EXPECT_EQ(buffer.Capacity(), 2048u);
  EXPECT_EQ(buffer.ReadableBytes(), 1500u);
  EXPECT_EQ(buffer.Peek()[0], static_cast<uint8_t>(1000 & 0xFF));
  EXPECT_EQ(buffer.Peek()[500], 0);
  // Not enough room even after moving: the array grows to write index + n.
  buffer.Append(bytes.data(), 1500);
  EXPECT_EQ(buffer.Capacity(), 1500u + 1500u);
  EXPECT_EQ(buffer.ReadableBytes(), 3000u);
  // Reads and writes never pass the ends.
  buffer.hasRead(5000);
  EXPECT_EQ(buffer.ReadableBytes(), 0u);
  buffer.Clear();
  buffer.hasWritten(1u << 20);
  EXPECT_EQ(buffer.ReadableBytes(), buffer.Capacity());
}
