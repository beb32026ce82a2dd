// One logged-in link to one device: the object behind a QVNetConnHandle.
//
// One pool task (ConnectionFun) looks the device's address up when it is
// given as a cloud identifier, connects the main socket, logs in (SRP probe
// and handshake, or the plain login of older devices), keeps the link alive
// with heartbeats, hands every received message to the request tables or the
// alarm callback, and reconnects after failures. Callers on any thread send
// requests over the main socket; sessions open sockets of their own with the
// session value of the stored device information.
//
// The device's pushed reports reach the alarm callback from a thread of the
// connection's own, in order, so that a slow callback holds up no reply;
// those of a link reach it before the link's "closed" status. Status codes
// and reports reach their callbacks only while stop has not been
// requested. Stop may be called from any thread except the connection's own
// callbacks and a thread inside a request of this connection; it turns new
// requests away at once, wakes the callers waiting for a reply (they fail),
// and returns once the task has ended and every caller has left its request.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/base/SysEvent.h"
#include "sdk/net/conn/ConnCallerGate.h"
#include "sdk/net/conn/ConnDevInfo.h"
#include "sdk/net/conn/ConnPreviewList.h"
#include "sdk/net/conn/ConnReportQueue.h"
#include "sdk/net/conn/ConnRequestTables.h"
#include "sdk/net/conn/ConnSocket.h"
#include "sdk/net/p2p/P2PDaemonLink.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/QVSocketOwner.h"

namespace qvnet {

// One-shot connections that deliver a single parameter block instead of
// logging in.
enum class ConnPushMode : uint8_t { None = 0, PushParam = 1, SavePassword = 2 };

class DevConnection : public QVSocketOwner {
 public:
  // Set by QVNetSetEncription: connections use the scrambled coding (coding
  // bits 2) from their next login.
  static void SetScrambleRequested(bool on);
  static bool ScrambleRequested();

  DevConnection();
  // Stops; pending asynchronous requests get their end, and preview sessions
  // still open end without further callbacks.
  ~DevConnection() override;
  DevConnection(const DevConnection&) = delete;
  DevConnection& operator=(const DevConnection&) = delete;

  // A live preview session on this connection (PreviewSession.h).
  class DevPreview;

  // ---- Life cycle (the C interface) ----------------------------------------
  // Copies the record and its texts and starts the task. False when the port
  // is above 65535 or the task cannot be started.
  bool Start(const QVNetConnectionParam& param);
  // A push-mode connection: connects, sends `block` as MsgType 335 (push
  // parameters) or 416 (save password), reports 123/124 or 125/126 and ends.
  // Automatic reconnection is set. An empty block leaves it unstarted.
  bool StartPush(ConnPushMode mode, const QVNetConnectionParam& param, const void* block, uint32_t length);
  void Stop();
  // Wakes the callers waiting for a reply (they fail) and fails the later
  // ones at once, until the next start; the task and the sessions go on.
  // Safe beside callers inside requests: nothing is freed.
  void CancelRequests();
  // Stop, then start again from the kept parameters.
  bool Restart();
  // Replaces host and port (no reconnect). False for a null host or a port
  // above 65535.
  bool SetIPAndPort(const char* host, uint32_t port);
  // The device information (leading part); false while not logged in.
  bool GetDevInfo(void* buffer, uint32_t length);
  // The trailing block of the device information.
  bool GetDevInfoEx(void* buffer, uint32_t length);
  void SetAutoReconnect(bool on);
  // Remembers the alarm subscription (sent again with every login) and
  // sends MsgType 896 / 196 (on) or 198 (off). False when not sent.
  bool SetAlarmSubscription(bool on);

  // ---- Requests on the main socket -----------------------------------------
  // Held across the steps of one request made of several calls (register,
  // send, remove on failure): a stop waits until it is released. Entered()
  // is false once a stop has begun; the caller must not go on then.
  class RequestScope : public ConnCallerScope {
   public:
    explicit RequestScope(DevConnection& connection) : ConnCallerScope(connection.m_callers) {}
  };

  // A header with the connection's coding bits and a fresh Seq.
  MsgHeadWrap NewRequestHead(uint16_t msgType, uint16_t msgSubType, uint32_t msgSize) const;
  // Sends under the send lock, only while logged in and not stopping.
  bool SendToDevice(const MsgHeadWrap& head, const void* payload);
  // Sends and waits up to timeoutMs for the reply with the same MsgType,
  // MsgSubType and Seq (timeoutMs 0: true once sent). The reply is a deep
  // copy in `reply`. Fails at once when the link ends or a stop begins.
  bool SyncRequest(const MsgHeadWrap& head, const void* payload, MsgBuf& reply, uint32_t timeoutMs);
  // The same with a caller-built record (its event, header and reply).
  bool SyncRequest(SyncRequestRecord& record, const void* payload, uint32_t timeoutMs);
  // A caller that registers and removes a record itself holds a
  // RequestScope from before the Add until after the Remove.
  bool AddSyncRequest(SyncRequestRecord* record) { return m_sync.Add(record); }
  bool RemoveSyncRequest(SyncRequestRecord* record) { return m_sync.Remove(record); }
  // Register before sending; remove again when the send fails. False also
  // once a stop has begun.
  bool AddAsyncRequest(const AsyncRequestEntry& entry);
  void RemoveAsyncRequest(uint32_t seq) { m_async.Remove(seq); }

  // ---- What sessions need ---------------------------------------------------
  bool IsLoggedIn() { return m_loggedInEvent.Wait(0); }
  bool StopRequested() const { return m_stop.load(); }
  bool StopEventSet() { return m_stopEvent.Wait(0); }
  uint8_t CodingBits() const { return m_codingBits.load(); }
  uint32_t SessionValue() const { return m_devInfo.SessionValue(); }
  // Where sessions connect: the device, or 127.0.0.1 and the tunnel port.
  void SessionAddress(std::string& host, uint16_t& port) const;
  ConnPreviewList& Previews() { return m_previews; }
  QVNetStatusCallback StatusCallback() const { return m_statusCallback; }
  void* UserData() const { return m_user; }
  const ConnDevInfo& DevInfo() const { return m_devInfo; }
  // A device known by a cloud identifier and a lookup server (sessions pace
  // their large messages on such links).
  bool HasIdentifierAndLookupServer() const;
  // Delivers a status code by the status rule: only with a callback and
  // before a stop; a stop waits for a callback that is running.
  void ReportStatus(uint32_t code);
  // The same rule for a session's code sent to this connection's status
  // callback with the session caller's user pointer.
  void ReportSessionStatus(uint32_t code, void* user);

  // QVSocketOwner: the credentials of the handshakes on this connection's sockets.
  const std::string& LoginUserName() const override { return m_userName; }
  const std::string& LoginPassword() const override { return m_password; }
  uint32_t MainSocketCodingMode() const override;

  // Test hooks.
  size_t PendingSyncRequests() const { return m_sync.Size(); }
  // Pushed reports received and not yet handed to the alarm callback.
  size_t QueuedReports() const { return m_reports.Queued(); }
  size_t PendingAsyncRequests() const { return m_async.Size(); }
  size_t CallersInside() const { return m_callers.Inside(); }
  bool TaskEnded() { return m_taskEnded.Wait(0); }

  // The broker's result callback of a tunnel lookup.
  static void P2PTunnelCallbackFunc(uint16_t port, const P2PInfo* info);

 private:
  bool StartTask(bool restart);
  static long ConnectionFun(void* self);
  void Run();
  // Steps of the task (DevConnectionTask.cpp, DevConnectionLogin.cpp).
  bool LookUpAddress();
  bool LookUpTunnel();
  void CancelTunnelLookup();
  bool ConnectMain();
  bool Login();
  bool SendParamToDevice();
  void KeepAlive();
  bool SendHeartbeat();
  void Dispatch(const MsgBuf& msg);
  void CloseDown();
  bool SendSubscriptionLocked(bool on);
  // SendToDevice for a caller already inside the gate.
  bool SendInsideRequest(const MsgHeadWrap& head, const void* payload);
  void ReportLookupFailure(uint32_t& lookupFailures);
  // The alarm callback, under the same rule as the status callback.
  void ReportAlarm(uint16_t msgSubType, const void* payload, uint32_t length);
  void LogStatus(uint32_t code);
  std::string DeviceLabel() const;

  // Parameters (written only while no task runs).
  QVNetConnectionParam m_param{};
  std::string m_addressText, m_userText, m_passwordText, m_serverText;
  std::string m_identifier, m_lookupServer, m_userName, m_password;
  uint32_t m_p2pType = 0;
  uint16_t m_configuredPort = 0;
  QVNetStatusCallback m_statusCallback = nullptr;
  QVNetAlarmCallback m_alarmCallback = nullptr;
  void* m_user = nullptr;
  uint8_t m_loginFlagByte = 0;
  uint8_t m_oemType = 0;
  ConnPushMode m_pushMode = ConnPushMode::None;
  std::vector<uint8_t> m_pushBlock;
  bool m_started = false;

  std::atomic<bool> m_autoReconnect{false};
  std::atomic<bool> m_alarmSubscribe{false};

  // Address the main socket and the sessions connect to.
  mutable std::mutex m_addrLock;
  std::string m_host;
  uint16_t m_port = 0;

  std::atomic<bool> m_loggedIn{false};
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_retryWait{false};
  std::atomic<bool> m_probe{true};
  std::atomic<uint8_t> m_codingBits{0};
  std::atomic<bool> m_waitingTunnel{false};
  std::atomic<bool> m_tunnelAnswered{false};
  std::atomic<uint16_t> m_tunnelPort{0};
  std::atomic<uint8_t> m_relay{0};
  std::atomic<uint64_t> m_lookupHandle{0};

  CSysEvent m_loggedInEvent;  // manual reset, set while a login holds
  CSysEvent m_taskEnded;      // manual reset
  CSysEvent m_stopEvent;      // manual reset, set by Stop
  CSysEvent m_tunnelWake;     // automatic reset, set by the broker's callback

  ConnDevInfo m_devInfo;
  ConnSocket m_main;
  std::mutex m_sendLock;      // every send on the main socket
  std::mutex m_callbackLock;  // held while a status or alarm callback runs
  ConnCallerGate m_callers;  // callers inside SyncRequest, SendToDevice, ...
  ConnSyncTable m_sync;
  ConnAsyncTable m_async;
  ConnPreviewList m_previews;
  ConnReportQueue m_reports;       // pushed reports on their way to the alarm callback
  std::unique_ptr<MsgBuf> m_recv;  // the task's receive buffer
};

inline DevConnection* DevConnectionFromHandle(QVNetConnHandle handle) {
  return reinterpret_cast<DevConnection*>(handle);
}
inline QVNetConnHandle HandleOfDevConnection(DevConnection* connection) {
  return reinterpret_cast<QVNetConnHandle>(connection);
}

}  // namespace qvnet
