// Helpers of the connection tests: scaled timers, a recorder of status and
// alarm callbacks, simulators with a small configuration, stub servers on
// loopback and a look at the worker pool.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devsim/DevSimServer.h"
#include "sdk/net/NetTestSupport.h"
#include "support/Loopback.h"
#include "sdk/net/QVNet.h"
#include "tools/devsim/SimStart.h"

namespace conntest {

using namespace qvnet;

using qvnettest::TimeScale;

// The longest a connection test waits for one reply, status or simulator event.
constexpr uint32_t kConnWaitMs = 10000;

struct AlarmRecord {
  uint16_t subType;
  std::vector<uint8_t> payload;
};

// Collects the status and alarm callbacks of one connection.
class StatusRecorder {
 public:
  static void OnStatus(uintptr_t code, void* user);
  static void OnAlarm(uint16_t subType, const void* payload, uint32_t length, void* user);

  std::vector<uint32_t> Codes() const { return m_codes.Codes(); }
  std::vector<AlarmRecord> Alarms() const;
  // Waits until `code` appears at index `from` or later; its index, or -1.
  int WaitForCode(uint32_t code, uint32_t timeoutMs, size_t from = 0) const {
    return m_codes.WaitFor(code, timeoutMs, from);
  }
  bool WaitForCount(size_t count, uint32_t timeoutMs) const { return m_codes.WaitForCount(count, timeoutMs); }
  bool WaitForAlarm(uint16_t subType, uint32_t timeoutMs) const;
  // Runs inside the status callback, on the connection's task.
  void SetHook(std::function<void(uint32_t)> hook);

 private:
  qvnettest::CodeLog m_codes;
  mutable std::mutex m_lock;  // alarms and hook
  mutable std::condition_variable m_cond;
  std::vector<AlarmRecord> m_alarms;
  std::function<void(uint32_t)> m_hook;
};

// One-channel device with small pictures and a few accounts: admin/secret1
// and accounts whose every login is refused with a given code
// ("refusedNN"/"pw", NN the code).
std::string SimConfigText(const std::string& profile, const std::string& extra = "");
inline std::unique_ptr<devsim::DevSimServer> StartSim(const std::string& configText,
                                                      const std::string& host = "127.0.0.1") {
  return devsimtest::StartSim(configText, host, 120000);
}

// A direct (type 0) connection record; the texts must outlive the start call.
QVNetConnectionParam DirectParam(const char* host, uint16_t port, const char* user, const char* password,
                                 StatusRecorder& recorder, bool autoReconnect);

// Stops the connection when it goes out of scope.
class ConnGuard {
 public:
  explicit ConnGuard(QVNetConnHandle handle = nullptr) : m_handle(handle) {}
  ~ConnGuard() { QVNetConnectionStop(&m_handle); }
  ConnGuard(const ConnGuard&) = delete;
  ConnGuard& operator=(const ConnGuard&) = delete;
  QVNetConnHandle get() const { return m_handle; }
  QVNetConnHandle* address() { return &m_handle; }

 private:
  QVNetConnHandle m_handle;
};

// The first step of most connection tests: a direct connection to the
// simulator, started at once, with the recorder of its callbacks and the
// guard that stops it. tune changes the parameters before the start.
struct SimConnection {
  SimConnection(const devsim::DevSimServer& sim, const char* user, const char* password, bool autoReconnect,
                const std::function<void(QVNetConnectionParam&)>& tune = nullptr);
  // The index of the first login success from `from` on, or -1.
  int WaitLoggedIn(uint32_t timeoutMs, size_t from = 0) const;

  const std::string host;  // the parameters point at it
  StatusRecorder rec;
  QVNetConnectionParam param;
  ConnGuard conn;
};

// A simulator and a connection logged in to it as "admin", for the tests of
// sessions on a connection. Start stops what an earlier Start left running.
struct LoggedInSim {
  ~LoggedInSim();
  ::testing::AssertionResult Start(const std::string& profile = "srp", const std::string& extra = "");
  QVNetConnHandle Conn() const;

  std::unique_ptr<devsim::DevSimServer> sim;
  std::string host;
  std::unique_ptr<StatusRecorder> status;
  std::unique_ptr<ConnGuard> conn;
};

// A TCP server on 127.0.0.1 (ephemeral port) that reads each connection's
// request up to a terminator, records it, sends a canned reply (or nothing)
// and closes.
class StubServer {
 public:
  struct Script {
    std::string reply;
    std::string requestEnd = "\r\n\r\n";
    bool silent = false;  // accept and read, never answer (until the stub ends)
  };
  explicit StubServer(Script script);
  ~StubServer();
  StubServer(const StubServer&) = delete;
  StubServer& operator=(const StubServer&) = delete;

  uint16_t Port() const { return m_listener.Port(); }
  std::vector<std::string> Requests() const;
  bool WaitForRequests(size_t count, uint32_t timeoutMs) const;

 private:
  void Serve();

  Script m_script;
  qvtest::LoopbackListener m_listener;
  int m_wakeFd = -1;
  std::thread m_thread;
  mutable std::mutex m_lock;
  mutable std::condition_variable m_cond;
  std::vector<std::string> m_requests;
};

// A listener whose accept queue is full, so that a further connect hangs
// in progress (the kernel drops its SYNs).
class FullBacklogListener {
 public:
  FullBacklogListener();
  ~FullBacklogListener();
  uint16_t Port() const { return m_listener.Port(); }
  bool Ready() const { return m_ready; }

 private:
  qvtest::LoopbackListener m_listener;
  std::vector<int> m_fillers;
  bool m_ready = false;
};

// Points the lookups of kinds 1, 10, 11 and 23 at stub servers.
class ConnAddressPorts {
 public:
  explicit ConnAddressPorts(uint16_t httpPort, uint16_t ddnsPort = 7026);
  ~ConnAddressPorts();
};

using qvnettest::WaitUntil;

// Pool workers that are running a task now.
size_t BusyWorkers();
// Waits until at most `count` workers are busy.
bool WaitBusyWorkersAtMost(size_t count, uint32_t timeoutMs);

}  // namespace conntest
