/*
 * Paces a sender by elapsed time rather than by counting wakes, so a late wake catches up. Start
 * ends and joins the previous run before it clears m_stop and creates the new thread; Stop sets
 * the flag under the mutex, wakes the waiting thread and joins it. Neither may be called from the
 * run's own callbacks, since a thread cannot join itself.
 */
#include "devsim/DevSimPacedRun.h"

#include <algorithm>
#include <chrono>

#include "devsim/DevSimLog.h"

namespace devsim {

namespace {
// How often a run wakes to send what is due.
constexpr uint32_t kStepMs = 5;
}  // namespace

void PacedRun::Start(uint32_t rate, uint32_t seconds, uint32_t delayMs, std::function<bool()> stopping,
                     std::function<void(uint64_t n)> send) {
  Stop();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = false;
  }
  m_sent = 0;
  m_running = true;
  m_thread = std::thread([this, rate, seconds, delayMs, stopping = std::move(stopping), send = std::move(send)] {
    Run(rate, seconds, delayMs, stopping, send);
  });
}

void PacedRun::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
  m_running = false;
}

void PacedRun::Run(uint32_t rate, uint32_t seconds, uint32_t delayMs, const std::function<bool()>& stopping,
                   const std::function<void(uint64_t)>& send) {
  const uint64_t start = SteadyNowMs() + delayMs;
  const uint64_t total = static_cast<uint64_t>(rate) * seconds;
  uint64_t n = 0;
  while (n < total && !stopping()) {
    // At 200 items a second, 12 ms after the start, 12 * 200 / 1000 + 1 = 3 items are due: those
    // of 0, 5 and 10 ms. The + 1 sends item 0 at the start itself.
    const uint64_t now = SteadyNowMs();
    // What is due by now, paced from the start.
    const uint64_t due = now < start ? 0 : std::min(total, (now - start) * rate / 1000 + 1);
    for (; n < due; ++n) {
      send(n);
      m_sent = n + 1;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_wake.wait_for(lock, std::chrono::milliseconds(kStepMs), [this] { return m_stop; })) break;
  }
  m_running = false;
}

}  // namespace devsim
