// The life of a session that runs one pool task with a socket of its own to
// the device (thumbnails, time sync, device pictures, the asynchronous
// snapshot): the running flag, the wake event that every wait of the task
// uses, the socket with the lock that makes its creation and a stop
// exclusive, and the end of the task.
//
// Stop always joins the task: it clears running, wakes every wait, shuts the
// socket down and waits until the task has said it is done, whether or not
// the connection is logged in, so the session can be freed right after.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "sdk/base/SysEvent.h"
#include "sdk/base/TaskPool.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace qvnet {

class DevConnection;

// The socket settings and retries of the sessions that try up to three times
// (thumbnails, device pictures); fixed protocol timers, scaled for tests by
// QvScaledMs.
struct RetryingSession {
  static constexpr uint32_t kSendTimeoutMs = 5000;
  static constexpr uint32_t kRecvTimeoutMs = 5000;
  static constexpr uint32_t kConnectTimeoutMs = 5000;
  static constexpr uint32_t kRecvBufferBytes = 1048576;
  static constexpr uint32_t kRetryPauseMs = 1000;
  static constexpr int kAttempts = 3;
  static SessionSocketOptions Options();
};

class SessionTask {
 public:
  explicit SessionTask(DevConnection& connection);
  ~SessionTask();  // stops
  SessionTask(const SessionTask&) = delete;
  SessionTask& operator=(const SessionTask&) = delete;

  // Sets running and runs `body` on a pool task, which then calls TaskDone;
  // false (running clear) when the task cannot be started.
  bool Start(std::function<void()> body);
  // Returns once the task has called TaskDone (at once when it was never
  // started). Not from the task itself.
  void Stop();
  bool Running() const { return m_running.load(); }
  bool Ended() { return m_ended.Wait(0); }
  DevConnection& Connection() { return m_connection; }

  // Waits up to ms (scaled for tests); true when a stop woke it.
  bool Sleep(uint32_t ms);
  // Polls the connection's login every 100 ms; false when a stop came first.
  // Requests that carry the login's session value are built after it.
  bool WaitForLogin();
  // The session socket steps: waits for the login, connects a fresh socket,
  // sends the request with the login flag and reads one reply, which must
  // answer the request. Stopped when a stop came first.
  SessionOpenResult Open(const SessionSocketOptions& options, const MsgHeadWrap& head, const void* body,
                         MsgBuf& reply);
  // The socket of the last Open; only the task uses it.
  QVSyncSocketWrapper& Socket() { return *m_socket; }
  void CloseSocket();

 private:
  static long TaskFun(void* self);
  // The task's very last act on the session.
  void TaskDone();

  DevConnection& m_connection;
  std::function<void()> m_body;
  std::atomic<bool> m_running{false};
  bool m_started = false;
  CSysEvent m_wake;   // manual reset: set by Stop
  CSysEvent m_ended;  // manual reset: set by TaskDone
  std::mutex m_socketLock;
  std::unique_ptr<QVSyncSocketWrapper> m_socket;
};

}  // namespace qvnet
