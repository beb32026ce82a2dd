// The stored device information and the lengths a device supplies in it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sdk/net/conn/ConnDevInfo.h"

using namespace qvnet;

namespace {

// Byte i holds i * 7 modulo 256, so neighbouring bytes differ and a copy taken from the wrong
// offset shows. The session value at 160 and the trailing length at 182 are written only if the
// block reaches past them: Block(100, 0) has neither.
std::vector<uint8_t> Block(uint32_t length, uint16_t trailing, uint32_t session = 0xCAFEF00D) {
  std::vector<uint8_t> b(length);
  for (uint32_t i = 0; i < length; ++i) b[i] = static_cast<uint8_t>(i * 7);
  if (length >= 164) std::memcpy(&b[160], &session, 4);
  if (length >= 184) std::memcpy(&b[182], &trailing, 2);
  return b;
}

}  // namespace

TEST(ConnDevInfo, BeforeTheFirstLoginItIsZeroesOf1232Bytes) {
  ConnDevInfo info;
  EXPECT_EQ(info.StoredLength(), 1232u);
  EXPECT_EQ(info.SessionValue(), 0u);
  std::vector<uint8_t> out(2000, 0xEE);
  EXPECT_EQ(info.CopyLeading(out.data(), out.size()), 1232u);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1999], 0);  // the whole buffer is zeroed
  std::vector<uint8_t> tail(100, 0xEE);
  EXPECT_EQ(info.CopyTrailing(tail.data(), tail.size()), 0u);  // trailing length 0 copies nothing
  EXPECT_EQ(tail[0], 0);
}

TEST(ConnDevInfo, LeadingAndTrailingParts) {
  ConnDevInfo info;
  // 1332 stored bytes with a trailing length of 100 leave 1332 - 100 = 1232 leading ones, so the
  // trailing part starts at offset 1232.
  const auto block = Block(1332, 100);
  info.Store(block.data(), block.size());
  EXPECT_EQ(info.SessionValue(), 0xCAFEF00Du);
  EXPECT_EQ(info.TrailingLength(), 100u);
  std::vector<uint8_t> lead(4000);
  EXPECT_EQ(info.CopyLeading(lead.data(), lead.size()), 1232u);
  EXPECT_EQ(0, std::memcmp(lead.data(), block.data(), 1232));
  EXPECT_EQ(lead[1232], 0);
  std::vector<uint8_t> tail(4000, 0xEE);
  EXPECT_EQ(info.CopyTrailing(tail.data(), tail.size()), 100u);
  EXPECT_EQ(0, std::memcmp(tail.data(), block.data() + 1232, 100));
  EXPECT_EQ(tail[100], 0);
  EXPECT_EQ(tail[1331], 0);
  EXPECT_EQ(tail[1332], 0xEE);  // only min(length, stored) bytes are zeroed
  // A buffer shorter than the trailing part receives the end of the block, here the 40 bytes from
  // offset 1292, not the first 40 from offset 1232.
  std::vector<uint8_t> small(40);
  EXPECT_EQ(info.CopyTrailing(small.data(), small.size()), 40u);
  EXPECT_EQ(0, std::memcmp(small.data(), block.data() + 1332 - 40, 40));
}

TEST(ConnDevInfo, TrailingLengthBeyondTheReplyIsNotTrusted) {
  ConnDevInfo info;
  // The block claims 5000 trailing bytes but holds 1232. The length then reads as 0 rather than
  // being cut to fit, and the whole reply counts as leading.
  const auto block = Block(1232, 5000);
  info.Store(block.data(), block.size());
  EXPECT_EQ(info.TrailingLength(), 0u);
  std::vector<uint8_t> lead(1232);
  EXPECT_EQ(info.CopyLeading(lead.data(), lead.size()), 1232u);
  std::vector<uint8_t> tail(1232);
  EXPECT_EQ(info.CopyTrailing(tail.data(), tail.size()), 0u);

  const auto shortReply = Block(100, 0);  // too short to hold the field
  info.Store(shortReply.data(), shortReply.size());
  EXPECT_EQ(info.TrailingLength(), 0u);
  // The previous reply set 0xCAFEF00D in this same object, so 0 also shows that a short reply does
  // not leave the old session value behind.
  EXPECT_EQ(info.SessionValue(), 0u);
  std::vector<uint8_t> out(300, 0xEE);
  EXPECT_EQ(info.CopyLeading(out.data(), out.size()), 100u);
  EXPECT_EQ(out[100], 0);
}

TEST(ConnDevInfo, ALongestReplyIsStoredWholeAndLeavesNoOldBytes) {
  ConnDevInfo info;
  const auto longest = Block(ConnDevInfo::kCapacity, 0);
  info.Store(longest.data(), longest.size());
  EXPECT_EQ(info.StoredLength(), 3280u);
  EXPECT_EQ(info.Snapshot(), longest);
  const auto next = Block(1232, 0, 7);
  info.Store(next.data(), next.size());
  std::vector<uint8_t> out(3280);
  EXPECT_EQ(info.CopyLeading(out.data(), out.size()), 1232u);
  // The longest block held 2000 * 7 % 256 = 176 at this offset, so a zero here proves that the
  // shorter reply left nothing of it.
  EXPECT_EQ(out[2000], 0);
  EXPECT_EQ(info.SessionValue(), 7u);
}
