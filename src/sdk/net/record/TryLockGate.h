// A lock whose try_lock fails while anyone holds it, the holder's own thread
// included: a caller of the playback's data request from inside a data
// callback (which runs with the lock held) is turned away instead of
// deadlocking or re-entering. Lockable, for std::lock_guard and friends.
#pragma once

#include <condition_variable>
#include <mutex>

namespace qvnet {

class TryLockGate {
 public:
  void lock() {
    std::unique_lock<std::mutex> guard(m_mutex);
    m_free.wait(guard, [this] { return !m_held; });
    m_held = true;
  }
  bool try_lock() {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_held) return false;
    m_held = true;
    return true;
  }
  void unlock() {
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      m_held = false;
    }
    m_free.notify_one();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_free;
  bool m_held = false;
};

}  // namespace qvnet
