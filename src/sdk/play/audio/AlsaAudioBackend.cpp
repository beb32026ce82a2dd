/*
 * Plays and records 16-bit PCM through ALSA. Opening a direction makes a sink or source, opens the
 * named device into its handle and hands it out only when every step succeeded; on failure the
 * object is dropped and its handle closes whatever was opened. Write and Read then loop over
 * blocking device calls until the whole block is done, recover from device errors where ALSA can,
 * and stop when another thread calls Interrupt.
 */
#include "sdk/play/audio/AlsaAudioBackend.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// Buffer latency of the ALSA device: two queue buffers at 8 kHz mono.
constexpr unsigned kLatencyUs = 120000;

// ALSA prints its own errors to stderr (for example on every machine without
// a sound card); our callers log one line of their own instead.
void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

void installQuietErrorHandler() {
  // The ALSA error handler is global to the process, so it is set once, before the first device is
  // opened.
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(quietAlsaErrors); });
}

// RAII owner of a PCM handle.
struct PcmHandle {
  snd_pcm_t* pcm = nullptr;
  PcmHandle() = default;
  PcmHandle(const PcmHandle&) = delete;
  PcmHandle& operator=(const PcmHandle&) = delete;
  ~PcmHandle() {
    if (pcm != nullptr) {
      // Drops the samples still queued, so closing does not wait for them to play out.
      snd_pcm_drop(pcm);
      snd_pcm_close(pcm);
    }
  }
};

// Opens without blocking on a busy device, then switches to blocking I/O.
bool openPcm(PcmHandle* handle, const std::string& device, snd_pcm_stream_t stream, const AudioFormat& format) {
  installQuietErrorHandler();
  if (!format.IsPlayable()) return false;
  if (snd_pcm_open(&handle->pcm, device.c_str(), stream, SND_PCM_NONBLOCK) < 0) {
    // Keeps the destructor from closing a handle that was never opened. After the later failures
    // the handle stays set, and its owner closes it.
    handle->pcm = nullptr;
    return false;
  }
  if (snd_pcm_nonblock(handle->pcm, 0) < 0) return false;
  return snd_pcm_set_params(handle->pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                            static_cast<unsigned>(format.channels), static_cast<unsigned>(format.sampleRate),
                            1 /* resample in software when the card cannot */, kLatencyUs) >= 0;
}

class AlsaOutputSink : public AudioOutputSink {
 public:
  AlsaOutputSink(const AudioFormat& format) : m_frameBytes(format.BytesPerFrame()) {}
  PcmHandle& Handle() { return m_handle; }

  int Write(const uint8_t* pcm, size_t bytes, float gain) override {
    if (m_interrupted) return -1;
    const int16_t* samples = reinterpret_cast<const int16_t*>(pcm);
    const size_t count = bytes / 2;
    // Scales into a buffer kept between calls, leaving the caller's samples as they are: at gain
    // 0.5 a sample of 1000 becomes 500.
    if (gain < 0.999f) {  // volume below full: scale a copy
      m_scaled.resize(count);
      for (size_t i = 0; i < count; ++i) m_scaled[i] = static_cast<int16_t>(std::lround(samples[i] * gain));
      samples = m_scaled.data();
    }
    // Counts whole frames only: with 4 bytes a frame, 1002 bytes give 250 frames and the last 2
    // bytes are not played.
    snd_pcm_uframes_t frames = bytes / m_frameBytes;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(samples);
    // The device may take fewer frames than offered, so the rest is offered again. The flag is
    // read between device calls; an interrupted block still returns 0, and the next Write returns
    // -1.
    while (frames > 0 && !m_interrupted) {
      const snd_pcm_sframes_t n = snd_pcm_writei(m_handle.pcm, at, frames);
      if (n < 0) {
        // Underrun or suspend: recover and go on; anything else ends the write.
        if (snd_pcm_recover(m_handle.pcm, static_cast<int>(n), 1) < 0) return -1;
        continue;
      }
      frames -= static_cast<snd_pcm_uframes_t>(n);
      at += static_cast<size_t>(n) * m_frameBytes;
    }
    return 0;
  }

  void Interrupt() override { m_interrupted = true; }

 private:
  PcmHandle m_handle;
  size_t m_frameBytes;
  std::vector<int16_t> m_scaled;
  std::atomic<bool> m_interrupted{false};
};

class AlsaInputSource : public AudioInputSource {
 public:
  AlsaInputSource(const AudioFormat& format) : m_frameBytes(format.BytesPerFrame()) {}
  PcmHandle& Handle() { return m_handle; }

  int Read(uint8_t* pcm, size_t bytes) override {
    snd_pcm_uframes_t frames = bytes / m_frameBytes;
    while (frames > 0) {
      // Unlike in Write, an interrupt in mid-block returns -1, as the buffer is then only partly
      // filled: 0 means that all whole frames asked for were read.
      if (m_interrupted) return -1;
      const snd_pcm_sframes_t n = snd_pcm_readi(m_handle.pcm, pcm, frames);
      if (n < 0) {
        if (snd_pcm_recover(m_handle.pcm, static_cast<int>(n), 1) < 0) return -1;
        continue;
      }
      frames -= static_cast<snd_pcm_uframes_t>(n);
      pcm += static_cast<size_t>(n) * m_frameBytes;
    }
    return 0;
  }

  void Interrupt() override { m_interrupted = true; }

 private:
  PcmHandle m_handle;
  size_t m_frameBytes;
  std::atomic<bool> m_interrupted{false};
};

}  // namespace

AlsaAudioBackend::AlsaAudioBackend(std::string device) : m_device(std::move(device)) {}

std::unique_ptr<AudioOutputSink> AlsaAudioBackend::OpenOutput(const AudioFormat& format) {
  auto sink = std::make_unique<AlsaOutputSink>(format);
  if (!openPcm(&sink->Handle(), m_device, SND_PCM_STREAM_PLAYBACK, format)) return nullptr;
  return sink;
}

std::unique_ptr<AudioInputSource> AlsaAudioBackend::OpenInput(const AudioFormat& format) {
  auto source = std::make_unique<AlsaInputSource>(format);
  if (!openPcm(&source->Handle(), m_device, SND_PCM_STREAM_CAPTURE, format)) return nullptr;
  // Recording starts here and not with the first Read; playback needs no such call, as writing
  // starts it.
  if (snd_pcm_start(source->Handle().pcm) < 0) return nullptr;
  return source;
}
