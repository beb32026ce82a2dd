// Two-way talk (kind 3): plays the device's audio frames that the caller
// feeds with InputNetFrame and delivers the microphone as encoded talk frames
// (two prefixed packets per 120 ms at the talk defaults) to the callback
// registered with RegisterSetDualCallback, on the capture thread.
// The stream operations (sound, volume, windows) keep the base defaults.
#pragma once

#include "sdk/play/PlayInstance.h"
#include "sdk/play/audio/AudioRenderWrapper.h"

class CDualTalk : public CPlayInstance {
 public:
  CDualTalk();
  ~CDualTalk() override;

  // -1 for a null frame, a length of 0, a frame shorter than its header says
  // or a type other than "A"; otherwise 0 (a packet that does not decode
  // plays as silence).
  int InputNetFrame(const void* frame, int length) override;
  // Configures capture from `config` (when given) and starts it; -1 when
  // capture cannot start (no input device, or no format configured).
  int StartDualTalk(const AudioTalkConfig_t* config) override;
  int StopDualTalk() override;
  int RegisterSetDualCallback(QVPlayDualTalkCallback callback, void* user) override;

  AudioRenderWrapper& Audio() { return m_audio; }

 private:
  AudioRenderWrapper m_audio;
};
