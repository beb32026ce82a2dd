// Stream play instance: pacing, the render work item, statistics, play
// modes and the cushion.
#include <algorithm>
#include <cstdio>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QvClock.h"
#include "sdk/base/SysMMTimerMngr.h"
#include "sdk/base/TaskPool.h"
#include "sdk/play/DueRenderQueue.h"
#include "sdk/play/NetStreamPlay.h"

namespace {

bool IsKeyOnlyMode(int mode) { return mode >= QVPLAY_MODE_FAST4 && mode <= QVPLAY_MODE_KEY_ONLY; }

}  // namespace

// ---- work items ------------------------------------------------------------------

int CNetStreamPlay::TimeLineRenderWorkItem(void* instance) {
  // Runs on the timer line under its list mutex: only hand the render on.
  auto* self = static_cast<CNetStreamPlay*>(instance);
  self->m_timerDueMs = 0;
  self->m_renderPosted = true;
  if (CDueRenderQueue::Instance().Add(&CNetStreamPlay::DueRenderWorkItem, instance,
                                      &CNetStreamPlay::DueRenderDraws) != 0) {
    self->m_renderPosted = false;
    self->m_renderScheduled = false;
  }
  return 0;
}

bool CNetStreamPlay::StartRenderWithoutLock(RenderStart start) {
  m_renderPosted = true;
  if (start == RenderStart::kByCaller) return true;
  if (sl_task_add(&CNetStreamPlay::RenderWorkItem, this) != 0) {
    m_renderPosted = false;
    m_renderScheduled = false;
  }
  return false;
}

long CNetStreamPlay::RenderWorkItem(void* instance) {
  static_cast<CNetStreamPlay*>(instance)->Render();
  return 0;
}

bool CNetStreamPlay::DueRenderDraws(void* instance) {
  auto* self = static_cast<CNetStreamPlay*>(instance);
  const int mode = self->m_mode;
  if (mode == QVPLAY_MODE_PAUSE || mode == QVPLAY_MODE_STEP || mode == QVPLAY_MODE_BLACK) return true;
  // A renderer measured to draw faster than a slow render of the queue
  // keeps the others in the batch: spreading them would wake a pool
  // thread per view for work of microseconds.
  const uint32_t lastShowUs = self->m_lastShowUs.load(std::memory_order_relaxed);
  if (lastShowUs != kShowUnknownUs &&
      lastShowUs < static_cast<uint64_t>(CDueRenderQueue::kSlowRender.count()))
    return false;
  std::lock_guard<std::mutex> lock(self->m_frameMutex);
  return !self->m_renderWaiting && !self->m_pictures.empty();
}

long CNetStreamPlay::DueRenderWorkItem(void* instance) {
  auto* self = static_cast<CNetStreamPlay*>(instance);
  // The black loop holds its task for as long as the mode lasts: never the
  // one that runs the due renders of every instance in turn.
  if (self->m_mode == QVPLAY_MODE_BLACK && sl_task_add(&CNetStreamPlay::RenderWorkItem, instance) == 0) return 0;
  self->Render();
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

bool CNetStreamPlay::TriggerRenderWithoutLock(RenderStart start, bool justDecoded) {
  if (m_mode == QVPLAY_MODE_BLACK) {
    if (!m_playing || m_renderScheduled) return false;  // the black loop runs already
    m_renderScheduled = true;
    m_blackWake.Reset();  // a wake-up meant for an earlier loop
    // The black loop holds its task for as long as the mode lasts: never the caller's.
    StartRenderWithoutLock(RenderStart::kPost);
    return false;
  }
  if (!m_playing || m_renderScheduled) return false;
  m_renderScheduled = true;
  m_renderWaiting = false;
  const uint64_t nowUs = QvClockNowMs() * 1000;

  if (m_pictures.empty()) {
    // A decode under way queues its picture soon and runs this step again;
    // waiting for a 40 ms look-again instead would hold that picture back.
    if (m_decodeInFlight) {
      m_renderScheduled = false;
      return false;
    }
    if (m_shown.HasCurrent()) {
      // Look at the current picture again in 40 ms (keeps the window alive);
      // a picture decoded meanwhile replaces the look (ReplaceReshowWithoutLock).
      m_renderWaiting = true;
      m_reshowPending = true;
      AddRenderTimer(nowUs / 1000 + kQvRecheckDelayMs);
      if (!m_renderScheduled) m_reshowPending = false;
    } else {
      m_renderScheduled = false;
    }
    return false;
  }

  if (m_realTime) return StartRenderWithoutLock(start);

  const QVFrameHead& head = m_pictures.front()->head;
  QVPacingInput in;
  in.playTimeUs = head.PlayTime;
  in.isKey = IsKeyFrame(head);
  in.nowUs = nowUs;
  in.kind = m_kind;
  in.mode = m_mode;
  in.reverse = m_reverse;
  in.cushionMs = m_cushionMs;
  in.framesQueued = m_frames.NewestPlayTime(&in.newestQueuedPlayTimeUs);
  in.justDecoded = justDecoded;
  // A frame the decode step holds is behind the head as much as a queued
  // one: after a stall, the late head picture is often paced by a render
  // while the decode step works on the next frame of the burst.
  in.pictureBehind = m_pictures.size() > 1 || m_frameInDecoder;
  const QVPacingDecision decision = QvPaceHeadPicture(m_pacing, in);
  switch (decision.action) {
    case QVPacingAction::kRenderNow:
      return StartRenderWithoutLock(start);
    case QVPacingAction::kTimerAt:
      AddRenderTimer(decision.dueMs);
      break;
    case QVPacingAction::kRecheck:
      m_renderWaiting = true;
      AddRenderTimer(decision.dueMs);
      break;
  }
  return false;
}

void CNetStreamPlay::ReplaceReshowWithoutLock() {
  if (!m_reshowPending || m_shownGeneration.load() != m_shown.Generation()) return;
  m_reshowPending = false;
  if (Singleton<CSysMMTimerMngr>::instance()->RemoveTimer(this) > 0) {
    m_timerDueMs = 0;
    m_renderWaiting = false;
    m_renderScheduled = false;
    return;
  }
  // The entry has run: its render is posted. A real-time picture goes with
  // it; a paced one is paced after it, as usual.
  if (m_realTime) m_renderWaiting = false;
}

// ---- render ------------------------------------------------------------------------

void CNetStreamPlay::WakeBlackLoop() { m_blackWake.Set(); }

void CNetStreamPlay::ShowBlack() {
  if (m_shown.Black() != nullptr) ShowPicture(*m_shown.Black());
}

void CNetStreamPlay::Render() {
  for (;;) {
    while (m_mode == QVPLAY_MODE_BLACK && m_playing) {
      ShowBlack();
      m_blackWake.Wait(kBlackIntervalMs);
    }

    bool tookNew = false;
    bool headNotDue = false;  // a paced picture waits: the current one is looked at again
    if (m_playing) {
      if (m_mode != QVPLAY_MODE_PAUSE || !m_shown.HasCurrent()) {
        QVPicturePtr taken;
        {
          std::lock_guard<std::mutex> lock(m_frameMutex);
          m_reshowPending = false;  // its entry, if any, has run: this is its render
          if (!m_renderWaiting && !m_pictures.empty()) {
            taken = std::move(m_pictures.front());
            m_pictures.pop_front();
            StartDecodeWithoutLock();
          } else {
            headNotDue = m_renderWaiting && !m_pictures.empty();
          }
        }
        if (taken != nullptr) {
          m_shown.MakeCurrent(std::move(taken));
          tookNew = true;
        }
      }
    }

    int mode = QVPLAY_MODE_STEP;
    const bool stepped = m_mode.compare_exchange_strong(mode, QVPLAY_MODE_PAUSE);
    const bool paused = stepped || mode == QVPLAY_MODE_PAUSE;

    // Only this step replaces the current picture while the instance plays.
    QVPicture* current = m_shown.Current();
    if (current != nullptr) {
      // A picture counts once, however often it is shown again (pause, waits);
      // the still picture never counts.
      if (tookNew && !m_shown.IsStill(current)) m_stats.Count(current->head);
      // A picture is drawn once, unless the mode shows it at every step
      // (pause) or a paced picture keeps it waiting; otherwise looking at it
      // again only redraws what the window lost.
      const uint64_t generation = m_shown.Generation();
      if (tookNew || paused || headNotDue || generation != m_shownGeneration.load()) {
        ShowPicture(*current);
      } else {
        RefreshPicture(*current);
      }
      m_shownGeneration = generation;
    }

    bool again;
    {
      std::lock_guard<std::mutex> lock(m_frameMutex);
      m_renderPosted = false;
      m_renderScheduled = false;
      m_sync.Unreport();
      if (!m_playing) return;
      if (InSyncGroup()) {
        m_sync.ReportAfterRender(m_pictures.empty() ? nullptr : &m_pictures.front()->head, m_endSeen);
        return;
      }
      // The next picture, when due already, is shown by this task.
      again = TriggerRenderWithoutLock(RenderStart::kByCaller);
    }
    if (!again) return;
  }
}

void CNetStreamPlay::RenderWithCurrentPicture() {
  QVPicture* current = m_shown.CurrentOrStill();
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
