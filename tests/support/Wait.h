// Waiting for a state in tests: poll it every few milliseconds until it holds.
// The deadline is a safety net for a broken build, never the expected path.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace qvtest {

// True once `condition` holds; false when `timeoutMs` passed first.
inline bool WaitUntil(const std::function<bool()>& condition, uint32_t timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace qvtest
