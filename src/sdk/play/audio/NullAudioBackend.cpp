/*
 * Opens devices that only keep time: each wraps its own AudioPacer, set to the format's byte rate,
 * and an unplayable format gives a null pointer instead.
 */
#include "sdk/play/audio/NullAudioBackend.h"

#include <cstring>

#include "sdk/play/audio/AudioPacer.h"

namespace {

class NullOutputSink : public AudioOutputSink {
 public:
  explicit NullOutputSink(const AudioFormat& format) : m_pacer(format.BytesPerSecond()) {}
  int Write(const uint8_t*, size_t bytes, float) override {
    // The pacer's result is dropped, so Write returns 0 even when Pace returns false; Read passes
    // that case on.
    m_pacer.Pace(bytes);
    return 0;
  }
  void Interrupt() override { m_pacer.Interrupt(); }

 private:
  AudioPacer m_pacer;
};

class NullInputSource : public AudioInputSource {
 public:
  explicit NullInputSource(const AudioFormat& format) : m_pacer(format.BytesPerSecond()) {}
  int Read(uint8_t* pcm, size_t bytes) override {
    // On a false result pcm is left untouched, so the caller has no silence to use.
    if (!m_pacer.Pace(bytes)) return -1;
    std::memset(pcm, 0, bytes);
    return 0;
  }
  void Interrupt() override { m_pacer.Interrupt(); }

 private:
  AudioPacer m_pacer;
};

}  // namespace

std::unique_ptr<AudioOutputSink> NullAudioBackend::OpenOutput(const AudioFormat& format) {
  if (!format.IsPlayable()) return nullptr;
  return std::make_unique<NullOutputSink>(format);
}

std::unique_ptr<AudioInputSource> NullAudioBackend::OpenInput(const AudioFormat& format) {
  if (!format.IsPlayable()) return nullptr;
  return std::make_unique<NullInputSource>(format);
}
