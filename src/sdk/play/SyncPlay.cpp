/*
 * Plays several streams on one clock. StartPlay starts the members and one task, which on each
 * turn applies queued member changes, waits until the members have reported their next picture,
 * picks the earliest, sleeps until it is due and renders it in its own thread. Stream times and
 * the clock are both kept in microseconds, and only differences between stream times move the
 * clock. Callers change m_running, the mode and the pending lists; StopPlay waits for the task to
 * end before it touches the members.
 */
#include "sdk/play/SyncPlay.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "sdk/base/QvClock.h"
#include "sdk/base/QvLog.h"
#include "sdk/base/TaskPool.h"
#include "sdk/play/NetStreamPlay.h"

namespace {

constexpr uint64_t kNoPicture = CStreamSyncLink::kNoHeadPicture;
constexpr uint32_t kIdleMs = 40;                      // pause, all ended, no member
constexpr uint64_t kRebaseUs = 1999999;               // the clock drifted this far: re-base
constexpr uint64_t kMaxGapUs = 1200000;               // a longer gap is shown after 40 ms
constexpr uint64_t kMaxKeyGapUs = 20000000;           // the same between two "I" pictures
constexpr uint64_t kShortWaitUs = 40000;
constexpr int64_t kSleepThresholdUs = 3001;
constexpr uint64_t kFarAheadUs = 10000000;            // a member this far ahead keeps its picture
constexpr uint64_t kRefreshUs = 200000;               // ... refreshed this often
// A member's render step ends quickly; this is how often the time line looks.
constexpr auto kRenderPoll = std::chrono::milliseconds(1);

// Gives null for an instance of another kind, which the add and remove calls answer with -1.
CNetStreamPlay* AsMember(CPlayInstance* instance) { return dynamic_cast<CNetStreamPlay*>(instance); }

}  // namespace

CSyncPlay::CSyncPlay() {
  m_kind = QVPLAY_KIND_SYNC_PLAY;
  m_stopped.Init(false, false);
  m_wake.Init(false, false);
}

CSyncPlay::~CSyncPlay() {
  // The time line uses the group: it ends before the group goes.
  StopPlay();
  // The group does not own its members: they live on, so their pointer back to it is cleared.
  for (CNetStreamPlay* member : m_members) member->SetSyncPlayInstance(nullptr);
}

size_t CSyncPlay::MemberCount() {
  std::lock_guard<std::mutex> lock(m_groupMutex);
  return m_members.size() + m_pendingAdd.size();
}

int CSyncPlay::SetCallbackMessage(void* messageWindow, unsigned int message, void* user) {
  return m_messages.SetCallbackMessage(messageWindow, message, user);
}

int CSyncPlay::SetCallbackMessageEx(QVPlayMessageCallback callback, void* user) {
  return m_messages.SetCallbackMessageEx(callback, user);
}

void CSyncPlay::SendMsgToPlayWnd(unsigned int code) {
  // The time line finds the ended state again every 40 ms; comparing with the last code sends it
  // once. StopPlay forgets the code, so the next run can report its end again.
  if (code == m_lastCode) return;
  m_lastCode = code;
  m_messages.Send(code);
}

// ---- members -----------------------------------------------------------------------------

int CSyncPlay::AddSyncPlayInstance(CPlayInstance* instance) {
  CNetStreamPlay* member = AsMember(instance);
  if (member == nullptr) return -1;
  std::lock_guard<std::mutex> lock(m_groupMutex);
  // While the task runs, the list belongs to it, so the change is only queued here and takes
  // effect at the start of a later turn, or in StopPlay.
  if (m_running) {
    m_pendingAdd.push_back(member);
    return 0;
  }
  if (std::find(m_members.begin(), m_members.end(), member) != m_members.end()) return 0;
  m_members.push_back(member);
  member->SetSyncPlayInstance(this);
  return 0;
}

int CSyncPlay::DelSyncPlayInstance(CPlayInstance* instance) {
  CNetStreamPlay* member = AsMember(instance);
  if (member == nullptr) return -1;
  std::lock_guard<std::mutex> lock(m_groupMutex);
  if (m_running) {
    m_pendingDel.push_back(member);
    return 0;
  }
  auto it = std::find(m_members.begin(), m_members.end(), member);
  if (it == m_members.end()) return 0;
  m_members.erase(it);
  member->SetSyncPlayInstance(nullptr);
  member->RenderWithBlack();
  return 0;
}

// ---- start, stop, modes ----------------------------------------------------------------------

int CSyncPlay::StartPlay() {
  std::vector<CNetStreamPlay*> members;
  {
    std::lock_guard<std::mutex> lock(m_groupMutex);
    if (m_running) return 0;
    if (m_members.empty()) return -1;
    m_running = true;
    // Works on a copy, so that the members are started without holding the group mutex. An
    // addition made from now on is queued, because m_running is already set.
    members = m_members;
  }
  for (CNetStreamPlay* member : members) member->StartPlay();
  // Must come before the task is added: a reset afterwards could wipe out the signal of a time
  // line that has already ended, and StopPlay would wait forever.
  m_stopped.Reset();
  if (sl_task_add(&CSyncPlay::TimeLineWorkItem, this) != 0) {
    m_running = false;
    // Releases a StopPlay that came in meanwhile and is waiting for a task that will never run.
    m_stopped.Set();
    for (CNetStreamPlay* member : members) member->StopPlay();
    return -1;
  }
  return 0;
}

int CSyncPlay::StopPlay() {
  {
    std::lock_guard<std::mutex> lock(m_groupMutex);
    if (!m_running) return 0;
    // Cleared before the events are set, so that a time line woken by them already sees the stop.
    m_running = false;
    // The time line leaves any wait.
    for (CNetStreamPlay* member : m_members) member->GroupEvent().Set();
  }
  m_wake.Set();
  // Waited for without the group mutex: the time line takes that mutex on each turn and could not
  // reach its end otherwise.
  m_stopped.Wait(CSysEvent::kWaitForever);
  std::vector<CNetStreamPlay*> members;
  {
    std::lock_guard<std::mutex> lock(m_groupMutex);
    // Changes asked for while running that the time line did not apply.
    for (CNetStreamPlay* member : m_pendingAdd)
      if (std::find(m_members.begin(), m_members.end(), member) == m_members.end()) {
        // Not started here, unlike in ApplyPending, as the whole list is stopped just below.
        m_members.push_back(member);
        member->SetSyncPlayInstance(this);
      }
    for (CNetStreamPlay* member : m_pendingDel) {
      auto it = std::find(m_members.begin(), m_members.end(), member);
      if (it == m_members.end()) continue;
      m_members.erase(it);
      member->SetSyncPlayInstance(nullptr);
    }
    m_pendingAdd.clear();
    m_pendingDel.clear();
    members = m_members;
  }
  for (CNetStreamPlay* member : members) member->StopPlay();
  m_mode = QVPLAY_MODE_NORMAL;
  m_currentTime = 0;
  m_lastCode = kNoCode;
  return 0;
}

int CSyncPlay::SetPlayMode(int mode, int /*value*/) {
  std::lock_guard<std::mutex> lock(m_groupMutex);
  // A mode set while the group is stopped is ignored, and StopPlay returns to normal, so each run
  // starts at normal speed.
  if (!m_running || mode == m_mode) return 0;
  m_mode = mode;
  for (CNetStreamPlay* member : m_members) member->SetPlayMode(mode, 0);
  return 0;
}

// Shifts by the speed's power of two: a 40000 us gap becomes 160000 at SLOW4 and 10000 at FAST4.
// Other modes leave it unchanged.
uint64_t CSyncPlay::CalculatePts(uint64_t d, int mode) {
  switch (mode) {
    case QVPLAY_MODE_SLOW2: return d << 1;
    case QVPLAY_MODE_SLOW4: return d << 2;
    case QVPLAY_MODE_SLOW8: return d << 3;
    case QVPLAY_MODE_SLOW16: return d << 4;
    case QVPLAY_MODE_FAST2: return d >> 1;
    case QVPLAY_MODE_FAST4: return d >> 2;
    case QVPLAY_MODE_FAST8: return d >> 3;
    case QVPLAY_MODE_FAST16: return d >> 4;
    default: return d;
  }
}

// ---- the time line ---------------------------------------------------------------------------

long CSyncPlay::TimeLineWorkItem(void* self) {
  static_cast<CSyncPlay*>(self)->TimeLine();
  return 0;
}

void CSyncPlay::SleepUntilMs(uint64_t deadlineMs) {
  m_sleepDeadlineMs = deadlineMs;
  // May return early when StopPlay sets the wake event, so loops that sleep here check m_running
  // again.
  m_wake.WaitUntilMs(deadlineMs);
  m_sleepDeadlineMs = 0;
}

bool CSyncPlay::ScheduleRender(CNetStreamPlay* member) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStallMs);
  // A successful try also claims the render step, so the caller must then run a render work item
  // for this member.
  while (!member->TryScheduleRender()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(kRenderPoll);
  }
  return true;
}

void CSyncPlay::ApplyPending(std::vector<Member>& members) {
  // Under the group mutex.
  for (CNetStreamPlay* gone : m_pendingDel) {
    // A removal wins over an addition of the same member queued for the same turn, whichever was
    // asked first.
    m_pendingAdd.erase(std::remove(m_pendingAdd.begin(), m_pendingAdd.end(), gone), m_pendingAdd.end());
    auto it = std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.play == gone; });
    if (it == members.end()) continue;
    members.erase(it);
    m_members.erase(std::remove(m_members.begin(), m_members.end(), gone), m_members.end());
    gone->SetSyncPlayInstance(nullptr);
    gone->SendMsgToPlayWnd(QVPLAY_MSG_LEFT_SYNC);
  }
  for (CNetStreamPlay* added : m_pendingAdd) {
    // Drops a member that was added twice or is already in the group.
    if (std::find(m_members.begin(), m_members.end(), added) != m_members.end()) continue;
    added->SetSyncPlayInstance(this);
    // Started first: a stopped instance does not take a mode.
    added->StartPlay();
    added->SetPlayMode(m_mode, 0);
    m_members.push_back(added);
    members.push_back({added});
  }
  m_pendingAdd.clear();
  m_pendingDel.clear();
}

bool CSyncPlay::WaitForHeads(std::vector<Member>& members) {
  // One deadline for the whole round, so several silent members together cost 5000 ms, not 5000
  // each: if the first reports after 3000 ms, the second has 2000 left.
  const uint64_t deadline = QvClockNowMs() + kStallMs;
  for (Member& m : members) {
    CSysEvent& event = m.play->GroupEvent();
    if (m.stalled) {
      // Only a look, without waiting: a member passed over rejoins on the turn that finds its
      // event set.
      m.stalled = !event.Wait(0);
      continue;
    }
    const uint64_t now = QvClockNowMs();
    // The event stays set until the time line resets it, so a member whose head picture is still
    // unshown passes at once. In practice the wait is for the member rendered last.
    if (!event.Wait(static_cast<uint32_t>(deadline > now ? deadline - now : 0))) {
      m.stalled = true;
      QvLogWrite(QV_LOG_WARNING, "sync play: member %p passed over: no picture for %u ms", static_cast<void*>(m.play),
                 kStallMs);
    }
    // StopPlay sets the member events too, so a wait that succeeded need not mean a picture.
    if (!m_running) return false;
  }
  return m_running;
}

void CSyncPlay::Pause(std::vector<Member>& members) {
  // Every window is shown again every 40 ms; no picture advances.
  while (m_mode == QVPLAY_MODE_PAUSE && m_running) {
    for (Member& m : members)
      if (m.play->TryScheduleRender()) CNetStreamPlay::TimeLineRenderWorkItem(m.play);
    SleepUntilMs(QvClockNowMs() + kIdleMs);
  }
}

void CSyncPlay::TimeLine() {
  std::vector<Member> members;
  {
    std::lock_guard<std::mutex> lock(m_groupMutex);
    for (CNetStreamPlay* play : m_members) members.push_back({play});
  }
  uint64_t clockBase = 0;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_groupMutex);
      if (!m_running) break;
      ApplyPending(members);
    }
    if (members.empty()) {
      // Nothing to wait for until a member is added.
      SleepUntilMs(QvClockNowMs() + kIdleMs);
      continue;
    }
    if (!WaitForHeads(members)) break;
    if (m_mode == QVPLAY_MODE_PAUSE) {
      Pause(members);
      if (!m_running) break;
      // The clock starts again from now. Otherwise a one-second pause would count as lateness, and
      // the next pictures would be shown without waits until they had caught up.
      clockBase = QvClockNowMs() * 1000;
    }

    Member* chosen = nullptr;
    for (Member& m : members) {
      const CNetStreamPlay::HeadReport head = m.play->GetHeadReport();
      m.headTimeUs = m.stalled ? kNoPicture : head.timeUs;
      m.headKey = head.isKey;
      // On equal times the member earlier in the list goes first; the other follows on the next
      // turn with a gap of 0.
      if (m.headTimeUs != kNoPicture && (chosen == nullptr || m.headTimeUs < chosen->headTimeUs)) chosen = &m;
    }
    if (chosen == nullptr) {
      // Every member ended: reported once. Members passed over have not
      // ended: the group waits for them.
      if (std::none_of(members.begin(), members.end(), [](const Member& m) { return m.stalled; }))
        SendMsgToPlayWnd(QVPLAY_MSG_STREAM_END);
      SleepUntilMs(QvClockNowMs() + kIdleMs);
      continue;
    }
    const uint64_t h = chosen->headTimeUs;
    // Reset before the render, which reports the next head and sets the event again. A reset after
    // it could lose that report, and the next turn would wait in vain.
    chosen->play->GroupEvent().Reset();
    if (!ScheduleRender(chosen->play)) {
      chosen->stalled = true;
      QvLogWrite(QV_LOG_WARNING, "sync play: member %p passed over: its render did not end in %u ms",
                 static_cast<void*>(chosen->play), kStallMs);
      continue;
    }

    const uint64_t now = QvClockNowMs() * 1000;
    // Subtracts the smaller from the larger, since the values are unsigned and the due time may
    // lie on either side of now.
    const uint64_t drift = now > clockBase ? now - clockBase : clockBase - now;
    if (clockBase != 0 && drift <= kRebaseUs) {
      // A picture earlier than the last one shown, as after a jump back, wraps to a huge value
      // here, exceeds the limit and so gets the short wait.
      uint64_t d = h - m_currentTime.load();
      // Two "I" pictures in a row from this member may lie far apart: a 2000000 us gap is then
      // kept, while otherwise it is cut to 40000.
      const uint64_t limit = chosen->headKey && chosen->lastWasKey ? kMaxKeyGapUs : kMaxGapUs;
      if (d > limit) d = kShortWaitUs;
      chosen->lastWasKey = chosen->headKey;
      // Scaled after the limit, so the limits apply to stream time: a 4000000 us gap between "I"
      // pictures at FAST4 waits 1000000.
      d = CalculatePts(d, m_mode);
      m_currentTime = h;
      // Advances from the previous due time, not from now, so small delays do not add up. With the
      // base at 10000000 and a gap of 40000 the picture is due at 10040000; if now is already
      // 10050000, the signed difference is -10000 and it is shown at once.
      clockBase += d;
      if (static_cast<int64_t>(clockBase - now) >= kSleepThresholdUs) SleepUntilMs(clockBase / 1000);
    } else {
      // The first picture, or the clock moved by two seconds or more.
      m_currentTime = h;
      clockBase = now;
    }
    chosen->lastRenderUs = clockBase;
    CNetStreamPlay::TimeLineRenderWorkItem(chosen->play);

    // A member far ahead (a gap in its recording) or ended keeps its
    // picture, shown again every 200 ms.
    for (Member& m : members) {
      // The chosen head is the earliest, so the difference cannot wrap. It is 0 for the chosen
      // member itself and huge for one without a head, whose time is kNoPicture.
      if (m.headTimeUs - h <= kFarAheadUs || clockBase - m.lastRenderUs <= kRefreshUs) continue;
      if (!ScheduleRender(m.play)) continue;
      m.lastRenderUs = clockBase;
      CNetStreamPlay::TimeLineRenderWithCurrentPictureWorkItem(m.play);
    }
  }
  // The last use of the group by this task: once it is set, StopPlay goes on and the destructor
  // may free the object.
  m_stopped.Set();
}
