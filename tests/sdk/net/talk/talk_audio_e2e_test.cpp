// Sound end to end, against the simulator and the test sound device:
//  - a talk: the microphone's PCM goes through the talk instance and the
//    talk session to the simulator, whose echo comes back through the
//    session and the talk instance to the speaker, equal byte for byte to
//    ffmpeg's decoding of what was sent;
//  - a live stream: its audio frames, fed to a stream play instance with
//    sound open, reach the speaker as ffmpeg decodes them, close to the tone
//    the simulator encoded.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "TalkTestUtil.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/talk/DualtalkSession.h"
#include "sdk/net/msg/FrameAssembler.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/play/QVPlay.h"
#include "sdk/play/StreamHarness.h"
#include "sdk/play/audio/AudioFrames.h"
#include "sdk/play/audio/FfmpegReference.h"
#include "sdk/play/seams/TestAudioBackend.h"

using namespace qvnet;

using namespace conntest;

namespace {

constexpr size_t kTalkFramePcm = 1920;  // 120 ms at 8 kHz, 16-bit mono

std::vector<uint8_t> CodecBytesOf(const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<uint8_t> all;
  for (const auto& f : frames) {
    const auto c = audiotest::codecBytes(f);
    all.insert(all.end(), c.begin(), c.end());
  }
  return all;
}

// The device SDK wrapper's part in a talk: frames from the session go to the
// talk instance, frames from the microphone go to the session.
struct TalkBridge {
  void* play = nullptr;
  std::atomic<QVNetDualtalkHandle> session{nullptr};
  std::mutex lock;
  std::vector<std::vector<uint8_t>> sent;

  static void OnDeviceFrame(const void* frame, uint32_t length, void* user) {
    auto* self = static_cast<TalkBridge*>(user);
    QVPlayInputNetFrame(self->play, frame, static_cast<int>(length));
  }
  static int OnMicrophoneFrame(int length, const char* frame, void* user) {
    auto* self = static_cast<TalkBridge*>(user);
    {
      std::lock_guard<std::mutex> guard(self->lock);
      self->sent.emplace_back(frame, frame + length);
    }
    QVNetSendDualtalkData(self->session.load(), frame);
    return 0;
  }
  std::vector<std::vector<uint8_t>> Sent() {
    std::lock_guard<std::mutex> guard(lock);
    return sent;
  }
};

class SoundE2E : public ::testing::Test {
 protected:
  void LogIn(const std::string& extra = "") {
    sim = StartSim(SimConfigText("srp", extra));
    ASSERT_TRUE(sim);
    host = sim->Endpoint().host;
    QVNetConnectionParam p = DirectParam(host.c_str(), sim->Endpoint().port, "admin", "secret1", connStatus, false);
    conn = std::make_unique<ConnGuard>(QVNetConnectionStartEx(&p));
    ASSERT_GE(connStatus.WaitForCode(QVNetMsgLoginSuccess, kConnWaitMs), 0);
  }
  size_t Played() const { return backend->PlayedSound(0).size(); }

  TimeScale scale{20};
  std::shared_ptr<TestAudioBackend> backend = std::make_shared<TestAudioBackend>(4.0);
  ScopedAudioBackend installed{backend};
  std::unique_ptr<devsim::DevSimServer> sim;
  std::string host;
  StatusRecorder connStatus;
  std::unique_ptr<ConnGuard> conn;
};

}  // namespace

TEST_F(SoundE2E, TalkSendsTheMicrophoneAndPlaysTheDevicesEcho) {
  if (!audiotest::ffmpegAvailable()) GTEST_SKIP() << "ffmpeg not found";
  LogIn();
  TalkBridge bridge;
  bridge.play = QVPlayCreatePlayInstance(QVPLAY_KIND_DUAL_TALK);
  ASSERT_NE(bridge.play, nullptr);

  talktest::TalkRecorder status;
  QVNetDualtalkParam param = talktest::TalkParam(1, 1, 0, status);
  param.dataCallback = &TalkBridge::OnDeviceFrame;
  param.user = &bridge;
  param.statusCallback = nullptr;
  param.reservedPtr = &bridge;  // the codes go nowhere: this test reads the frames
  QVNetDualtalkHandle session = QVNetStartDualtalk(conn->get(), &param);
  ASSERT_NE(session, nullptr);
  bridge.session = session;
  ASSERT_TRUE(WaitUntil([&] { return DevDualtalkFromHandle(session)->Accepting(); }, kConnWaitMs));

  ASSERT_EQ(QVPlayRegisterSetDualCallback(bridge.play, &TalkBridge::OnMicrophoneFrame, &bridge), 0);
  AudioTalkConfig_t config{8000, 16, kQVAudioG711A, 0};
  ASSERT_EQ(QVPlayStartDualTalk(bridge.play, &config), 0);

  // Ten talk frames of speech-like sound, spoken no faster than the echo
  // is played.
  constexpr size_t kFrames = 10;
  const std::vector<int16_t> pcm = audiotest::makeToneSignal(kFrames * kTalkFramePcm / 2);
  for (size_t f = 0; f < kFrames; ++f) {
    ASSERT_TRUE(backend->WaitUntil([&] { return f * kTalkFramePcm <= Played() + 3 * kTalkFramePcm; }, kConnWaitMs));
    backend->FeedCapture(reinterpret_cast<const uint8_t*>(pcm.data()) + f * kTalkFramePcm, kTalkFramePcm);
  }
  ASSERT_TRUE(backend->WaitUntil([&] { return Played() >= pcm.size() * 2; }, kConnWaitMs));

  const auto sent = bridge.Sent();
  ASSERT_EQ(sent.size(), kFrames);
  EXPECT_EQ(sim->Talks().frames, sent) << "the device got the talk frames byte for byte";
  std::vector<int16_t> reference;
  ASSERT_TRUE(audiotest::ffmpegDecode(audiotest::RefCodec::ALaw, 0, CodecBytesOf(sent), &reference));
  ASSERT_EQ(reference.size(), pcm.size());
  EXPECT_EQ(backend->PlayedSound(0), audiotest::toBytes(reference)) << "the echo plays as ffmpeg decodes it";
  EXPECT_GT(audiotest::snrDb(pcm, audiotest::toSamples(backend->PlayedSound(0))), 30.0);

  ASSERT_EQ(QVPlayStopDualTalk(bridge.play), 0);
  QVNetStopDualtalk(&session);
  bridge.session = nullptr;
  QVPlayDestroyPlayInstance(bridge.play);
}

TEST_F(SoundE2E, LiveStreamAudioReachesTheSpeakerAsTheSimulatorEncodedIt) {
  if (!audiotest::ffmpegAvailable()) GTEST_SKIP() << "ffmpeg not found";
  LogIn("[media]\naudio = g711a\n");
  qvplaytest::StreamHarness player(QVPLAY_KIND_NET_STREAM);
  ASSERT_EQ(QVPlayOpenSound(player.handle()), 0);
  ASSERT_EQ(QVPlayStartPlay(player.handle()), 0);

  // The live stream of channel 0 on a session socket of the connection.
  DevConnection& c = *DevConnectionFromHandle(conn->get());
  QVSyncSocketWrapper socket(&c);
  std::mutex socketLock;
  CSysEvent stop;
  stop.Init(true, false);
  uint8_t body[12] = {};
  const uint32_t sessionValue = c.SessionValue();
  std::memcpy(body + 8, &sessionValue, 4);
  const MsgHeadWrap head = c.NewRequestHead(kMsgTypeOpenLive, 0, sizeof body);
  auto reply = std::make_unique<MsgBuf>();
  SessionSocketOptions options;
  options.recvBufferBytes = 262144;
  ASSERT_EQ(OpenSessionSocket(c, socket, stop, options, &socketLock, head, body, *reply), SessionOpenResult::Opened);

  constexpr size_t kAudioFrames = 30;  // 1.2 s of sound
  std::vector<std::vector<uint8_t>> audio;
  size_t video = 0;
  FrameAssembler assembler;
  auto pack = std::make_unique<PackBuf>();
  while (audio.size() < kAudioFrames) {
    ASSERT_EQ(socket.RecvPack(*pack), 1);
    if (!assembler.AddPack(*pack, FrameAssembler::Check::On)) continue;
    const auto* frame = reinterpret_cast<const QVFrameHead*>(assembler.Frame());
    const uint32_t length = kQVFrameHeadSize + frame->FrameSize;
    if (frame->FrameType == kQVFrameA) audio.emplace_back(assembler.Frame(), assembler.Frame() + length);
    else ++video;
    ASSERT_EQ(QVPlayInputNetFrame(player.handle(), assembler.Frame(), static_cast<int>(length)), 0);
  }
  socket.Close();

  std::vector<int16_t> reference;
  ASSERT_TRUE(audiotest::ffmpegDecode(audiotest::RefCodec::ALaw, 0, CodecBytesOf(audio), &reference));
  const std::vector<uint8_t> expected = audiotest::toBytes(reference);
  ASSERT_EQ(expected.size(), kAudioFrames * 640);
  ASSERT_TRUE(backend->WaitUntil([&] { return Played() >= expected.size(); }, kConnWaitMs));
  EXPECT_EQ(backend->PlayedSound(0), expected);
  EXPECT_GT(video, 20u);
  EXPECT_TRUE(player.waitForDistinct(10, kConnWaitMs)) << "the pictures play beside the sound";

  // The simulator's source: a 300 Hz tone of amplitude 8000 on channel 0,
  // from the stream's first sample.
  std::vector<int16_t> tone(reference.size());
  for (size_t n = 0; n < tone.size(); ++n)
    tone[n] = static_cast<int16_t>(std::lround(8000.0 * std::sin(2 * M_PI * 300.0 * static_cast<double>(n) / 8000.0)));
  EXPECT_GT(audiotest::snrDb(tone, reference), 30.0);
}
