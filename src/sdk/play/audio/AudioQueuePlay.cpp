/*
 * Plays PCM by copying each write into a free buffer and queueing it; the queue's thread returns
 * played buffers to the free list through AudioCallbackFun. m_controlMutex is taken before m_mutex
 * and covers a start, stop or write as a whole, while m_mutex covers the state shared with the
 * callback. Volume and mute are kept as settings and combined into one gain for the queue.
 */
#include "sdk/play/audio/AudioQueuePlay.h"

#include <algorithm>
#include <cstring>

AudioQueuePlay::AudioQueuePlay(std::shared_ptr<AudioBackend> backend)
    : BaseAudio(AudioDeviceMode::Playback), m_backend(std::move(backend)) {}

// The queue must stop here, while the members its callback uses still exist; the base destructor
// would be too late.
AudioQueuePlay::~AudioQueuePlay() { StopQueue(); }

bool AudioQueuePlay::QueueRunning() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_queue != nullptr;
}

int AudioQueuePlay::StartQueue() {
  std::lock_guard<std::mutex> control(m_controlMutex);
  return StartQueueLocked();
}

int AudioQueuePlay::StartQueueLocked() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue) return 0;
  }
  AudioFormat format = PlaybackFormatInWrite();
  format.bitsPerSample = kAudioPcmBits;  // the decoders always give 16-bit samples
  // Opened outside m_mutex, so that volume and mute calls need not wait for the device;
  // m_controlMutex keeps a second start out.
  std::unique_ptr<AudioQueue> queue = AudioQueue::NewOutput(*m_backend, format, &AudioQueuePlay::AudioCallbackFun, this);
  if (!queue) return -1;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_free.clear();
  for (int i = 0; i < kAudioQueueBufferCount; ++i) {
    AudioQueueBuffer* buffer = queue->AllocateBuffer(kAudioQueueBufferBytes);
    buffer->byteSize = kAudioQueueBufferBytes;
    m_free.push_back(buffer);
  }
  // One silent buffer starts the cycle and leaves nine free. The callback relies on this: without
  // a queued buffer it would never be called.
  AudioQueueBuffer* first = m_free.front();
  m_free.pop_front();
  std::memset(first->data.data(), 0, kAudioQueueBufferBytes);
  first->byteSize = kAudioQueueBufferBytes;
  m_queue = std::move(queue);
  if (m_pending) m_pending = false;  // the kept volume and mute apply from the start
  ApplyGainLocked();
  m_queue->Enqueue(first);
  m_queue->Start();
  return 0;
}

int AudioQueuePlay::StopQueue() {
  std::lock_guard<std::mutex> control(m_controlMutex);
  std::unique_ptr<AudioQueue> queue;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Taken out under the lock but stopped outside it: Stop joins the thread, whose callback may
    // be waiting for m_mutex. That callback then finds m_queue null and returns.
    queue = std::move(m_queue);
    m_free.clear();
  }
  if (queue) queue->Stop();  // joins the queue's thread: no callback after this
  std::lock_guard<std::mutex> lock(m_mutex);
  m_free.clear();  // buffers a last callback handed back belong to the old queue
  // The device falls back to volume 50 and unmuted, so a caller that wants its settings kept must
  // set them again.
  m_volume = kDefaultVolume;
  m_mute = false;
  m_pending = false;
  return 0;
}

int AudioQueuePlay::Write(const uint8_t* pcm, size_t length) {
  std::lock_guard<std::mutex> control(m_controlMutex);
  if (StartQueueLocked() != 0) return -1;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_queue || m_free.empty()) return 0;  // every buffer queued: this chunk is dropped
  AudioQueueBuffer* buffer = m_free.front();
  m_free.pop_front();
  // Input beyond one buffer is cut off; a shorter chunk is queued with only its n bytes in use.
  const size_t n = std::min(length, buffer->data.size());
  std::memcpy(buffer->data.data(), pcm, n);
  buffer->byteSize = n;
  m_queue->Enqueue(buffer);
  return 0;
}

void AudioQueuePlay::AudioCallbackFun(void* user, AudioQueueBuffer* buffer) {
  AudioQueuePlay* self = static_cast<AudioQueuePlay*>(user);
  std::lock_guard<std::mutex> lock(self->m_mutex);
  if (!self->m_queue) return;  // stopping
  // With nine buffers free, the tenth is the one in hand, so the queue is empty.
  if (self->m_free.size() == static_cast<size_t>(kAudioQueueBufferCount - 1)) {
    // The only buffer still queued came back: play silence rather than stop.
    std::memset(buffer->data.data(), 0, buffer->data.size());
    buffer->byteSize = buffer->data.size();
    self->m_queue->Enqueue(buffer);
  } else {
    self->m_free.push_back(buffer);
  }
}

void AudioQueuePlay::ApplyGainLocked() {
  if (!m_queue) return;
  // Volume 50 gives 0.5 and 130 is clamped to 1.0, while m_volume keeps the value as given.
  const float gain = m_mute ? 0.0f : std::clamp(static_cast<float>(m_volume) / 100.0f, 0.0f, 1.0f);
  m_queue->SetVolume(gain);
}

int AudioQueuePlay::SetVolume(int volume) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_volume = volume;
  if (!m_queue) {
    m_pending = true;
    return 0;
  }
  ApplyGainLocked();  // stays silent while muted
  return 0;
}

int AudioQueuePlay::GetVolume() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_volume;
}

int AudioQueuePlay::SetMute(bool mute) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_mute = mute;
  if (!m_queue) {
    m_pending = true;
    return 0;
  }
  ApplyGainLocked();
  return 0;
}

int AudioQueuePlay::GetMute() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_mute ? 1 : 0;
}
