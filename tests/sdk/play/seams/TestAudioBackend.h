// Backend for tests: records every byte played (with the volume it was
// played at) and feeds capture from bytes the test provides. Playback is
// paced like a real device, `speed` times faster than real time, so a
// running queue behaves as it would on hardware, only sooner.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "sdk/play/audio/AudioBackend.h"

class TestAudioBackend : public AudioBackend, public std::enable_shared_from_this<TestAudioBackend> {
 public:
  struct Chunk {
    std::vector<uint8_t> pcm;  // as handed to the device, before the volume
    float gain;                // the queue's volume for this chunk
  };
  struct Output {
    AudioFormat format;
    std::vector<Chunk> chunks;
    bool open = true;
    size_t soundBytes = 0;  // bytes of the chunks that are not all zero
  };

  explicit TestAudioBackend(double speed = 10.0) : m_speed(speed) {}

  const char* Name() const override { return "test"; }
  std::unique_ptr<AudioOutputSink> OpenOutput(const AudioFormat& format) override;
  std::unique_ptr<AudioInputSource> OpenInput(const AudioFormat& format) override;

  // Opening fails while set (a machine without that device).
  void SetFailOutputOpen(bool fail);
  void SetFailInputOpen(bool fail);

  // Bytes capture delivers, in order, across every input opened.
  void FeedCapture(const void* pcm, size_t bytes);
  size_t PendingCaptureBytes() const;

  size_t OutputCount() const;
  Output OutputAt(size_t index) const;  // a copy
  size_t InputOpenCount() const;
  AudioFormat LastInputFormat() const;

  // Waits (real time) until `done` holds, re-checking after every change.
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs) const;

  // Played bytes of output `index`, leaving out the all-zero chunks a queue
  // plays while it has nothing new.
  std::vector<uint8_t> PlayedSound(size_t index) const;
  // Its size, counted as chunks come: a wait re-checks it at every chunk,
  // where copying the whole sound each time grows with the square of its length.
  size_t PlayedSoundBytes(size_t index) const;

 private:
  friend class TestOutputSink;
  friend class TestInputSource;
  void Record(size_t index, const uint8_t* pcm, size_t bytes, float gain);
  void Closed(size_t index);
  bool TakeCapture(uint8_t* pcm, size_t bytes, const bool* interrupted, std::unique_lock<std::mutex>& lock);

  const double m_speed;
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  std::vector<Output> m_outputs;
  std::deque<uint8_t> m_capture;
  size_t m_inputOpenCount = 0;
  AudioFormat m_lastInputFormat;
  bool m_failOutput = false;
  bool m_failInput = false;
};

// Installs a backend for the life of the scope and puts the default back
// when it ends.
class ScopedAudioBackend {
 public:
  explicit ScopedAudioBackend(std::shared_ptr<AudioBackend> backend) { QvAudioInstallBackend(std::move(backend)); }
  ~ScopedAudioBackend() { QvAudioInstallBackend(nullptr); }
  ScopedAudioBackend(const ScopedAudioBackend&) = delete;
  ScopedAudioBackend& operator=(const ScopedAudioBackend&) = delete;
};
