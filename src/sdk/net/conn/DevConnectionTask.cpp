// The connection's task: look up, connect, log in, keep alive, reconnect.
#include <cstring>

#include "sdk/base/QvClock.h"
#include "sdk/base/QvTimeScale.h"
#include "sdk/net/conn/ConnAddress.h"
#include "sdk/net/conn/ConnDispatch.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/msg/NetLog.h"

namespace qvnet {

namespace {

constexpr uint32_t kHeartbeatIntervalMs = 5000;
constexpr uint32_t kReceiveWaitMs = 5000;
constexpr uint32_t kDeadAfterHeartbeats = 5;  // the fifth unanswered one is not sent
constexpr uint32_t kLookupRetryMs = 5000;
constexpr uint32_t kLoginRetryMs = 1000;
constexpr uint32_t kFailuresBeforeLookup = 5;
constexpr uint32_t kPushLookupAttempts = 4;
constexpr uint16_t kAlarmSubTypeAddressOnly = 60000;
constexpr uint32_t kAddressOnlyBlockBytes = 136;

}  // namespace

long DevConnection::ConnectionFun(void* self) {
  static_cast<DevConnection*>(self)->Run();
  return 0;
}

// Counts only for push connections; for others the first condition returns before the increment.
// The fourth failure, 4 < 4 being false, clears m_autoReconnect and reports the push itself as
// failed, after which Run leaves its loop.
void DevConnection::ReportLookupFailure(uint32_t& lookupFailures) {
  LogStatus(QVNetMsgConnectFail);
  ReportStatus(QVNetMsgConnectFail);
  if (m_pushMode == ConnPushMode::None || ++lookupFailures < kPushLookupAttempts) return;
  m_autoReconnect.store(false);
  const uint32_t code =
      m_pushMode == ConnPushMode::PushParam ? QVNetMsgPushParamFail : QVNetMsgSavePasswordFail;
  LogStatus(code);
  ReportStatus(code);
}

// Each pass does an address lookup if one is due, then connect, login and KeepAlive, which blocks
// for as long as the link lives. A stop is looked for at the top of each pass and again after the
// lookup.
void DevConnection::Run() {
  const bool push = m_pushMode != ConnPushMode::None;
  // Without automatic reconnect the loop ends once cycles reaches 2. A push connection starts at 1
  // and so gets one pass, while an ordinary one gets two.
  uint32_t cycles = push ? 1 : 0;
  uint32_t failures = 0;
  uint32_t lookupFailures = 0;
  bool lookup = true;
  while (!m_stop.load()) {
    // Set anew in each pass; Login clears it when the next attempt should follow at once.
    m_retryWait.store(true);
    bool attempt = true;
    if (lookup) {
      if (!LookUpAddress()) {
        ReportLookupFailure(lookupFailures);
        // Waiting on the stop event lets a stop cut the pause short. lookup stays true, so the
        // next pass looks up again.
        if (m_autoReconnect.load()) m_stopEvent.Wait(QvScaledMs(kLookupRetryMs));
        attempt = false;
      } else {
        failures = 0;
        if (IsTunnelP2PType(m_p2pType)) {
          const uint32_t code = m_relay.load() ? QVNetTypeP2PRelay : QVNetTypeP2P;
          LogStatus(code);
          ReportStatus(code);
        }
      }
    }
    if (attempt && !m_stop.load()) {
      if (m_userName.empty() && !push) {
        // A connection without a user name only finds the device's address.
        uint8_t block[kAddressOnlyBlockBytes] = {};
        std::string host;
        uint16_t port16 = 0;
        SessionAddress(host, port16);
        const uint32_t size = kAddressOnlyBlockBytes, port = port16;
        // The block starts with its own size, 136, then the port widened to 32 bits, both in host
        // byte order; the rest stays zero.
        std::memcpy(block, &size, 4);
        std::memcpy(block + 4, &port, 4);
        ReportAlarm(kAlarmSubTypeAddressOnly, block, kAddressOnlyBlockBytes);
        break;
      }
      // Login runs only on a connected socket. A push connection comes into this branch even after
      // an accepted exchange, because SendParamToDevice returns false either way.
      if (!ConnectMain() || !Login()) {
        if (push) {
          m_autoReconnect.store(false);
          break;
        }
        if (m_autoReconnect.load() && m_retryWait.load()) m_stopEvent.Wait(QvScaledMs(kLoginRetryMs));
        // Failures one to four try the same address again; the fifth asks for a new lookup, in
        // case the device has moved, and restarts the count.
        if (++failures >= kFailuresBeforeLookup) {
          lookup = true;
          failures = 0;
        } else {
          lookup = false;
        }
      } else {
        // Flag and event are set before the success report goes out, so the logged-in state is
        // already visible to whoever reacts to it.
        m_loggedIn.store(true);
        m_loggedInEvent.Set();
        LogStatus(QVNetMsgLoginSuccess);
        ReportStatus(QVNetMsgLoginSuccess);
        KeepAlive();
        // The reports of this link reach the application before its end.
        m_reports.Drain();
        m_loggedIn.store(false);
        CloseDown();
        LogStatus(QVNetMsgConnectClosed);
        ReportStatus(QVNetMsgConnectClosed);
        lookup = false;  // reconnect to the same address at once
      }
    }
    ++cycles;
    if (cycles >= 2 && !m_autoReconnect.load()) break;
  }
  CancelTunnelLookup();
  m_main.Close();
  // Set last, when the task has finished with its lookup and its socket.
  m_taskEnded.Set();
}

bool DevConnection::SendHeartbeat() {
  // Keeps the heartbeat from mixing with a message another thread sends under the same lock.
  std::lock_guard<std::mutex> lock(m_sendLock);
  const MsgHeadWrap head = NewRequestHead(kMsgTypeHeartbeat, 0, 0);
  return m_main.Sock().SendMsg(head, nullptr) == 1;
}

// One loop both sends heartbeats and reads messages. It returns on a send, receive or select
// error, on too long a silence or on a stop, and leaves the closing to Run.
void DevConnection::KeepAlive() {
  std::string host;
  uint16_t port = 0;
  SessionAddress(host, port);
  const char* label = m_identifier.empty() ? host.c_str() : m_identifier.c_str();
  QVSyncSocketWrapper& socket = m_main.Sock();
  MsgBuf& msg = *m_recv;
  uint64_t lastBeatMs = QvClockNowMs();
  uint32_t beatsSinceReceive = 0;
  for (;;) {
    const uint64_t now = QvClockNowMs();
    // Tested once per pass, and Select may take 5000 ms: with 4999 ms gone at one test, an idle
    // link sends its beat only after nearly 10 seconds.
    if (now - lastBeatMs >= QvScaledMs(kHeartbeatIntervalMs)) {
      // Counted before sending: beats 1 to 4 go out, and at 5 the link is given up. With a beat
      // every 5 seconds that is about 25 seconds of silence.
      if (++beatsSinceReceive >= kDeadAfterHeartbeats || !SendHeartbeat()) {
        if (!m_identifier.empty() && QVNetLogEnabled(gEnableP2PStatus))
          QVNetWriteLog("ip:%s, devconnection send heartbeat 5 times failed\n", m_identifier.c_str());
        break;
      }
      if (QVNetLogEnabled(gEnableMsgStatus))
        QVNetWriteLog("dev(%s,%u) Send heatbeat, Time=%u\n", label, port, static_cast<unsigned>(now - lastBeatMs));
      lastBeatMs = now;
    }
    int timedOut = 0;
    if (socket.Select(QVWaitFor::Read, QvScaledMs(kReceiveWaitMs), &timedOut)) {
      if (!socket.RecvMsg(msg)) {
        if (!m_identifier.empty() && QVNetLogEnabled(gEnableP2PStatus))
          QVNetWriteLog("ip:%s, devconnection recv error\n", m_identifier.c_str());
        break;
      }
      if (QVNetLogEnabled(gEnableMsgStatus))
        QVNetWriteLog("dev(%s,%u) autoreconnect=%d recv MsgType=%u, MsgSubType=%u, MsgSize=%u, AckFlag=%u, Seq=%u\n",
                      label, port, m_autoReconnect.load() ? 1 : 0, msg.head.MsgType, msg.head.MsgSubType,
                      msg.head.MsgSize, msg.head.AckFlag, msg.head.Seq);
      Dispatch(msg);
      // Whatever message arrives proves the device alive, not just a heartbeat's answer.
      beatsSinceReceive = 0;
      msg.FreeData();
    } else if (!timedOut) {
      if (!m_identifier.empty() && QVNetLogEnabled(gEnableP2PStatus))
        QVNetWriteLog("ip:%s, devconnection select error\n", m_identifier.c_str());
      break;
    }
    // A wait of 0 only polls the event, so a stop is noticed even while messages keep coming in.
    if (m_stopEvent.Wait(0)) break;
  }
}

// The message is only lent: KeepAlive frees its payload right after this returns, so a receiver
// that needs it longer must have its own copy.
void DevConnection::Dispatch(const MsgBuf& msg) {
  const MsgHeadWrap& h = msg.head;
  switch (ConnRouteOf(h.MsgType)) {
    case ConnRoute::Ignore:
      break;
    case ConnRoute::SyncOnly:
      m_sync.Reply(msg);
      break;
    case ConnRoute::SyncThenAsync:
      // A waiting synchronous caller comes first; only a reply that nobody claimed goes on to the
      // asynchronous side.
      if (!m_sync.Reply(msg)) m_async.Reply(msg);
      break;
    case ConnRoute::SyncThenAsyncIf723:
      if (!m_sync.Reply(msg) && h.MsgSubType == kMsgSubTypeUnpackedBlocks) m_async.Reply(msg);
      break;
    case ConnRoute::AsyncOnly:
      m_async.Reply(msg);
      break;
    case ConnRoute::Alarm: {
      // Handed on: the loop reads on while the application handles it.
      m_reports.Push(h.MsgSubType, h.MsgSize != 0 ? msg.Payload() : nullptr, h.MsgSize);
      if (QVNetLogEnabled(gEnableMsgStatus)) {
        std::string host;
        uint16_t port = 0;
        SessionAddress(host, port);
        QVNetWriteLog("dev(%s,%u), AlarmReport:msgsize=%d,msgsubtype = %d,msgextsize=%d",
                      m_identifier.empty() ? host.c_str() : m_identifier.c_str(), port, static_cast<int>(h.MsgSize),
                      static_cast<int>(h.MsgSubType), static_cast<int>(h.ExtensionBytes() / 4));
      }
      break;
    }
  }
}

// The first steps run without m_sendLock, so a thread holding it during a send does not delay
// them. The socket is closed under the lock, so no sender that holds it can be using the socket at
// that moment.
void DevConnection::CloseDown() {
  m_loggedInEvent.Reset();  // SendToDevice refuses from now on
  m_main.Kill();
  m_sync.WakeAll();
  m_previews.CloseAll();
  std::lock_guard<std::mutex> lock(m_sendLock);
  m_main.Close();
  m_async.EndAll();
}

}  // namespace qvnet
