// The simulator's recordings: the [records] settings, the catalogue they
// make, and the frames and plans of a recording, on their own.
#include <gtest/gtest.h>

#include "devsim/DevSimConfig.h"
#include "devsim/DevSimRecords.h"

using namespace devsim;

namespace {

const char kBase[] = "[device]\nchannels = 2\n[user admin]\npassword = x\n";

int64_t Day(const char* text) {
  int64_t s = 0;
  EXPECT_TRUE(ParseUtcDay(text, s)) << text;
  return s;
}

}  // namespace

TEST(DevSimRecords, CatalogueFromDaysScheduleAndSingleRecordings) {
  DevSimConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseConfigText(std::string(kBase) +
                                  "[records]\ndays = 2024-05-01..2024-05-02, 2024-05-04\n"
                                  "schedule = 23:59:58+4/4, 08:00:00+4/1\n"
                                  "recording = 1 2024-05-06 12:00:00 10 8\n",
                              cfg, error))
      << error;
  const std::vector<Recording> all = BuildCatalogue(cfg);
  ASSERT_EQ(all.size(), 3u * 2u * 2u + 1u);
  // By channel, then by begin; ids from 1 in that order.
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].id, i + 1);
    if (i > 0 && all[i].channel == all[i - 1].channel) {
      EXPECT_LT(all[i - 1].beginS, all[i].beginS);
    }
  }
  EXPECT_EQ(all[0].beginS, Day("2024-05-01") + 8 * 3600);
  EXPECT_EQ(all[1].beginS, Day("2024-05-01") + 86398);
  EXPECT_EQ(all[1].EndS(), Day("2024-05-02") + 2);  // across midnight
  EXPECT_EQ(all.back().channel, 1u);
  EXPECT_EQ(all.back().type, 8u);
  EXPECT_TRUE(RecordTypeMatches(4, 0));
  EXPECT_TRUE(RecordTypeMatches(4, 0xFFFFFFFFu));
  EXPECT_TRUE(RecordTypeMatches(6, 2));
  EXPECT_FALSE(RecordTypeMatches(4, 3));
}

TEST(DevSimRecords, BadSettingsAreRefused) {
  const char* bad[] = {
      "days = 2024-02-30\nschedule = 00:00:00+1/1\n",           // no such date
      "days = 2024-05-03..2024-05-01\nschedule = 00:00:00+1/1\n",  // backwards
      "days = 2024-05-01\n",                                    // days without a schedule
      "days = 2024-05-01\nschedule = 24:00:00+1/1\n",
      "days = 2024-05-01\nschedule = 00:00:00+0/1\n",           // empty recording
      "days = 2024-05-01\nschedule = 00:00:00+10/0\n",          // no type
      "days = 2024-05-01\nschedule = 00:00:00+10/1, 00:00:05+10/2\n",  // overlapping
      "days = 2024-05-01..2024-05-02\nschedule = 23:59:00+120/1, 00:00:30+10/1\n",  // overlap across midnight
      "recording = 2 2024-05-01 00:00:00 10 1\n",              // no channel 2
      "recording = 0 2024-05-01 00:00:00 10\n",                // a field short
      "play_window_frames = many\n",
      "play_paced = maybe\n",
      "item_per_type = maybe\n",
  };
  for (const char* text : bad) {
    DevSimConfig cfg;
    std::string error;
    EXPECT_FALSE(ParseConfigText(std::string(kBase) + "[records]\n" + text, cfg, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(DevSimRecords, PlansStartAtAKeyFrameAndEndBeforeTheEnd) {
  auto loop = std::make_shared<EncodedLoop>();
  for (int k = 0; k < 10; ++k) loop->frames.push_back({k % 5 == 0, 0, std::vector<uint8_t>(10 + k, uint8_t(k))});
  StreamProfile profile;
  profile.fps = 5;  // a key frame every second
  profile.gop = 5;
  const RecordFrames frames(loop, profile, 0);
  const Recording r{1, 0, 1000, 4, 1};  // 20 frames
  const Recording later{2, 0, 1010, 2, 1};
  EXPECT_EQ(frames.FrameCount(r), 20u);
  EXPECT_EQ(frames.TimeUs(r, 7), 1001400000ull);
  uint64_t bytes = 0;
  for (uint32_t k = 0; k < 20; ++k) bytes += frames.Frame(r, k).size();
  EXPECT_EQ(frames.Bytes(r), bytes);

  struct Case {
    uint64_t fromUs, toUs;
    std::vector<uint32_t> firstEnd;  // pairs of the runs
  };
  const Case cases[] = {
      {1000000000, 1004000000, {0, 20}},
      {1001300000, 1002000000, {5, 10}},    // back to the key frame at 1001
      {1002000000, 1002000001, {10, 11}},
      {999000000, 1000000000, {}},          // before the recording
      {1003000000, 1011000000, {15, 20, 0, 5}},  // over the gap into the next one
  };
  for (const Case& c : cases) {
    const auto runs = frames.Plan({&r, &later}, c.fromUs, c.toUs);
    std::vector<uint32_t> got;
    for (const FrameRun& run : runs) {
      got.push_back(run.first);
      got.push_back(run.end);
    }
    EXPECT_EQ(got, c.firstEnd) << c.fromUs;
  }
}
