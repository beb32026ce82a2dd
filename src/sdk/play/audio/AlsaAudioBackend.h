// Sound output and input through ALSA ("default" device unless named),
// 16-bit interleaved PCM, blocking transfers of at most one period.
#pragma once

#include <string>

#include "sdk/play/audio/AudioBackend.h"

class AlsaAudioBackend : public AudioBackend {
 public:
  explicit AlsaAudioBackend(std::string device = "default");
  const char* Name() const override { return "alsa"; }
  std::unique_ptr<AudioOutputSink> OpenOutput(const AudioFormat& format) override;
  std::unique_ptr<AudioInputSource> OpenInput(const AudioFormat& format) override;

 private:
  std::string m_device;
};
