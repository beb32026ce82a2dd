/*
 * Makes a caller wait as long as real hardware would, by comparing the bytes accounted so far with
 * the time since a start point. Interrupt sets its flag under the mutex Pace waits with; nothing
 * resets it, so an interrupted pacer stays interrupted.
 */
#include "sdk/play/audio/AudioPacer.h"

#include <algorithm>

AudioPacer::AudioPacer(size_t bytesPerSecond, double speed)
    : m_bytesPerSecond(std::max(1.0, static_cast<double>(bytesPerSecond) * std::max(speed, 0.001))),
      m_start(Clock::now()) {}

bool AudioPacer::Pace(size_t bytes) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_interrupted) return false;
  const Clock::time_point now = Clock::now();
  // After a stall (a paused thread), start afresh instead of catching up in a burst.
  const auto elapsed = std::chrono::duration<double>(now - m_start).count();
  // More than a fifth of a second behind counts as a stall: at 16000 bytes/s with 1600 accounted,
  // that is after 0.3 s.
  if (elapsed * m_bytesPerSecond > m_bytes + m_bytesPerSecond / 5) {
    m_start = now;
    m_bytes = 0;
  }
  m_bytes += static_cast<double>(bytes);
  const auto due = m_start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(m_bytes / m_bytesPerSecond));
  m_wake.wait_until(lock, due, [this] { return m_interrupted; });
  return !m_interrupted;
}

void AudioPacer::Interrupt() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_interrupted = true;
  }
  m_wake.notify_all();
}

bool AudioPacer::Interrupted() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_interrupted;
}
