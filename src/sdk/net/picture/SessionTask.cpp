/*
 * Runs a session's body on a pool task and lets another thread end it at any wait. Stop clears
 * running, sets the wake event and kills the socket, then waits for the ended event that the task
 * sets last. The socket lock covers the places where the task replaces or closes the socket, as
 * Stop reaches the same pointer from outside. The wake event is not cleared again, so an object
 * serves one run.
 */
#include "sdk/net/picture/SessionTask.h"

#include "sdk/base/QvTimeScale.h"
#include "sdk/net/conn/DevConnection.h"

namespace qvnet {

// A socket exists from the start, so Stop and CloseSocket have one to act on even before the first
// Open.
SessionTask::SessionTask(DevConnection& connection)
    : m_connection(connection), m_socket(std::make_unique<QVSyncSocketWrapper>(&connection)) {
  m_wake.Init(true, false);
  m_ended.Init(true, false);
}

SessionTask::~SessionTask() { Stop(); }

SessionSocketOptions RetryingSession::Options() {
  SessionSocketOptions options;
  options.sendTimeoutMs = kSendTimeoutMs;
  options.recvTimeoutMs = kRecvTimeoutMs;
  options.recvBufferBytes = kRecvBufferBytes;
  options.connectTimeoutMs = kConnectTimeoutMs;
  return options;
}

bool SessionTask::Start(std::function<void()> body) {
  m_body = std::move(body);
  // Set before the task is added, since the body may run at once and would leave its loop on a
  // clear flag.
  m_running = true;
  if (sl_task_add(&SessionTask::TaskFun, this) != 0) {
    m_running = false;
    return false;
  }
  m_started = true;
  return true;
}

void SessionTask::Stop() {
  if (!m_started) return;
  m_running = false;
  {
    // The socket is created only while the wake event is clear (tested
    // under this lock), so one shutdown ends whatever the task is doing.
    std::lock_guard<std::mutex> lock(m_socketLock);
    m_wake.Set();
    m_socket->Kill();
  }
  m_ended.Wait(CSysEvent::kWaitForever);
  m_started = false;
}

long SessionTask::TaskFun(void* self) {
  auto* task = static_cast<SessionTask*>(self);
  task->m_body();
  task->TaskDone();
  return 0;
}

void SessionTask::TaskDone() {
  CloseSocket();
  // After this the owner may free the session, so the socket is closed first and nothing follows.
  m_ended.Set();
}

bool SessionTask::Sleep(uint32_t ms) { return m_wake.Wait(QvScaledMs(ms)); }

bool SessionTask::WaitForLogin() { return WaitForConnectionLogin(m_connection, m_wake); }

SessionOpenResult SessionTask::Open(const SessionSocketOptions& options, const MsgHeadWrap& head, const void* body,
                                    MsgBuf& reply) {
  if (!WaitForLogin()) return SessionOpenResult::Stopped;
  {
    // A fresh socket for every attempt: no coding mode or envelope key of an
    // earlier one carries over.
    std::lock_guard<std::mutex> lock(m_socketLock);
    m_socket = std::make_unique<QVSyncSocketWrapper>(&m_connection);
  }
  const SessionOpenResult connected = ConnectSessionSocket(m_connection, *m_socket, options, &m_socketLock, &m_wake);
  if (connected != SessionOpenResult::Opened) return connected;
  // A stop may have arrived while connecting; the request is then not sent.
  if (!Running()) return SessionOpenResult::Stopped;
  return SendSessionOpen(*m_socket, head, body, reply);
}

void SessionTask::CloseSocket() {
  std::lock_guard<std::mutex> lock(m_socketLock);
  m_socket->Close();
}

}  // namespace qvnet
