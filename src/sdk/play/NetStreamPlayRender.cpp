// Stream play instance: pacing, the render work item, statistics, play
// modes and the cushion.
#include <algorithm>
#include <cstdio>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QvClock.h"
#include "sdk/base/SysMMTimerMngr.h"
#include "sdk/base/TaskPool.h"
#include "sdk/play/NetStreamPlay.h"

namespace {

bool IsKeyOnlyMode(int mode) { return mode >= QVPLAY_MODE_FAST4 && mode <= QVPLAY_MODE_KEY_ONLY; }

}  // namespace

// ---- work items ------------------------------------------------------------------

int CNetStreamPlay::TimeLineRenderWorkItem(void* instance) {
  // Runs on the timer line under its list mutex: only post the render.
  auto* self = static_cast<CNetStreamPlay*>(instance);
  self->m_timerDueMs = 0;
  self->m_renderPosted = true;
  if (sl_task_add(&CNetStreamPlay::RenderWorkItem, instance) != 0) {
    self->m_renderPosted = false;
    self->m_renderScheduled = false;
  }
  return 0;
}

void CNetStreamPlay::PostRender() {
  m_renderPosted = true;
  if (sl_task_add(&CNetStreamPlay::RenderWorkItem, this) != 0) {
    m_renderPosted = false;
    m_renderScheduled = false;
  }
}

long CNetStreamPlay::RenderWorkItem(void* instance) {
  static_cast<CNetStreamPlay*>(instance)->Render();
  return 0;
}

int CNetStreamPlay::TimeLineRenderWithCurrentPictureWorkItem(void* instance) {
  if (sl_task_add(&CNetStreamPlay::RenderWithCurrentPictureWorkItem, instance) != 0) {
    static_cast<CNetStreamPlay*>(instance)->m_renderScheduled = false;
  }
  return 0;
}

long CNetStreamPlay::RenderWithCurrentPictureWorkItem(void* instance) {
  static_cast<CNetStreamPlay*>(instance)->RenderWithCurrentPicture();
  return 0;
}

void CNetStreamPlay::AddRenderTimer(uint64_t dueMs) {
  m_timerDueMs = dueMs;
  if (Singleton<CSysMMTimerMngr>::instance()->AddTimer(dueMs, &CNetStreamPlay::TimeLineRenderWorkItem,
                                                       this) != 0) {
    m_timerDueMs = 0;
    m_renderScheduled = false;
  }
}

// ---- pacing ------------------------------------------------------------------------

int CNetStreamPlay::TriggerRenderWithoutLock() {
  if (m_mode == QVPLAY_MODE_BLACK) {
    if (!m_playing || m_renderScheduled) return -1;  // the black loop runs already
    m_renderScheduled = true;
    m_blackWake.Reset();  // a wake-up meant for an earlier loop
    PostRender();
    return 0;
  }
  if (!m_playing || m_renderScheduled) return -1;
  m_renderScheduled = true;
  m_renderWaiting = false;
  const uint64_t nowUs = QvClockNowMs() * 1000;

  if (m_pictures.empty()) {
    // A decode under way queues its picture soon and runs this step again;
    // waiting for a 40 ms look-again instead would hold that picture back.
    if (m_decodeInFlight) {
      m_renderScheduled = false;
      return 0;
    }
    if (m_shown.HasCurrent()) {
      // Show the current picture again in 40 ms (keeps the window alive).
      m_renderWaiting = true;
      AddRenderTimer(nowUs / 1000 + kQvRecheckDelayMs);
    } else {
      m_renderScheduled = false;
    }
    return 0;
  }

  if (m_realTime) {
    PostRender();
    return 0;
  }

  const QVFrameHead& head = m_pictures.front()->head;
  QvPacingInput in;
  in.playTimeUs = head.PlayTime;
  in.isKey = IsKeyFrame(head);
  in.nowUs = nowUs;
  in.kind = m_kind;
  in.mode = m_mode;
  in.reverse = m_reverse;
  in.cushionMs = m_cushionMs;
  in.framesQueued = m_frames.NewestPlayTime(&in.newestQueuedPlayTimeUs);
  const QvPacingDecision decision = QvPaceHeadPicture(m_pacing, in);
  switch (decision.action) {
    case QvPacingAction::kRenderNow:
      PostRender();
      break;
    case QvPacingAction::kTimerAt:
      AddRenderTimer(decision.dueMs);
      break;
    case QvPacingAction::kRecheck:
      m_renderWaiting = true;
      AddRenderTimer(decision.dueMs);
      break;
  }
  return 0;
}

// ---- render ------------------------------------------------------------------------

void CNetStreamPlay::WakeBlackLoop() { m_blackWake.Set(); }

void CNetStreamPlay::ShowBlack() {
  if (m_shown.Black() != nullptr) ShowPicture(*m_shown.Black());
}

void CNetStreamPlay::Render() {
  while (m_mode == QVPLAY_MODE_BLACK && m_playing) {
    ShowBlack();
    m_blackWake.Wait(kBlackIntervalMs);
  }

  bool tookNew = false;
  if (m_playing) {
    if (m_mode != QVPLAY_MODE_PAUSE || !m_shown.HasCurrent()) {
      QvPicturePtr taken;
      {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        if (!m_renderWaiting && !m_pictures.empty()) {
          taken = std::move(m_pictures.front());
          m_pictures.pop_front();
          StartDecodeWithoutLock();
        }
      }
      if (taken != nullptr) {
        m_shown.MakeCurrent(std::move(taken));
        tookNew = true;
      }
    }
  }

  int step = QVPLAY_MODE_STEP;
  m_mode.compare_exchange_strong(step, QVPLAY_MODE_PAUSE);

  // Only this task replaces the current picture while the instance plays.
  QvPicture* current = m_shown.Current();
  if (current != nullptr) {
    // A picture counts once, however often it is shown again (pause, waits);
    // the still picture never counts.
    if (tookNew && !m_shown.IsStill(current)) m_stats.Count(current->head);
    ShowPicture(*current);
  }

  std::lock_guard<std::mutex> lock(m_frameMutex);
  m_renderPosted = false;
  m_renderScheduled = false;
  m_sync.Unreport();
  if (!m_playing) return;
  if (!InSyncGroup()) {
    TriggerRenderWithoutLock();
    return;
  }
  m_sync.ReportAfterRender(m_pictures.empty() ? nullptr : &m_pictures.front()->head, m_endSeen);
}

void CNetStreamPlay::RenderWithCurrentPicture() {
  QvPicture* current = m_shown.CurrentOrStill();
  if (current != nullptr) ShowPicture(*current);
  m_renderScheduled = false;
}

void CNetStreamPlay::RenderWithBlack() {
  ShowBlack();
  m_renderScheduled = false;
}

int CNetStreamPlay::GetFrameRate(bool measured) { return measured ? m_stats.FrameRate() : 0; }

int CNetStreamPlay::GetBitRate(bool measured) { return measured ? m_stats.BitRate() : 0; }

// ---- modes and cushion -----------------------------------------------------------------

int CNetStreamPlay::GetPlayMode() { return m_mode; }

int CNetStreamPlay::SetCushionRange(signed char on, int milliseconds) {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  if (on != 0) {
    m_realTime = false;
    m_cushionMs = std::clamp(milliseconds, kMinCushionMs, kMaxCushionMs);
  } else {
    m_realTime = true;
  }
  return 0;
}

CNetStreamPlay::PlayModeState CNetStreamPlay::SavePlayModeState() {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  return {m_mode.load(), m_keyOnly, m_keyOnlyUsed};
}

void CNetStreamPlay::RestorePlayModeState(const PlayModeState& state) {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  m_mode = state.mode;
  m_keyOnly = state.keyOnly;
  m_keyOnlyUsed = state.keyOnlyUsed;
}

int CNetStreamPlay::SetPlayMode(int mode, int /*value*/) {
  if (mode == QVPLAY_MODE_BLACK) {
    if (m_mode != QVPLAY_MODE_BLACK) {
      if (m_playing) {
        StopPlay();
        m_mode = QVPLAY_MODE_BLACK;
        StartPlay();
      } else {
        m_mode = QVPLAY_MODE_BLACK;
      }
    }
    return 0;
  }
  // A real-time stream has no speeds; it may only come back from black.
  if (IsRealTime() && mode != QVPLAY_MODE_NORMAL) return -1;

  if (m_playing && mode != m_mode) {
    if (mode == QVPLAY_MODE_FORWARD || mode == QVPLAY_MODE_BACKWARD) {
      // The restart begins at mode 1 and closes the sound: both come back.
      const PlayModeState kept = SavePlayModeState();
      const StreamSoundState sound = SaveSoundState();
      StopPlay();
      if (mode == QVPLAY_MODE_BACKWARD) {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_reverse = true;
      }
      StartPlay();
      RestorePlayModeState(kept);
      RestoreSoundState(sound);
    } else if (mode == QVPLAY_MODE_PAUSE) {
      bool keyOnlyUsed;
      {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        keyOnlyUsed = m_keyOnlyUsed;
      }
      // After key frames only, the file position is moved back to the picture shown.
      if (keyOnlyUsed && m_kind == QVPLAY_KIND_LOCAL_FILE) SetCurPlayedTime(GetCurPlayedTime());
      m_mode = QVPLAY_MODE_PAUSE;
    } else {
      m_mode = mode;
      WakeBlackLoop();
    }
  }
  std::lock_guard<std::mutex> lock(m_frameMutex);
  if (IsKeyOnlyMode(m_mode)) {
    m_keyOnly = true;
    m_keyOnlyUsed = true;
  } else {
    m_keyOnly = false;
  }
  return 0;
}
