// Real-time pacing for devices without hardware: waits until the bytes
// handed over so far would have been played (or recorded) at the format's
// byte rate, on the monotonic clock. Interruptible from another thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

class AudioPacer {
 public:
  // speed > 1 runs faster than real time (test backend).
  AudioPacer(size_t bytesPerSecond, double speed = 1.0);

  // Accounts `bytes` and waits until they are due. false when interrupted.
  bool Pace(size_t bytes);
  void Interrupt();
  bool Interrupted() const;

 private:
  using Clock = std::chrono::steady_clock;
  double m_bytesPerSecond;
  Clock::time_point m_start;
  double m_bytes = 0;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_interrupted = false;
};
