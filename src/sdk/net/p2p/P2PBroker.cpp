/*
 * Runs the daemon process and carries tunnel lookups to it and answers back. StartGetIPAndPort
 * puts an entry in m_table and wakes the sending task, which sends it; the receiving task accepts
 * the daemon's connection, matches answers to entries by lookupId and runs the callbacks. The
 * entry's flags tell both tasks how far a lookup has come. Where locks nest, the order is table,
 * daemon send, daemon socket, and new code must keep it to avoid a deadlock.
 */
#include "sdk/net/p2p/P2PBroker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sdk/base/QvClock.h"
#include "sdk/base/QvTimeScale.h"
#include "sdk/base/Singleton.h"
#include "sdk/base/TaskPool.h"
#include "sdk/net/msg/NetLog.h"

namespace qvnet {

namespace {

constexpr uint32_t kDaemonSilenceMs = 6000;  // a daemon must send keep-alives more often
constexpr uint32_t kDaemonSocketTimeoutMs = 1000;
constexpr uint32_t kStopGraceMs = 1000;
constexpr int kListenBacklog = 2;
constexpr char kDaemonName[] = "QVP2PDaemon";

std::mutex gOptionsLock;
P2PBrokerOptions gOptions;
// Doesn't own the broker. It is set once construction is done and cleared first in the destructor,
// so P2PBrokerIfCreated can look without creating one.
std::atomic<CP2PServer*> gLiveBroker{nullptr};

P2PBrokerOptions CurrentOptions() {
  std::lock_guard<std::mutex> lock(gOptionsLock);
  return gOptions;
}

}  // namespace

// A broker copies the options when it is constructed, so a change here doesn't reach one that
// already exists.
void P2PBrokerSetOptions(const P2PBrokerOptions& options) {
  std::lock_guard<std::mutex> lock(gOptionsLock);
  gOptions = options;
}

P2PBrokerOptions P2PBrokerGetOptions() { return CurrentOptions(); }

CP2PServer::CP2PServer() : m_options(CurrentOptions()) {
  m_connected.Init(true, false);
  m_sendWake.Init(false, false);
  // Both end events begin in the set state, which means "no task running", so a wait on them
  // returns unless Start has queued a task.
  m_recvEnded.Init(true, true);
  m_sendEnded.Init(true, true);
  Start();
  gLiveBroker.store(this);
}

CP2PServer::~CP2PServer() {
  gLiveBroker.store(nullptr);
  Stop();
  // The tasks use the members until they end.
  m_recvEnded.Wait(CSysEvent::kWaitForever);
  m_sendEnded.Wait(CSysEvent::kWaitForever);
  CloseDaemonSocket();
  CloseListener();
  // The tasks have ended and the sockets are closed. Requesters still without an answer now get
  // their callback with port 0.
  std::lock_guard<std::mutex> lock(m_tableLock);
  FailPendingLocked(false);
}

bool CP2PServer::OpenListener() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(m_options.listenPort);
  socklen_t length = sizeof addr;
  if (inet_pton(AF_INET, m_options.listenHost.c_str(), &addr.sin_addr) != 1 ||
      bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, kListenBacklog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    if (QVNetLogEnabled(gEnableP2PStatus))
      QVNetWriteLog("p2p broker cannot listen on %s:%u, errno %d\n", m_options.listenHost.c_str(),
                    m_options.listenPort, errno);
    close(fd);
    return false;
  }
  // getsockname has filled in the bound port, so this is the real number even when the options
  // asked for port 0.
  m_listenPort.store(ntohs(addr.sin_port));
  std::lock_guard<std::mutex> lock(m_listenLock);
  m_listenFd = fd;
  return true;
}

void CP2PServer::ShutdownListener() {
  std::lock_guard<std::mutex> lock(m_listenLock);
  if (m_listenFd >= 0) shutdown(m_listenFd, SHUT_RDWR);  // a blocked accept returns
}

void CP2PServer::CloseListener() {
  std::lock_guard<std::mutex> lock(m_listenLock);
  if (m_listenFd < 0) return;
  close(m_listenFd);
  m_listenFd = -1;
}

void CP2PServer::StartDaemonProcess() {
  std::string path = m_options.daemonPath;
  if (path.empty()) path = ExecutableDirectory() + "/" + kDaemonName;
  std::vector<std::string> args = m_options.daemonArgs;
  const std::string port = std::to_string(m_listenPort.load());
  for (std::string& a : args) {
    // 6 is the length of "{port}". The search goes on behind the inserted digits: "--port={port}"
    // with port 5000 becomes "--port=5000" and continues at 7 + 4 = 11.
    for (size_t at = a.find("{port}"); at != std::string::npos; at = a.find("{port}", at + port.size()))
      a.replace(at, 6, port);
  }
  std::string error;
  if (m_daemon.Start(path, args, &error)) {
    // Stays 0 if the daemon couldn't be started, which WaitForStartingDaemon reads as nothing to
    // wait for.
    m_daemonStartedMs.store(QvClockNowMs());
  } else if (QVNetLogEnabled(gEnableP2PStatus)) {
    QVNetWriteLog("p2p broker: %s\n", error.c_str());
  }
}

void CP2PServer::Start() {
  // Listen first, so that the daemon finds the port open and its number can
  // be handed to it.
  const bool listening = OpenListener();
  // Must be true before the tasks are queued, as their loops would otherwise end at once.
  m_running.store(true);
  if (listening) StartDaemonProcess();
  // Reset comes before queuing, or it could wipe out the Set of a task that ends quickly. If
  // queuing fails, the event is set again so that the destructor doesn't wait for a task that
  // never ran.
  m_recvEnded.Reset();
  if (sl_task_add(&CP2PServer::RecvTask, this) != 0) m_recvEnded.Set();
  m_sendEnded.Reset();
  if (sl_task_add(&CP2PServer::SendTask, this) != 0) m_sendEnded.Set();
}

// Descriptors that a task may be blocked on are only shut down here; the
// receiving task closes them on its way out, so no task ever uses a number
// that was closed under it and handed to another socket.
void CP2PServer::Stop() {
  // Cleared first, so a task woken by the steps below sees it and leaves its loop. The quit
  // message has to go out before the socket is shut down.
  m_running.store(false);
  if (m_connected.Wait(0)) SendToDaemon(kP2PMsgQuit, nullptr, 0);
  KillDaemonSocket();
  m_sendWake.Set();
  ShutdownListener();
  m_daemon.Stop(QvScaledMs(kStopGraceMs));
}

// The lock keeps messages from the two tasks and Stop from mixing on the stream. m_daemonLock
// isn't taken, so KillDaemonSocket can still break off a send that blocks.
bool CP2PServer::SendToDaemon(uint16_t type, const void* body, uint32_t length) {
  std::lock_guard<std::mutex> lock(m_daemonSendLock);
  return SendP2PDaemonMsg(m_daemonSocket, type, body, length);
}

void CP2PServer::KillDaemonSocket() {
  std::lock_guard<std::mutex> lock(m_daemonLock);
  m_daemonSocket.Kill();  // a blocked send or receive returns
}

void CP2PServer::CloseDaemonSocket() {
  // The shutdown runs without the send lock: a sender blocked on the socket holds that lock, and
  // this makes it return and give it up.
  KillDaemonSocket();
  std::lock_guard<std::mutex> sendLock(m_daemonSendLock);
  std::lock_guard<std::mutex> lock(m_daemonLock);
  m_daemonSocket.Close();
}

// The wait counts from the daemon's start, not from the lookup. With a start at 10000 ms and an
// unscaled wait of 3000 ms, a lookup at 12000 waits at most 1000 ms and one at 13500 not at all.
void CP2PServer::WaitForStartingDaemon() {
  if (m_connected.Wait(0)) return;
  const uint64_t started = m_daemonStartedMs.load();
  if (started == 0 || !m_daemon.Running()) return;
  const uint64_t deadline = started + QvScaledMs(m_options.daemonStartWaitMs);
  if (QvClockNowMs() < deadline) m_connected.WaitUntilMs(deadline);
}

uint64_t CP2PServer::StartGetIPAndPort(const P2PLookupRequest& request, P2PResultCallback callback,
                                       void* requester) {
  // Waits before taking the table lock, so the tasks and other requesters can go on meanwhile.
  WaitForStartingDaemon();
  // Ids start at 1, which leaves 0 free to mean failure.
  const uint64_t id = m_nextId.fetch_add(1) + 1;
  Entry entry;
  entry.block.request = request;
  entry.block.lookupId = id;
  entry.block.flags = kP2PLookupNew;
  entry.callback = callback;
  entry.requester = requester;
  std::lock_guard<std::mutex> lock(m_tableLock);
  m_table.emplace(id, entry);
  // Checked with the entry already in the table and the lock held. The receiving task resets
  // m_connected before it locks the table to fail lookups, so a disconnect is either seen here or
  // finds this entry there.
  if (m_connected.Wait(0) && m_running.load()) {
    m_sendWake.Set();
    return id;
  }
  FailPendingLocked(true);
  return 0;
}

int CP2PServer::StopGetIPAndPort(uint64_t id) {
  std::lock_guard<std::mutex> lock(m_tableLock);
  auto it = m_table.find(id);
  if (it == m_table.end()) return 1;
  // An answered lookup has a tunnel at the daemon, so its entry stays until the sending task has
  // sent the release. An unanswered one is dropped at once; if its answer still comes,
  // HandleAnswer finds no entry and releases the tunnel.
  if (it->second.block.flags & kP2PLookupAnswered) {
    it->second.block.flags |= kP2PLookupReleaseRequested;
    m_sendWake.Set();
  } else {
    m_table.erase(it);
  }
  return 1;
}

size_t CP2PServer::PendingLookups() const {
  std::lock_guard<std::mutex> lock(m_tableLock);
  return m_table.size();
}

// Caller holds the table lock. Fails unanswered lookups with port 0 (every
// lookup when answeredToo) and empties the table.
void CP2PServer::FailPendingLocked(bool answeredToo) {
  for (auto& [id, e] : m_table) {
    const bool answered = (e.block.flags & kP2PLookupAnswered) != 0;
    // Answered entries that are not to be failed leave the table without a callback, as their
    // requester already has its result.
    if ((answeredToo || !answered) && e.callback != nullptr) {
      P2PInfo info{};
      info.requester = e.requester;
      e.callback(0, &info);
    }
  }
  m_table.clear();
}

long CP2PServer::SendTask(void* self) {
  static_cast<CP2PServer*>(self)->RunSend();
  return 0;
}

long CP2PServer::RecvTask(void* self) {
  static_cast<CP2PServer*>(self)->RunRecv();
  return 0;
}

void CP2PServer::RunSend() {
  while (m_running.load()) {
    // Several wakes can merge into one on this automatic event, so each pass goes through the
    // whole table.
    m_sendWake.Wait(CSysEvent::kWaitForever);
    if (!m_running.load()) break;
    std::lock_guard<std::mutex> lock(m_tableLock);
    for (auto it = m_table.begin(); it != m_table.end();) {
      P2PLookupBlock& b = it->second.block;
      if (b.flags & kP2PLookupReleaseRequested) {
        if (b.flags & kP2PLookupAnswered) SendToDaemon(kP2PMsgRelease, &b, sizeof b);
        it = m_table.erase(it);
        continue;
      }
      if (b.flags & kP2PLookupNew) {
        // kP2PLookupNew goes away even if the send fails, so a later pass doesn't send the request
        // again. The table lock is held throughout, so an answer can't be handled before
        // kP2PLookupSent is set.
        b.flags &= ~(kP2PLookupNew | kP2PLookupAnswered);
        if (SendToDaemon(kP2PMsgOpenTunnel, &b, sizeof b)) b.flags |= kP2PLookupSent;
      }
      ++it;
    }
  }
  m_sendEnded.Set();
}

// Serves one daemon connection at a time and returns to accept when it ends, so a daemon that
// reconnects is picked up again.
void CP2PServer::RunRecv() {
  while (m_running.load()) {
    int listenFd;
    {
      // The number is copied so that accept blocks without the lock, which ShutdownListener needs
      // to wake it.
      std::lock_guard<std::mutex> lock(m_listenLock);
      listenFd = m_listenFd;
    }
    if (listenFd < 0) break;
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;  // the listener was closed, or cannot accept any more
    }
    {
      // Both locks are held while the descriptor is swapped, so no send or shutdown meets a
      // half-prepared socket.
      std::lock_guard<std::mutex> sendLock(m_daemonSendLock);
      std::lock_guard<std::mutex> lock(m_daemonLock);
      m_daemonSocket.Attach(fd, QVTransport::Tcp);
      m_daemonSocket.SetRecvTimeoutMs(QvScaledMs(kDaemonSocketTimeoutMs));
      m_daemonSocket.SetSendTimeoutMs(QvScaledMs(kDaemonSocketTimeoutMs));
    }
    // Stop may have shut down the daemon socket just before Attach put in the new one. It clears
    // m_running first, so this second look catches that case.
    if (!m_running.load()) {
      CloseDaemonSocket();
      break;
    }
    m_connected.Set();
    if (QVNetLogEnabled(gEnableP2PStatus)) QVNetWriteLog("p2p daemon connected\n");
    ServeDaemon();
    // Reset before the pending lookups are failed, so a lookup added after that sees no connection
    // and fails itself.
    m_connected.Reset();
    CloseDaemonSocket();
    if (QVNetLogEnabled(gEnableP2PStatus)) QVNetWriteLog("p2p daemon disconnected\n");
    std::lock_guard<std::mutex> lock(m_tableLock);
    FailPendingLocked(false);
  }
  CloseListener();
  m_recvEnded.Set();
}

void CP2PServer::ServeDaemon() {
  P2PDaemonMsg msg;
  while (m_running.load()) {
    // Bounds the silence between messages: a daemon that sends nothing for the scaled 6000 ms
    // loses its connection, as does one whose socket fails.
    if (!m_daemonSocket.Select(QVWaitFor::Read, QvScaledMs(kDaemonSilenceMs), nullptr)) return;
    if (!RecvP2PDaemonMsg(m_daemonSocket, msg)) return;
    switch (msg.head.type) {
      case kP2PMsgKeepAlive:
        // The keep-alive goes back with the same body, and a failed reply ends the connection.
        if (!SendToDaemon(kP2PMsgKeepAlive, msg.body.data(), msg.head.bodyLength)) return;
        break;
      case kP2PMsgOpenTunnel:
        HandleAnswer(msg);
        break;
      default:
        break;
    }
  }
}

void CP2PServer::HandleAnswer(const P2PDaemonMsg& msg) {
  if (msg.body.size() < sizeof(P2PLookupBlock)) return;
  P2PLookupBlock answer;
  std::memcpy(&answer, msg.body.data(), sizeof answer);
  std::lock_guard<std::mutex> lock(m_tableLock);
  auto it = m_table.find(answer.lookupId);
  if (it == m_table.end() || (it->second.block.flags & kP2PLookupReleaseRequested)) {
    // Nobody wants this tunnel (any more): the daemon may close it.
    SendToDaemon(kP2PMsgRelease, msg.body.data(), msg.head.bodyLength);
    // Erased here because the release has just been sent; otherwise the sending task would send it
    // a second time.
    if (it != m_table.end()) m_table.erase(it);
    return;
  }
  Entry& e = it->second;
  // From here on StopGetIPAndPort asks for a release instead of just dropping the entry.
  e.block.flags = (e.block.flags & ~(kP2PLookupNew | kP2PLookupSent | kP2PLookupAnswered)) | kP2PLookupAnswered;
  std::memcpy(e.block.answerData, answer.answerData, sizeof e.block.answerData);
  e.block.relay = answer.relay;
  e.block.tunnelPort = answer.tunnelPort;
  if (e.callback != nullptr) {
    P2PInfo info{};
    info.requester = e.requester;
    info.relay = answer.relay;
    e.callback(answer.tunnelPort, &info);
  }
}

// The first call runs the constructor, so it opens the listener and tries to start the daemon
// before it returns.
CP2PServer* P2PBroker() {
  return Singleton<CP2PServer>::instance();
}

CP2PServer* P2PBrokerIfCreated() { return gLiveBroker.load(); }

void P2PBrokerRelease() { Singleton<CP2PServer>::destroy(); }

}  // namespace qvnet
