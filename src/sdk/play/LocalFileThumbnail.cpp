/*
 * Serves queued picture requests on a pool task that runs from StartPlay to StopPlay.
 * SetCurPlayedTime queues a time under the request mutex and sets the event; Serve wakes, takes
 * the times in order and passes each to ServeOne. That seeks and reads under the file mutex, then
 * decodes and delivers without it.
 */
#include "sdk/play/LocalFileThumbnail.h"

#include <algorithm>
#include <cstring>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/TaskPool.h"
#include "sdk/play/decoder/VideoDecodeWrapper.h"

CLocalFileThumbnail::CLocalFileThumbnail() {
  Configure(QVPLAY_KIND_FILE_THUMBNAIL, false, kDefaultQueueLimit);
  m_requestEvent.Init(false, false);
  m_taskEnded.Init(false, false);
}

// Stops here because the task uses this class's queue and events, which are gone once a base
// destructor runs.
CLocalFileThumbnail::~CLocalFileThumbnail() { StopPlay(); }

int CLocalFileThumbnail::StartPlay() {
  if (m_running) return 0;
  m_running = true;
  m_serving = true;
  m_taskEnded.Reset();
  if (sl_task_add(&CLocalFileThumbnail::TaskWorkItem, this) != 0) {
    m_running = false;
    m_serving = false;
    return -1;
  }
  return 0;
}

int CLocalFileThumbnail::StopPlay() {
  if (!m_running) return 0;
  m_running = false;
  // Cleared before the event is set: a task woken earlier could still see true, find no request
  // and sleep again, and the wait below would never end.
  m_serving = false;
  m_requestEvent.Set();
  m_taskEnded.Wait(CSysEvent::kWaitForever);
  return 0;
}

int CLocalFileThumbnail::SetCurPlayedTime(uint64_t time) {
  {
    std::lock_guard<std::mutex> lock(m_requestMutex);
    m_requests.push_back(time);
  }
  m_requestEvent.Set();
  return 0;
}

int CLocalFileThumbnail::SetCurPlayedTimeEx(uint64_t time) { return SetCurPlayedTime(time); }

long CLocalFileThumbnail::TaskWorkItem(void* self) {
  static_cast<CLocalFileThumbnail*>(self)->Serve();
  return 0;
}

void CLocalFileThumbnail::Serve() {
  uint64_t lastDelivered = 0;
  for (;;) {
    m_requestEvent.Wait(CSysEvent::kWaitForever);
    if (!m_serving) break;
    // Empties the queue on each wake, since several requests may set the event before the task
    // runs: three quick calls can give one wake.
    for (;;) {
      uint64_t time;
      {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        if (m_requests.empty()) break;
        time = m_requests.front();
        m_requests.pop_front();
      }
      ServeOne(time, lastDelivered);
      if (!m_serving) break;
    }
  }
  m_taskEnded.Set();
}

void CLocalFileThumbnail::ServeOne(uint64_t time, uint64_t& lastDelivered) {
  // Every failing step drops only this request.
  std::vector<uint8_t> frame;
  std::vector<uint8_t> next;
  {
    std::lock_guard<std::mutex> lock(m_fileMutex);
    CBaseRecordFile* file = m_source.File();
    uint32_t size = 0;
    if (!file || file->SeekByTime(time) != 0 || file->ReadNextFrame(frame, &size) != kRecordOk) return;
    frame.resize(size + QVFrameBlock::kPadding);
    std::fill(frame.begin() + size, frame.end(), 0);
    const QVFrameHead* head = reinterpret_cast<const QVFrameHead*>(frame.data());
    // The same key frame as the picture delivered last: nothing new.
    if (head->Time == lastDelivered) return;
    // A reference frame in front of a "V" frame: the picture is the next one.
    if (QVIsDecodeOnly(*head)) {
      if (file->ReadNextFrame(next, &size) != kRecordOk) {
        // Remembered though nothing was delivered, so the next request landing on this frame is
        // dropped without another read.
        lastDelivered = head->Time;
        return;
      }
      next.resize(size + QVFrameBlock::kPadding);
      std::fill(next.begin() + size, next.end(), 0);
    }
  }
  CVideoDecodeWrapper decoder;
  QVDecFrame picture{};
  const QVFrameHead* head = reinterpret_cast<const QVFrameHead*>(frame.data());
  if (!next.empty()) {
    const int rc = decoder.DecodeVideoFrame(head, &picture, false);
    // The reference only prepares the decoder and its picture is not delivered, so -3 passes like
    // 0.
    if (rc != 0 && rc != -3) {
      lastDelivered = head->Time;
      return;
    }
    head = reinterpret_cast<const QVFrameHead*>(next.data());
  }
  // Leaves lastDelivered unchanged, so a repeated request tries again.
  if (decoder.DecodePictureNow(head, &picture) != 0) return;
  DeliverThumbnail(picture, time);
  lastDelivered = head->Time;
}
