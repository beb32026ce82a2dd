// The simulator's face snapshot reports: the bytes of a report laid out as
// its header and items say, what MakeFaceReport puts in a report, and the
// control command's refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "SimStart.h"
#include "devsim/DevSimFaceReport.h"

using namespace devsim;

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

}  // namespace

TEST(DevSimFaceReport, LayoutOfHeaderItemsAndBlocks) {
  const FaceReport report = MakeFaceReport(4, true, {0, 2}, 3);
  ASSERT_EQ(report.snapshots.size(), 2u);
  EXPECT_FALSE(report.snapshots[0].blocks[3].empty());  // only the first keeps its block 4
  EXPECT_TRUE(report.snapshots[1].blocks[3].empty());
  EXPECT_EQ(report.snapshots[0].blocks[0].size(), 1u);  // pictures begin with a single byte
  EXPECT_EQ(report.snapshots[1].id, 302u);
  EXPECT_EQ(report.snapshots[1].channel, 1u);
  const std::vector<uint8_t> bytes = EncodeFaceReport(report);
  EXPECT_EQ(U32(bytes, 0), 12u);
  EXPECT_EQ(U32(bytes, 4), 3u);  // two snapshots and the carrier
  EXPECT_EQ(bytes[8] | bytes[9] << 8, 4);
  EXPECT_EQ(bytes[10], 1);
  size_t at = 12;
  for (const FaceSnapshot& s : report.snapshots) {
    EXPECT_EQ(U32(bytes, at), 72u);
    EXPECT_EQ(U32(bytes, at + 4), s.channel);
    EXPECT_EQ(U32(bytes, at + 16), s.id);
    EXPECT_EQ(bytes[at + 36] | bytes[at + 37] << 8, 24);  // 2024, from 2000
    EXPECT_EQ(bytes[at + 54], s.kind);
    size_t block = at + 72;
    const uint32_t lengths[4] = {U32(bytes, at + 8), U32(bytes, at + 12), U32(bytes, at + 64), U32(bytes, at + 68)};
    for (size_t b = 0; b < 4; ++b) {
      ASSERT_EQ(lengths[b], s.blocks[b].size());
      EXPECT_TRUE(std::equal(s.blocks[b].begin(), s.blocks[b].end(), bytes.begin() + block));
      block += lengths[b];
    }
    at = block;
  }
  EXPECT_EQ(U32(bytes, at + 8), report.sharedPicture.size());
  EXPECT_EQ(bytes.size(), at + 72 + report.sharedPicture.size());
  // Version 2 items are 64 bytes and carry blocks 1 and 2 only.
  const FaceReport v2 = MakeFaceReport(2, false, {0}, 1);
  EXPECT_TRUE(v2.snapshots[0].blocks[2].empty());
  EXPECT_EQ(EncodeFaceReport(v2).size(), 12 + 64 + v2.snapshots[0].blocks[0].size() + v2.snapshots[0].blocks[1].size());
}

TEST(DevSimFaceReport, CommandRefusesWhatItCannotRead) {
  auto sim = devsimtest::StartSim("[device]\nchannels = 2\n[user admin]\npassword = x\n");
  ASSERT_TRUE(sim);
  for (const char* bad : {"face-report", "face-report x shared 0", "face-report 4 both 0", "face-report 4 shared",
                          "face-report 4 shared 0,,1", "face-report 4 shared 0,", "face-report 4 shared 256",
                          "face-report 4 separate 0 seed"})
    EXPECT_EQ(sim->Command(bad).substr(0, 5), "error") << bad;
  EXPECT_EQ(sim->Command("face-report 3 separate 0,1,2"),
            "ok streams=0 bytes=" + std::to_string(EncodeFaceReport(MakeFaceReport(3, false, {0, 1, 2}, 1)).size()));
}
