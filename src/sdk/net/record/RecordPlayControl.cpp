// What callers ask of a running playback: more data, another position,
// reverse play and play speeds. Everything goes through the send queue, so
// no caller waits on the network (a reposition waits for its confirmation).
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/record/RecordMsg.h"
#include "sdk/net/record/RecordPlaySession.h"

namespace qvnet {

bool DevRecordPlay::Queue(uint16_t msgType, uint16_t msgSubType, const void* body, uint32_t bodyBytes) {
  return m_queue.Push(
      RecordPlayMessage::Copy(m_connection.NewRequestHead(msgType, msgSubType, bodyBytes), body, bodyBytes));
}

void DevRecordPlay::RequestDataLocked() {
  if (m_kind != RecordPlayKind::Playback || m_endOfData) return;
  m_needData = true;
  Queue(kMsgTypeRecordPlayData, kMsgSubTypeSendMore, nullptr, 0);
}

void DevRecordPlay::RequestData() {
  ConnCallerScope caller(m_callers);
  if (!caller.Entered()) return;
  m_requestPending = true;
  ServePendingRequest();
}

void DevRecordPlay::ServePendingRequest() {
  while (m_requestPending.load() && m_stateGate.try_lock()) {
    if (m_requestPending.exchange(false)) RequestDataLocked();
    m_stateGate.unlock();
  }
}

void DevRecordPlay::Replay() {
  ConnCallerScope caller(m_callers);
  if (caller.Entered()) m_replayEvent.Set();
}

void DevRecordPlay::Reposition(const QVNetTimeSpan& span) {
  Reposition(span, m_kind == RecordPlayKind::Playback ? kMsgTypeRecordPlayRepos : kMsgTypeIFrameRepos, 0);
}

void DevRecordPlay::Reverse(const QVNetTimeSpan& span, uint8_t code) {
  if (!IsReverseCode(code)) return;
  Reposition(span, kMsgTypeRecordPlayControl, code);
}

void DevRecordPlay::Reposition(const QVNetTimeSpan& span, uint16_t msgType, uint16_t msgSubType) {
  ConnCallerScope caller(m_callers);
  if (!caller.Entered()) return;
  {
    StateHold state(*this);
    m_param.begin = span.begin;
    m_param.end = span.end;
    if (!m_queue.IsOpen()) {
      // No stream: the next open starts at the new span.
      m_resumeUs = 0;
      m_headerCopy = QVFrameHead{};
      return;
    }
  }
  m_reposDone.Reset();
  // Pending before it is queued, so that a fast confirmation finds it.
  {
    std::lock_guard<std::mutex> repos(m_reposLock);
    m_reposPending = true;
  }
  const bool queued = Queue(msgType, msgSubType, &span, kSpanBodyBytes);
  {
    std::lock_guard<std::mutex> repos(m_reposLock);
    if (!queued) {
      m_reposPending = false;
      return;
    }
    // Reverse play stays on after a reopen.
    if (msgType == kMsgTypeRecordPlayControl) m_param.playControl = static_cast<uint8_t>(msgSubType);
  }
  if (QVNetLogEnabled(gEnableRecordPlayStatus))
    QVNetWriteLog("repos record %u:%u:%u\n", span.begin.hour, span.begin.minute, span.begin.second);
  m_reposDone.Wait(CSysEvent::kWaitForever);
}

bool DevRecordPlay::PlayControl(uint32_t code) {
  ConnCallerScope caller(m_callers);
  if (!caller.Entered()) return false;
  if (!Queue(kMsgTypeRecordPlayControl, static_cast<uint16_t>(code), nullptr, 0)) return false;
  std::lock_guard<std::mutex> repos(m_reposLock);
  m_param.playControl = static_cast<uint8_t>(code);
  StateHold state(*this);
  m_needData = true;
  return true;
}

}  // namespace qvnet
