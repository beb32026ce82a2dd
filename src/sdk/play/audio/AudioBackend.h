// Sound output and input behind the device queues. A backend opens sinks
// (playback) and sources (capture) for a PCM format; the queues drive them
// from their own threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sdk/play/audio/AudioFormat.h"

// Plays 16-bit PCM. Write is called from one thread (the queue's) and blocks
// about as long as the device needs to take the bytes, which paces the queue.
class AudioOutputSink {
 public:
  virtual ~AudioOutputSink() = default;
  // gain 0..1 is the queue's volume; the bytes themselves are not scaled by
  // the caller. Returns 0, or -1 when the device failed.
  virtual int Write(const uint8_t* pcm, size_t bytes, float gain) = 0;
  // From any thread: makes a blocked Write return soon and later ones at once.
  virtual void Interrupt() = 0;
};

// Captures 16-bit PCM. Read fills exactly `bytes` and blocks until it has.
class AudioInputSource {
 public:
  virtual ~AudioInputSource() = default;
  // Returns 0, or -1 when interrupted or the device failed.
  virtual int Read(uint8_t* pcm, size_t bytes) = 0;
  virtual void Interrupt() = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  // Null when the device cannot be opened for the format.
  virtual std::unique_ptr<AudioOutputSink> OpenOutput(const AudioFormat& format) = 0;
  virtual std::unique_ptr<AudioInputSource> OpenInput(const AudioFormat& format) = 0;
};

// The backend new audio devices use: one installed by a test, otherwise the
// system backend (ALSA; playback falls back to the null backend when no
// sound card opens, capture reports the failure).
std::shared_ptr<AudioBackend> QvAudioBackend();

// Test hook: every audio device created afterwards uses `backend`; null
// restores the system backend. Devices already created keep theirs.
void QvAudioInstallBackend(std::shared_ptr<AudioBackend> backend);
