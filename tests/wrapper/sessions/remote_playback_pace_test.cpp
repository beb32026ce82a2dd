// Remote playback at normal speed through the device object, against a
// simulator that plays back as devices do (its default: paced at the play
// speed, sending from one data request until the player refuses a frame):
// the recording arrives at the play speed, with no stall waiting for data.
// A wall-clock test: it runs in the main build only (label "timing").
#include <gtest/gtest.h>

#include <chrono>
#include <list>

#include "wrapper/SessionTestSupport.h"
#include "support/TimeScale.h"
#include "wrapper/sessions/remote_playback.h"

using namespace sessiontest;

namespace {

const int64_t kLong = Utc(2024, 6, 10, 10, 0, 0);  // 300 s on every channel
constexpr int64_t kSeconds = 10;

class RemotePlaybackPace : public SessionSimTest {};

}  // namespace

TEST_F(RemotePlaybackPace, TenSecondsAtNormalSpeedArriveInAboutTenSeconds) {
  // The SDK's own receive time-out (15 s): a player waiting for data would
  // wait that long, as in the field.
  qvtest::ScopedTimeScale real(1);
  // The simulator's own playback defaults: paced, no window.
  StartSim(SessionSimConfig(2, true, "[records]\nplay_paced = 1\n"));
  Json::Value r;
  r["channel"] = 0;
  r["begin time"] = TimeText(kLong);
  r["end time"] = TimeText(kLong + kSeconds);
  const std::string json = qvwrapper::WriteJsonText(r);
  TextLog& log = NewLog();
  remote_playback_param p{};
  p.device = &device;
  p.json = json.c_str();
  p.status_callback = &TextLog::On;
  p.user = &log;
  PictureLog pictures;
  base_instance* session = device.start_remote_playback(&p);
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(pictures.Watch(session->player()), 0);
  StopOnExit stop([&] { return device.stop_playback(session); });

  // The last picture of the span; the bound only ends a hung run (a player
  // starved between windows of 50 frames took over a minute).
  const uint64_t lastUs = uint64_t(kLong) * 1000000 + uint64_t(kSeconds * kFps - 1) * kFrameUs;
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
