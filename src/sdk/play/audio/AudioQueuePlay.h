// Playback device: decoded PCM goes to an output queue of ten 960-byte
// buffers. The queue starts with the first write; while nothing new comes,
// the last buffer is re-queued as silence so the output never runs dry.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "sdk/play/audio/AudioBackend.h"
#include "sdk/play/audio/AudioQueue.h"
#include "sdk/play/audio/BaseAudio.h"

class AudioQueuePlay : public BaseAudio {
 public:
  static constexpr int kDefaultVolume = 50;

  explicit AudioQueuePlay(std::shared_ptr<AudioBackend> backend);
  ~AudioQueuePlay() override;

  // Queues up to one buffer (960 bytes) of PCM; dropped when every buffer is
  // queued. -1 when the output device cannot start.
  int Write(const uint8_t* pcm, size_t length) override;
  int SetVolume(int volume) override;  // 0..100
  int GetVolume() override;
  int SetMute(bool mute) override;
  int GetMute() override;

  bool QueueRunning() const;

 protected:
  int StartQueue() override;
  int StopQueue() override;

 private:
  static void AudioCallbackFun(void* user, AudioQueueBuffer* buffer);
  int StartQueueLocked();  // with m_controlMutex
  void ApplyGainLocked();  // with m_mutex

  std::shared_ptr<AudioBackend> m_backend;
  // Serialises starting, stopping and writing; the queue's thread never takes it.
  std::mutex m_controlMutex;
  // Guards the queue pointer, the free list and the settings; the queue's
  // callback takes it.
  mutable std::mutex m_mutex;
  std::unique_ptr<AudioQueue> m_queue;
  std::deque<AudioQueueBuffer*> m_free;
  int m_volume = kDefaultVolume;
  bool m_mute = false;
  bool m_pending = false;  // settings to apply when the queue starts
};
