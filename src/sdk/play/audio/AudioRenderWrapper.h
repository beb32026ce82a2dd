// Audio front end of a play instance: owns at most one playback and one
// capture device, makes and restarts them, keeps the window's volume and
// mute across devices, and hands received audio frames to playback.
//
// Stream instances use Update (decoded audio frames), Start/Stop (sound on
// and off) and the volume and mute calls; the talk instance adds
// ConfigureTalk + Start (or StartTalk), Stop and RegisterCallback.
// All calls are thread-safe. The talk frame callback runs on the capture
// thread and must not call back into the wrapper.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

#include "sdk/base/QVFrameHead.h"
#include "sdk/play/audio/AudioBackend.h"
#include "sdk/play/audio/AudioQueuePlay.h"
#include "sdk/play/audio/AudioQueueRecord.h"
#include "sdk/play/audio/AudioTalkConfig.h"

class AudioRenderWrapper {
 public:
  static constexpr int kDefaultVolume = 50;

  // Devices use `backend`, or QvAudioBackend() at their creation when null.
  explicit AudioRenderWrapper(std::shared_ptr<AudioBackend> backend = nullptr);
  ~AudioRenderWrapper();
  AudioRenderWrapper(const AudioRenderWrapper&) = delete;
  AudioRenderWrapper& operator=(const AudioRenderWrapper&) = delete;

  // Starts capture when a capture device exists (playback starts by itself
  // with the first frame). 0, or -1 when the capture device cannot start.
  int Start();
  // Stops both devices (they stay allocated) and forgets the last format.
  // The volume and mute of the window are kept for the next device start.
  int Stop();

  // Plays one "A" frame of `length` bytes (header included); (re)starts the
  // playback device when channels, bits or rate change. -1 when the frame is
  // malformed or its format cannot be played.
  int Update(const QVFrameHead* frame, size_t length);

  // Creates the capture device if needed and sets its format from the talk
  // configuration: 1 channel, its bits and rate; encode types 36..39 select
  // G.726 (a fresh encoder), any other G.711 A-law.
  void ConfigureTalk(const AudioTalkConfig_t& config);
  // ConfigureTalk then Start: the result tells whether capture runs.
  int StartTalk(const AudioTalkConfig_t& config);
  // Creates the capture device if needed (with 1 channel, 16 bits, 8000 Hz,
  // G.711 A-law when it has no format yet) and sets the talk frame callback.
  void RegisterCallback(AudioTalkFrameCallback callback, void* user);

  int SetVolume(int volume);
  int GetVolume();
  int SetMute(bool mute);
  bool GetMute();

  int TalkParameter() const;
  // For tests and diagnostics.
  AudioQueuePlay* PlaybackDevice() const;
  AudioQueueRecord* CaptureDevice() const;

 private:
  std::shared_ptr<AudioBackend> Backend() const;
  void EnsureCaptureDeviceLocked();

  const std::shared_ptr<AudioBackend> m_backend;
  mutable std::mutex m_mutex;
  std::unique_ptr<AudioQueueRecord> m_capture;
  std::unique_ptr<AudioQueuePlay> m_playback;
  int m_lastChannels = 0;
  int m_lastBits = 0;
  int m_lastRate = 0;
  int m_talkParameter = 0;
  int m_volume = kDefaultVolume;
  bool m_mute = false;
};
