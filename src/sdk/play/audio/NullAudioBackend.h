// Sound devices that do nothing in real time: playback swallows the bytes at
// the format's rate, capture delivers silence at that rate.
#pragma once

#include "sdk/play/audio/AudioBackend.h"

class NullAudioBackend : public AudioBackend {
 public:
  const char* Name() const override { return "null"; }
  std::unique_ptr<AudioOutputSink> OpenOutput(const AudioFormat& format) override;
  std::unique_ptr<AudioInputSource> OpenInput(const AudioFormat& format) override;
};
