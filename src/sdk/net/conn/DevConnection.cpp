/*
 * Runs the callers' side of a device link: start, stop, requests and callbacks, while a pool task
 * works beside it. Start keeps copies of the texts; StartTask resets the shared state, opens the
 * tables and the caller gate, and adds the task. A send passes the gate, then the send lock, then
 * the login test before it reaches the main socket. Stop works in a fixed order: it closes the
 * gate, sets the stop flag, lets a running callback finish, kills the socket until the task has
 * ended, and waits for the last caller.
 */
#include "sdk/net/conn/DevConnection.h"

#include <openssl/crypto.h>

#include <cstring>

#include "sdk/base/TaskPool.h"
#include "sdk/net/conn/ConnAddress.h"
#include "sdk/net/conn/ConnSeq.h"
#include "sdk/net/p2p/P2PBroker.h"
#include "sdk/net/msg/NetLog.h"

namespace qvnet {

namespace {

constexpr uint32_t kMaxPort = 65535;
constexpr uint32_t kStopPollMs = 10;

std::string TextOrEmpty(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

void Wipe(std::string& s) {
  // OPENSSL_cleanse rather than memset, which the compiler may drop when the memory is not read
  // again.
  if (!s.empty()) OPENSSL_cleanse(&s[0], s.size());
  s.clear();
}

std::atomic<bool> gScrambleRequested{false};

}  // namespace

void DevConnection::SetScrambleRequested(bool on) { gScrambleRequested.store(on, std::memory_order_relaxed); }

bool DevConnection::ScrambleRequested() { return gScrambleRequested.load(std::memory_order_relaxed); }

DevConnection::DevConnection() : m_main(this), m_recv(std::make_unique<MsgBuf>()) {
  m_loggedInEvent.Init(true, false);
  // The do-while in Stop relies on this: on an object never started it kills once and goes on.
  m_taskEnded.Init(true, true);  // no task yet: a stop has nothing to wait for
  m_stopEvent.Init(true, false);
  m_tunnelWake.Init(false, false);
}

// The passwords are wiped last, because LoginPassword hands out a reference to m_password that
// handshakes may use until the task and the callers are gone.
DevConnection::~DevConnection() {
  Stop();
  m_previews.ReleaseAll();
  m_async.EndAll();
  Wipe(m_password);
  Wipe(m_passwordText);
}

bool DevConnection::Start(const QVNetConnectionParam& param) {
  if (param.port > kMaxPort) return false;
  m_param = param;
  m_addressText = TextOrEmpty(param.address);
  m_userText = TextOrEmpty(param.userName);
  // Wiped before the assignment, which could otherwise free the old buffer with the password still
  // in it.
  Wipe(m_passwordText);
  m_passwordText = TextOrEmpty(param.password);
  m_serverText = TextOrEmpty(param.lookupServer);
  return StartTask(false);
}

bool DevConnection::StartPush(ConnPushMode mode, const QVNetConnectionParam& param, const void* block,
                              uint32_t length) {
  if (mode == ConnPushMode::None || param.port > kMaxPort) return false;
  // Must be set before Start, since StartTask derives the probe flag from it.
  m_pushMode = mode;
  if (block == nullptr || length == 0) return true;  // left unstarted; the caller still stops it
  const auto* p = static_cast<const uint8_t*>(block);
  m_pushBlock.assign(p, p + length);
  QVNetConnectionParam copy = param;
  copy.autoReconnect = 1;
  return Start(copy);
}

bool DevConnection::StartTask(bool restart) {
  // The record points at the kept texts from now on.
  m_param.address = m_addressText.c_str();
  m_param.userName = m_userText.c_str();
  m_param.password = m_passwordText.c_str();
  m_param.lookupServer = m_serverText.c_str();
  if (!restart) {
    std::lock_guard<std::mutex> lock(m_previews.lock);
    m_previews.streamCount = 0;
  }
  m_p2pType = m_param.p2pType;
  // The cast loses nothing, because Start turns away ports above 65535; 65536 would become 0 here.
  m_configuredPort = static_cast<uint16_t>(m_param.port);
  {
    std::lock_guard<std::mutex> lock(m_addrLock);
    // For every type but direct, the address text is an identifier to look up, not a host to
    // connect to.
    if (m_p2pType != kP2PTypeDirect) {
      m_identifier = m_addressText;
      m_host = "127.0.0.1";  // until a lookup finds the device
    } else {
      m_identifier.clear();
      m_host = m_addressText;
    }
    m_port = m_configuredPort;
  }
  m_lookupServer = m_serverText;
  m_userName = m_userText;
  Wipe(m_password);
  m_password = m_passwordText;
  m_statusCallback = m_param.statusCallback;
  m_alarmCallback = m_param.alarmCallback;
  m_user = m_param.user;
  m_autoReconnect.store(m_param.autoReconnect != 0);
  m_alarmSubscribe.store(m_param.alarmSubscribe != 0);
  m_loginFlagByte = m_param.loginFlag;
  m_oemType = m_param.oemType;

  m_loggedIn.store(false);
  m_stop.store(false);
  m_waitingTunnel.store(false);
  m_relay.store(0);
  m_lookupHandle.store(0);
  m_codingBits.store(0);
  m_devInfo.Reset();
  m_probe.store(m_pushMode == ConnPushMode::None);
  m_loggedInEvent.Reset();
  m_stopEvent.Reset();
  m_tunnelWake.Reset();
  // Reset before the task is added. A reset afterwards could erase the end signal of a task that
  // finishes quickly, and Stop would then loop without end.
  m_taskEnded.Reset();
  // No caller is inside (the last stop waited for them): the tables start
  // afresh under no one.
  m_sync.Open();
  m_callers.Open();
  m_reports.Open([this](uint16_t subtype, const uint8_t* payload, uint32_t length) {
    ReportAlarm(subtype, payload, length);
  });
  m_started = true;
  if (sl_task_add(&DevConnection::ConnectionFun, this) != 0) {
    // No task exists to signal its end, so it is set here; otherwise the next Stop would wait for
    // ever.
    m_taskEnded.Set();
    return false;
  }
  return true;
}

// Must not run inside a callback: the reporting thread holds m_callbackLock there, and taking it
// again on that thread would deadlock. A thread inside a request would wait for itself in
// WaitUntilEmpty. A second call is harmless, as the task has already ended.
void DevConnection::Stop() {
  // New requests are turned away; callers waiting for a reply wake and fail.
  // Before the stop flag: whoever sees the flag finds the gate closed.
  m_callers.Close();
  m_sync.Close();
  m_loggedIn.store(false);
  m_autoReconnect.store(false);
  m_waitingTunnel.store(false);
  m_stop.store(true);
  {
    // A callback already running ends before the stop goes on; none starts
    // after this point, whatever the task is about to report.
    std::lock_guard<std::mutex> quiet(m_callbackLock);
  }
  // Reports still queued are dropped; a task waiting for room or for the
  // queue to empty goes on.
  m_reports.Close();
  m_stopEvent.Set();
  m_tunnelWake.Set();
  CancelTunnelLookup();
  // Killing the socket ends a blocked connect, receive or poll; the task
  // may open a fresh socket meanwhile, so keep killing until it has ended.
  do {
    m_main.Kill();
  } while (!m_taskEnded.Wait(kStopPollMs));
  // Nothing a caller uses is reset or freed before the last one has left.
  m_callers.WaitUntilEmpty();
  // Comes after the last caller has left, so no AddAsyncRequest can slip in an entry behind it.
  m_async.EndAll();
  if (!m_pushBlock.empty()) OPENSSL_cleanse(m_pushBlock.data(), m_pushBlock.size());
  m_pushBlock.clear();
  // m_started keeps a repeated Stop, such as the destructor's, from logging a second line.
  if (m_started && QVNetLogEnabled(gEnableConnStatus))
    QVNetLogStatusLine(DeviceLabel().c_str(), m_configuredPort, 0, QVNetMsgConnectStop);
  m_started = false;
}

// Closes only the table of waiting requests. The caller gate stays open, so plain sends and
// asynchronous requests still pass.
void DevConnection::CancelRequests() { m_sync.Close(); }

// StartTask reads the record and texts kept by the last Start, so values set since then by
// SetIPAndPort, SetAutoReconnect or SetAlarmSubscription are replaced by the original ones.
bool DevConnection::Restart() {
  Stop();
  m_loggedInEvent.Reset();
  m_stopEvent.Reset();
  m_tunnelWake.Reset();
  m_taskEnded.Reset();
  return StartTask(true);
}

bool DevConnection::SetIPAndPort(const char* host, uint32_t port) {
  if (host == nullptr || port > kMaxPort) return false;
  {
    // Host and port change under one lock, so SessionAddress cannot return the new host with the
    // old port.
    std::lock_guard<std::mutex> lock(m_addrLock);
    m_host = host;
    m_port = static_cast<uint16_t>(port);
  }
  if (QVNetLogEnabled(gEnableMsgStatus)) QVNetWriteLog("set****ip:%s port:%u \n", host, port);
  return true;
}

bool DevConnection::GetDevInfo(void* buffer, uint32_t length) {
  // A wait of 0 only polls; the event is manual reset, so testing it does not use it up.
  if (!m_loggedInEvent.Wait(0)) return false;
  m_devInfo.CopyLeading(buffer, length);
  return true;
}

// Unlike GetDevInfo it does not test the login, so true does not mean that a device is logged in.
bool DevConnection::GetDevInfoEx(void* buffer, uint32_t length) {
  m_devInfo.CopyTrailing(buffer, length);
  return true;
}

void DevConnection::SetAutoReconnect(bool on) { m_autoReconnect.store(on); }

bool DevConnection::SetAlarmSubscription(bool on) {
  // Stored before the tests below, so the wish is kept even when nothing can be sent now.
  m_alarmSubscribe.store(on);
  RequestScope scope(*this);
  if (!scope.Entered()) return false;
  std::lock_guard<std::mutex> lock(m_sendLock);
  if (!m_loggedInEvent.Wait(0)) return false;
  return SendSubscriptionLocked(on);
}

// Caller holds the send lock.
bool DevConnection::SendSubscriptionLocked(bool on) {
  const MsgHeadWrap head = NewRequestHead(kMsgTypeSubscribe, on ? kMsgSubTypeSubscribeOn : kMsgSubTypeSubscribeOff, 0);
  return m_main.Sock().SendMsg(head, nullptr) == 1;
}

MsgHeadWrap DevConnection::NewRequestHead(uint16_t msgType, uint16_t msgSubType, uint32_t msgSize) const {
  MsgHeadWrap head{};
  head.CodingExt = m_codingBits.load() & kCodingMask;
  head.MsgType = msgType;
  head.MsgSubType = msgSubType;
  head.MsgSize = msgSize;
  // Each header uses up one Seq, even if the message is never sent.
  head.Seq = QVNetNextSeq();
  return head;
}

bool DevConnection::SendToDevice(const MsgHeadWrap& head, const void* payload) {
  RequestScope scope(*this);
  return scope.Entered() && SendInsideRequest(head, payload);
}

bool DevConnection::SendInsideRequest(const MsgHeadWrap& head, const void* payload) {
  std::lock_guard<std::mutex> lock(m_sendLock);
  // Tested once the lock is held, because the login can end while this thread waits behind another
  // send.
  if (!m_loggedInEvent.Wait(0)) return false;
  return m_main.Sock().SendMsg(head, payload) == 1;
}

bool DevConnection::SyncRequest(const MsgHeadWrap& head, const void* payload, MsgBuf& reply, uint32_t timeoutMs) {
  // Event and record live on this stack frame, which is sound because the inner call removes the
  // record from the table before it returns.
  CSysEvent event;
  event.Init(false, false);
  SyncRequestRecord record;
  record.requestHead = &head;
  record.event = &event;
  record.reply = &reply;
  return SyncRequest(record, payload, timeoutMs);
}

bool DevConnection::SyncRequest(SyncRequestRecord& record, const void* payload, uint32_t timeoutMs) {
  RequestScope scope(*this);
  // Registered before the send, so that even a very fast reply finds its record. The scope is held
  // to the end of the function, which makes Stop wait until the record is out of the table.
  if (!scope.Entered() || !m_sync.Add(&record)) return false;
  const bool sent = SendInsideRequest(*record.requestHead, payload);
  if (sent && timeoutMs != 0) record.event->Wait(timeoutMs);
  // Runs on every path after the Add, a failed send included, or the table would keep a pointer to
  // a dead record. Its result, not that of the wait, decides whether the request succeeded.
  const bool done = m_sync.Remove(&record);
  if (!sent) return false;
  return timeoutMs == 0 ? true : done;
}

bool DevConnection::AddAsyncRequest(const AsyncRequestEntry& entry) {
  RequestScope scope(*this);
  // Stop calls EndAll only after this scope is released, so an entry added here while a stop
  // begins still gets its end.
  return scope.Entered() && m_async.Add(entry);
}

void DevConnection::SessionAddress(std::string& host, uint16_t& port) const {
  std::lock_guard<std::mutex> lock(m_addrLock);
  host = m_host;
  port = m_port;
}

bool DevConnection::HasIdentifierAndLookupServer() const {
  std::lock_guard<std::mutex> lock(m_addrLock);
  return !m_identifier.empty() && !m_lookupServer.empty();
}

uint32_t DevConnection::MainSocketCodingMode() const { return m_main.Sock().CodingMode(); }

void DevConnection::ReportStatus(uint32_t code) {
  std::lock_guard<std::mutex> lock(m_callbackLock);
  // The flag is tested under the callback lock. Stop sets it first and takes the lock afterwards,
  // so either this test sees the flag or Stop waits until the callback has returned.
  if (m_statusCallback != nullptr && !m_stop.load()) m_statusCallback(code, m_user);
}

void DevConnection::ReportSessionStatus(uint32_t code, void* user) {
  std::lock_guard<std::mutex> lock(m_callbackLock);
  if (m_statusCallback != nullptr && !m_stop.load()) m_statusCallback(code, user);
}

void DevConnection::ReportAlarm(uint16_t msgSubType, const void* payload, uint32_t length) {
  std::lock_guard<std::mutex> lock(m_callbackLock);
  if (m_alarmCallback != nullptr && !m_stop.load()) m_alarmCallback(msgSubType, payload, length, m_user);
}

void DevConnection::LogStatus(uint32_t code) {
  // Codes up to QVNetMsgConnectStop follow the connection log switch, higher ones the login
  // switch.
  const bool connectLine = code <= QVNetMsgConnectStop;
  if (!QVNetLogEnabled(connectLine ? gEnableConnStatus : gEnableLoginStatus)) return;
  std::string host;
  uint16_t port = 0;
  SessionAddress(host, port);
  QVNetLogStatusLine(m_identifier.empty() ? host.c_str() : m_identifier.c_str(), port,
                     m_autoReconnect.load() ? 1 : 0, code);
}

std::string DevConnection::DeviceLabel() const {
  if (!m_identifier.empty()) return m_identifier;
  std::lock_guard<std::mutex> lock(m_addrLock);
  return m_host;
}

}  // namespace qvnet
