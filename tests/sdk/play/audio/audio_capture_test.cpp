// Talk capture through AudioRenderWrapper on the test backend: captured PCM
// becomes talk frames, and those frames played back give the same sound.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "AudioFrames.h"
#include "FfmpegReference.h"
#include "sdk/base/QvClock.h"
#include "sdk/play/audio/AudioRenderWrapper.h"
#include "sdk/play/seams/TestAudioBackend.h"
#include "sdk/play/audio/codec/g711.h"
#include "sdk/play/audio/codec/g726.h"

using namespace audiotest;

namespace {

// Gives each test its own backend, wrapper and sink, with the sink registered before any talk
// starts. The wrapper is initialised from backend, so backend must stay declared above it.
class Capture : public ::testing::Test {
 protected:
  std::shared_ptr<TestAudioBackend> backend = std::make_shared<TestAudioBackend>(10.0);
  AudioRenderWrapper wrapper{backend};
  TalkFrameSink sink;

  void SetUp() override { wrapper.RegisterCallback(&TalkFrameSink::Callback, &sink); }
  bool waitForFrames(size_t n) {
    // The count covers all frames since the fixture was built, so a test that starts talk again
    // must add those it already has.
    return backend->WaitUntil([&] { return sink.count() >= n; }, kAudioWaitMs);
  }
};

AudioTalkConfig_t talkConfig(int sampleRate, int encodeType) {
  // The qualified name reaches the three-argument helper in audiotest; this overload fixes half
  // duplex for the tests here.
  return audiotest::talkConfig(sampleRate, encodeType, audiotest::Duplex::Half);
}

}  // namespace

TEST_F(Capture, DefaultTalkFramesCarryG711ALawOf120Milliseconds) {
  // 960 samples make one frame, 120 ms at 8 kHz, so this feeds exactly three.
  const std::vector<int16_t> pcm = makeToneSignal(960 * 3);
  backend->FeedCapture(pcm.data(), pcm.size() * 2);
  const uint64_t before = QvWallNowUs();
  ASSERT_EQ(wrapper.StartTalk(talkConfig(8000, 1)), 0);
  ASSERT_TRUE(waitForFrames(3));
  EXPECT_EQ(wrapper.TalkParameter(), 1);
  const AudioFormat opened = backend->LastInputFormat();
  EXPECT_EQ(opened.sampleRate, 8000);
  EXPECT_EQ(opened.channels, 1);

  const auto frames = sink.all();
  for (size_t f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    const std::vector<uint8_t>& frame = frames[f];
    // A 40-byte header, then two packets of 4 prefix bytes and 480 codes: 2 * 484 = 968.
    ASSERT_EQ(frame.size(), 40u + 968u);
    const QVFrameHead* h = head(frame);
    EXPECT_EQ(std::memcmp(h->FrameTag, "QVFm", 4), 0);
    EXPECT_EQ(h->FrameType, kQVFrameA);
    EXPECT_EQ(h->EncodeType, kQVAudioG711A);
    EXPECT_EQ(h->ChannelFlags, 0);
    EXPECT_EQ(h->FrameNo, f + 1);
    EXPECT_EQ(h->FrameSize, 968u);
    EXPECT_EQ(h->Time % 1000, 0u);
    EXPECT_EQ(h->Time, h->PlayTime);
    // Time is in microseconds cut to whole milliseconds, so it may lie up to 999 below the clock
    // value read before the start.
    EXPECT_GE(h->Time + 1000, before);
    EXPECT_EQ(h->AudioHead.SampleRate, 8000u);
    EXPECT_EQ(h->AudioHead.Channels, 1);
    EXPECT_EQ(h->AudioHead.BitsPerSample, 16);
    EXPECT_EQ(h->AudioHead.PackLen, 484);
    const uint8_t* payload = frame.data() + 40;
    for (int p = 0; p < 2; ++p) {
      const uint8_t* packet = payload + p * 484;
      EXPECT_EQ(packet[0], 0x00);
      EXPECT_EQ(packet[1], 0x01);
      // The prefix counts the codec bytes in 16-bit words, low byte first: 480 / 2 = 240.
      EXPECT_EQ(packet[2] | (packet[3] << 8), 240);
      for (size_t i = 0; i < 480; ++i) {
        // Frames and packets follow the fed signal without gaps: frame 2, packet 1 begins at
        // sample 2 * 960 + 480 = 2400.
        ASSERT_EQ(packet[4 + i], g711_alaw_encode(pcm[f * 960 + p * 480 + i])) << i;
      }
    }
  }
}

TEST_F(Capture, G726TalkFramesAtEveryRate) {
  struct Case {
    int encodeType;
    int rate;
    size_t packetBytes;
  };
  // A packet holds 480 samples, so its bytes follow from the bits per code: 16000 gives 2 bits and
  // 120 bytes, 40000 gives 5 bits and 300 bytes.
  const Case cases[] = {{36, 16000, 120}, {37, 24000, 180}, {38, 32000, 240}, {39, 40000, 300}};
  const std::vector<int16_t> pcm = makeToneSignal(960 * 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encodeType);
    wrapper.Stop();
    // The sink is shared by all cases, so this case's frames begin at this index.
    const size_t already = sink.count();
    backend->FeedCapture(pcm.data(), pcm.size() * 2);
    ASSERT_EQ(wrapper.StartTalk(talkConfig(8000, c.encodeType)), 0);
    ASSERT_TRUE(waitForFrames(already + 2));
    // A fresh encoder per talk start, its state carried from frame to frame.
    g726_state_t reference;
    g726_init(&reference, c.rate, 0, kG726PackedMsbFirst);
    const auto frames = sink.all();
    for (size_t f = 0; f < 2; ++f) {
      const std::vector<uint8_t>& frame = frames[already + f];
      const QVFrameHead* h = head(frame);
      EXPECT_EQ(h->EncodeType, c.encodeType);
      EXPECT_EQ(h->FrameSize, 2 * (4 + c.packetBytes));
      EXPECT_EQ(h->AudioHead.PackLen, 4 + c.packetBytes);
      std::vector<uint8_t> expected(2 * c.packetBytes);
      // The reference is not initialised again between frames, so the second frame matches only if
      // the wrapper's encoder also kept its state.
      ASSERT_EQ(g726_encode(&reference, expected.data(), pcm.data() + f * 960, 960), static_cast<int>(expected.size()));
      EXPECT_EQ(codecBytes(frame), expected);
    }
  }
}

TEST_F(Capture, RestartWithAnotherRateReopensCapture) {
  const std::vector<int16_t> pcm = makeToneSignal(960);
  backend->FeedCapture(pcm.data(), pcm.size() * 2);
  ASSERT_EQ(wrapper.StartTalk(talkConfig(8000, 1)), 0);
  ASSERT_TRUE(waitForFrames(1));
  EXPECT_EQ(wrapper.Stop(), 0);
  // Stopped capture forgets its format: it needs a configuration again.
  EXPECT_EQ(wrapper.Start(), -1);
  backend->FeedCapture(pcm.data(), pcm.size() * 2);
  ASSERT_EQ(wrapper.StartTalk(talkConfig(16000, 1)), 0);
  // The first talk's frame is still in the sink, so a total of two means one new frame.
  ASSERT_TRUE(waitForFrames(2));
  EXPECT_EQ(backend->InputOpenCount(), 2u);
  EXPECT_EQ(backend->LastInputFormat().sampleRate, 16000);
  const auto frames = sink.all();
  EXPECT_EQ(head(frames[1])->AudioHead.SampleRate, 16000u);
  EXPECT_EQ(head(frames[1])->FrameNo, 2u);  // numbering goes on over the device's life
}

TEST_F(Capture, TalkStartFailsWhenCaptureCannotOpen) {
  backend->SetFailInputOpen(true);
  const std::vector<int16_t> pcm = makeToneSignal(960 * 2);
  backend->FeedCapture(pcm.data(), pcm.size() * 2);
  EXPECT_EQ(wrapper.StartTalk(talkConfig(8000, 1)), -1);
  // The capture device object exists even after the failed start, but its queue must not be
  // running. The later start shows that the failure does not stick.
  EXPECT_FALSE(wrapper.CaptureDevice()->QueueRunning());
  backend->SetFailInputOpen(false);
  EXPECT_EQ(wrapper.StartTalk(talkConfig(8000, 1)), 0);
  ASSERT_TRUE(waitForFrames(2));
}

TEST_F(Capture, UnsupportedCaptureTypeFallsBackToALaw) {
  const std::vector<int16_t> pcm = makeToneSignal(960);
  backend->FeedCapture(pcm.data(), pcm.size() * 2);
  ASSERT_EQ(wrapper.StartTalk(talkConfig(8000, 2)), 0);  // mu-law is not a talk type
  ASSERT_TRUE(waitForFrames(1));
  EXPECT_EQ(head(sink.all()[0])->EncodeType, kQVAudioG711A);
}

// Talk frames fed back as the device's echo play as the decoding of what was
// sent, byte for byte (checked against ffmpeg's decoders).
TEST_F(Capture, EchoOfTalkFramesPlaysTheirDecoding) {
  if (!ffmpegAvailable()) GTEST_SKIP() << "ffmpeg not found";
  struct Case {
    int encodeType;
    RefCodec codec;
    int bitRate;
  };
  const Case cases[] = {{1, RefCodec::ALaw, 0}, {38, RefCodec::G726, 32000}, {37, RefCodec::G726, 24000}};
  const std::vector<int16_t> pcm = makeToneSignal(960 * 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encodeType);
    // A backend and wrapper of its own per case keeps output 0 and the fed samples apart from
    // other cases.
    auto echoBackend = std::make_shared<TestAudioBackend>(10.0);
    AudioRenderWrapper talk(echoBackend);
    TalkFrameSink sent;
    talk.RegisterCallback(&TalkFrameSink::Callback, &sent);
    echoBackend->FeedCapture(pcm.data(), pcm.size() * 2);
    ASSERT_EQ(talk.StartTalk(talkConfig(8000, c.encodeType)), 0);
    ASSERT_TRUE(echoBackend->WaitUntil([&] { return sent.count() >= 4; }, kAudioWaitMs));
    std::vector<uint8_t> coded;
    for (const auto& frame : sent.all()) {
      EXPECT_EQ(talk.Update(head(frame), frame.size()), 0);
      const std::vector<uint8_t> bytes = codecBytes(frame);
      // The codes are joined and decoded as one stream because G.726 prediction runs on across
      // frames; decoding each frame alone would reset it.
      coded.insert(coded.end(), bytes.begin(), bytes.end());
    }
    std::vector<int16_t> reference;
    ASSERT_TRUE(ffmpegDecode(c.codec, c.bitRate, coded, &reference));
    ASSERT_EQ(reference.size(), pcm.size());
    // Four frames decode to 7680 bytes, eight whole chunks of 960, so no remainder stays behind in
    // the playback buffer.
    ASSERT_TRUE(
        echoBackend->WaitUntil([&] { return echoBackend->PlayedSound(0).size() >= pcm.size() * 2; }, kAudioWaitMs));
    EXPECT_EQ(echoBackend->PlayedSound(0), toBytes(reference));
    // 20 dB means the signal carries a hundred times the power of the coding error. This catches a
    // stream that both decoders read alike but that lost the original sound.
    EXPECT_GT(snrDb(pcm, reference), 20.0);
  }
}
