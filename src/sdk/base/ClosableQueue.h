// A queue between the threads that hand work to a task and the task that
// sends it: items, oldest first, accepted only while the queue is open, and
// a counting semaphore posted once per queued item (and by the close and
// stop paths, to wake the task). Waits run on QvClock, so a manual clock
// moves them in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "sdk/base/QvClock.h"
#include "sdk/base/SysEvent.h"

template <class T>
class ClosableQueue {
 public:
  static constexpr uint32_t kWaitForever = CSysEvent::kWaitForever;
  enum class Take { Item, Nothing, Closed };

  ClosableQueue() { m_posted.Init(false, false); }
  ClosableQueue(const ClosableQueue&) = delete;
  ClosableQueue& operator=(const ClosableQueue&) = delete;

  // Queues the item and posts once; false (the item dropped) while closed.
  bool Push(T item) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_open) return false;
      m_items.push_back(std::move(item));
      ++m_posts;
    }
    m_posted.Set();
    return true;
  }

  void SetOpen(bool open) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = open;
  }
  bool IsOpen() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
  }

  // Waits for a post, up to timeoutMs (kWaitForever: without limit), then:
  // Closed when a post was taken while the queue is closed, else the oldest
  // item when there is one (also after a time-out), else Nothing.
  Take WaitAndTake(T& out, uint32_t timeoutMs = kWaitForever) {
    const bool forever = timeoutMs == kWaitForever;
    const uint64_t deadlineMs = forever ? 0 : QvClockNowMs() + timeoutMs;
    std::unique_lock<std::mutex> lock(m_mutex);
    bool posted = false;
    while (!(posted = TakePostLocked())) {
      lock.unlock();
      const bool woken = forever ? m_posted.Wait(kWaitForever) : m_posted.WaitUntilMs(deadlineMs);
      lock.lock();
      if (!woken) break;  // timed out: look at the queue once anyway
    }
    if (posted && !m_open) return Take::Closed;
    if (m_items.empty()) return Take::Nothing;
    out = std::move(m_items.front());
    m_items.pop_front();
    return Take::Item;
  }

  // Posts the semaphore count times (wakes the task at a close or stop).
  void Post(uint32_t count) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_posts += count;
    }
    m_posted.Set();
  }

  // Frees every queued item; with resetPosts the semaphore goes down to 0.
  void Clear(bool resetPosts) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.clear();
    if (resetPosts) m_posts = 0;
  }

  size_t Size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items.size();
  }

 private:
  bool TakePostLocked() {
    if (m_posts == 0) return false;
    --m_posts;
    return true;
  }

  mutable std::mutex m_mutex;
  std::deque<T> m_items;
  bool m_open = false;
  uint32_t m_posts = 0;  // the semaphore's count
  CSysEvent m_posted;    // automatic reset: set by every post
};
