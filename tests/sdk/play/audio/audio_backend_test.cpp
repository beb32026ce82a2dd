// Backends and queues: the system backend on this machine, ALSA where a
// sound card exists, the null backend's pacing and prompt stops.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "AudioFrames.h"
#include "sdk/play/audio/AlsaAudioBackend.h"
#include "sdk/play/audio/AudioBackend.h"
#include "sdk/play/audio/AudioQueue.h"
#include "sdk/play/audio/AudioRenderWrapper.h"
#include "sdk/play/audio/NullAudioBackend.h"
#include "sdk/play/seams/TestAudioBackend.h"

using namespace audiotest;

namespace {

AudioFormat mono8k() {
  AudioFormat f;
  f.channels = 1;
  f.bitsPerSample = 16;
  f.sampleRate = 8000;
  return f;
}

// The backend and any opened output are temporaries, gone when the function returns, so the probe
// does not keep the device busy.
bool alsaOutputOpens() { return AlsaAudioBackend().OpenOutput(mono8k()) != nullptr; }

}  // namespace

TEST(AudioBackend, AlsaPlaysWhereASoundCardExists) {
  AlsaAudioBackend alsa;
  auto sink = alsa.OpenOutput(mono8k());
  if (!sink) GTEST_SKIP() << "no ALSA output device on this machine";
  // 960 bytes are 480 samples of 16 bits, 60 ms at 8 kHz.
  const std::vector<uint8_t> silence(960, 0);
  EXPECT_EQ(sink->Write(silence.data(), silence.size(), 0.5f), 0);
}

TEST(AudioBackend, AlsaCapturesWhereAMicrophoneExists) {
  AlsaAudioBackend alsa;
  auto source = alsa.OpenInput(mono8k());
  if (!source) GTEST_SKIP() << "no ALSA input device on this machine";
  std::vector<uint8_t> pcm(960);
  EXPECT_EQ(source->Read(pcm.data(), pcm.size()), 0);
}

TEST(AudioBackend, AlsaRefusesUnknownDevicesAndFormats) {
  AlsaAudioBackend missing("qv_no_such_device");
  EXPECT_EQ(missing.OpenOutput(mono8k()), nullptr);
  EXPECT_EQ(missing.OpenInput(mono8k()), nullptr);
  // Only the channel count is spoiled, so a refusal comes from the format and not from a made-up
  // device name.
  AudioFormat bad = mono8k();
  bad.channels = 0;
  EXPECT_EQ(AlsaAudioBackend().OpenOutput(bad), nullptr);
}

// Without a sound card the system backend plays into the null device, so a
// play instance keeps going; capture reports that it cannot open.
TEST(AudioBackend, SystemBackendFallsBackToNullOutput) {
  // Installing nullptr selects the system backend again, so a backend installed by another test
  // cannot answer here.
  QvAudioInstallBackend(nullptr);
  const std::shared_ptr<AudioBackend> system = QvAudioBackend();
  EXPECT_NE(system->OpenOutput(mono8k()), nullptr);
  // What follows expects capture to fail, which only holds without a card. An ALSA output that
  // opens serves as the sign that there is one.
  if (alsaOutputOpens()) GTEST_SKIP() << "this machine has a sound card";
  EXPECT_EQ(system->OpenInput(mono8k()), nullptr);

  AudioRenderWrapper wrapper;  // system backend
  AudioFrameLayout layout;
  // Each frame of 320 codes decodes to 640 bytes, so three frames reach the 1920 bytes at which
  // playback begins.
  const std::vector<uint8_t> codes(320, 0xD5);
  for (int i = 0; i < 3; ++i) {
    const std::vector<uint8_t> frame = makeAudioFrame(layout, codes);
    EXPECT_EQ(wrapper.Update(head(frame), frame.size()), 0);
  }
  ASSERT_NE(wrapper.PlaybackDevice(), nullptr);
  EXPECT_TRUE(wrapper.PlaybackDevice()->QueueRunning());
  AudioTalkConfig_t config{8000, 16, 1, 0};
  EXPECT_EQ(wrapper.StartTalk(config), -1);
}

TEST(AudioBackend, InstalledBackendServesNewDevices) {
  auto test = std::make_shared<TestAudioBackend>();
  QvAudioInstallBackend(test);
  EXPECT_EQ(QvAudioBackend().get(), test.get());
  {
    // Built without a backend argument, the wrapper has to pick up the installed one. The inner
    // scope destroys it before the system backend is put back.
    AudioRenderWrapper wrapper;
    AudioFrameLayout layout;
    const std::vector<uint8_t> codes(320, 0x12);
    for (int i = 0; i < 3; ++i) {
      const std::vector<uint8_t> frame = makeAudioFrame(layout, codes);
      EXPECT_EQ(wrapper.Update(head(frame), frame.size()), 0);
    }
    EXPECT_EQ(test->OutputCount(), 1u);
  }
  QvAudioInstallBackend(nullptr);
  EXPECT_NE(QvAudioBackend().get(), test.get());
}

TEST(AudioBackend, NullDevicesPaceAndStopPromptly) {
  NullAudioBackend null;
  auto source = null.OpenInput(mono8k());
  ASSERT_NE(source, nullptr);
  // Filled with a non-zero value, so the comparison with zeros proves that Read wrote all 160
  // bytes.
  std::vector<uint8_t> pcm(160, 0xAA);
  EXPECT_EQ(source->Read(pcm.data(), pcm.size()), 0);
  EXPECT_EQ(pcm, std::vector<uint8_t>(160, 0));

  // A queue whose device is busy with ten seconds of sound stops at once.
  struct Counter {
    static void Callback(void* user, AudioQueueBuffer*) { ++*static_cast<int*>(user); }
  };
  // The queue holds a pointer to this counter, so the counter is declared first and outlives it.
  int callbacks = 0;
  auto queue = AudioQueue::NewOutput(null, mono8k(), &Counter::Callback, &callbacks);
  ASSERT_NE(queue, nullptr);
  // At 8000 samples of 2 bytes a second, 160000 bytes last ten seconds.
  AudioQueueBuffer* buffer = queue->AllocateBuffer(160000);
  buffer->byteSize = 160000;
  queue->Enqueue(buffer);
  queue->Start();
  // Gives the queue time to hand the buffer to the device, so that Stop has to interrupt a write
  // in progress.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto start = std::chrono::steady_clock::now();
  queue->Stop();
  // Five seconds is generous for a slow machine yet half the buffer's length, so waiting for the
  // sound to finish would fail.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(callbacks, 0);  // no callback after an immediate stop
}
