// Helpers shared by the network SDK tests: temporary folders, scaled protocol
// timers, log files and the process-wide settings.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/TempDir.h"
#include "sdk/base/QvTimeScale.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/QVNetLog.h"
#include "sdk/net/QVNetSettings.h"

namespace qvnettest {

using qvtest::TempDir;

// Divides every fixed protocol timer for the life of the object.
class TimeScale {
 public:
  explicit TimeScale(uint32_t divisor) { QvSetTimeScaleDivisor(divisor); }
  ~TimeScale() { QvSetTimeScaleDivisor(0); }
  TimeScale(const TimeScale&) = delete;
  TimeScale& operator=(const TimeScale&) = delete;
};

// Polls `condition` every few milliseconds until it holds; false on time-out.
inline bool WaitUntil(const std::function<bool()>& condition, uint32_t timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Collects status codes (from any thread) and waits for them.
class CodeLog {
 public:
  void Add(uint32_t code) {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_codes.push_back(code);
    }
    m_cond.notify_all();
  }
  std::vector<uint32_t> Codes() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_codes;
  }
  // Index of `code` at `from` or later once it is there, or -1.
  int WaitFor(uint32_t code, uint32_t timeoutMs, size_t from = 0) const {
    int found = -1;
    Wait(timeoutMs, [&] {
      for (size_t i = from; i < m_codes.size(); ++i)
        if (m_codes[i] == code) {
          found = static_cast<int>(i);
          return true;
        }
      return false;
    });
    return found;
  }
  // Waits until `codes` appear in this order (each after the previous) from `from`.
  bool WaitForSequence(const std::vector<uint32_t>& codes, uint32_t timeoutMs, size_t from = 0) const {
    return Wait(timeoutMs, [&] {
      size_t next = 0;
      for (size_t i = from; i < m_codes.size() && next < codes.size(); ++i)
        if (m_codes[i] == codes[next]) ++next;
      return next == codes.size();
    });
  }
  bool WaitForCount(size_t count, uint32_t timeoutMs) const {
    return Wait(timeoutMs, [&] { return m_codes.size() >= count; });
  }

 private:
  template <class Done>
  bool Wait(uint32_t timeoutMs, Done done) const {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
  }

  mutable std::mutex m_lock;
  mutable std::condition_variable m_cond;
  std::vector<uint32_t> m_codes;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size() - 1;
    lines.push_back(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

inline QVNetLogParam MakeLogParam(const std::string& path, std::initializer_list<int> switchesOn,
                                  const char* directory = nullptr) {
  QVNetLogParam param{};
  path.copy(param.logPath, sizeof param.logPath - 1);
  for (int index : switchesOn) param.switches[index] = 1;
  param.logDirectory = directory;
  return param;
}

// Puts the process-wide log and settings back to their start-up state.
inline void ResetNetGlobals() {
  QVNetSetP2PBrokerReleaseHook(nullptr);
  QVNetRelease();
  const uint8_t allOff[kQVNetLogSwitchCount] = {};
  QVNetConfigureLog(allOff, nullptr);
  QVNetClearStoredSettings();
  QVNetSetScrambleRequested(false);
}

}  // namespace qvnettest
