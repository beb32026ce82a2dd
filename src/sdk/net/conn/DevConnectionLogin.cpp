// Address lookup, connect and login of the connection's task.
#include <openssl/crypto.h>

#include <cstring>

#include "sdk/base/QvTimeScale.h"
#include "sdk/net/conn/ConnAddress.h"
#include "sdk/net/conn/ConnLoginMsg.h"
#include "sdk/net/conn/ConnMainTimeouts.h"
#include "sdk/net/conn/ConnSeq.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/p2p/P2PBroker.h"
#include "sdk/net/msg/NetLog.h"

namespace qvnet {

namespace {

constexpr uint32_t kTunnelWaitMs = 15000;
constexpr uint8_t kCodingScrambledBits = 2;
// One less than the field, so the longest accepted identifier still leaves a closing NUL in the
// zeroed request.
constexpr size_t kMaxTunnelIdChars = sizeof(P2PLookupRequest::deviceId) - 1;

}  // namespace

// Leaves the address for ConnectMain in m_host and m_port. The direct type keeps what is already
// there, and a type that is neither listed nor a tunnel type fails.
bool DevConnection::LookUpAddress() {
  switch (m_p2pType) {
    case kP2PTypeDirect:
      return true;
    case kP2PTypeIdServer:
    case kP2PTypeIdServerInfo:
    case kP2PTypeDdns:
    case kP2PTypeRedirect: {
      LookupTarget target;
      target.p2pType = m_p2pType;
      target.identifier = m_identifier;
      // For a redirect the address text names the server to ask; the other kinds ask the
      // configured lookup server.
      target.server = m_p2pType == kP2PTypeRedirect ? m_addressText : m_lookupServer;
      std::string host;
      uint16_t port = 0;
      if (!LookUpDeviceAddress(m_main, target, m_stop, host, port)) {
        if (QVNetLogEnabled(gEnableLoginStatus))
          QVNetWriteLog("dev(%s) address lookup (kind %u) failed\n", m_identifier.c_str(), m_p2pType);
        return false;
      }
      // Taken only after the lookup has returned, so nobody waits for this lock during network
      // traffic.
      std::lock_guard<std::mutex> lock(m_addrLock);
      m_host = host;
      if (m_p2pType != kP2PTypeRedirect) m_port = port;
      return true;
    }
    default:
      return IsTunnelP2PType(m_p2pType) && LookUpTunnel();
  }
}

bool DevConnection::LookUpTunnel() {
  {
    std::lock_guard<std::mutex> lock(m_addrLock);
    // Back to the configured port first, so that a failed lookup does not leave the port of an
    // earlier tunnel behind.
    m_port = m_configuredPort;
  }
  // An identifier the request cannot carry whole would ask for another device.
  if (m_identifier.empty() || m_identifier.size() > kMaxTunnelIdChars) return false;
  P2PLookupRequest request{};
  std::memcpy(request.deviceId, m_identifier.data(), m_identifier.size());
  request.devicePort = m_configuredPort;
  request.p2pType = static_cast<uint8_t>(m_p2pType);
  request.requester = reinterpret_cast<uint64_t>(this);
  request.callback = reinterpret_cast<uint64_t>(&DevConnection::P2PTunnelCallbackFunc);

  m_tunnelAnswered.store(false);
  m_tunnelPort.store(0);
  m_relay.store(0);
  m_tunnelWake.Reset();  // an answer or stop from before must not end this wait
  // Must be up before the lookup starts, because the callback sets the wake event only while this
  // flag is true.
  m_waitingTunnel.store(true);
  if (m_stop.load()) {
    m_waitingTunnel.store(false);
    return false;
  }
  // A successful lookup keeps its handle, so on a later lookup the earlier one is still held here
  // and has to be stopped first.
  CancelTunnelLookup();
  const uint64_t handle = P2PBroker()->StartGetIPAndPort(request, &DevConnection::P2PTunnelCallbackFunc, this);
  m_lookupHandle.store(handle);
  // The answer may arrive before StartGetIPAndPort returns; the flag is then already set and the
  // wait is skipped.
  if (handle != 0 && !m_tunnelAnswered.load()) m_tunnelWake.Wait(QvScaledMs(kTunnelWaitMs));
  m_waitingTunnel.store(false);
  // A wait that ended without an answer counts as port 0, so the check below covers both cases.
  const uint16_t port = m_tunnelAnswered.load() ? m_tunnelPort.load() : 0;
  if (handle == 0 || port == 0 || m_stop.load()) {
    CancelTunnelLookup();
    return false;
  }
  std::lock_guard<std::mutex> lock(m_addrLock);
  m_host = "127.0.0.1";
  m_port = port;
  return true;
}

void DevConnection::CancelTunnelLookup() {
  // The exchange takes the handle out in one step, so two callers cannot both stop the same
  // lookup.
  const uint64_t handle = m_lookupHandle.exchange(0);
  if (handle == 0) return;
  if (CP2PServer* broker = P2PBrokerIfCreated()) broker->StopGetIPAndPort(handle);
}

// Runs on behalf of the connection found in info->requester. Port and relay are stored before
// m_tunnelAnswered, so a waiter that sees the flag also reads the values belonging to it.
void DevConnection::P2PTunnelCallbackFunc(uint16_t port, const P2PInfo* info) {
  if (info == nullptr || info->requester == nullptr) return;
  auto* self = static_cast<DevConnection*>(info->requester);
  self->m_tunnelPort.store(port);
  self->m_relay.store(info->relay);
  self->m_tunnelAnswered.store(true);
  if (self->m_waitingTunnel.load()) self->m_tunnelWake.Set();
}

bool DevConnection::ConnectMain() {
  LogStatus(QVNetMsgConnectStart);
  ReportStatus(QVNetMsgConnectStart);
  std::string host;
  uint16_t port = 0;
  SessionAddress(host, port);
  if (QVNetLogEnabled(gEnableMsgStatus))
    QVNetWriteLog("dev(%s,%u) name=%s psd=%s\n", m_identifier.empty() ? host.c_str() : m_identifier.c_str(), port,
                  m_userName.c_str(), QVNetLogSecret(m_password.c_str()));
  if (!m_main.OpenAndConnect(host, port, QvScaledMs(kMainSendTimeoutMs), QvScaledMs(kMainRecvTimeoutMs),
                             QvScaledMs(kMainConnectTimeoutMs), m_stop)) {
    LogStatus(QVNetMsgConnectFail);
    ReportStatus(QVNetMsgConnectFail);
    // A failed attempt leaves the socket closed, ready for the next pass of Run.
    m_main.Close();
    return false;
  }
  LogStatus(QVNetMsgConnectSuccess);
  ReportStatus(QVNetMsgConnectSuccess);
  return true;
}

// True means the link stays open for KeepAlive; each false path has closed the socket. In a push
// mode the one exchange of SendParamToDevice takes the place of the login.
bool DevConnection::Login() {
  if (m_pushMode != ConnPushMode::None) return SendParamToDevice();
  const uint8_t coding = ScrambleRequested() ? kCodingScrambledBits : 0;
  m_codingBits.store(coding);
  // Remembered because the request carries this value; it is compared with the current one after
  // the reply.
  const bool subscribed = m_alarmSubscribe.load();
  LoginParams params;
  params.oemType = m_oemType;
  params.userName = m_userName;
  params.password = m_password;
  params.sessionValue = m_devInfo.SessionValue();
  params.alarmSubscribe = subscribed;
  params.loginFlagByte = m_loginFlagByte;
  params.codingBits = coding;
  LoginRequest request;
  BuildLoginRequest(params, QVNetNextSeq(), request);
  // OPENSSL_cleanse because an optimiser may drop an ordinary memset of memory that is not read
  // again.
  OPENSSL_cleanse(&params.password[0], params.password.size());

  LogStatus(QVNetMsgLoginRequest);
  ReportStatus(QVNetMsgLoginRequest);
  const bool probe = m_probe.load();
  MsgBuf& reply = *m_recv;
  const bool ok = m_main.Sock().SendAndRecvMsg(request.head, request.body.data(), reply,
                                               probe ? QVLoginFlag::On : QVLoginFlag::Off) == 1;
  if (ok && reply.head.AckFlag == 0) {
    bool valid = true;
    // Checked before Store is called, so a larger reply never reaches the device info.
    if (reply.head.MsgSize > ConnDevInfo::kCapacity) {
      if (QVNetLogEnabled(gEnableLoginStatus)) QVNetWriteLog("LoginRsp too long, net.dll should be rebuild\n");
      valid = false;
    } else {
      uint16_t marker = 0;
      // A body too short to hold the marker leaves it at 0 instead of being read past its end.
      if (reply.head.MsgSize >= ConnDevInfo::kMarkerOffset + 2)
        std::memcpy(&marker, reply.Payload() + ConnDevInfo::kMarkerOffset, sizeof marker);
      if (marker != ConnDevInfo::kMarker) {
        if (QVNetLogEnabled(gEnableLoginStatus)) QVNetWriteLog("LoginRsp not QV dev\n");
        valid = false;
      }
    }
    if (valid) {
      // The coding in the reply's header replaces the one asked for.
      m_codingBits.store(reply.head.Coding());
      m_devInfo.Store(reply.Payload(), reply.head.MsgSize);
      reply.FreeData();
      // The subscription may have changed while the login was under way. If the request said false
      // and the value is now true, the device is told here.
      const bool wanted = m_alarmSubscribe.load();
      if (wanted != subscribed) {
        std::lock_guard<std::mutex> lock(m_sendLock);
        SendSubscriptionLocked(wanted);
      }
      return true;
    }
    LogStatus(QVNetMsgLoginFail);
    ReportStatus(QVNetMsgLoginFail);
    reply.FreeData();
    m_main.Close();
    return false;
  }

  // Covers both a device that refused and an exchange that failed; ok tells the two apart.
  const LoginRefusal refusal = MapLoginRefusal(reply.head.AckFlag, ok, probe);
  if (refusal.fallBackToPlain) {
    // The next Login then sends with QVLoginFlag::Off, and the cleared m_retryWait lets Run try
    // again without its pause.
    m_probe.store(false);
    m_retryWait.store(false);
  }
  if (refusal.rearmProbe) m_probe.store(true);
  // Must come before FreeData, since the alarm is given a pointer into the reply's payload.
  if (refusal.forbiddenIp)
    ReportAlarm(kQVNetAlarmLoginForbidIP, reply.head.MsgSize != 0 ? reply.Payload() : nullptr, reply.head.MsgSize);
  if (refusal.sendStatus) {
    LogStatus(refusal.status);
    ReportStatus(refusal.status);
  }
  reply.FreeData();
  m_main.Close();
  return false;
}

// Sends the prepared block and waits for one reply. Success needs the send, the receive and an
// AckFlag of 0, and shows only in the reported status, not in the return value.
bool DevConnection::SendParamToDevice() {
  const bool pushParam = m_pushMode == ConnPushMode::PushParam;
  MsgHeadWrap head{};
  head.MsgType = pushParam ? kMsgTypePushParam : kMsgTypeSavePassword;
  head.MsgSize = static_cast<uint32_t>(m_pushBlock.size());
  head.Seq = QVNetNextSeq();
  MsgBuf& reply = *m_recv;
  QVSyncSocketWrapper& socket = m_main.Sock();
  const bool accepted = socket.SendMsg(head, m_pushBlock.empty() ? nullptr : m_pushBlock.data()) == 1 &&
                        socket.RecvMsg(reply) == 1 && reply.head.AckFlag == 0;
  reply.FreeData();
  const uint32_t code = pushParam ? (accepted ? QVNetMsgPushParamSent : QVNetMsgPushParamFail)
                                  : (accepted ? QVNetMsgSavePasswordSent : QVNetMsgSavePasswordFail);
  LogStatus(code);
  ReportStatus(code);
  m_main.Close();
  return false;  // a push connection ends after its one exchange
}

}  // namespace qvnet
