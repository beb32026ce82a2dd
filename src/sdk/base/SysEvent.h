// A waitable event with manual or automatic reset, embedded by value in its
// owner. The SDKs use it to wake loops, to wait for replies with a time-out
// and to wait until a task has finished. Timed waits run on QvClock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

class CSysEvent {
 public:
  static constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

  CSysEvent() = default;
  ~CSysEvent() { Destroy(); }
  CSysEvent(const CSysEvent&) = delete;
  CSysEvent& operator=(const CSysEvent&) = delete;

  // manual_reset: stays signalled until Reset; otherwise a successful Wait
  // consumes the signal. Returns 0. May be called again after Destroy.
  int Init(bool manual_reset, bool initial_state);

  // ms = kWaitForever: wait without limit; 0: only test; otherwise at most ms
  // milliseconds. True if signalled (an automatic-reset event is cleared).
  bool Wait(uint32_t ms);

  // As Wait, but until QvClockNowMs() reaches deadlineMs: a deadline taken
  // from an earlier clock reading does not drift by the time spent since.
  bool WaitUntilMs(uint64_t deadlineMs);

  // Signals: wakes all waiters of a manual-reset event, one of an
  // automatic-reset event. Returns 0.
  int Set();
  void Reset();

  // Signals the event if it is not signalled, releases every thread still
  // inside Wait (each returns true) and returns once they have all left it.
  void Destroy();

 private:
  bool ConsumeLocked();
  bool WaitUntilUs(uint64_t deadlineUs);

  std::mutex m_mutex;
  std::condition_variable m_cond;
  std::condition_variable m_waitersGone;
  bool m_signalled = false;
  bool m_manualReset = false;
  bool m_destroyed = false;
  int m_waiters = 0;
};
