// Stopping and destroying stream play instances while frames pour in, timer
// entries wait and other threads call in. These tests also run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "StreamHarness.h"
#include "sdk/base/QvClock.h"
#include "sdk/play/PlayTestUtil.h"
#include "sdk/play/RenderFactory.h"
#include "support/WallClock.h"

namespace {

using qvplaytest::StreamHarness;
using Clock = std::chrono::steady_clock;

// Feeds the frames round and round with fresh numbers until stopped.
class Feeder {
 public:
  Feeder(void* handle, const std::vector<qvtest::MediaFrame>& frames)
      : m_thread([this, handle, frames] {
          uint32_t no = 1;
          while (!m_stop) {
            for (const auto& f : frames) {
              qvtest::MediaFrame copy = f;
              copy.head.FrameNo = no++;
              const auto bytes = copy.bytes();
              QVPlayInputNetFrame(handle, bytes.data(), static_cast<int>(bytes.size()));
              // Far faster than any device, yet leaving the decoder a chance at the lock.
              if (++m_fed % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
              if (m_stop) break;
            }
          }
        }) {}
  ~Feeder() {
    m_stop = true;
    m_thread.join();
  }
  uint64_t fed() const { return m_fed; }

 private:
  std::atomic<bool> m_stop{false};
  std::atomic<uint64_t> m_fed{0};
  std::thread m_thread;
};

TEST(StreamStop, StopUnderAFullQueueReturnsPromptly) {
  const auto frames = qvplaytest::loadFixture("h264_1080p");
  ASSERT_FALSE(frames.empty());
  for (unsigned kind : {2u, 1u}) {
    StreamHarness h(kind);
    ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
    {
      Feeder feeder(h.handle(), frames);
      // Frames arrive far faster than 1080p decodes: the queue fills and trims.
      while (feeder.fed() < 400) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const auto start = Clock::now();
      EXPECT_EQ(QVPlayStopPlay(h.handle()), 0);
      const auto stopMs =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      // One decode step at most is waited for: a few milliseconds (the
      // figure of qv_play_bench), bounded here only as a hang.
      if (qvtest::kWallClockAssertions) {
        EXPECT_LT(stopMs, 1000) << "kind " << kind;
      }
      EXPECT_FALSE(h.play()->IsPlaying());
    }
    EXPECT_TRUE(h.play()->IsQuiescent());
  }
}

TEST(StreamStop, StopRunsThePendingTimerEntryAtOnce) {
  QVManualClock clock;  // never advanced: only the stop can end the wait
  auto frames = qvplaytest::loadFixture("h264_cif");
  frames.resize(20);
  StreamHarness h(1);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  for (const auto& f : frames) h.feed(f);
  ASSERT_TRUE(h.waitQuiescent());
  EXPECT_TRUE(h.play()->RenderScheduled());  // waiting for its timer entry
  const auto start = Clock::now();
  EXPECT_EQ(QVPlayStopPlay(h.handle()), 0);
  // The clock never moves: a stop that waited for the entry would hang.
  if (qvtest::kWallClockAssertions) {
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 1000);
  }
  EXPECT_FALSE(h.play()->RenderScheduled());
}

TEST(StreamStop, CallsFromOtherThreadsWhilePlayingAndStopping) {
  const auto frames = qvplaytest::loadFixture("h264_cif");
  ASSERT_FALSE(frames.empty());
  StreamHarness h(1);
  QVPlaySetCushionRange(h.handle(), 1, 200);
  std::atomic<bool> stop{false};
  std::thread caller([&] {
    int i = 0;
    while (!stop) {
      QVPlayGetCurPlayedTime(h.handle());
      QVPlayGetFrameRate(h.handle(), true);
      QVPlaySetPlayMode(h.handle(), (i++ % 2) ? 16 : 1, 0);
      if (i % 100 == 0) QVPlayClearFrameBuffer(h.handle());
      int w, hh;
      QVPlayGetPlayPicSize(h.handle(), &w, &hh);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  {
    Feeder feeder(h.handle(), frames);
    for (int round = 0; round < 5; ++round) {
      ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ASSERT_EQ(QVPlayStopPlay(h.handle()), 0);
    }
  }
  stop = true;
  caller.join();
  // After the storm the instance still plays.
  const uint64_t shown = h.log().PictureCount();
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  for (size_t i = 0; i < 30; ++i) h.feed(frames[i]);
  EXPECT_TRUE(h.log().WaitForPictures(shown + 1, 20000));
  EXPECT_EQ(QVPlayStopPlay(h.handle()), 0);
}

std::unique_ptr<CBaseRender> RecordingFactory(void* view, int, bool fishEye, void* context) {
  return std::make_unique<CRecordingRender>(view, fishEye, *static_cast<std::shared_ptr<CRenderLog>*>(context));
}

TEST(StreamStop, DestroyingAPlayingInstanceStopsItFirst) {
  const auto frames = qvplaytest::loadFixture("h264_cif");
  ASSERT_FALSE(frames.empty());
  QVPlayInitPlayLib(4, 0, nullptr);
  auto log = std::make_shared<CRenderLog>(false, 4);
  QvSetRenderFactory(&RecordingFactory, &log);
  for (int round = 0; round < 5; ++round) {
    void* h = QVPlayCreatePlayInstance(2);
    ASSERT_NE(h, nullptr);
    QVPlaySetPlayWnd(h, StreamHarness::kView);
    ASSERT_EQ(QVPlayStartPlay(h), 0);
    // Counted before the frames go in: a live stream's pictures are shown as
    // they are decoded, so on a slow feed every one can be shown before the
    // last frame is in.
    const uint64_t shownBefore = log->PictureCount();
    for (const auto& f : frames) {
      const auto bytes = f.bytes();
      QVPlayInputNetFrame(h, bytes.data(), static_cast<int>(bytes.size()));
    }
    // Destroyed while it plays, usually with frames still waiting.
    EXPECT_TRUE(log->WaitForPictures(shownBefore + 1, 10000));
    EXPECT_EQ(QVPlayDestroyPlayInstance(h), 0);
  }
  QvSetRenderFactory(nullptr, nullptr);
  EXPECT_EQ(CNetStreamPlay::TotalPlayers(), 0);
}

}  // namespace
