/*
 * Chooses the backend through which audio devices open sound: an installed one if there is one,
 * otherwise a single process-wide system backend. That one tries ALSA for both directions and
 * falls back to the null device for playback only. The installed pointer is shared state under a
 * mutex, and callers get a shared_ptr, so replacing it leaves a backend still in use alive.
 */
#include "sdk/play/audio/AudioBackend.h"

#include <atomic>
#include <mutex>

#include "sdk/base/QvLog.h"
#include "sdk/play/audio/AlsaAudioBackend.h"
#include "sdk/play/audio/NullAudioBackend.h"

namespace {

// ALSA first; a machine without a sound card still plays (silently) so that
// video goes on, while capture must report that it has no microphone.
class SystemAudioBackend : public AudioBackend {
 public:
  const char* Name() const override { return "system"; }

  std::unique_ptr<AudioOutputSink> OpenOutput(const AudioFormat& format) override {
    if (auto sink = m_alsa.OpenOutput(format)) return sink;
    // exchange returns the old value, so when several threads fail at once exactly one of them
    // logs, and later failures stay quiet.
    if (!m_warnedOutput.exchange(true)) {
      QvLogWrite(QV_LOG_WARNING, "audio: no sound output device opens; playing to the null device");
    }
    return m_null.OpenOutput(format);
  }

  std::unique_ptr<AudioInputSource> OpenInput(const AudioFormat& format) override {
    auto source = m_alsa.OpenInput(format);
    if (!source) QvLogWrite(QV_LOG_ERROR, "audio: no sound input device opens (%d Hz)", format.sampleRate);
    return source;
  }

 private:
  AlsaAudioBackend m_alsa;
  NullAudioBackend m_null;
  std::atomic<bool> m_warnedOutput{false};
};

std::mutex g_backendMutex;
std::shared_ptr<AudioBackend> g_installedBackend;

}  // namespace

std::shared_ptr<AudioBackend> QvAudioBackend() {
  static const std::shared_ptr<AudioBackend> systemBackend = std::make_shared<SystemAudioBackend>();
  std::lock_guard<std::mutex> lock(g_backendMutex);
  return g_installedBackend ? g_installedBackend : systemBackend;
}

void QvAudioInstallBackend(std::shared_ptr<AudioBackend> backend) {
  std::lock_guard<std::mutex> lock(g_backendMutex);
  g_installedBackend = std::move(backend);
}
