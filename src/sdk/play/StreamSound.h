// The sound of a stream play instance. Audio frames taken for decoding are
// played while sound is open at normal speed; the audio output (re)opens its
// device for each new format. Volume (0..100) and mute belong to the window:
// they apply to every audio device the instance opens and survive closing
// the sound, format changes and restarts.
//
// Lock: the sound mutex orders playing fetched audio against closing the
// sound; it is taken alone.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "sdk/play/FrameQueue.h"
#include "sdk/play/audio/AudioRenderWrapper.h"

// What a stop and restart of the instance (a seek, a change of direction)
// must give back to the sound.
struct StreamSoundState {
  bool open = false;
  int volume = 0;
  bool mute = false;
};

class CStreamSound {
 public:
  StreamSoundState Save() { return {IsOpen(), GetVolume(), GetMute() != 0}; }
  // Opens the sound again if it was open, with its volume and mute.
  void Restore(const StreamSoundState& state);

  int Open();
  int Close();
  bool IsOpen() const { return m_open.load(); }
  // Plays the frames (and empties the list) unless sound was closed meanwhile.
  void Play(std::vector<QVFrameBlock>& frames);

  int SetVolume(int volume);
  int GetVolume() { return m_audio.GetVolume(); }
  int SetMute(bool mute) { return m_audio.SetMute(mute); }
  int GetMute() { return m_audio.GetMute() ? 1 : 0; }
  AudioRenderWrapper& Audio() { return m_audio; }

 private:
  std::mutex m_mutex;
  std::atomic<bool> m_open{false};  // written under the sound mutex
  AudioRenderWrapper m_audio;       // thread-safe itself
};
