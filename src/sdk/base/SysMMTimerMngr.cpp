#include "sdk/base/SysMMTimerMngr.h"

#include <algorithm>

#include "sdk/base/QvClock.h"
#include "sdk/base/QvLog.h"
#include "sdk/base/TaskPool.h"

namespace {
constexpr size_t kInitialCapacity = 64;
}  // namespace

CSysMMTimerMngr::CSysMMTimerMngr() {
  m_wake.Init(false, false);
  m_done.Init(true, false);
  m_list.reserve(kInitialCapacity);
  m_running = true;
  m_done.Reset();
  if (sl_task_add(&CSysMMTimerMngr::TimeLineWorkItem, this) == 0) {
    m_lineStarted = true;
  } else {
    m_running = false;
    QvLogWrite(QV_LOG_ERROR, "CSysMMTimerMngr: cannot start the time line");
  }
}

CSysMMTimerMngr::~CSysMMTimerMngr() {
  StopTimeWorkItem();
  if (m_lineStarted) m_done.Wait(CSysEvent::kWaitForever);
  // Entries still listed are dropped without being called.
}

int CSysMMTimerMngr::AddTimer(uint64_t due_ms, int (*fn)(void*), void* user) {
  if (!fn || !m_lineStarted) return -1;
  bool first;
  {
    std::lock_guard<std::mutex> lock(m_listMutex);
    auto after = std::upper_bound(m_list.begin(), m_list.end(), due_ms,
                                  [](uint64_t due, const Entry& e) { return due < e.dueMs; });
    first = after == m_list.begin();
    m_list.insert(after, Entry{due_ms, fn, user});
  }
  // The time line sleeps until its first entry is due: only a new first
  // entry changes when it has to wake up.
  if (first) m_wake.Set();
  return 0;
}

size_t CSysMMTimerMngr::RemoveTimer(void* user) {
  std::lock_guard<std::mutex> lock(m_listMutex);
  const size_t before = m_list.size();
  m_list.erase(std::remove_if(m_list.begin(), m_list.end(), [user](const Entry& e) { return e.user == user; }),
               m_list.end());
  // A removed first entry wakes the time line once for nothing; waking it
  // now to say so would cost the same.
  return before - m_list.size();
}

void CSysMMTimerMngr::NotifyStopPlay(void* user) {
  std::lock_guard<std::mutex> lock(m_listMutex);
  auto keep = m_list.begin();
  for (auto it = m_list.begin(); it != m_list.end(); ++it) {
    if (it->user == user) {
      it->fn(it->user);
    } else {
      *keep++ = *it;
    }
  }
  m_list.erase(keep, m_list.end());
}

void CSysMMTimerMngr::StopTimeWorkItem() {
  if (m_running.exchange(false)) m_wake.Set();
}

long CSysMMTimerMngr::TimeLineWorkItem(void* obj) {
  if (obj) static_cast<CSysMMTimerMngr*>(obj)->TimeLine();
  return 0;
}

void CSysMMTimerMngr::TimeLine() {
  bool sleepForever = true;
  uint64_t wakeAtMs = 0;
  for (;;) {
    // Sleeping until the absolute due time (not for a computed interval) means
    // the time spent between reading the clock and sleeping is not added.
    if (sleepForever) {
      m_wake.Wait(CSysEvent::kWaitForever);
    } else {
      m_wake.WaitUntilMs(wakeAtMs);
    }
    if (!m_running) break;

    std::lock_guard<std::mutex> lock(m_listMutex);
    const uint64_t nowMs = QvClockNowMs();
    sleepForever = true;
    while (!m_list.empty()) {
      const Entry& first = m_list.front();
      // Unsigned comparison: an entry far in the future never wraps into
      // "overdue", and one far in the past still runs at once.
      if (first.dueMs > nowMs + kFireThresholdMs) {
        sleepForever = false;
        wakeAtMs = first.dueMs;
        break;
      }
      first.fn(first.user);
      m_list.erase(m_list.begin());
    }
  }
  m_done.Set();
}
