/*
 * Checks the frames a caller feeds in and hands them to one audio wrapper, which also does the
 * capture side; starting, stopping and the callback are passed straight on to it.
 */
#include "sdk/play/DualTalk.h"

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QvLog.h"

CDualTalk::CDualTalk() { m_kind = QVPLAY_KIND_DUAL_TALK; }

// The wrapper stops both devices (capture first) before they go.
CDualTalk::~CDualTalk() = default;

int CDualTalk::InputNetFrame(const void* frame, int length) {
  if (frame == nullptr || length <= 0) return -1;
  const auto* head = static_cast<const QVFrameHead*>(frame);
  // The length is tested before IsAudioFrame, which needs a whole header to look at.
  if (static_cast<size_t>(length) < kQVFrameHeadSize || !IsAudioFrame(*head)) return -1;
  // Outside input: never read past what was handed over.
  if (static_cast<uint64_t>(length) < QVFrameTotalBytes(*head)) {
    QvLogWrite(QV_LOG_WARNING, "talk: audio frame of %d bytes shorter than its header says, dropped", length);
    return -1;
  }
  m_audio.Update(head, static_cast<size_t>(length));
  return 0;
}

int CDualTalk::StartDualTalk(const AudioTalkConfig_t* config) {
  // Without a config, capture starts on what the wrapper already holds; any failure code becomes
  // -1.
  if (config != nullptr) return m_audio.StartTalk(*config) == 0 ? 0 : -1;
  return m_audio.Start() == 0 ? 0 : -1;
}

int CDualTalk::StopDualTalk() { return m_audio.Stop(); }

int CDualTalk::RegisterSetDualCallback(QVPlayDualTalkCallback callback, void* user) {
  m_audio.RegisterCallback(callback, user);
  return 0;
}
