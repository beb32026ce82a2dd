// Sound of a stream play instance: audio frames of the stream reach the sound
// device (the test backend) as ffmpeg decodes them, only while sound is open
// at normal speed; the window's volume and mute survive closing the sound
// and format changes; without a sound card video still plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "StreamHarness.h"
#include "sdk/play/PlayTestUtil.h"
#include "sdk/play/audio/AlsaAudioBackend.h"
#include "sdk/play/audio/AudioFrames.h"
#include "sdk/play/audio/FfmpegReference.h"
#include "sdk/play/seams/TestAudioBackend.h"
#include "sdk/play/audio/codec/g711.h"

using qvplaytest::StreamHarness;

namespace {

constexpr int kSoundWaitMs = 10000;
constexpr size_t kChunk = 960;

// A-law frames of 40 ms (two 160-byte packets behind the packet prefix, as
// the device sends them) carrying consecutive parts of one tone.
std::vector<std::vector<uint8_t>> alawFrames(size_t count, uint32_t sampleRate = 8000, size_t offset = 0) {
  const std::vector<int16_t> pcm = audiotest::makeToneSignal((count + offset) * 320);
  std::vector<std::vector<uint8_t>> frames;
  for (size_t f = 0; f < count; ++f) {
    std::vector<uint8_t> codes(320);
    for (size_t i = 0; i < 320; ++i) codes[i] = g711_alaw_encode(pcm[(offset + f) * 320 + i]);
    audiotest::AudioFrameLayout layout;
    layout.sampleRate = sampleRate;
    layout.prefix = true;
    layout.frameNo = static_cast<uint32_t>(f + 1);
    frames.push_back(audiotest::makeAudioFrame(layout, codes));
  }
  return frames;
}

int feedBytes(void* handle, const std::vector<uint8_t>& frame) {
  return QVPlayInputNetFrame(handle, frame.data(), static_cast<int>(frame.size()));
}

class StreamSound : public ::testing::Test {
 protected:
  std::shared_ptr<TestAudioBackend> backend = std::make_shared<TestAudioBackend>(20.0);
  ScopedAudioBackend installed{backend};

  // Feeds the frames no faster than the device plays them (a live stream
  // arrives in real time), so that no chunk finds every queue buffer taken.
  void feedPaced(StreamHarness& h, const std::vector<std::vector<uint8_t>>& frames, size_t output) {
    size_t fed = played(output);
    for (const auto& frame : frames) {
      ASSERT_TRUE(backend->WaitUntil([&] { return fed < played(output) + 6 * kChunk; }, kSoundWaitMs));
      ASSERT_EQ(feedBytes(h.handle(), frame), 0);
      fed += audiotest::codecBytes(frame).size() * 2;
    }
  }
  size_t played(size_t output) const { return backend->PlayedSound(output).size(); }
  bool waitForGain(size_t output, float gain) {
    return audiotest::waitForLastGain(*backend, output, gain, kSoundWaitMs);
  }
};

}  // namespace

// Video and audio of one live stream: every picture is shown and the sound
// reaches the device as ffmpeg's pcm_alaw decoder decodes the same codes.
TEST_F(StreamSound, StreamAudioPlaysAsFfmpegDecodesItBesideTheVideo) {
  if (!audiotest::ffmpegAvailable()) GTEST_SKIP() << "ffmpeg not found";
  auto video = qvplaytest::loadFixture("h264_cif");
  ASSERT_GE(video.size(), 50u);
  video.resize(50);
  const auto audio = alawFrames(50);  // 2 s of sound beside 2 s of video
  std::vector<uint8_t> coded;
  for (const auto& f : audio) {
    const auto c = audiotest::codecBytes(f);
    coded.insert(coded.end(), c.begin(), c.end());
  }
  std::vector<int16_t> reference;
  ASSERT_TRUE(audiotest::ffmpegDecode(audiotest::RefCodec::ALaw, 0, coded, &reference));

  StreamHarness h(QVPLAY_KIND_NET_STREAM);
  ASSERT_EQ(QVPlayOpenSound(h.handle()), 0);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  size_t fed = 0;
  for (size_t i = 0; i < video.size(); ++i) {
    ASSERT_TRUE(backend->WaitUntil([&] { return fed < played(0) + 6 * kChunk; }, kSoundWaitMs));
    ASSERT_EQ(h.feed(video[i]), 0);
    ASSERT_EQ(feedBytes(h.handle(), audio[i]), 0);
    fed += 640;
  }
  ASSERT_TRUE(h.waitForDistinct(video.size(), kSoundWaitMs));

  const std::vector<uint8_t> expected = audiotest::toBytes(reference);
  const size_t playable = expected.size() / kChunk * kChunk;
  ASSERT_TRUE(backend->WaitUntil([&] { return played(0) >= playable; }, kSoundWaitMs));
  const std::vector<uint8_t> sound = backend->PlayedSound(0);
  ASSERT_EQ(sound.size(), playable);
  EXPECT_TRUE(std::equal(sound.begin(), sound.end(), expected.begin()));
  EXPECT_EQ(backend->OutputCount(), 1u);
  EXPECT_EQ(backend->OutputAt(0).format.sampleRate, 8000);
  EXPECT_FLOAT_EQ(backend->OutputAt(0).chunks.back().gain, 0.5f);  // 50 at creation
}

TEST_F(StreamSound, NothingIsPlayedWhileSoundIsClosedOrAtAnotherSpeed) {
  {
    StreamHarness h(QVPLAY_KIND_NET_STREAM);
    ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
    for (const auto& f : alawFrames(20)) ASSERT_EQ(feedBytes(h.handle(), f), 0);
    ASSERT_TRUE(h.waitQuiescent());
    EXPECT_EQ(h.play()->QueuedFrames(), 0u) << "audio frames are taken and dropped";
    EXPECT_EQ(backend->OutputCount(), 0u);
    EXPECT_EQ(h.play()->Audio().PlaybackDevice(), nullptr);
  }
  {
    // Remote playback at double speed: sound open, but only normal speed plays.
    StreamHarness h(QVPLAY_KIND_NET_FILE);
    ASSERT_EQ(QVPlayOpenSound(h.handle()), 0);
    ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
    ASSERT_EQ(QVPlaySetPlayMode(h.handle(), QVPLAY_MODE_FAST2, 0), 0);
    for (const auto& f : alawFrames(20)) ASSERT_EQ(feedBytes(h.handle(), f), 0);
    ASSERT_TRUE(h.waitQuiescent());
    EXPECT_EQ(backend->OutputCount(), 0u);
    ASSERT_EQ(QVPlaySetPlayMode(h.handle(), QVPLAY_MODE_NORMAL, 0), 0);
    feedPaced(h, alawFrames(10), 0);
    EXPECT_TRUE(backend->WaitUntil([&] { return played(0) >= 3 * kChunk; }, kSoundWaitMs));
  }
}

// The window's volume and mute hold for every device the instance opens:
// set before any sound, kept across closing and reopening the sound and
// across a change of sample rate (the old behaviour reset them to 50 and
// not muted on every close).
TEST_F(StreamSound, WindowVolumeAndMuteSurviveReopeningAndFormatChanges) {
  StreamHarness h(QVPLAY_KIND_NET_STREAM);
  ASSERT_EQ(QVPlaySetPlayVolume_s(h.handle(), 80), 0);
  EXPECT_EQ(QVPlayGetPlayVolume_s(h.handle()), 80);
  ASSERT_EQ(QVPlayOpenSound(h.handle()), 0);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  feedPaced(h, alawFrames(8), 0);
  ASSERT_TRUE(waitForGain(0, 0.8f));

  ASSERT_EQ(QVPlaySetMute_s(h.handle(), true), 0);
  feedPaced(h, alawFrames(8, 8000, 8), 0);
  ASSERT_TRUE(waitForGain(0, 0.0f));
  EXPECT_TRUE(QVPlayGetMute_s(h.handle()));

  ASSERT_EQ(QVPlayCloseSound(h.handle()), 0);
  EXPECT_TRUE(backend->WaitUntil([&] { return !backend->OutputAt(0).open; }, kSoundWaitMs));
  EXPECT_EQ(QVPlayGetPlayVolume_s(h.handle()), 80);
  EXPECT_TRUE(QVPlayGetMute_s(h.handle()));
  for (const auto& f : alawFrames(8, 8000, 16)) ASSERT_EQ(feedBytes(h.handle(), f), 0);
  ASSERT_TRUE(h.waitQuiescent());
  EXPECT_EQ(backend->OutputCount(), 1u) << "closed sound opens no device";

  ASSERT_EQ(QVPlayOpenSound(h.handle()), 0);
  feedPaced(h, alawFrames(8, 8000, 24), 1);
  ASSERT_TRUE(waitForGain(1, 0.0f)) << "still muted after reopening";
  ASSERT_EQ(QVPlaySetMute_s(h.handle(), false), 0);
  feedPaced(h, alawFrames(8, 8000, 32), 1);
  ASSERT_TRUE(waitForGain(1, 0.8f));

  feedPaced(h, alawFrames(8, 16000, 40), 2);  // another sample rate: a new device
  ASSERT_TRUE(waitForGain(2, 0.8f));
  EXPECT_EQ(backend->OutputAt(2).format.sampleRate, 16000);
  EXPECT_FALSE(backend->OutputAt(1).open);

  // Out of range: refused, the kept volume stays.
  EXPECT_EQ(QVPlaySetPlayVolume_s(h.handle(), 101), -1);
  EXPECT_EQ(QVPlaySetPlayVolume_s(h.handle(), -1), -1);
  EXPECT_EQ(QVPlayGetPlayVolume_s(h.handle()), 80);

  // Stopping the instance closes its sound; the window keeps its settings.
  ASSERT_EQ(QVPlayStopPlay(h.handle()), 0);
  EXPECT_FALSE(h.play()->SoundOpen());
  EXPECT_TRUE(backend->WaitUntil([&] { return !backend->OutputAt(2).open; }, kSoundWaitMs));
  EXPECT_EQ(QVPlayGetPlayVolume_s(h.handle()), 80);
}

TEST(StreamSoundInterface, TalkInstanceAndNullHandleHaveNoSound) {
  void* talk = QVPlayCreatePlayInstance(QVPLAY_KIND_DUAL_TALK);
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(QVPlayOpenSound(talk), -1);
  EXPECT_EQ(QVPlayCloseSound(talk), -1);
  EXPECT_EQ(QVPlaySetPlayVolume_s(talk, 50), -1);
  EXPECT_EQ(QVPlayGetPlayVolume_s(talk), -1);
  EXPECT_EQ(QVPlaySetMute_s(talk, true), -1);
  EXPECT_FALSE(QVPlayGetMute_s(talk));
  QVPlayDestroyPlayInstance(talk);
  EXPECT_EQ(QVPlayOpenSound(nullptr), -1);
  EXPECT_EQ(QVPlayGetPlayVolume_s(nullptr), -1);
  EXPECT_FALSE(QVPlayGetMute_s(nullptr));
}

// A machine without a sound card (this one, in CI) plays video and keeps the
// sound going to the null device instead of failing the instance.
TEST(StreamSoundWithoutCard, VideoPlaysOnTheNullDevice) {
  AudioFormat format;
  format.channels = 1;
  format.bitsPerSample = 16;
  format.sampleRate = 8000;
  if (AlsaAudioBackend().OpenOutput(format) != nullptr) GTEST_SKIP() << "this machine has a sound card";
  QvAudioInstallBackend(nullptr);  // the system backend

  auto video = qvplaytest::loadFixture("h264_cif");
  video.resize(25);
  const auto audio = alawFrames(25);
  StreamHarness h(QVPLAY_KIND_NET_STREAM);
  ASSERT_EQ(QVPlayOpenSound(h.handle()), 0);
  ASSERT_EQ(QVPlaySetPlayVolume_s(h.handle(), 70), 0);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  for (size_t i = 0; i < video.size(); ++i) {
    ASSERT_EQ(h.feed(video[i]), 0);
    ASSERT_EQ(feedBytes(h.handle(), audio[i]), 0);
  }
  ASSERT_TRUE(h.waitForDistinct(video.size(), kSoundWaitMs));
  AudioQueuePlay* device = h.play()->Audio().PlaybackDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->QueueRunning());
  EXPECT_EQ(device->GetVolume(), 70);
  EXPECT_EQ(QVPlayStopPlay(h.handle()), 0);
}
