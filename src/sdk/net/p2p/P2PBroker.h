// The broker between device connections and the external P2P daemon: one
// per process, created on the first tunnel lookup. It starts the daemon,
// listens on a loopback port for the daemon's connection, forwards lookup
// requests to it and calls each requester back with its tunnel port.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/base/SysEvent.h"
#include "sdk/net/p2p/P2PDaemonLink.h"
#include "sdk/net/p2p/P2PProcess.h"
#include "sdk/net/msg/SyncSocket.h"

namespace qvnet {

struct P2PBrokerOptions {
  std::string listenHost = "127.0.0.1";
  uint16_t listenPort = kP2PDaemonPort;  // 0: an ephemeral port (tests)
  // The daemon program; empty: "QVP2PDaemon" beside the executable.
  std::string daemonPath;
  // Its arguments; "{port}" is replaced by the port the broker listens on.
  std::vector<std::string> daemonArgs;
  // How long a lookup may wait for a daemon that was just started and has
  // not connected yet. A daemon that is not running is never waited for.
  uint32_t daemonStartWaitMs = 3000;
};

// Test and demo hook: the options the next broker is created with.
void P2PBrokerSetOptions(const P2PBrokerOptions& options);
P2PBrokerOptions P2PBrokerGetOptions();

class CP2PServer {
 public:
  CP2PServer();   // Start()s
  ~CP2PServer();  // Stop()s and waits for both tasks to end
  CP2PServer(const CP2PServer&) = delete;
  CP2PServer& operator=(const CP2PServer&) = delete;

  void Start();
  void Stop();

  // A new lookup; its id, or 0 when no daemon is connected (every pending
  // lookup, this one included, is then failed with port 0 at once). The
  // result callback runs with the table locked: it must not start or stop
  // lookups.
  uint64_t StartGetIPAndPort(const P2PLookupRequest& request, P2PResultCallback callback, void* requester);
  // The requester no longer wants the lookup; an answered one is released
  // at the daemon. Unknown ids are ignored. Returns 1.
  int StopGetIPAndPort(uint64_t id);

  uint16_t ListenPort() const { return m_listenPort.load(); }
  bool DaemonConnected() { return m_connected.Wait(0); }
  bool WaitDaemonConnected(uint32_t timeoutMs) { return m_connected.Wait(timeoutMs); }
  size_t PendingLookups() const;
  pid_t DaemonPid() const { return m_daemon.Pid(); }

 private:
  struct Entry {
    P2PLookupBlock block{};
    P2PResultCallback callback = nullptr;
    void* requester = nullptr;
  };

  static long RecvTask(void* self);
  static long SendTask(void* self);
  void RunRecv();
  void RunSend();
  void ServeDaemon();
  void HandleAnswer(const P2PDaemonMsg& msg);
  bool SendToDaemon(uint16_t type, const void* body, uint32_t length);
  void KillDaemonSocket();
  void CloseDaemonSocket();
  void FailPendingLocked(bool answeredToo);
  bool OpenListener();
  void ShutdownListener();
  void CloseListener();
  void StartDaemonProcess();
  void WaitForStartingDaemon();

  const P2PBrokerOptions m_options;
  std::atomic<uint64_t> m_nextId{0};
  std::atomic<bool> m_running{false};
  std::atomic<uint16_t> m_listenPort{0};

  std::mutex m_listenLock;  // the listening descriptor's lifetime
  int m_listenFd = -1;

  std::mutex m_daemonLock;      // the daemon socket's lifetime (attach, kill, close)
  std::mutex m_daemonSendLock;  // every send to the daemon
  SyncSocket m_daemonSocket;

  CSysEvent m_connected;  // manual reset: set while a daemon is connected
  CSysEvent m_sendWake;   // automatic reset: wakes the sending task
  CSysEvent m_recvEnded;
  CSysEvent m_sendEnded;

  mutable std::mutex m_tableLock;
  std::map<uint64_t, Entry> m_table;

  ChildProcess m_daemon;
  std::atomic<uint64_t> m_daemonStartedMs{0};
};

// The process-wide broker, created on first use; QVNetRelease destroys it.
CP2PServer* P2PBroker();
// The broker if it exists, else null (creates nothing).
CP2PServer* P2PBrokerIfCreated();
void P2PBrokerRelease();

}  // namespace qvnet
