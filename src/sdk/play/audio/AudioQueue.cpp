/*
 * Runs one thread per queue that takes buffers in order, moves each through the sink or source
 * with no lock held, and passes it to the callback. A buffer belongs to the queue from Enqueue
 * until the callback, and to the device class otherwise. The order of use is open, allocate,
 * enqueue, Start, Stop; m_stopping is never reset, so a stopped queue cannot run again.
 */
#include "sdk/play/audio/AudioQueue.h"

#include <chrono>

#include "sdk/base/QvLog.h"

AudioQueue::AudioQueue(AudioQueueDirection direction, AudioQueueCallback callback, void* user)
    : m_direction(direction), m_callback(callback), m_user(user) {}

AudioQueue::~AudioQueue() { Stop(); }

std::unique_ptr<AudioQueue> AudioQueue::NewOutput(AudioBackend& backend, const AudioFormat& format,
                                                  AudioQueueCallback callback, void* user) {
  std::unique_ptr<AudioQueue> queue(new AudioQueue(AudioQueueDirection::Output, callback, user));
  queue->m_sink = backend.OpenOutput(format);
  if (!queue->m_sink) return nullptr;
  queue->m_bytesPerSecond = format.BytesPerSecond();
  return queue;
}

std::unique_ptr<AudioQueue> AudioQueue::NewInput(AudioBackend& backend, const AudioFormat& format,
                                                 AudioQueueCallback callback, void* user) {
  std::unique_ptr<AudioQueue> queue(new AudioQueue(AudioQueueDirection::Input, callback, user));
  queue->m_source = backend.OpenInput(format);
  if (!queue->m_source) return nullptr;
  queue->m_bytesPerSecond = format.BytesPerSecond();
  return queue;
}

AudioQueueBuffer* AudioQueue::AllocateBuffer(size_t capacity) {
  m_buffers.push_back(std::make_unique<AudioQueueBuffer>());
  m_buffers.back()->data.assign(capacity, 0);
  return m_buffers.back().get();
}

void AudioQueue::Enqueue(AudioQueueBuffer* buffer) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // After Stop the buffer is simply not queued; m_buffers still owns it, so nothing leaks.
    if (m_stopping) return;
    m_queued.push_back(buffer);
  }
  m_wake.notify_one();
}

int AudioQueue::Start() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A second Start, or one after Stop, does nothing and still reports 0.
  if (m_thread.joinable() || m_stopping) return 0;
  m_thread = std::thread(&AudioQueue::Run, this);
  return 0;
}

void AudioQueue::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set before the wake and the interrupts, so that the thread finds it as soon as its wait or
    // transfer returns and leaves without a callback.
    m_stopping = true;
    m_queued.clear();
  }
  m_wake.notify_all();
  if (m_sink) m_sink->Interrupt();
  if (m_source) m_source->Interrupt();
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void AudioQueue::Run() {
  for (;;) {
    AudioQueueBuffer* buffer = nullptr;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_queued.empty(); });
      if (m_stopping) return;
      buffer = m_queued.front();
      m_queued.pop_front();
    }
    int result;
    if (m_direction == AudioQueueDirection::Output) {
      result = m_sink->Write(buffer->data.data(), buffer->byteSize, m_volume.load());
    } else {
      result = m_source->Read(buffer->data.data(), buffer->data.size());
      // A read counts in full or not at all, so a failed one leaves no bytes in use.
      buffer->byteSize = result == 0 ? buffer->data.size() : 0;
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stopping) return;
    }
    if (result != 0) {
      // A failing device: keep the queue's shape, but go no faster than the
      // sound would have, so a dead device does not spin this thread.
      if (!m_reportedFailure) {
        m_reportedFailure = true;
        QvLogWrite(QV_LOG_ERROR, "audio: %s device failed", m_direction == AudioQueueDirection::Output ? "output" : "input");
      }
      const size_t bytes = buffer->data.size();
      std::unique_lock<std::mutex> lock(m_mutex);
      // Waits as long as the buffer would have lasted: 960 bytes at 16000 bytes/s give 60000
      // microseconds. Stop ends the wait early.
      m_wake.wait_for(lock, std::chrono::microseconds(bytes * 1000000 / (m_bytesPerSecond ? m_bytesPerSecond : 1)),
                      [this] { return m_stopping; });
      if (m_stopping) return;
      if (m_direction == AudioQueueDirection::Input) {
        m_queued.push_back(buffer);  // nothing captured: the buffer waits for the next try
        continue;
      }
    }
    // Called without m_mutex, because the callback may call Enqueue, which locks it. A failed
    // output buffer gets here too, so playback buffers keep circulating.
    m_callback(m_user, buffer);
  }
}
