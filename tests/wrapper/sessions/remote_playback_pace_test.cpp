// Remote playback through the device object against a simulator that plays
// back as devices do (sending from one data request until the player
// refuses a frame): the recording arrives at the play speed of every mode,
// with no stall waiting for data and no frame lost, whether the device
// paces what it sends (the simulator's default) or sends as fast as the
// player lets it. A wall-clock test: it runs in the main build only (label
// "timing").
#include <gtest/gtest.h>

#include <chrono>
#include <list>

#include "wrapper/SessionTestSupport.h"
#include "support/TimeScale.h"
#include "wrapper/sessions/remote_playback.h"

using namespace sessiontest;

namespace {

constexpr int64_t kSeconds = 10;
constexpr uint64_t kKeyUs = 1000000;  // one key frame a second (gop 25)

class RemotePlaybackPace : public SessionSimTest {
 protected:
  // Starts a playback of channel 0 over [kJune10At10, kJune10At10 + seconds) against a
  // simulator of the given playback capability with `records` added to
  // its records section; its pictures go to `pictures`.
  base_instance* Play(int capability, const std::string& records, int64_t seconds, PictureLog& pictures) {
    StartSim(SessionSimConfig(capability, true, "[records]\n" + records));
    Json::Value r;
    r["channel"] = 0;
    r["begin time"] = TimeText(kJune10At10);
    r["end time"] = TimeText(kJune10At10 + seconds);
    const std::string json = qvwrapper::WriteJsonText(r);
    TextLog& log = NewLog();
    remote_playback_param p{};
    p.device = &device;
    p.json = json.c_str();
    p.status_callback = &TextLog::On;
    p.user = &log;
    base_instance* session = device.start_remote_playback(&p);
    if (session != nullptr) {
      EXPECT_EQ(pictures.Watch(session->player()), 0);
    }
    return session;
  }

  // The distinct pictures shown from the index `from` of the log on, once
  // one at least `mediaUs` past the first of them came (false: a hung run).
  static bool PicturesOver(const PictureLog& pictures, size_t from, uint64_t mediaUs, std::vector<ShownPicture>& out) {
    const bool done = qvnettest::WaitUntil(
        [&] {
          const std::vector<ShownPicture> all = pictures.Pictures();
          return all.size() > from && all.back().timeUs >= all[from].timeUs + mediaUs;
        },
        120000);
    const std::vector<ShownPicture> all = pictures.Pictures();
    out = Distinct(std::vector<ShownPicture>(all.begin() + std::min(from, all.size()), all.end()));
    return done;
  }
};

// The play speed of a run of pictures: recording covered over the time
// taken to show it.
double Speed(const std::vector<ShownPicture>& run) {
  const double mediaS = double(run.back().timeUs - run.front().timeUs) / 1e6;
  const double wallS = std::chrono::duration<double>(run.back().at - run.front().at).count();
  return mediaS / wallS;
}

// Whether the device paces what it sends (the simulator's default) or sends
// as fast as the player takes.
class PacedOrNot : public RemotePlaybackPace, public ::testing::WithParamInterface<bool> {};
// The device's playback capability: 1, one fast speed; 2, several.
class OfCapability : public RemotePlaybackPace, public ::testing::WithParamInterface<int> {};

}  // namespace

// Unpaced, the player holds the device back by refusing, and drops nothing.
TEST_P(PacedOrNot, TenSecondsAtNormalSpeedArriveInAboutTenSecondsWithNoFrameLost) {
  // The SDK's own receive time-out (15 s): a player waiting for data would
  // wait that long, as in the field.
  qvtest::ScopedTimeScale real(1);
  {
    PictureLog pictures;
    base_instance* session = Play(2, GetParam() ? "play_paced = 1\n" : "play_paced = 0\n", kSeconds, pictures);
    ASSERT_NE(session, nullptr);
    StopOnExit stop([&] { return device.stop_playback(session); });

    // The last picture of the span; the bound only ends a hung run (a player
    // starved between windows of 50 frames took over a minute).
    const uint64_t lastUs = uint64_t(kJune10At10) * 1000000 + uint64_t(kSeconds * kFps - 1) * kFrameUs;
    ASSERT_TRUE(qvnettest::WaitUntil(
        [&] {
          const std::vector<ShownPicture> all = pictures.Pictures();
          return !all.empty() && all.back().timeUs >= lastUs;
        },
        120000));
    const std::vector<ShownPicture> run = Distinct(pictures.Pictures());
    ASSERT_GE(run.size(), 2u);
    // Every frame from the first one shown on, none skipped.
    EXPECT_EQ(run.size(), size_t((lastUs - run.front().timeUs) / kFrameUs + 1));
    const double mediaS = double(run.back().timeUs - run.front().timeUs) / 1e6;
    const double wallS = std::chrono::duration<double>(run.back().at - run.front().at).count();
    EXPECT_GE(mediaS, kSeconds - 1.0);
    // At the play speed: never ahead of it, and no wait for data on the way.
    EXPECT_NEAR(wallS, mediaS, 0.1 * mediaS) << wallS << " s for " << mediaS << " s of recording";
    EXPECT_EQ(stop.Now(), 0);
  }
}
// A device that sends as fast as it may is far ahead of the player: the
// player's frame queue fills, it refuses, and the device stops; what was
// already on its way is kept. Pictures go on from frame to frame, with no
// jump forward over frames thrown away.
TEST_F(RemotePlaybackPace, AnUnpacedDeviceFarAheadOfThePlayerLosesNoFrame) {
  qvtest::ScopedTimeScale real(1);
  PictureLog pictures;
  // 120 s of recording: more frames than the player queues.
  base_instance* session = Play(2, "play_paced = 0\n", 120, pictures);
  ASSERT_NE(session, nullptr);
  StopOnExit stop([&] { return device.stop_playback(session); });
  // The device was told to stop sending: the queue is full.
  ASSERT_TRUE(recordtest::WaitLogged(*sim, 122, 122, 1, 120000));
  std::vector<ShownPicture> run;
  ASSERT_TRUE(PicturesOver(pictures, 0, 3000000, run));
  ASSERT_GE(run.size(), 2u);
  EXPECT_EQ(run.size(), size_t((run.back().timeUs - run.front().timeUs) / kFrameUs + 1));
  EXPECT_EQ(run.front().timeUs, uint64_t(kJune10At10) * 1000000) << "from the first frame on";
  EXPECT_EQ(stop.Now(), 0);
}

INSTANTIATE_TEST_SUITE_P(Device, PacedOrNot, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Paced" : "Unpaced"; });

// Each forward mode in turn on one playback, on a device that takes part
// in fast play with one speed (capability 1) and with several (2): the
// speed code the wrapper sends makes the device feed the mode's speed, so
// the pictures cover the recording at that speed, every frame (in the fast
// modes, which show key frames only, every key frame) shown once.
TEST_P(OfCapability, EveryForwardModePlaysAtItsSpeed) {
  qvtest::ScopedTimeScale real(1);
  struct Mode {
    const char* name;
    double speed;
    uint64_t mediaUs;  // measured over this much of the recording
    bool keyFramesOnly;
  };
  const Mode modes[] = {{"normal", 1, 4000000, false},
                        {"2 times slower", 0.5, 2000000, false},
                        {"2 times faster", 2, 8000000, false},
                        {"4 times faster", 4, 8000000, true},
                        {"8 times faster", 8, 16000000, true},
                        {"16 times faster", 16, 32000000, true}};
  {
    PictureLog pictures;
    base_instance* session = Play(GetParam(), "play_paced = 1\n", 280, pictures);
    ASSERT_NE(session, nullptr);
    StopOnExit stop([&] { return device.stop_playback(session); });
    for (const Mode& m : modes) {
      SCOPED_TRACE(m.name);
      const size_t before = pictures.Count();
      Json::Value op;
      op["operation type"] = m.name;
      ASSERT_EQ(session->set_play_mode(qvwrapper::WriteJsonText(op).c_str()), 0);
      // Past the pictures decoded before the change (a reopened stream
      // starts at the key frame before the position): three more shown.
      ASSERT_TRUE(pictures.WaitForCount(before + 3 + (m.keyFramesOnly ? 0 : 25), kWaitMs));
      std::vector<ShownPicture> run;
      ASSERT_TRUE(PicturesOver(pictures, pictures.Count(), m.mediaUs, run));
      ASSERT_GE(run.size(), 2u);
      const uint64_t step = m.keyFramesOnly ? kKeyUs : kFrameUs;
      EXPECT_EQ(run.size(), size_t((run.back().timeUs - run.front().timeUs) / step + 1));
      // Never ahead of the mode's speed; behind it by less than the next
      // slower mode (half the speed) would be, so every mode is told from its
      // neighbours even on a busy machine that cannot decode at full pace.
      // How close to the speed it plays is the benchmark's figure.
      const double speed = Speed(run);
      EXPECT_LE(speed, 1.15 * m.speed) << double(run.back().timeUs - run.front().timeUs) / 1e6 << " s of recording";
      EXPECT_GE(speed, 0.6 * m.speed) << double(run.back().timeUs - run.front().timeUs) / 1e6 << " s of recording";
    }
    EXPECT_EQ(stop.Now(), 0);
  }
}
INSTANTIATE_TEST_SUITE_P(Device, OfCapability, ::testing::Values(1, 2));
