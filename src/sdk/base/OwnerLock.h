// A scoped lock for calls that may arrive from a callback of the mutex's own
// holder. The holder marks its thread (QVOwnerMark) while it calls out with
// the mutex held; QVLockUnlessOwner then skips locking on that thread (the
// callback runs under the holder's lock) and locks on every other thread.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

class QVOwnerMark {
 public:
  explicit QVOwnerMark(std::atomic<std::thread::id>& owner) : m_owner(owner) {
    m_owner.store(std::this_thread::get_id());
  }
  ~QVOwnerMark() { m_owner.store(std::thread::id()); }
  QVOwnerMark(const QVOwnerMark&) = delete;
  QVOwnerMark& operator=(const QVOwnerMark&) = delete;

 private:
  std::atomic<std::thread::id>& m_owner;
};

class QVLockUnlessOwner {
 public:
  QVLockUnlessOwner(std::mutex& mutex, const std::atomic<std::thread::id>& owner)
      : m_lock(mutex, std::defer_lock) {
    if (owner.load() != std::this_thread::get_id()) m_lock.lock();
  }

 private:
  std::unique_lock<std::mutex> m_lock;
};
