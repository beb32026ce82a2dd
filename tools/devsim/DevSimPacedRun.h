// What the simulator's storms share: a thread of its own that calls a
// sender for item 0, 1, 2, ... at a steady rate for a bounded time, waking
// every few milliseconds to send what is due, until it is done, stopped or
// the instance stops.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace devsim {

class PacedRun {
 public:
  PacedRun() = default;
  ~PacedRun() { Stop(); }
  PacedRun(const PacedRun&) = delete;
  PacedRun& operator=(const PacedRun&) = delete;

  // rate items a second for seconds, from delayMs on (a running one ends
  // first); stopping() is asked at every step.
  void Start(uint32_t rate, uint32_t seconds, uint32_t delayMs, std::function<bool()> stopping,
             std::function<void(uint64_t n)> send);
  void Stop();
  bool Running() const { return m_running.load(); }
  // Items sent by the last (or the running) run.
  uint64_t Sent() const { return m_sent.load(); }

 private:
  void Run(uint32_t rate, uint32_t seconds, uint32_t delayMs, const std::function<bool()>& stopping,
           const std::function<void(uint64_t)>& send);

  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::thread m_thread;
  std::atomic<bool> m_running{false};
  std::atomic<uint64_t> m_sent{0};
};

}  // namespace devsim
