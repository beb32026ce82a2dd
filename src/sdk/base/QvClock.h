// The clocks of both SDKs.
//
// QvClockNowMs/QvClockNowUs: the monotonic clock that every wait, timer due
// time and pacing decision uses. A change of the system time does not move it.
// Tests may replace it by a manual clock that only moves when they advance it;
// advancing wakes every timed wait (CSysEvent::Wait and the timer line), so
// timing tests run deterministically and without real sleeps.
//
// QvWallNowUs: wall-clock time (microseconds since 1970-01-01) for frame
// `Time` stamps and log prefixes only; never for waits.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

uint64_t QvClockNowMs();
uint64_t QvClockNowUs();
uint64_t QvWallNowUs();

// ---- Test hooks -----------------------------------------------------------

// Installs the manual clock, starting at the current monotonic time so that
// deadlines already taken stay meaningful. Installing twice keeps the time.
void QvClockInstallManual();
// Installs the manual clock at an explicit start time.
void QvClockInstallManualAt(uint64_t startUs);
// Back to the system monotonic clock; timed waits re-evaluate their deadlines.
void QvClockRemoveManual();
bool QvClockIsManual();

// Moves the manual clock forward and wakes every timed wait. Returns once each
// wait has looked at the new time (it either went back to sleep or left), so a
// caller may assert right after it that a wait with a later deadline is still
// asleep. Does nothing without the manual clock.
void QvClockAdvanceUs(uint64_t us);
void QvClockAdvanceMs(uint64_t ms);

// Number of timed waits currently blocked on the manual clock.
size_t QvClockSleeperCount();
// Waits (in real time, at most realTimeoutMs) until at least `count` timed
// waits are registered and each has seen the current manual time, i.e. they
// are asleep. Returns false on time-out.
bool QvClockWaitForSleepers(size_t count, uint32_t realTimeoutMs);

// Scoped manual clock for tests.
class QVManualClock {
 public:
  QVManualClock() { QvClockInstallManual(); }
  explicit QVManualClock(uint64_t startUs) { QvClockInstallManualAt(startUs); }
  ~QVManualClock() { QvClockRemoveManual(); }
  QVManualClock(const QVManualClock&) = delete;
  QVManualClock& operator=(const QVManualClock&) = delete;

  uint64_t NowMs() const { return QvClockNowMs(); }
  void AdvanceMs(uint64_t ms) { QvClockAdvanceMs(ms); }
  void AdvanceUs(uint64_t us) { QvClockAdvanceUs(us); }
  bool WaitForSleepers(size_t count, uint32_t realTimeoutMs = 5000) {
    return QvClockWaitForSleepers(count, realTimeoutMs);
  }
};

// ---- For waits that honour the clock --------------------------------------

// One timed wait on a condition variable, measured on QvClock. Construct it
// before locking `mutex` and destroy it after unlocking: under the manual
// clock it registers itself so that advancing the clock can wake it (the
// clock locks `mutex` to notify, so the waiter must not hold it here).
class QVClockSleeper {
 public:
  QVClockSleeper(std::mutex& mutex, std::condition_variable& cond);
  ~QVClockSleeper();
  QVClockSleeper(const QVClockSleeper&) = delete;
  QVClockSleeper& operator=(const QVClockSleeper&) = delete;

  // With `lock` held on the mutex: returns false at once when deadlineUs has
  // been reached; otherwise blocks until a notification, a clock change or
  // the deadline, and returns true (the caller re-checks its condition).
  bool WaitUntil(std::unique_lock<std::mutex>& lock, uint64_t deadlineUs);

 private:
  friend struct QVClockSleeperList;
  std::mutex* m_mutex;
  std::condition_variable* m_cond;
  std::atomic<uint64_t> m_seenUs{0};
  bool m_registered = false;
  QVClockSleeper* m_prev = nullptr;
  QVClockSleeper* m_next = nullptr;
};
