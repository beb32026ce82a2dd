// Stream play instance: frame queue, starting, stopping, clearing and the
// callback codes 1, 11 and 21.
#include "sdk/play/NetStreamPlay.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QvClock.h"
#include "sdk/base/QvLog.h"
#include "sdk/base/SysMMTimerMngr.h"
#include "sdk/play/DueRenderQueue.h"
#include "sdk/play/PlayLib.h"
#include "sdk/play/render/BaseRender.h"

std::atomic<int> CNetStreamPlay::s_nDrawType{0};
std::atomic<int> CNetStreamPlay::s_total_player{0};
std::atomic<int> CNetStreamPlay::s_lack_resource{0};
std::mutex CNetStreamPlay::s_mutex_has_send_to_app;
bool CNetStreamPlay::s_has_send_to_app = false;

namespace {
// StopPlay polls the in-flight work items at this interval.
constexpr auto kStopPollInterval = std::chrono::milliseconds(3);
}  // namespace

CNetStreamPlay::CNetStreamPlay() : m_output(m_messages, g_AppType) {
  m_kind = QVPLAY_KIND_NET_STREAM;
  m_queueLimit = g_AppType == kQvAppTypeSmallQueue ? kSmallQueueLimit : kDefaultQueueLimit;
  m_blackWake.Init(false, false);
  Tidy();
}

CNetStreamPlay::~CNetStreamPlay() {
  // Callers stop an instance before destroying it; stopping here as well
  // keeps a forgotten stop from leaving work items behind.
  StopPlay();
  Tidy();
  m_output.ReleaseRenderer();
  m_shown.Release();
}

void CNetStreamPlay::Configure(int kind, bool realTime, size_t queueLimit) {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  m_kind = kind;
  m_realTime = realTime;
  m_queueLimit = queueLimit;
}

// ---- callbacks --------------------------------------------------------------

int CNetStreamPlay::SetCallbackMessage(void* messageWindow, unsigned int message, void* user) {
  return m_messages.SetCallbackMessage(messageWindow, message, user);
}

int CNetStreamPlay::SetCallbackMessageEx(QVPlayMessageCallback callback, void* user) {
  return m_messages.SetCallbackMessageEx(callback, user);
}

int CNetStreamPlay::SetCrossDayCallbackMessageEx(QVPlayMessageCallback callback, void* user) {
  return m_messages.SetCrossDayCallbackMessageEx(callback, user);
}

void CNetStreamPlay::SendMsgToPlayWnd(unsigned int code) { m_messages.Send(code); }

void CNetStreamPlay::SendMessages(const Codes& codes) {
  for (unsigned int code : codes) SendMsgToPlayWnd(code);
}

void CNetStreamPlay::ReportLackResource() {
  {
    std::lock_guard<std::mutex> lock(s_mutex_has_send_to_app);
    if (s_has_send_to_app) return;
    s_has_send_to_app = true;
  }
  SendMsgToPlayWnd(QVPLAY_MSG_LACK_RESOURCE);
}

void CNetStreamPlay::RearmLackResourceReport() {
  std::lock_guard<std::mutex> lock(s_mutex_has_send_to_app);
  s_has_send_to_app = false;
}

// ---- settings and inspection --------------------------------------------------

int CNetStreamPlay::SetNetPlayBufNum(int frames) {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  if (frames > static_cast<int>(kDefaultQueueLimit)) m_queueLimit = static_cast<size_t>(frames);
  return 0;
}

size_t CNetStreamPlay::QueueLimit() {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  return m_queueLimit;
}

size_t CNetStreamPlay::QueuedFrames() {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  return m_frames.Size();
}

bool CNetStreamPlay::IsRealTime() {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  return m_realTime;
}

int CNetStreamPlay::CushionMs() {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  return m_cushionMs;
}

bool CNetStreamPlay::KeyFramesOnly() {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  return m_keyOnly;
}

size_t CNetStreamPlay::QueuedPictures() {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  return m_pictures.size();
}

bool CNetStreamPlay::IsQuiescent() {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  // The timer line sleeps until an entry's due time and runs it then.
  const uint64_t due = m_timerDueMs;
  const bool timerDue = due != 0 && due <= QvClockNowMs();
  return !m_decodeInFlight && !m_renderPosted && !timerDue;
}

uint64_t CNetStreamPlay::GetCurPlayedTime() { return m_stats.CurrentTime(); }

// ---- input --------------------------------------------------------------------

uint64_t CNetStreamPlay::RepositionReference() {
  uint64_t time = 0;
  if (m_shown.DecodedTime(&time)) return time;
  return m_stats.CurrentTime();
}

int CNetStreamPlay::InputNetFrame(const void* frame, int length) {
  if (m_mode == QVPLAY_MODE_BLACK) return 0;  // black screen: frames are ignored
  const auto* head = static_cast<const QVFrameHead*>(frame);
  // Read without any lock: the network's thread never waits for a picture
  // being decoded or drawn.
  const bool output = HasOutput();
  // Read once: whether this frame is recorded at once or queued (and
  // recorded there) must follow one answer, or a change by another instance
  // in between would record the frame twice or not at all.
  const bool lacking = s_lack_resource != 0;
  if (head != nullptr) {
    // A notice without payload: the sender repositioned the stream.
    const bool notice = length == 0 || (length >= static_cast<int>(kQVFrameHeadSize) && head->FrameSize == 0);
    if (notice) {
      const uint64_t reference = RepositionReference();
      if (reference != 0) {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_reposition.Arm(reference);
      }
      return 0;
    }
    // Outside input: never copy or decode more than was handed over.
    if (length < static_cast<int>(kQVFrameHeadSize) ||
        static_cast<uint64_t>(length) < QVFrameTotalBytes(*head)) {
      QvLogWrite(QV_LOG_WARNING, "play: frame of %d bytes shorter than its header says, dropped", length);
      return 0;
    }
    RecordWork work;
    bool recordedOnly = false;
    {
      std::lock_guard<std::mutex> lock(m_frameMutex);
      if (!m_reposition.Admits(head->Time, m_reverse)) return 0;
      if (!IsAudioFrame(*head)) {
        if (head->FrameType == kQVFrameP && head->FrameNo != m_lastAcceptedFrameNo + 1) return 0;
        m_lastAcceptedFrameNo = head->FrameNo;
        m_channel = QVFrameChannel(*head);
      }
      // Without a window nothing is decoded: a recording takes the frame
      // as it is; so it does while frames cannot be queued for lack of
      // resources.
      if (m_recorder.Recording() && !m_recorder.AtDecoder() && (!output || lacking)) {
        RecordWithoutLock(static_cast<const uint8_t*>(frame), QVFrameTotalBytes(*head));
        work = TakeRecordWorkWithoutLock();
        recordedOnly = !output;
      }
    }
    RunRecordWork(work);
    if (recordedOnly) return 0;
  }

  if (lacking) {
    ReportLackResource();
    return 0;
  }
  if (!m_playing && InSyncGroup()) {
    if (head == nullptr) {
      std::lock_guard<std::mutex> lock(m_frameMutex);
      m_frames.Push(QVFrameBlock());
    }
    return -2;
  }

  QVFrameBlock block;
  if (head != nullptr) {
    block = QVFrameBlock::Copy(frame, static_cast<size_t>(length));
    if (!block.Valid()) {
      ++s_lack_resource;
      return -1;
    }
  }
  bool high;
  bool decodeHere = false;
  RecordWork work;
  {
    std::lock_guard<std::mutex> lock(m_frameMutex);
    if (block.Valid() && m_recorder.Recording() && !m_recorder.AtDecoder()) {
      RecordWithoutLock(block.Bytes(), QVFrameTotalBytes(*block.Head()));
      work = TakeRecordWorkWithoutLock();
    }
    if (m_kind == QVPLAY_KIND_NET_FILE && head != nullptr && IsVideoFrame(*head) &&
        (head->VideoHead.Width >= 1920 || head->VideoHead.Height >= 1080) &&
        m_queueLimit > kLargePictureLimit) {
      m_queueLimit = kLargePictureLimit;
    }
    // A remote playback's device stops at the first refused frame; what
    // was on its way by then is part of the recording and is kept.
    const size_t trimAt = m_kind == QVPLAY_KIND_NET_FILE ? m_queueLimit * kRefusedSenderLimits : m_queueLimit;
    if (m_frames.Size() >= trimAt) {
      if (m_kind == QVPLAY_KIND_NET_FILE) {
        QvLogWrite(QV_LOG_WARNING, "play ch %d: the sender went on sending after its frames were refused (%zu queued)",
                   m_channel, m_frames.Size());
      }
      m_frames.Trim(m_queueLimit, m_channel);
    }
    const size_t before = m_frames.Size();
    m_frames.Push(std::move(block));
    if (output || m_kind == QVPLAY_KIND_DECODE) {
      decodeHere = StartDecodeOnCallerWithoutLock();
    } else if (head != nullptr) {
      m_stats.SetCurrentTime(head->Time);
    }
    high = before > m_queueLimit * 4 / 5;
    if (high) m_queueHigh = true;
  }
  RunRecordWork(work);
  if (decodeHere) Decode(DecodePlace::kCaller);
  return high ? -1 : 0;
}

int CNetStreamPlay::GetFrame(QVFrameBlock& out) {
  // Called with the frame mutex held.
  size_t remaining = m_frames.Size();
  while (remaining-- > 0 && !out.Valid()) {
    QVFrameBlock entry = m_frames.PopFront();
    if (entry.IsEndMarker()) {
      m_endSeen = true;
      m_endMarkerTaken = true;
      continue;
    }
    const QVFrameHead& head = *entry.Head();
    if (m_recorder.AtDecoder()) RecordWithoutLock(entry.Bytes(), QVFrameTotalBytes(head));
    if (IsKeyFrame(head) || (head.FrameType == kQVFrameP && !m_keyOnly)) {
      out = std::move(entry);
    } else if (IsAudioFrame(head) && m_sound.IsOpen() && m_mode == QVPLAY_MODE_NORMAL) {
      // Played by the decode step once the frame mutex is released.
      m_audioFetched.push_back(std::move(entry));
    }
    // Everything else not returned here is dropped.
  }
  // Frames after an end marker: the stream goes on.
  if (out.Valid()) m_endSeen = false;
  return out.Valid() ? 0 : -1;
}

// ---- start, stop, clear ---------------------------------------------------------

int CNetStreamPlay::StartPlay() {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  if (m_playing) return 0;
  m_playing = true;
  ++s_total_player;
  if (m_mode == QVPLAY_MODE_BLACK) {
    TriggerRenderWithoutLock();
    return 0;
  }
  if (!InSyncGroup() && m_shown.ShowStill()) TriggerRenderWithoutLock();
  StartDecodeWithoutLock();
  return 0;
}

int CNetStreamPlay::StopPlay() {
  {
    std::lock_guard<std::mutex> lock(m_frameMutex);
    if (!m_playing) return 0;
    m_playing = false;
  }
  WakeBlackLoop();
  // Runs (and removes) every pending timer entry of this instance, so its
  // scheduled render comes now and sees the instance stopped.
  if (!InSyncGroup()) Singleton<CSysMMTimerMngr>::instance()->NotifyStopPlay(this);
  while (m_decodeInFlight || m_renderScheduled) {
    // Its render, if queued behind those of other instances, goes first.
    CDueRenderQueue::Instance().Expedite(this);
    std::this_thread::sleep_for(kStopPollInterval);
  }
  // No work item runs now: the decoder and its held-back pictures of the old
  // stream go, so that a restart begins clean.
  m_decoder.ReleaseDecoder();
  CloseSound();
  Tidy();
  if (--s_total_player == 0) {
    s_lack_resource = 0;
    RearmLackResourceReport();
  }
  return 0;
}

void CNetStreamPlay::Tidy() {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  m_frames.Clear();
  m_keptKey = QVFrameBlock();
  m_pictures.clear();
  m_stats.Restart();
  m_pictureDepth = kPictureDepth;
  m_decodeInFlight = false;
  m_renderScheduled = false;
  m_renderPosted = false;
  m_timerDueMs = 0;
  m_renderWaiting = false;
  m_reshowPending = false;
  m_hasDecoded = false;
  m_queueHigh = false;
  m_endSeen = false;
  m_discardNext = false;
  m_resetDecoder = false;
  m_frameInDecoder = false;
  m_audioFetched.clear();
  m_pacing = QVPacingClock();
  m_mode = QVPLAY_MODE_NORMAL;
  m_keyOnly = false;
  m_keyOnlyUsed = false;
  m_lastAcceptedFrameNo = 0;
  m_sync.Reset();
  m_channel = -1;
  m_reverse = false;
  m_reposition.Reset();
  m_recorder.ForgetLimits();
}

int CNetStreamPlay::ClearFrameBuffer() {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  m_frames.Clear();
  m_pictures.clear();
  // The picture being decoded right now belongs to the old frames; with no
  // decode running there is nothing to throw away.
  if (m_decodeInFlight) m_discardNext = true;
  m_frameInDecoder = false;
  // Pictures the decoder still holds back belong to the old frames too.
  m_resetDecoder = true;
  return 0;
}

int CNetStreamPlay::ClearTime() {
  m_stats.Clear();
  std::lock_guard<std::mutex> lock(m_frameMutex);
  m_sync.ZeroHeadTime();
  return 0;
}

// ---- synchronised playback hooks ---------------------------------------------------

CNetStreamPlay::HeadReport CNetStreamPlay::GetHeadReport() {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  return m_sync.Head();
}

bool CNetStreamPlay::TryScheduleRender() {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  if (m_renderScheduled) return false;
  m_renderScheduled = true;
  return true;
}
