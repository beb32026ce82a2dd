#include "sdk/base/SysEvent.h"

#include "sdk/base/QvClock.h"

namespace {

// Counts a thread as inside Wait for its whole stay, so that Destroy can wait
// until the last waiter has left before the event goes away.
class WaiterScope {
 public:
  WaiterScope(std::mutex& mutex, std::condition_variable& gone, int& waiters)
      : m_mutex(mutex), m_gone(gone), m_waiters(waiters) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_waiters;
  }
  ~WaiterScope() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_waiters == 0) m_gone.notify_all();
  }
  WaiterScope(const WaiterScope&) = delete;
  WaiterScope& operator=(const WaiterScope&) = delete;

 private:
  std::mutex& m_mutex;
  std::condition_variable& m_gone;
  int& m_waiters;
};

}  // namespace

int CSysEvent::Init(bool manual_reset, bool initial_state) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_manualReset = manual_reset;
  m_signalled = initial_state;
  m_destroyed = false;
  return 0;
}

bool CSysEvent::ConsumeLocked() {
  if (!m_signalled) return false;
  // After Destroy every waiter is released, so the signal is not consumed.
  if (!m_manualReset && !m_destroyed) m_signalled = false;
  return true;
}

bool CSysEvent::Wait(uint32_t ms) {
  if (ms == 0) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return ConsumeLocked();
  }
  if (ms == kWaitForever) {
    WaiterScope inside(m_mutex, m_waitersGone, m_waiters);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cond.wait(lock, [this] { return m_signalled || m_destroyed; });
    return ConsumeLocked();
  }
  return WaitUntilUs(QvClockNowUs() + uint64_t(ms) * 1000u);
}

bool CSysEvent::WaitUntilMs(uint64_t deadlineMs) {
  // Deadlines too far out for microseconds mean "no deadline" in practice.
  constexpr uint64_t kLastMs = UINT64_MAX / 1000u;
  return WaitUntilUs(deadlineMs >= kLastMs ? UINT64_MAX : deadlineMs * 1000u);
}

bool CSysEvent::WaitUntilUs(uint64_t deadlineUs) {
  WaiterScope inside(m_mutex, m_waitersGone, m_waiters);
  // The sleeper is made before and ends after the lock (see QVClockSleeper).
  QVClockSleeper sleeper(m_mutex, m_cond);
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_signalled && !m_destroyed) {
    if (!sleeper.WaitUntil(lock, deadlineUs)) break;
  }
  return ConsumeLocked();
}

int CSysEvent::Set() {
  // Notify while holding the mutex: a waiter that returns may destroy the
  // event at once, so nothing here may touch it after the unlock.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_signalled = true;
  if (m_manualReset || m_destroyed) {
    m_cond.notify_all();
  } else {
    m_cond.notify_one();
  }
  return 0;
}

void CSysEvent::Reset() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_signalled = false;
}

void CSysEvent::Destroy() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_signalled) m_signalled = true;
  m_destroyed = true;
  m_cond.notify_all();
  m_waitersGone.wait(lock, [this] { return m_waiters == 0; });
}
