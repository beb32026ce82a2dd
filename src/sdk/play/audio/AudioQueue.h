// Playback and capture queues: a list of PCM buffers handed back and forth
// between the device class and one thread per queue, which moves them to
// the backend's sink or fills them from its source and then calls the
// device's callback with the buffer, as a system audio queue would.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/play/audio/AudioBackend.h"

struct AudioQueueBuffer {
  std::vector<uint8_t> data;  // capacity = data.size()
  size_t byteSize = 0;        // bytes in use
};

// Called on the queue's thread with a buffer that has been played (output)
// or filled (input). The callee may enqueue it again from inside the call.
typedef void (*AudioQueueCallback)(void* user, AudioQueueBuffer* buffer);

enum class AudioQueueDirection { Output, Input };

class AudioQueue {
 public:
  // Opens the backend's device; null when it does not open.
  static std::unique_ptr<AudioQueue> NewOutput(AudioBackend& backend, const AudioFormat& format,
                                               AudioQueueCallback callback, void* user);
  static std::unique_ptr<AudioQueue> NewInput(AudioBackend& backend, const AudioFormat& format,
                                              AudioQueueCallback callback, void* user);
  ~AudioQueue();  // stops immediately

  AudioQueue(const AudioQueue&) = delete;
  AudioQueue& operator=(const AudioQueue&) = delete;

  // Buffers live as long as the queue.
  AudioQueueBuffer* AllocateBuffer(size_t capacity);
  void Enqueue(AudioQueueBuffer* buffer);
  int Start();
  // Immediate: the device is interrupted, queued buffers are dropped, and no
  // callback runs after the return. Must not be called from the callback.
  void Stop();
  // Playback volume 0..1.
  void SetVolume(float volume) { m_volume = volume; }
  float Volume() const { return m_volume; }

 private:
  AudioQueue(AudioQueueDirection direction, AudioQueueCallback callback, void* user);
  void Run();

  const AudioQueueDirection m_direction;
  AudioQueueCallback m_callback;
  void* m_user;
  std::unique_ptr<AudioOutputSink> m_sink;
  std::unique_ptr<AudioInputSource> m_source;
  std::vector<std::unique_ptr<AudioQueueBuffer>> m_buffers;
  std::atomic<float> m_volume{1.0f};
  size_t m_bytesPerSecond = 0;
  bool m_reportedFailure = false;  // queue thread only

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<AudioQueueBuffer*> m_queued;  // guarded by m_mutex
  bool m_stopping = false;                  // guarded by m_mutex
  std::thread m_thread;
};
