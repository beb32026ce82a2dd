// The received-bytes counter of a live preview session: the session's task
// adds every pack, callers read the rate and restart the count.
#pragma once

#include <cstdint>
#include <mutex>

#include "sdk/base/QvClock.h"

namespace qvnet {

class PreviewBitRate {
 public:
  PreviewBitRate() : m_startMs(QvClockNowMs()) {}

  void Add(uint64_t bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bytes += bytes;
  }

  void Restart() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bytes = 0;
    m_startMs = QvClockNowMs();
  }

  // Bits per second since the last restart (a span under one second counts
  // as one second), then restarts.
  uint64_t TakeBitsPerSecond() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint64_t now = QvClockNowMs();
    uint64_t seconds = (now - m_startMs) / 1000;
    if (seconds == 0) seconds = 1;
    const uint64_t bits = m_bytes * 8 / seconds;
    m_bytes = 0;
    m_startMs = now;
    return bits;
  }

 private:
  std::mutex m_mutex;
  uint64_t m_bytes = 0;
  uint64_t m_startMs;
};

}  // namespace qvnet
