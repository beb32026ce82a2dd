// A live recording killed with SIGKILL at random moments, in each container:
// after the repair the file holds the frames written before the kill, unchanged,
// except at most the last second, and ffprobe reads it.
#include <gtest/gtest.h>

#include "RecordTestUtil.h"
#include "WriterKill.h"
#include "fixtures/TempDir.h"

using namespace rectest;

namespace {

class RecordKill : public ::testing::TestWithParam<std::string> {};

uint64_t ProbedVideoFrames(const std::string& path) {
  bool ok = false;
  const std::string out = Run({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                               "stream=nb_read_frames", "-of", "csv=p=0", path},
                              &ok);
  return ok && !out.empty() ? std::stoull(out) : 0;
}

}  // namespace

TEST_P(RecordKill, RepairedFileKeepsAllButAtMostTheLastSecond) {
  const LoopedSource source;
  ASSERT_TRUE(source.Ok());
  qvtest::TempDir dir;
  const std::string path = dir.file("killed." + GetParam());
  // Kill points spread over the first 4 s of media (about 75 frames a
  // second), written at eight times the live pace.
  uint32_t x = 12345;
  for (int run = 0; run < 6; ++run) {
    x = x * 1103515245u + 12345u;
    const uint64_t killAfter = 40 + (x >> 8) % 260;
    const KillOutcome o = RecordAndKill(source, path, killAfter, 8.0);
    ASSERT_TRUE(o.ran) << killAfter;
    ASSERT_EQ(o.repairResult, 0) << killAfter;
    EXPECT_TRUE(o.videoPrefixOk) << killAfter;
    EXPECT_LE(o.lostUs(), 1000000u) << killAfter << ": " << o.reportedVideo << " written, " << o.recoveredVideo
                                    << " back";
    if (GetParam() != "rf") {
      EXPECT_EQ(ProbedVideoFrames(path), o.recoveredVideo) << killAfter;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, RecordKill, ::testing::Values("rf", "avi", "mp4"));
