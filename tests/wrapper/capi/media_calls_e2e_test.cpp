// The media calls of the C interface on a live session against the
// simulator: the device's sound is heard by the test audio backend while
// sound is on, at the volume set and silent while muted; a recording (and
// one switched to a second file) is written as files ffprobe reads and
// whose time span and key frames the record file calls read back; a capture
// writes a picture of the channel; the play time, the picture size and the
// fitting and fisheye calls answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "sdk/net/picture/PictureTestUtil.h"
#include "sdk/net/record/RecordTestUtil.h"
#include "sdk/play/RenderFactory.h"
#include "sdk/play/audio/AudioBackend.h"
#include "sdk/play/seams/RecordingRender.h"
#include "sdk/play/seams/TestAudioBackend.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"

using namespace sessiontest;

namespace {

constexpr uint32_t kChannel = 1;  // its tone: 300 + 100 x channel Hz
void* const kWindow = reinterpret_cast<void*>(0x5A5A);

// A live session of channel 1 shown in a window whose renderer records
// what it is given, with the test backend as the sound device.
class MediaCalls : public SessionSimTest {
 protected:
  void SetUp() override {
    QvAudioInstallBackend(backend);
    QvSetRenderFactory(&MediaCalls::Factory, this);
    StartSim(SessionSimConfig(2, true, "[media]\naudio = g711a\n"));
    _preview_param_ p{};
    p.device = &device;
    p.json = request.c_str();
    p.window = kWindow;
    session = qv_start_preview(&p);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(renders->WaitForPictures(5, kWaitMs));
  }
  void TearDown() override {
    if (session != nullptr) {
      EXPECT_EQ(qv_stop_preview(session), 0);
    }
    device.logout();
    QvSetRenderFactory(nullptr, nullptr);
    QvAudioInstallBackend(nullptr);
  }

  static std::unique_ptr<CBaseRender> Factory(void* view, int, bool fishEye, void* context) {
    auto* self = static_cast<MediaCalls*>(context);
    auto renderer = std::make_unique<CRecordingRender>(view, fishEye, self->renders);
    self->renderer = renderer.get();
    return renderer;
  }

  // Waits until the device sent `count` more frames of the stream: the
  // stream's own time passes.
  void LetFramesPass(uint64_t count) {
    auto sent = [&] {
      uint64_t n = 0;
      for (const devsim::SentStream& s : sim->SentStreams())
        if (s.channel == kChannel && s.purpose == devsim::StreamPurpose::Live && !s.ended) n += s.framesSent;
      return n;
    };
    const uint64_t before = sent();
    ASSERT_TRUE(qvtest::WaitUntil([&] { return sent() >= before + count; }, kWaitMs));
  }

  bool WaitForGain(size_t output, float gain) {
    return backend->WaitUntil(
        [&] {
          if (backend->OutputCount() <= output) return false;
          const TestAudioBackend::Output o = backend->OutputAt(output);
          for (const TestAudioBackend::Chunk& c : o.chunks) {
            const bool sound = std::any_of(c.pcm.begin(), c.pcm.end(), [](uint8_t b) { return b != 0; });
            if (sound && std::fabs(c.gain - gain) < 0.01f) return true;
          }
          return false;
        },
        kWaitMs);
  }

  std::shared_ptr<TestAudioBackend> backend = std::make_shared<TestAudioBackend>(20.0);
  std::shared_ptr<CRenderLog> renders = std::make_shared<CRenderLog>(false, 64);
  std::atomic<CRecordingRender*> renderer{nullptr};
  const std::string request = "{\"channel\": " + std::to_string(kChannel) + "}";
  void* session = nullptr;
  qvtest::TempDir dir;
};

// The tone's frequency from the zero crossings of 16-bit PCM at 8000 Hz.
double ToneHz(const std::vector<uint8_t>& pcm) {
  std::vector<int16_t> samples(pcm.size() / 2);
  std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
  size_t crossings = 0;
  for (size_t i = 1; i < samples.size(); ++i)
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  return samples.empty() ? 0.0 : crossings / 2.0 / (samples.size() / 8000.0);
}

}  // namespace

TEST_F(MediaCalls, SoundIsHeardOnlyWhileOnAtTheVolumeSetAndSilentWhileMuted) {
  EXPECT_EQ(qv_set_volume(session, 80), 0);
  EXPECT_EQ(qv_get_volume(session), 80);
  EXPECT_EQ(qv_set_volume(session, 101), -1) << "refused by the player";
  EXPECT_EQ(backend->OutputCount(), 0u) << "nothing is heard before sound is on";

  ASSERT_EQ(qv_open_sound(session), 0);
  ASSERT_TRUE(WaitForGain(0, 0.8f));
  ASSERT_TRUE(backend->WaitUntil([&] { return backend->PlayedSound(0).size() >= 16000; }, kWaitMs));
  EXPECT_NEAR(ToneHz(backend->PlayedSound(0)), 300.0 + 100.0 * kChannel, 30.0) << "the channel's own tone";

  ASSERT_EQ(qv_set_mute_on(session), 0);
  EXPECT_TRUE(WaitForGain(0, 0.0f));
  ASSERT_EQ(qv_set_mute_off(session), 0);
  EXPECT_TRUE(WaitForGain(0, 0.8f));

  ASSERT_EQ(qv_close_sound(session), 0);
  EXPECT_TRUE(backend->WaitUntil([&] { return !backend->OutputAt(0).open; }, kWaitMs));
  LetFramesPass(20);
  EXPECT_EQ(backend->OutputCount(), 1u) << "closed sound opens no device";
}

TEST_F(MediaCalls, RecordingsAreFilesFfprobeReadsWithTheirTimesAndKeyFrames) {
  const std::string first = dir.file("first.mp4");
  const std::string second = dir.file("second.mp4");
  Json::Value start;
  start["file name"] = first;
  start["picture name"] = "";
  start["max single file size"] = 0;
  ASSERT_EQ(qv_start_record(session, qvwrapper::WriteJsonText(start).c_str()), 0);
  LetFramesPass(60);  // video and sound frames: 1.2 s
  Json::Value next;
  next["file name"] = second;
  ASSERT_EQ(qv_manual_switch_record(session, qvwrapper::WriteJsonText(next).c_str()), 0);
  LetFramesPass(60);  // video and sound frames: 1.2 s
  record_ex_param times{};
  ASSERT_EQ(qv_stop_record_ex(session, &times), 0);
  EXPECT_GT(times.end_time, times.begin_time);

  for (const std::string& path : {first, second}) {
    const recordtest::Probe probe = recordtest::ProbeFile(path);
    ASSERT_TRUE(probe.ok) << path;
    EXPECT_GE(probe.frames, 10) << path;
  }

  char buffer[512];
  ASSERT_EQ(qv_get_file_time(second.c_str(), buffer, sizeof buffer), 0);
  const Json::Value span = wraptest::ParsedJson(buffer);
  const int64_t beginMs = span["begin time millisecond"].asInt64();
  const int64_t endMs = span["end time millisecond"].asInt64();
  EXPECT_GT(endMs, beginMs);
  EXPECT_NEAR(static_cast<double>(endMs), static_cast<double>((times.end_time + 500) / 1000), 1000.0);
  EXPECT_EQ(span["begin time"].asString(), TimeText((beginMs + 500) / 1000));
  char small[40];
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(qv_get_file_time(second.c_str(), small, sizeof small), -6);
  EXPECT_EQ(small[0], 'x') << "the buffer is left untouched";
  EXPECT_GE(qv_get_file_key_frame_count(first.c_str()), 1);
}

TEST_F(MediaCalls, ACaptureWritesAPictureOfTheChannel) {
  const std::string path = dir.file("shot.jpg");
  Json::Value capture;
  capture["picture name"] = path;
  ASSERT_EQ(qv_capture_picture(session, qvwrapper::WriteJsonText(capture).c_str()), 0);
  EXPECT_TRUE(picturetest::ShowsChannel(path, "mjpeg", sim->Config(), kChannel, -1, sim->Config().channels[kChannel].main));
}

TEST_F(MediaCalls, PlayTimePictureSizeFittingAndFisheyeCallsAnswer) {
  char text[20];
  ASSERT_EQ(qv_get_current_time(session, text, sizeof text), 0);
  EXPECT_EQ(std::strlen(text), 19u);
  const uint64_t ms = qv_get_current_time_millisecond(session);
  EXPECT_GT(ms, 0u);
  // The text is the played time, in UTC, to the second.
  const int64_t seconds = static_cast<int64_t>((ms + 500) / 1000);
  const std::string near = std::string(text);
  EXPECT_TRUE(near == TimeText(seconds) || near == TimeText(seconds - 1) || near == TimeText(seconds + 1)) << near;
  char tooSmall[19];
  std::memset(tooSmall, 'x', sizeof tooSmall);
  EXPECT_EQ(qv_get_current_time(session, tooSmall, sizeof tooSmall), -6);
  EXPECT_EQ(tooSmall[0], 'x') << "nothing is written into a buffer that cannot hold the text";

  int width = 0;
  int height = 0;
  EXPECT_EQ(qv_get_frame_width_and_height(session, &width, &height), 0);
  EXPECT_EQ(width, sim->Config().channels[kChannel].main.width);
  EXPECT_EQ(height, sim->Config().channels[kChannel].main.height);

  // Fitting and fisheye calls reach the window's renderer.
  ASSERT_NE(renderer.load(), nullptr);
  EXPECT_EQ(qv_set_video_proportion(session, "{\"proportion\": \"16:9 proportion\"}"), 0);
  EXPECT_EQ(renderer.load()->GetViewState().proportionMode, 3);
  EXPECT_EQ(qv_set_video_proportion(session, "{\"proportion\": \"2:1\"}"), 0);
  EXPECT_EQ(renderer.load()->GetViewState().proportionMode, 0);
  const qv_rect half{0.25f, 0.5f, 0.75f, 1.0f};
  EXPECT_EQ(qv_adjust_render_frame_rect(session, &half), 0);
  const CBaseRender::ViewState view = renderer.load()->GetViewState();
  EXPECT_EQ(view.viewArea.left, 44);  // 0.25 x 176
  EXPECT_EQ(view.viewArea.right, 132);
  EXPECT_EQ(view.viewArea.top, 72);  // 0.5 x 144
  EXPECT_EQ(view.viewArea.bottom, 144);
  // The stream is no fisheye stream: the player keeps the mode for later.
  EXPECT_EQ(qv_set_fishsye_mode(session, 5), 0);
  EXPECT_EQ(qv_fisheye_ptz_control(session, R"({"operation": "left", "speed": 3, "flag": "start"})"), 0);
  EXPECT_EQ(qv_fisheye_ptz_control(session, R"({"operation": "sideways"})"), -3);
  EXPECT_EQ(qv_fisheye_mouse_control(session, R"({"mouse flag": "mouse move", "mouse x": 0.5})"), 0);
  EXPECT_EQ(qv_fisheye_mouse_control(session, R"({"mouse flag": "mouse middle click"})"), -3);
}
