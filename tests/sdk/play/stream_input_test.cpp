// Frames handed to a stream play instance: return codes, queue limits and
// trimming, frame-number continuity, repositioning, and the codes 1 and 11.
#include <gtest/gtest.h>

#include <cstring>

#include "StreamHarness.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QvClock.h"
#include "sdk/play/PlayTestUtil.h"
#include "support/LogCapture.h"

namespace {

using qvplaytest::StreamHarness;
using qvtest::MediaFrame;

// `count` frames of the CIF fixture, repeated as needed with consecutive
// numbers and times (the fixture's GOP divides its length, so every
// repetition starts with a key frame).
std::vector<MediaFrame> Frames(size_t count) {
  static const std::vector<MediaFrame> base = qvplaytest::loadFixture("h264_cif");
  std::vector<MediaFrame> out;
  for (size_t i = 0; i < count && !base.empty(); ++i) {
    MediaFrame f = base[i % base.size()];
    f.head.FrameNo = static_cast<uint32_t>(i + 1);
    f.head.Time = base[0].head.Time + i * 40000;
    f.head.PlayTime = base[0].head.PlayTime + i * 40000;
    out.push_back(std::move(f));
  }
  return out;
}

MediaFrame Typed(char type, uint32_t no, uint64_t time = 0) {
  MediaFrame f = Frames(1)[0];
  f.head.FrameType = static_cast<uint8_t>(type);
  f.head.FrameNo = no;
  if (time != 0) f.head.Time = time;
  return f;
}

TEST(StreamInput, ReturnCodesFollowTheQueueFillAndCodeOneComesBelowTwoFifths) {
  StreamHarness h(2);  // not playing yet: frames only queue
  const auto frames = Frames(250);
  for (size_t i = 0; i < frames.size(); ++i) {
    // i frames are queued before this call; more than 4/5 of 250 is high.
    EXPECT_EQ(h.feed(frames[i]), i > 200 ? -1 : 0) << "frame " << i;
  }
  EXPECT_EQ(h.play()->QueuedFrames(), 250u);
  EXPECT_EQ(h.codeCount(QVPLAY_MSG_QUEUE_LOW), 0u);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  ASSERT_TRUE(h.waitForCode(QVPLAY_MSG_QUEUE_LOW, 1, 20000));
  EXPECT_LT(h.play()->QueuedFrames(), 100u);
  ASSERT_TRUE(h.waitForDistinct(250, 20000));
  EXPECT_EQ(h.codeCount(QVPLAY_MSG_QUEUE_LOW), 1u);
}

TEST(StreamInput, AFullQueueIsTrimmedToTheNextKeyFrame) {
  StreamHarness h(2);
  qvtest::LogCapture log;
  const auto frames = Frames(251);
  for (size_t i = 0; i < 250; ++i) h.feed(frames[i]);
  // The 251st frame finds 250 queued: 125 go, then up to the key frame 126.
  EXPECT_EQ(h.feed(frames[250]), 0);
  EXPECT_EQ(h.play()->QueuedFrames(), 126u);
  EXPECT_EQ(log.Count(QV_LOG_DEBUG, "frame queue full"), 1u);
}

// A remote playback's device is held back by refusals: the frames it sent
// before it heard the first one are kept past the limit, none dropped; only
// a sender that goes on for another limit's worth has its queue trimmed.
TEST(StreamInput, RemotePlaybackKeepsWhatItsSenderSentAfterTheRefusal) {
  StreamHarness h(1);
  qvtest::LogCapture log;
  const size_t limit = h.play()->QueueLimit();
  const auto frames = Frames(2 * limit + 1);
  for (size_t i = 0; i < 2 * limit; ++i) {
    ASSERT_EQ(h.feed(frames[i]), i > limit * 4 / 5 ? -1 : 0) << "frame " << i;
  }
  EXPECT_EQ(h.play()->QueuedFrames(), 2 * limit);
  EXPECT_EQ(log.Count(QV_LOG_DEBUG, "frame queue full"), 0u);
  h.feed(frames[2 * limit]);
  EXPECT_LT(h.play()->QueuedFrames(), limit);
  EXPECT_EQ(log.Count(QV_LOG_WARNING, "went on sending after its frames were refused"), 1u);
}

TEST(StreamInput, PredictedFramesAfterAGapAreDroppedUntilAKeyFrame) {
  const struct {
    char type;
    uint32_t no;
    bool queued;
  } steps[] = {{'I', 99, true},  {'P', 101, false}, {'P', 102, false}, {'A', 7, true},
               {'I', 103, true}, {'P', 104, true},  {'P', 105, true},  {'P', 107, false},
               {'V', 110, true}, {'P', 111, true}};
  StreamHarness h(2);
  size_t queued = 0;
  for (const auto& s : steps) {
    EXPECT_EQ(h.feed(Typed(s.type, s.no)), 0);
    if (s.queued) ++queued;
    EXPECT_EQ(h.play()->QueuedFrames(), queued) << s.type << s.no;
  }
}

TEST(StreamInput, RemotePlaybackLowersItsLimitWithTheFirstLargePicture) {
  const struct {
    unsigned kind;
    uint16_t width, height;
    size_t limit;
  } cases[] = {{1, 1920, 1080, 800}, {1, 1920, 720, 800}, {1, 1280, 1080, 800},
               {1, 1280, 720, 1500}, {2, 1920, 1080, 250}, {6, 1920, 1080, 1500}};
  for (const auto& c : cases) {
    StreamHarness h(c.kind, false);
    MediaFrame f = Typed('I', 1);
    f.head.VideoHead.Width = c.width;
    f.head.VideoHead.Height = c.height;
    h.feed(f);
    EXPECT_EQ(h.play()->QueueLimit(), c.limit) << c.kind << " " << c.width << "x" << c.height;
  }
}

TEST(StreamInput, FramesShorterThanTheirHeaderSaysAreDropped) {
  StreamHarness h(2);
  qvtest::LogCapture log;
  const std::vector<uint8_t> bytes = Frames(1)[0].bytes();
  EXPECT_EQ(QVPlayInputNetFrame(h.handle(), bytes.data(), static_cast<int>(bytes.size()) - 1), 0);
  EXPECT_EQ(QVPlayInputNetFrame(h.handle(), bytes.data(), 39), 0);
  EXPECT_EQ(QVPlayInputNetFrame(h.handle(), bytes.data(), -5), 0);
  EXPECT_EQ(h.play()->QueuedFrames(), 0u);
  EXPECT_EQ(QVPlayInputNetFrame(h.handle(), bytes.data(), static_cast<int>(bytes.size())), 0);
  EXPECT_EQ(h.play()->QueuedFrames(), 1u);
  // Each refusal is a warning of the log facility (the negative length too).
  EXPECT_EQ(log.Count(QV_LOG_WARNING, "shorter than its header says"), 3u);
}

TEST(StreamInput, RepositionNoticeDropsFramesOlderThanThePictureTime) {
  // Without a window the current time follows the frames handed in.
  StreamHarness h(2, false);
  const uint64_t t0 = 1767225600000000u;
  for (uint32_t i = 1; i <= 5; ++i) h.feed(Typed('I', i, t0 + i * 40000));
  EXPECT_EQ(QVPlayGetCurPlayedTime(h.handle()), t0 + 200000);
  EXPECT_EQ(QVPlayInputNetFrame(h.handle(), Frames(1)[0].bytes().data(), 0), 0);  // the notice
  const struct {
    uint64_t time;
    bool queued;
  } steps[] = {{t0 + 120000, false}, {t0 + 199999, false}, {t0 + 200000, true}, {t0 + 80000, true}};
  size_t queued = 5;
  for (const auto& s : steps) {
    h.feed(Typed('I', 9, s.time));
    if (s.queued) ++queued;
    EXPECT_EQ(h.play()->QueuedFrames(), queued) << s.time - t0;
  }
  // A notice given as a header with FrameSize 0 works the same.
  MediaFrame notice = Typed('I', 10, t0);
  notice.head.FrameSize = 0;
  const std::vector<uint8_t> head(reinterpret_cast<uint8_t*>(&notice.head),
                                  reinterpret_cast<uint8_t*>(&notice.head) + kQVFrameHeadSize);
  EXPECT_EQ(QVPlayInputNetFrame(h.handle(), head.data(), static_cast<int>(head.size())), 0);
  h.feed(Typed('I', 11, t0 + 1000));
  EXPECT_EQ(h.play()->QueuedFrames(), queued);
}

TEST(StreamInput, DecodeOnlyPicturesAreDecodedButNotShown) {
  auto frames = qvplaytest::loadFixture("h264_cif");
  ASSERT_FALSE(frames.empty());
  frames.resize(30);
  QVMarkDecodeOnly(frames[0].head);
  const auto reference = qvplaytest::fixtureReferenceMd5("h264_cif");
  StreamHarness h(2);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  ASSERT_TRUE(h.feedAllThenEnd(frames));
  ASSERT_TRUE(h.waitForCode(QVPLAY_MSG_STREAM_END, 1, 10000));
  ASSERT_TRUE(h.waitForDistinct(29, 10000));
  const auto shown = h.distinctPictures();
  ASSERT_EQ(shown.size(), 29u);
  // Picture 1 was decoded from its reference, which is itself never shown.
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].md5, reference[i + 1]) << i;
  EXPECT_EQ(h.codeCount(QVPLAY_MSG_STREAM_END), 1u);
}

TEST(StreamInput, ClearFrameBufferDropsWhatWaitsAndKeepsWhatComesNext) {
  QVManualClock clock;
  const auto frames = qvplaytest::loadFixture("h264_cif");
  ASSERT_GE(frames.size(), 60u);
  const auto reference = qvplaytest::fixtureReferenceMd5("h264_cif");
  StreamHarness h(1);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  for (size_t i = 0; i < 40; ++i) h.feed(frames[i]);
  ASSERT_TRUE(h.waitQuiescent());
  h.stepMs(100);
  const size_t shown = h.distinctPictures().size();
  ASSERT_GE(shown, 2u);
  EXPECT_EQ(h.play()->QueuedPictures(), 2u);

  ASSERT_EQ(QVPlayClearFrameBuffer(h.handle()), 0);
  EXPECT_EQ(h.play()->QueuedFrames(), 0u);
  EXPECT_EQ(h.play()->QueuedPictures(), 0u);
  h.stepMs(300);
  EXPECT_EQ(h.distinctPictures().size(), shown);  // nothing of the old frames comes out

  // A new run from a key frame (as after a seek): its first picture is shown,
  // not thrown away as the picture of a decode that was running at the clear.
  for (size_t i = 50; i < 60; ++i) h.feed(frames[i]);
  h.stepMs(500);
  const auto after = h.distinctPictures();
  ASSERT_EQ(after.size(), shown + 10);
  EXPECT_EQ(after[shown].md5, reference[50]);
  EXPECT_EQ(after.back().md5, reference[59]);
}

TEST(StreamInput, StopResetsTheInstanceAndItPlaysAgain) {
  const auto frames = Frames(20);
  StreamHarness h(2);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  for (const auto& f : frames) h.feed(f);
  ASSERT_TRUE(h.waitForDistinct(20, 10000));
  EXPECT_NE(QVPlayGetCurPlayedTime(h.handle()), 0u);
  ASSERT_EQ(QVPlayStopPlay(h.handle()), 0);
  EXPECT_EQ(QVPlayGetCurPlayedTime(h.handle()), 0u);
  EXPECT_EQ(QVPlayGetPlayMode(h.handle()), 1);
  EXPECT_EQ(h.play()->QueuedFrames(), 0u);
  EXPECT_FALSE(h.play()->IsPlaying());
  // Frames queue while stopped and play after the restart, from frame 1 again.
  for (const auto& f : frames) h.feed(f);
  EXPECT_EQ(h.play()->QueuedFrames(), 20u);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  ASSERT_TRUE(h.waitForDistinct(40, 10000));
  EXPECT_EQ(h.distinctPictures()[20].md5, h.distinctPictures()[0].md5);
}

}  // namespace
