// Helpers of the parameter and command tests: a simulator with a logged-in
// connection, and byte helpers for parameter blocks.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../conn/ConnTestUtil.h"
#include "devsim/DevSimLog.h"
#include "devsim/DevSimServer.h"
#include "devsim/DevSimServices.h"

namespace paramtest {

using Bytes = std::vector<uint8_t>;

// A block of `size` bytes: its size in the first u32, then fill, fill+1, ...
Bytes Block(uint32_t size, uint8_t fill);
std::string Hex(const Bytes& bytes);

// Values that SDK callbacks hand over on their tasks, and a wait for them.
template <class T>
class Collected {
 public:
  void Add(T value) {
    // Notified under the lock: a waiter that wakes may destroy the collector.
    std::lock_guard<std::mutex> lock(m_lock);
    m_values.push_back(std::move(value));
    m_cond.notify_all();
  }
  bool WaitFor(size_t count, uint32_t timeoutMs = 10000) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_values.size() >= count; });
  }
  std::vector<T> All() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_values;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cond;
  std::vector<T> m_values;
};

// A loopback port where a simulator listened a moment ago and nothing does now.
uint16_t ClosedDevicePort();

// A one-channel simulator (the connection tests' device, plus the account
// viewer/view1 without parameter rights; `extra` INI text is appended) and a
// connection logged in to it as `user`.
class Device {
 public:
  explicit Device(const std::string& extra = "", const char* user = "admin", const char* password = "secret1");
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  bool LoggedIn() const { return m_loggedIn; }
  devsim::DevSimServer& Sim() { return *m_sim; }
  devsim::DevSimServices& Services() { return m_sim->Services(); }
  QVNetConnHandle Conn() const { return m_handle; }
  conntest::StatusRecorder& Recorder() { return m_recorder; }

  // The first message of `type` (and `sub`, when not negative) that the
  // simulator receives from now on; false when none comes in time.
  void MarkLog() { m_logMark = m_sim->Log().Count(); }
  bool NextMessage(uint16_t type, int32_t sub, devsim::LogEntry& out, uint32_t timeoutMs = 5000);

 private:
  std::unique_ptr<devsim::DevSimServer> m_sim;
  conntest::StatusRecorder m_recorder;
  QVNetConnHandle m_handle = nullptr;
  bool m_loggedIn = false;
  size_t m_logMark = 0;
};

}  // namespace paramtest
