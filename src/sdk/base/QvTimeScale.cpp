/*
 * Shortens specified timer periods by a process-wide divisor, read from the environment on first
 * use unless it was set before.
 */
#include "sdk/base/QvTimeScale.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

constexpr uint32_t kUnset = 0xFFFFFFFFu;
std::atomic<uint32_t> g_divisor{kUnset};

uint32_t DivisorFromEnvironment() {
  const char* text = std::getenv("QV_TEST_TIME_SCALE");
  if (!text || !*text) return 1;
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(text, &end, 10);
  // Anything but a plain positive number leaves the timers as specified.
  if (errno != 0 || *end != '\0' || value == 0 || value >= kUnset) return 1;
  return uint32_t(value);
}

}  // namespace

uint32_t QvTimeScaleDivisor() {
  uint32_t divisor = g_divisor.load(std::memory_order_acquire);
  if (divisor == kUnset) {
    uint32_t expected = kUnset;
    // Stores only if the marker is still there, so a divisor set meanwhile by another thread wins
    // and is reloaded below.
    g_divisor.compare_exchange_strong(expected, DivisorFromEnvironment(), std::memory_order_acq_rel);
    divisor = g_divisor.load(std::memory_order_acquire);
  }
  return divisor;
}

void QvSetTimeScaleDivisor(uint32_t divisor) {
  if (divisor <= 1) divisor = 1;
  // Storing the marker itself would make the next read consult the environment again.
  if (divisor == kUnset) divisor = kUnset - 1;
  g_divisor.store(divisor, std::memory_order_release);
}

uint32_t QvScaledMs(uint32_t specifiedMs) {
  const uint32_t divisor = QvTimeScaleDivisor();
  if (divisor <= 1 || specifiedMs == 0) return specifiedMs;
  const uint32_t scaled = specifiedMs / divisor;
  // A nonzero period never becomes 0: 5 ms with divisor 10 gives 1.
  return scaled == 0 ? 1u : scaled;
}
