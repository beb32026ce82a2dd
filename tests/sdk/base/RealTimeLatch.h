// Test helper: counts arrivals and lets the test wait for them in real time,
// independent of the manual QvClock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class RealTimeLatch {
 public:
  void Arrive() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_count;
    m_cond.notify_all();
  }
  // True once at least `count` arrivals happened, false after realTimeoutMs.
  bool WaitFor(int count, int realTimeoutMs = 5000) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                           [&] { return m_count >= count; });
  }
  int Count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cond;
  int m_count = 0;
};
