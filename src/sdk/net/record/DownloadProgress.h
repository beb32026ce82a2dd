// The percentage a download reports: bytes written against the bytes
// expected, never above 100, sent only when the whole number changes and
// at most about three times a second. An unknown size (0) gives no
// percentage rather than a division by zero.
#pragma once

#include <cstdint>

namespace qvnet {

class DownloadProgress {
 public:
  static constexpr uint64_t kMinIntervalMs = 301;

  // A new file or span: nothing reported yet.
  void Restart(uint64_t nowMs) {
    m_last = 0;
    m_lastMs = nowMs;
  }
  void MarkReported(uint64_t nowMs) { m_lastMs = nowMs; }
  // A percentage reported outside Due (the 1 sent when a file opens).
  void Reported(uint32_t percent, uint64_t nowMs) {
    m_last = percent;
    m_lastMs = nowMs;
  }
  // The percentage to report now, or -1 for none.
  int Due(uint64_t bytes, uint64_t base, uint64_t nowMs) {
    if (base == 0) return -1;
    const uint64_t percent = bytes >= base ? 100 : bytes * 100 / base;
    if (percent == m_last || nowMs - m_lastMs < kMinIntervalMs) return -1;
    m_last = static_cast<uint32_t>(percent);
    m_lastMs = nowMs;
    return static_cast<int>(percent);
  }

 private:
  uint32_t m_last = 0;
  uint64_t m_lastMs = 0;
};

}  // namespace qvnet
