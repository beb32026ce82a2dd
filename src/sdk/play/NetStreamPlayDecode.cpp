// Stream play instance: the decode step. At most one runs per instance, on
// the decode task or on the thread that handed a live frame over; it decodes
// frames while there is room in the picture queue.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/OwnerLock.h"
#include "sdk/base/QvClock.h"
#include "sdk/base/QvLog.h"
#include "sdk/base/TaskPool.h"
#include "sdk/play/NetStreamPlay.h"

std::atomic<uint32_t> CNetStreamPlay::s_callerDecodeBudgetUs{kCallerDecodeBudgetUs};

long CNetStreamPlay::DecodeWorkItem(void* instance) {
  static_cast<CNetStreamPlay*>(instance)->Decode(DecodePlace::kTask);
  return 0;
}

bool CNetStreamPlay::DecodeMayStartWithoutLock() const {
  return m_playing && !m_frames.Empty() && m_pictures.size() < m_pictureDepth && !m_decodeInFlight;
}

void CNetStreamPlay::StartDecodeWithoutLock() {
  if (!DecodeMayStartWithoutLock()) return;
  m_decodeInFlight = true;
  if (sl_task_add(&CNetStreamPlay::DecodeWorkItem, this) != 0) {
    m_decodeInFlight = false;
    QvLogWrite(QV_LOG_ERROR, "play: no worker for the decode step");
  }
}

bool CNetStreamPlay::StartDecodeOnCallerWithoutLock() {
  const bool cheapLiveStep = m_kind == QVPLAY_KIND_NET_STREAM && m_mode == QVPLAY_MODE_NORMAL && !InSyncGroup() &&
                             m_frames.Size() == 1 && m_decodeStepUs.load() <= s_callerDecodeBudgetUs.load();
  if (!cheapLiveStep) {
    StartDecodeWithoutLock();
    return false;
  }
  if (!DecodeMayStartWithoutLock()) return false;
  m_decodeInFlight = true;
  return true;
}

void CNetStreamPlay::NoteDecodeStep(uint64_t stepUs) {
  const uint32_t sample = static_cast<uint32_t>(std::min<uint64_t>(stepUs, kDecodeStepUnknownUs - 1));
  const uint32_t average = m_decodeStepUs.load();
  // An eighth of each new step: a run of slow steps (a larger picture, a
  // drawing renderer) moves the decode back to its task within a few frames.
  m_decodeStepUs = average == kDecodeStepUnknownUs
                       ? sample
                       : static_cast<uint32_t>((int64_t(average) * 7 + int64_t(sample)) / 8);
}

void CNetStreamPlay::RenderFromDecode(DecodePlace place) {
  if (place == DecodePlace::kTask) {
    Render();
    return;
  }
  if (m_output.FreeToShow()) {
    QVOwnerMark sender(m_output.SenderMark());
    Render();
    return;
  }
  // The sender of the frame does not wait for a picture being drawn: the
  // render, already marked posted, goes to a task of its own.
  std::lock_guard<std::mutex> lock(m_frameMutex);
  StartRenderWithoutLock(RenderStart::kPost);
}

bool CNetStreamPlay::QueuePictureWithoutLock(QVPicturePtr picture) {
  if (m_discardNext) return false;  // decoded from frames that were cleared meanwhile
  m_pictures.push_back(std::move(picture));
  if (!InSyncGroup()) {
    ReplaceReshowWithoutLock();
    return TriggerRenderWithoutLock(RenderStart::kByCaller, m_pictures.size() == 1);
  }
  m_sync.ReportIfNone(m_pictures.front()->head);
  return false;
}

bool CNetStreamPlay::QueueDecoded(const QVDecFrame& decoded, const QVFrameHead& head) {
  QVDecFrame picture = decoded;
  // The picture's own frame decides, not the frame that was just fed in
  // (with decoder delay they differ).
  if (QVIsDecodeOnly(head) || s_lack_resource != 0) {
    CBaseDecoder::ReleasePicture(&picture);
    return false;
  }
  // A thumbnail callback takes every picture; nothing is queued or shown.
  if (DeliverThumbnail(picture, head.Time)) {
    CBaseDecoder::ReleasePicture(&picture);
    std::lock_guard<std::mutex> lock(m_frameMutex);
    m_hasDecoded = true;
    return false;
  }
  QVPicturePtr record = QvMakePicture(head, picture);
  // Scaled for its view now, while its pixels are still in the caches.
  if (record != nullptr) record->prepared = m_output.Prepare(record->dec);
  std::lock_guard<std::mutex> lock(m_frameMutex);
  m_hasDecoded = true;
  m_frameInDecoder = false;
  if (record == nullptr) {
    ++s_lack_resource;
    return false;
  }
  return QueuePictureWithoutLock(std::move(record));
}

void CNetStreamPlay::DrainDecoder(DecodePlace place) {
  QVDecFrame picture{};
  while (m_decoder.Drain(&picture) == kQvDecodeOk) {
    if (QueueDecoded(picture, m_decoder.PictureHead())) RenderFromDecode(place);
  }
}

void CNetStreamPlay::Decode(DecodePlace place) {
  for (;;) {
    Codes codes;
    QVFrameBlock frame;
    std::vector<QVFrameBlock> audio;
    bool endMarker = false;
    bool resetDecoder = false;
    RecordWork recordWork;
    {
      std::lock_guard<std::mutex> lock(m_frameMutex);
      resetDecoder = m_resetDecoder;
      m_resetDecoder = false;
      m_endMarkerTaken = false;
      if (!m_frames.Empty()) GetFrame(frame);
      m_frameInDecoder = frame.Valid();
      audio.swap(m_audioFetched);
      endMarker = m_endMarkerTaken;
      if (m_queueHigh && m_frames.Size() < m_queueLimit * 2 / 5) {
        m_queueHigh = false;
        if (m_kind != QVPLAY_KIND_LOCAL_FILE) codes.push_back(QVPLAY_MSG_QUEUE_LOW);
      }
      recordWork = TakeRecordWorkWithoutLock();
    }
    RunRecordWork(recordWork);
    if (resetDecoder) m_decoder.ReleaseDecoder();
    if (endMarker) {
      // Nothing follows the stream: the pictures the decoder held back come out.
      DrainDecoder(place);
      if (!InSyncGroup()) codes.push_back(QVPLAY_MSG_STREAM_END);
      // A group learns of the end once no picture is left to show; with
      // pictures queued the render step of the last one reports it.
      std::lock_guard<std::mutex> lock(m_frameMutex);
      if (InSyncGroup() && m_endSeen && m_pictures.empty()) m_sync.ReportEnd();
    }
    SendMessages(codes);
    m_sound.Play(audio);

    if (frame.Valid()) {
      const QVFrameHead* head = frame.Head();
      m_stats.SetCurrentTimeIfUnset(head->Time);
      if (m_decoder.WouldReplaceDecoder(head)) DrainDecoder(place);
      const auto stepStart = std::chrono::steady_clock::now();
      QVDecFrame picture{};
      const int result = m_decoder.DecodeVideoFrame(head, &picture, true);
      const bool isKey = head->FrameType == kQVFrameI;
      {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        if (isKey) m_keptKey = std::move(frame);
      }
      if (result == kQvDecodeOk) {
        // A picture due now is shown by this task before it decodes on.
        if (QueueDecoded(picture, m_decoder.PictureHead())) RenderFromDecode(place);
      } else if (result == kQvDecodeNoDecoder) {
        ++s_lack_resource;
        ReportLackResource();
      }
      NoteDecodeStep(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                std::chrono::steady_clock::now() - stepStart)
                                                .count()));
    }

    bool render = false;
    {
      std::lock_guard<std::mutex> lock(m_frameMutex);
      m_discardNext = false;
      m_frameInDecoder = false;
      if (m_playing && !m_frames.Empty() && m_pictures.size() < m_pictureDepth) continue;
      m_decodeInFlight = false;
      // The render step left the scheduling to this decode; when it gave no
      // picture, the current one is looked at again as usual.
      if (m_playing && !InSyncGroup() && !m_renderScheduled) render = TriggerRenderWithoutLock(RenderStart::kByCaller);
    }
    if (render) RenderFromDecode(place);
    return;
  }
}
