// The two-way talk instance (kind 3) through the QVPlay interface: captured
// sound becomes talk frames for the callback, device audio fed in is played,
// and a talk whose microphone cannot open says so.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "sdk/play/DualTalk.h"
#include "sdk/play/QVPlay.h"
#include "sdk/play/audio/AudioFrames.h"
#include "sdk/play/audio/FfmpegReference.h"
#include "sdk/play/seams/TestAudioBackend.h"
#include "sdk/play/audio/codec/g711.h"

namespace {

constexpr int kTalkWaitMs = 5000;

class DualTalkInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    talk = QVPlayCreatePlayInstance(QVPLAY_KIND_DUAL_TALK);
    ASSERT_NE(talk, nullptr);
  }
  void TearDown() override {
    QVPlayStopDualTalk(talk);
    QVPlayDestroyPlayInstance(talk);
  }
  bool waitForFrames(size_t n) {
    return backend->WaitUntil([&] { return sink.count() >= n; }, kTalkWaitMs);
  }

  std::shared_ptr<TestAudioBackend> backend = std::make_shared<TestAudioBackend>(20.0);
  ScopedAudioBackend installed{backend};
  audiotest::TalkFrameSink sink;
  void* talk = nullptr;
};

AudioTalkConfig_t config(int sampleRate, int encodeType) {
  return audiotest::talkConfig(sampleRate, encodeType, audiotest::Duplex::Full);
}

}  // namespace

// The wrapper's order: register the callback, start; the microphone's PCM
// arrives as A-law talk frames, numbered from 1.
TEST_F(DualTalkInstance, CapturedSoundBecomesTalkFramesForTheCallback) {
  if (!audiotest::ffmpegAvailable()) GTEST_SKIP() << "ffmpeg not found";
  const std::vector<int16_t> pcm = audiotest::makeToneSignal(960 * 5);
  ASSERT_EQ(QVPlayRegisterSetDualCallback(talk, &audiotest::TalkFrameSink::Callback, &sink), 0);
  backend->FeedCapture(pcm.data(), pcm.size() * 2);
  const AudioTalkConfig_t c = config(8000, kQVAudioG711A);
  ASSERT_EQ(QVPlayStartDualTalk(talk, &c), 0);
  ASSERT_TRUE(waitForFrames(5));

  std::vector<uint8_t> sent;
  const auto frames = sink.all();
  for (size_t i = 0; i < frames.size(); ++i) {
    const QVFrameHead* h = audiotest::head(frames[i]);
    EXPECT_EQ(h->FrameNo, i + 1);
    EXPECT_EQ(h->FrameType, kQVFrameA);
    EXPECT_EQ(h->AudioHead.PackLen, 484);
    const auto codes = audiotest::codecBytes(frames[i]);
    sent.insert(sent.end(), codes.begin(), codes.end());
  }
  // What the device gets decodes, in ffmpeg's pcm_alaw decoder, to the
  // A-law quantization of the captured sound.
  std::vector<int16_t> decoded;
  ASSERT_TRUE(audiotest::ffmpegDecode(audiotest::RefCodec::ALaw, 0, sent, &decoded));
  ASSERT_EQ(decoded.size(), pcm.size());
  for (size_t i = 0; i < pcm.size(); ++i) ASSERT_EQ(decoded[i], g711_alaw_decode(g711_alaw_encode(pcm[i]))) << i;
  EXPECT_GT(audiotest::snrDb(pcm, decoded), 30.0);

  // Stop, then start again at 16 kHz: capture reopens with the new rate and
  // frame numbers go on.
  ASSERT_EQ(QVPlayStopDualTalk(talk), 0);
  const AudioTalkConfig_t wide = config(16000, kQVAudioG711A);
  backend->FeedCapture(pcm.data(), 1920);
  ASSERT_EQ(QVPlayStartDualTalk(talk, &wide), 0);
  ASSERT_TRUE(waitForFrames(6));
  EXPECT_EQ(backend->LastInputFormat().sampleRate, 16000);
  EXPECT_EQ(audiotest::head(sink.all()[5])->AudioHead.SampleRate, 16000u);
  EXPECT_EQ(audiotest::head(sink.all()[5])->FrameNo, 6u);
}

// Without a microphone the start fails instead of reporting a talk that
// sends nothing.
TEST_F(DualTalkInstance, StartFailsWhenCaptureCannotOpen) {
  backend->SetFailInputOpen(true);
  ASSERT_EQ(QVPlayRegisterSetDualCallback(talk, &audiotest::TalkFrameSink::Callback, &sink), 0);
  const AudioTalkConfig_t c = config(8000, kQVAudioG711A);
  EXPECT_EQ(QVPlayStartDualTalk(talk, &c), -1);
  backend->SetFailInputOpen(false);
  EXPECT_EQ(QVPlayStartDualTalk(talk, &c), 0);
  EXPECT_EQ(backend->InputOpenCount(), 1u);
}

TEST_F(DualTalkInstance, DeviceAudioIsPlayedAndOtherInputRefused) {
  const std::vector<int16_t> pcm = audiotest::makeToneSignal(320 * 9);
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> expected;
  for (size_t f = 0; f < 9; ++f) {
    std::vector<uint8_t> codes(320);
    for (size_t i = 0; i < 320; ++i) codes[i] = g711_alaw_encode(pcm[f * 320 + i]);
    for (uint8_t code : codes) {
      const int16_t s = g711_alaw_decode(code);
      expected.push_back(static_cast<uint8_t>(s & 0xFF));
      expected.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    audiotest::AudioFrameLayout layout;
    layout.prefix = true;
    frames.push_back(audiotest::makeAudioFrame(layout, codes));
  }
  for (const auto& f : frames) EXPECT_EQ(QVPlayInputNetFrame(talk, f.data(), static_cast<int>(f.size())), 0);
  ASSERT_TRUE(backend->WaitUntil([&] { return backend->PlayedSound(0).size() >= 5760; }, kTalkWaitMs));
  EXPECT_EQ(backend->PlayedSound(0), expected);

  // Null, empty, too short for its header, and video frames are refused.
  std::vector<uint8_t> cut = frames[0];
  cut.resize(cut.size() - 1);
  std::vector<uint8_t> video = frames[0];
  reinterpret_cast<QVFrameHead*>(video.data())->FrameType = kQVFrameI;
  EXPECT_EQ(QVPlayInputNetFrame(talk, nullptr, 100), -1);
  EXPECT_EQ(QVPlayInputNetFrame(talk, frames[0].data(), 0), -1);
  EXPECT_EQ(QVPlayInputNetFrame(talk, frames[0].data(), 20), -1);
  EXPECT_EQ(QVPlayInputNetFrame(talk, cut.data(), static_cast<int>(cut.size())), -1);
  EXPECT_EQ(QVPlayInputNetFrame(talk, video.data(), static_cast<int>(video.size())), -1);

  // PackLen 0 and a trailing partial packet: nothing is read past the frame,
  // and the call still answers 0 for an audio frame.
  std::vector<uint8_t> zero = frames[1];
  reinterpret_cast<QVFrameHead*>(zero.data())->AudioHead.PackLen = 0;
  EXPECT_EQ(QVPlayInputNetFrame(talk, zero.data(), static_cast<int>(zero.size())), 0);
  std::vector<uint8_t> partial = frames[2];
  reinterpret_cast<QVFrameHead*>(partial.data())->AudioHead.PackLen = 300;
  EXPECT_EQ(QVPlayInputNetFrame(talk, partial.data(), static_cast<int>(partial.size())), 0);
}
