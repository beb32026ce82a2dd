/*
 * Captures sound by cycling ten buffers: the queue's thread fills one, hands its bytes to
 * OnCapturedBytes and queues it again.
 */
#include "sdk/play/audio/AudioQueueRecord.h"

AudioQueueRecord::AudioQueueRecord(std::shared_ptr<AudioBackend> backend)
    : BaseAudio(AudioDeviceMode::Capture), m_backend(std::move(backend)) {}

AudioQueueRecord::~AudioQueueRecord() { StopQueue(); }

int AudioQueueRecord::StartQueue() {
  if (m_queue) return 0;
  const AudioFormat format = CaptureFormat();
  if (!format.IsPlayable()) return -1;
  std::unique_ptr<AudioQueue> queue = AudioQueue::NewInput(*m_backend, format, &AudioQueueRecord::AudioCallbackFun, this);
  if (!queue) return -1;
  for (int i = 0; i < kAudioQueueBufferCount; ++i) queue->Enqueue(queue->AllocateBuffer(kAudioQueueBufferBytes));
  // Set before the thread starts, since the callback uses m_queue without a lock or a null check.
  m_queue = std::move(queue);
  m_queue->Start();
  return 0;
}

int AudioQueueRecord::StopQueue() {
  if (m_queue) {
    // Stop joins the thread, so reset frees the buffers when no callback can use them any more.
    m_queue->Stop();
    m_queue.reset();
  }
  return 0;
}

void AudioQueueRecord::AudioCallbackFun(void* user, AudioQueueBuffer* buffer) {
  AudioQueueRecord* self = static_cast<AudioQueueRecord*>(user);
  self->OnCapturedBytes(buffer->data.data(), buffer->byteSize);
  self->m_queue->Enqueue(buffer);
}
