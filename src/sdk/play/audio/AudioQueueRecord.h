// Capture device: an input queue of ten 960-byte buffers in the capture
// format; each filled buffer goes through the captured-bytes step and is
// queued again.
#pragma once

#include <memory>

#include "sdk/play/audio/AudioBackend.h"
#include "sdk/play/audio/AudioQueue.h"
#include "sdk/play/audio/BaseAudio.h"

class AudioQueueRecord : public BaseAudio {
 public:
  explicit AudioQueueRecord(std::shared_ptr<AudioBackend> backend);
  ~AudioQueueRecord() override;

  bool QueueRunning() const { return m_queue != nullptr; }

 protected:
  // -1 when the capture format is unset or no input device opens.
  int StartQueue() override;
  int StopQueue() override;

 private:
  static void AudioCallbackFun(void* user, AudioQueueBuffer* buffer);

  std::shared_ptr<AudioBackend> m_backend;
  // Set and cleared only by StartQueue/StopQueue (which the owner
  // serialises); the callback runs only while the queue's thread lives.
  std::unique_ptr<AudioQueue> m_queue;
};
