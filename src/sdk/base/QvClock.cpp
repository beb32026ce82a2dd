#include "sdk/base/QvClock.h"

#include <sys/time.h>
#include <time.h>

#include <chrono>
#include <thread>

// Registry of timed waits that sleep on the manual clock. Lock order: the
// registry mutex before a sleeper's own mutex; a sleeper never takes the
// registry mutex while it holds its own.
struct QVClockSleeperList {
  std::atomic<bool> manual{false};
  std::atomic<uint64_t> manualUs{0};
  std::mutex mutex;
  QVClockSleeper* head = nullptr;
  size_t count = 0;

  void Add(QVClockSleeper* s) {
    std::lock_guard<std::mutex> lock(mutex);
    s->m_next = head;
    if (head) head->m_prev = s;
    head = s;
    ++count;
  }
  void Remove(QVClockSleeper* s) {
    std::lock_guard<std::mutex> lock(mutex);
    if (s->m_prev) s->m_prev->m_next = s->m_next; else head = s->m_next;
    if (s->m_next) s->m_next->m_prev = s->m_prev;
    s->m_prev = s->m_next = nullptr;
    --count;
  }
  // Caller holds `mutex`.
  void WakeAllLocked() {
    for (QVClockSleeper* s = head; s; s = s->m_next) {
      std::lock_guard<std::mutex> own(*s->m_mutex);
      s->m_cond->notify_all();
    }
  }
  // Caller holds `mutex`.
  bool AllSeenLocked(uint64_t nowUs) const {
    for (const QVClockSleeper* s = head; s; s = s->m_next)
      if (s->m_seenUs.load(std::memory_order_acquire) < nowUs) return false;
    return true;
  }
};

namespace {

// Longest single real-time sleep; a longer wait sleeps again. Keeps the
// duration far from the overflow of the steady clock's representation.
constexpr uint64_t kMaxSliceUs = uint64_t(3600) * 1000000u;

// Never destroyed: detached pool workers may still wait on it at exit.
QVClockSleeperList& Sleepers() {
  static QVClockSleeperList* list = new QVClockSleeperList;
  return *list;
}

uint64_t MonotonicUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
}

}  // namespace

uint64_t QvClockNowUs() {
  QVClockSleeperList& s = Sleepers();
  if (s.manual.load(std::memory_order_acquire)) return s.manualUs.load(std::memory_order_acquire);
  return MonotonicUs();
}

uint64_t QvClockNowMs() { return QvClockNowUs() / 1000u; }

uint64_t QvWallNowUs() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return uint64_t(tv.tv_sec) * 1000000u + uint64_t(tv.tv_usec);
}

void QvClockInstallManualAt(uint64_t startUs) {
  QVClockSleeperList& s = Sleepers();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.manualUs.store(startUs, std::memory_order_release);
  s.manual.store(true, std::memory_order_release);
  s.WakeAllLocked();
}

void QvClockInstallManual() {
  QVClockSleeperList& s = Sleepers();
  if (s.manual.load(std::memory_order_acquire)) return;
  QvClockInstallManualAt(MonotonicUs());
}

void QvClockRemoveManual() {
  QVClockSleeperList& s = Sleepers();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.manual.store(false, std::memory_order_release);
  s.WakeAllLocked();
}

bool QvClockIsManual() { return Sleepers().manual.load(std::memory_order_acquire); }

size_t QvClockSleeperCount() {
  QVClockSleeperList& s = Sleepers();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.count;
}

bool QvClockWaitForSleepers(size_t count, uint32_t realTimeoutMs) {
  QVClockSleeperList& s = Sleepers();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      const uint64_t now = s.manualUs.load(std::memory_order_acquire);
      if (s.count >= count && s.AllSeenLocked(now)) return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void QvClockAdvanceUs(uint64_t us) {
  QVClockSleeperList& s = Sleepers();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.manual.load(std::memory_order_acquire)) return;
    s.manualUs.fetch_add(us, std::memory_order_acq_rel);
    s.WakeAllLocked();
  }
  // Every woken wait looks at the new time before we return (or leaves).
  QvClockWaitForSleepers(0, 5000);
}

void QvClockAdvanceMs(uint64_t ms) { QvClockAdvanceUs(ms * 1000u); }

QVClockSleeper::QVClockSleeper(std::mutex& mutex, std::condition_variable& cond)
    : m_mutex(&mutex), m_cond(&cond) {
  QVClockSleeperList& s = Sleepers();
  if (s.manual.load(std::memory_order_acquire)) {
    s.Add(this);
    m_registered = true;
  }
}

QVClockSleeper::~QVClockSleeper() {
  if (m_registered) Sleepers().Remove(this);
}

bool QVClockSleeper::WaitUntil(std::unique_lock<std::mutex>& lock, uint64_t deadlineUs) {
  const uint64_t now = QvClockNowUs();
  m_seenUs.store(now, std::memory_order_release);
  if (now >= deadlineUs) return false;
  if (m_registered && QvClockIsManual()) {
    // Woken by a notification or by the clock moving.
    m_cond->wait(lock);
  } else {
    const uint64_t sliceUs = deadlineUs - now < kMaxSliceUs ? deadlineUs - now : kMaxSliceUs;
    m_cond->wait_for(lock, std::chrono::microseconds(sliceUs));
  }
  return true;
}
