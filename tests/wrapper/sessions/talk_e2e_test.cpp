// Two-way talk through the C interface against the simulator and the test
// sound device: the microphone's sound reaches the device byte for byte
// (as A-law codes of the captured samples) and the device's echo plays as
// ffmpeg decodes it; each talk mode opens the talk the device expects, on
// the channel and at the sample rate asked for; a device that refuses or
// ends the talk is reported as "talk close"; a stopped talk says nothing
// more, and a second stop does nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "sdk/net/talk/DualtalkSession.h"
#include "sdk/play/audio/AudioBackend.h"
#include "sdk/play/audio/AudioFrames.h"
#include "sdk/play/audio/FfmpegReference.h"
#include "sdk/play/audio/codec/g711.h"
#include "sdk/play/seams/TestAudioBackend.h"
#include "support/TimeScale.h"
#include "support/Wait.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/sessions/talk.h"

using namespace qvnet;

using namespace sessiontest;

namespace {

constexpr size_t kTalkFramePcmBytes = 1920;  // 120 ms at 8 kHz, 16-bit mono

const std::string kTalkConfig =
    "[device]\nchannels = 4\n[login]\nprofile = srp\n[talk]\nheartbeat_ms = 200\n"
    "[main]\nwidth = 64\nheight = 64\ngop = 1\n[sub]\nwidth = 64\nheight = 64\ngop = 1\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

class InstalledBackend {
 public:
  explicit InstalledBackend(std::shared_ptr<AudioBackend> backend) { QvAudioInstallBackend(std::move(backend)); }
  ~InstalledBackend() { QvAudioInstallBackend(nullptr); }
};

std::string TalkJson(const char* mode, uint32_t channel, int sampleRate = 0) {
  Json::Value request;
  if (mode != nullptr) request["talk mode"] = mode;
  request["channel"] = channel;
  if (sampleRate != 0) request["sample rate"] = sampleRate;
  return qvwrapper::WriteJsonText(request);
}

class TalkE2E : public SessionSimTest {
 protected:
  void SetUp() override { StartSim(kTalkConfig); }

  size_t Played() const { return backend->PlayedSound(0).size(); }
  // Stops a talk and waits until the device's speaker is free again.
  void Stop(void* session) {
    ASSERT_EQ(qv_stop_talk(session), 0);
    ASSERT_TRUE(qvtest::WaitUntil([&] { return !sim->Talks().running; }, kWaitMs));
  }

  std::shared_ptr<TestAudioBackend> backend = std::make_shared<TestAudioBackend>(4.0);
  InstalledBackend installed{backend};
};

}  // namespace

TEST_F(TalkE2E, TheMicrophoneReachesTheDeviceByteForByteAndItsEchoPlays) {
  if (!audiotest::ffmpegAvailable()) GTEST_SKIP() << "ffmpeg not found";
  // The talk's own receive time-out (15 s): a talk that hears nothing for
  // that long is closed, rightly; divided by 10 it fired on a loaded
  // machine between two steps of this test.
  qvtest::ScopedTimeScale real(1);
  TextLog& log = NewLog();
  void* session = qv_start_talk_to_channel(&device, TalkJson("full duplex", 1).c_str(), &TextLog::On, &log);
  ASSERT_NE(session, nullptr);
  // Frames the device has not yet accepted the talk for are dropped: speak
  // once it listens.
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] {
        QVNetDualtalkHandle net = static_cast<talk*>(session)->net_talk();
        return net != nullptr && DevDualtalkFromHandle(net)->Accepting();
      },
      kWaitMs));

  // Ten talk frames, spoken no faster than the echo is played.
  constexpr size_t kFrames = 10;
  const std::vector<int16_t> pcm = audiotest::makeToneSignal(kFrames * kTalkFramePcmBytes / 2);
  const auto* bytes = reinterpret_cast<const uint8_t*>(pcm.data());
  for (size_t f = 0; f < kFrames; ++f) {
    ASSERT_TRUE(
        backend->WaitUntil([&] { return f * kTalkFramePcmBytes <= Played() + 3 * kTalkFramePcmBytes; }, kWaitMs));
    backend->FeedCapture(bytes + f * kTalkFramePcmBytes, kTalkFramePcmBytes);
  }
  ASSERT_TRUE(backend->WaitUntil([&] { return Played() >= pcm.size() * 2; }, kWaitMs));
  // Stopped before the slow checks: silence from here on is not the
  // device's doing.
  Stop(session);
  EXPECT_TRUE(log.Statuses().empty()) << "the talk was stopped, not closed by the device";

  const devsim::TalkRecord talks = sim->Talks();
  EXPECT_EQ(talks.lastOpenType, 143) << "full duplex";
  EXPECT_EQ(talks.lastChannel, 1u);
  ASSERT_EQ(talks.frames.size(), kFrames);
  std::vector<uint8_t> codes;
  for (size_t i = 0; i < talks.frames.size(); ++i) {
    EXPECT_EQ(audiotest::head(talks.frames[i])->FrameNo, i + 1) << "no frame lost";
    const std::vector<uint8_t> c = audiotest::codecBytes(talks.frames[i]);
    codes.insert(codes.end(), c.begin(), c.end());
  }
  std::vector<uint8_t> expected;
  for (int16_t sample : pcm) expected.push_back(g711_alaw_encode(sample));
  EXPECT_EQ(codes, expected) << "the device got the A-law codes of the captured samples";
  std::vector<int16_t> reference;
  ASSERT_TRUE(audiotest::ffmpegDecode(audiotest::RefCodec::ALaw, 0, codes, &reference));
  EXPECT_EQ(backend->PlayedSound(0), audiotest::toBytes(reference)) << "the echo plays as ffmpeg decodes it";
}

TEST_F(TalkE2E, EachModeOpensTheTalkTheDeviceExpectsOnTheChannelAndRateAskedFor) {
  const struct {
    const char* mode;  // null: none given
    uint32_t channel;
    int sampleRate;
    uint16_t openType;
    uint32_t deviceChannel;  // what the device read (old mode carries none)
    int captureRate;
  } cases[] = {
      {"half duplex", 1, 0, 142, 1, 8000},     {"full duplex", 2, 16000, 143, 2, 16000},
      {"old mode", 3, 0, 141, 0, 8000},        {"analogue audio", 0, 0, 145, 0, 8000},
      {"Full Duplex", 2, 0, 142, 2, 8000},     {nullptr, 3, 0, 142, 3, 8000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode != nullptr ? c.mode : "(none)");
    const uint64_t opened = sim->Talks().opened;
    void* session = qv_start_talk_to_device(&device, TalkJson(c.mode, c.channel, c.sampleRate).c_str(), nullptr,
                                            nullptr);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(qvtest::WaitUntil([&] { return sim->Talks().opened > opened; }, kWaitMs));
    const devsim::TalkRecord talks = sim->Talks();
    EXPECT_EQ(talks.lastOpenType, c.openType);
    EXPECT_EQ(talks.lastChannel, c.deviceChannel);
    EXPECT_EQ(backend->LastInputFormat().sampleRate, c.captureRate);
    Stop(session);
  }
}

TEST_F(TalkE2E, ADeviceThatRefusesOrEndsTheTalkIsReportedAsTalkClose) {
  // Busy with another talk: the start succeeds, the refusal follows.
  ASSERT_EQ(sim->Command("talk-busy on"), "ok");
  TextLog& busy = NewLog();
  void* refused = qv_start_talk_to_device(&device, TalkJson("full duplex", 0).c_str(), &TextLog::On, &busy);
  ASSERT_NE(refused, nullptr);
  EXPECT_GE(busy.WaitForStatus("talk close", kWaitMs), 0);
  ASSERT_EQ(qv_stop_talk(refused), 0);
  ASSERT_EQ(sim->Command("talk-busy off"), "ok");

  // A talk the device drops.
  TextLog& dropped = NewLog();
  void* session = qv_start_talk_to_device(&device, TalkJson("half duplex", 0).c_str(), &TextLog::On, &dropped);
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return sim->Talks().running; }, kWaitMs));
  ASSERT_EQ(sim->Command("talk-end"), "ok ended=1");
  EXPECT_GE(dropped.WaitForStatus("talk close", kWaitMs), 0);
  ASSERT_EQ(qv_stop_talk(session), 0);
  EXPECT_EQ(busy.Statuses(), std::vector<std::string>{"talk close"});
  EXPECT_EQ(dropped.Statuses(), std::vector<std::string>{"talk close"});
  EXPECT_TRUE(busy.AllParsed() && dropped.AllParsed());
}

TEST_F(TalkE2E, AStopEndsEverythingOnceAndALoggedOutDeviceOpensNothing) {
  wraptest::LogCapture log;
  const std::string name = wraptest::MakeLogNameForTest(sim->Endpoint().host);
  talk session(&device, name, device.connection_state().handle());
  TextLog& statuses = NewLog();
  ASSERT_EQ(session.start(TalkJson("half duplex", 2).c_str(), &TextLog::On, &statuses), 0);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return sim->Talks().running; }, kWaitMs));
  EXPECT_EQ(session.stop(), 0);
  EXPECT_EQ(session.player(), nullptr);
  EXPECT_EQ(session.net_talk(), nullptr);
  EXPECT_EQ(session.stop(), 0);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return !sim->Talks().running; }, kWaitMs));
  EXPECT_TRUE(statuses.Statuses().empty()) << "the talk that was stopped reports nothing";

  EXPECT_EQ(qv_start_talk_to_device(&device, "{\"channel\": ", nullptr, nullptr), nullptr);
  const uint64_t opened = sim->Talks().opened;
  device.logout();
  EXPECT_EQ(qv_start_talk_to_channel(&device, TalkJson("full duplex", 1).c_str(), nullptr, nullptr), nullptr);
  EXPECT_EQ(sim->Talks().opened, opened);
  std::vector<std::string> lines;
  for (const std::string& line : log.Lines())
    if (line.find("talk") != std::string::npos) lines.push_back(line);
  const std::string p = "[" + name + "] call <talk ";
  EXPECT_EQ(lines, (std::vector<std::string>{p + "start> result:success\n", p + "stop> result:success\n",
                                             p + "start> error:qv_parse_json_error\n",
                                             p + "start> error:qv_need_login_first\n"}));
}
