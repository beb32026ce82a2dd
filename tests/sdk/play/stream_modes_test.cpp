// Pacing and play modes of a running instance under a manual clock: speeds,
// the 40 ms re-check, pause, single step, black screen, key frames only,
// the cushion setting and the measured rates.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "StreamHarness.h"
#include "sdk/base/QvClock.h"
#include "sdk/play/PlayTestUtil.h"

namespace {

using qvplaytest::StreamHarness;
using qvtest::MediaFrame;

std::vector<MediaFrame> FirstCifFrames(size_t count) {
  auto frames = qvplaytest::loadFixture("h264_cif");
  if (frames.size() > count) frames.resize(count);
  return frames;
}

// Clock times (ms) between successive distinct pictures, from picture `from` on.
std::vector<int64_t> Intervals(const StreamHarness& h, size_t from) {
  const auto shown = h.distinctPictures();
  std::vector<int64_t> out;
  for (size_t i = from + 1; i < shown.size(); ++i)
    out.push_back(static_cast<int64_t>(shown[i].clockUs - shown[i - 1].clockUs) / 1000);
  return out;
}

void RealSleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(StreamModes, PicturesArePacedByTheSpeedOfTheMode) {
  const struct {
    int mode;
    int64_t intervalMs;
  } cases[] = {{1, 40}, {4, 80}, {5, 160}, {16, 20}};
  for (const auto& c : cases) {
    QVManualClock clock;
    StreamHarness h(1);  // remote playback: paced
    ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
    ASSERT_EQ(QVPlaySetPlayMode(h.handle(), c.mode, 0), 0);
    for (const auto& f : FirstCifFrames(40)) h.feed(f);
    ASSERT_TRUE(h.waitQuiescent());
    h.stepMs(static_cast<uint64_t>(c.intervalMs) * 9);
    // The first pictures may start while the next one is still decoding;
    // from the third on the pace is exact.
    const auto intervals = Intervals(h, 3);
    ASSERT_GE(intervals.size(), 4u) << "mode " << c.mode;
    for (int64_t d : intervals) EXPECT_EQ(d, c.intervalMs) << "mode " << c.mode;
  }
}

TEST(StreamModes, APictureFarAheadIsLookedAtAgainAfterFortyMilliseconds) {
  QVManualClock clock;
  auto frames = FirstCifFrames(3);
  // The second picture lies 70 ms after the first, the third 40 ms later.
  frames[1].head.PlayTime = frames[0].head.PlayTime + 70000;
  frames[2].head.PlayTime = frames[1].head.PlayTime + 40000;
  StreamHarness h(1);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  for (const auto& f : frames) h.feed(f);
  ASSERT_TRUE(h.waitQuiescent());
  const uint64_t t0 = QvClockNowUs();
  h.stepMs(150);
  const auto all = h.log().Pictures();
  ASSERT_GE(all.size(), 4u);
  // Shown: the first at once; again at the re-check 40 ms later; the second
  // when due at 70 ms; the third at 110 ms.
  EXPECT_EQ(all[0].clockUs, t0);
  EXPECT_EQ(all[1].md5, all[0].md5);
  EXPECT_EQ((all[1].clockUs - t0) / 1000, 40u);
  EXPECT_NE(all[2].md5, all[0].md5);
  EXPECT_EQ((all[2].clockUs - t0) / 1000, 70u);
  EXPECT_NE(all[3].md5, all[2].md5);
  EXPECT_EQ((all[3].clockUs - t0) / 1000, 110u);
}

TEST(StreamModes, PauseHoldsThePictureAndSingleStepShowsExactlyOne) {
  QVManualClock clock;
  StreamHarness h(1);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  for (const auto& f : FirstCifFrames(40)) h.feed(f);
  ASSERT_TRUE(h.waitQuiescent());
  h.stepMs(200);
  const size_t beforePause = h.distinctPictures().size();
  ASSERT_GE(beforePause, 4u);

  ASSERT_EQ(QVPlaySetPlayMode(h.handle(), 3, 0), 0);
  const uint64_t rendersBefore = h.log().PictureCount();
  h.stepMs(400);
  EXPECT_LE(h.distinctPictures().size(), beforePause + 1);  // at most the one already due
  const size_t paused = h.distinctPictures().size();
  EXPECT_GT(h.log().PictureCount(), rendersBefore + 5);  // the picture is shown again and again

  for (int step = 1; step <= 3; ++step) {
    ASSERT_EQ(QVPlaySetPlayMode(h.handle(), 48, 0), 0);
    h.stepMs(100);
    EXPECT_EQ(h.distinctPictures().size(), paused + static_cast<size_t>(step));
    EXPECT_EQ(QVPlayGetPlayMode(h.handle()), 3);
  }
  h.stepMs(300);
  EXPECT_EQ(h.distinctPictures().size(), paused + 3);

  ASSERT_EQ(QVPlaySetPlayMode(h.handle(), 1, 0), 0);
  h.stepMs(200);
  EXPECT_GE(h.distinctPictures().size(), paused + 7);
}

TEST(StreamModes, BlackScreenShowsBlackEveryThirtyMillisecondsAndIgnoresFrames) {
  // A fresh timer line: the only timed wait below is then the black loop's.
  QVPlayDeinitPlayLib();
  QVManualClock clock;
  StreamHarness h(2);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  ASSERT_EQ(QVPlaySetPlayMode(h.handle(), 49, 0), 0);
  ASSERT_TRUE(h.log().WaitForPictures(1, 5000));
  ASSERT_TRUE(clock.WaitForSleepers(1));
  for (int i = 2; i <= 5; ++i) {
    clock.AdvanceMs(29);
    RealSleepMs(20);
    EXPECT_EQ(h.log().PictureCount(), static_cast<uint64_t>(i - 1));
    clock.AdvanceMs(1);
    ASSERT_TRUE(h.log().WaitForPictures(static_cast<uint64_t>(i), 5000)) << i;
    ASSERT_TRUE(clock.WaitForSleepers(1));  // the loop waits for its next 30 ms
  }
  for (const auto& p : h.log().Pictures()) {
    EXPECT_TRUE(p.ownPicture);
    EXPECT_EQ(p.width, 32);
  }
  // Frames are ignored, not queued.
  for (const auto& f : FirstCifFrames(5)) EXPECT_EQ(h.feed(f), 0);
  EXPECT_EQ(h.play()->QueuedFrames(), 0u);
  EXPECT_EQ(QVPlayGetPlayMode(h.handle()), 49);

  // Back to normal: the black loop ends and frames play again.
  ASSERT_EQ(QVPlaySetPlayMode(h.handle(), 1, 0), 0);
  ASSERT_TRUE(h.waitQuiescent());
  for (const auto& f : FirstCifFrames(5)) h.feed(f);
  h.stepMs(300);
  const auto shown = h.distinctPictures();
  ASSERT_GE(shown.size(), 6u);
  EXPECT_FALSE(shown.back().ownPicture);
  EXPECT_EQ(shown.size() - 1, 5u);  // the black ones fold into one
}

TEST(StreamModes, StopEndsTheBlackScreenPromptly) {
  QVManualClock clock;
  StreamHarness h(1);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  ASSERT_EQ(QVPlaySetPlayMode(h.handle(), 49, 0), 0);
  ASSERT_TRUE(h.log().WaitForPictures(1, 5000));
  EXPECT_EQ(QVPlayStopPlay(h.handle()), 0);  // the clock never moves: the stop wakes the loop
  EXPECT_EQ(QVPlayGetPlayMode(h.handle()), 1);
}

TEST(StreamModes, KeyFramesOnlyModesDropPredictedFramesBeforeDecoding) {
  const auto frames = FirstCifFrames(100);
  const auto reference = qvplaytest::fixtureReferenceMd5("h264_cif");
  StreamHarness h(1);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  ASSERT_EQ(QVPlaySetPlayMode(h.handle(), 19, 0), 0);  // 16 times faster, key frames only
  EXPECT_TRUE(h.play()->KeyFramesOnly());
  ASSERT_TRUE(h.feedAllThenEnd(frames));
  ASSERT_TRUE(h.waitForCode(QVPLAY_MSG_STREAM_END, 1, 10000));
  ASSERT_TRUE(h.waitForDistinct(4, 10000));
  h.waitQuiescent();
  const auto shown = h.distinctPictures();
  ASSERT_EQ(shown.size(), 4u);
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].md5, reference[i * 25]) << i;
  ASSERT_EQ(QVPlaySetPlayMode(h.handle(), 1, 0), 0);
  EXPECT_FALSE(h.play()->KeyFramesOnly());
}

TEST(StreamModes, ModeChangesNeedAPlayingPacedInstance) {
  StreamHarness paced(1);
  EXPECT_EQ(QVPlaySetPlayMode(paced.handle(), 16, 0), 0);  // stopped: no change
  EXPECT_EQ(QVPlayGetPlayMode(paced.handle()), 1);
  ASSERT_EQ(QVPlayStartPlay(paced.handle()), 0);
  EXPECT_EQ(QVPlaySetPlayMode(paced.handle(), 16, 0), 0);
  EXPECT_EQ(QVPlayGetPlayMode(paced.handle()), 16);
  EXPECT_EQ(QVPlaySetPlayMode(paced.handle(), 77, 0), 0);  // other values are stored
  EXPECT_EQ(QVPlayGetPlayMode(paced.handle()), 77);

  // Forward and backward restart the instance and keep its mode.
  EXPECT_EQ(QVPlaySetPlayMode(paced.handle(), 50, 0), 0);
  EXPECT_EQ(QVPlayGetPlayMode(paced.handle()), 77);
  EXPECT_TRUE(paced.play()->IsPlaying());
  EXPECT_EQ(QVPlaySetPlayMode(paced.handle(), 2, 0), 0);
  EXPECT_EQ(QVPlayGetPlayMode(paced.handle()), 77);

  // A live stream without a cushion has no speeds.
  StreamHarness live(2);
  ASSERT_EQ(QVPlayStartPlay(live.handle()), 0);
  EXPECT_EQ(QVPlaySetPlayMode(live.handle(), 16, 0), -1);
  EXPECT_EQ(QVPlayGetPlayMode(live.handle()), 1);
}

TEST(StreamModes, CushionIsClampedAndZeroMakesTheStreamRealTimeAgain) {
  const struct {
    signed char on;
    int ms;
    bool realTime;
    int cushion;
  } cases[] = {{1, 50, false, 100},  {1, 100, false, 100},  {1, 200, false, 200},
               {1, 9000, false, 5000}, {1, -3, false, 100}, {0, 700, true, 100}};
  StreamHarness h(2);
  EXPECT_TRUE(h.play()->IsRealTime());
  for (const auto& c : cases) {
    EXPECT_EQ(QVPlaySetCushionRange(h.handle(), c.on, c.ms), 0);
    EXPECT_EQ(h.play()->IsRealTime(), c.realTime) << c.ms;
    if (!c.realTime) {
      EXPECT_EQ(h.play()->CushionMs(), c.cushion) << c.ms;
    }
  }
}

TEST(StreamModes, FrameAndBitRateAreMeasuredOverOneSecondWindows) {
  const auto frames = FirstCifFrames(30);
  StreamHarness h(2);
  EXPECT_EQ(QVPlayGetFrameRate(h.handle(), true), 25);  // until the first measurement
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  ASSERT_TRUE(h.feedAllThenEnd(frames));
  ASSERT_TRUE(h.waitForDistinct(30, 10000));
  h.waitQuiescent();
  // The first picture opens a window; the 26th after it (1.04 s later) closes
  // it; pictures shown again in between are not counted twice.
  uint64_t bytes = 0;
  for (size_t i = 1; i <= 26; ++i) bytes += frames[i].head.FrameSize;
  EXPECT_EQ(QVPlayGetFrameRate(h.handle(), true), 26);
  EXPECT_EQ(QVPlayGetBitRate(h.handle(), true), static_cast<int>(bytes * 8 * 1000000 / 1040000));
  EXPECT_EQ(QVPlayGetFrameRate(h.handle(), false), 0);
  EXPECT_EQ(QVPlayGetBitRate(h.handle(), false), 0);
  ASSERT_EQ(QVPlayClearTime(h.handle()), 0);
  EXPECT_EQ(QVPlayGetCurPlayedTime(h.handle()), 0u);
  EXPECT_EQ(QVPlayGetFrameRate(h.handle(), true), 0);
}

}  // namespace
