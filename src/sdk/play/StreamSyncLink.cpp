#include "sdk/play/StreamSyncLink.h"

void CStreamSyncLink::Report(const QVFrameHead& head) {
  m_head.timeUs = head.Time;
  m_head.isKey = head.FrameType == kQVFrameI;
  m_head.reported = true;
}

bool CStreamSyncLink::ReportIfNone(const QVFrameHead& head) {
  if (m_head.reported && m_head.timeUs != kNoHeadPicture) return false;
  Report(head);
  m_event.Set();
  return true;
}

void CStreamSyncLink::ReportEnd() {
  m_head.timeUs = kNoHeadPicture;
  m_head.isKey = false;
  m_head.reported = true;
  m_event.Set();
}

void CStreamSyncLink::ReportAfterRender(const QVFrameHead* next, bool endSeen) {
  if (next != nullptr) {
    Report(*next);
  } else if (endSeen) {
    m_head.timeUs = kNoHeadPicture;
    m_head.isKey = false;
    m_head.reported = true;
  } else {
    // No picture yet: the decode step reports it (and wakes the group) as
    // soon as it is queued; waking the group now would show it a stale time.
    return;
  }
  m_event.Set();
}

void CStreamSyncLink::Reset() {
  m_head = HeadReport();
  m_event.Reset();
}
