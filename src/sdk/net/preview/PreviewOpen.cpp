// Opening a live stream: over TCP with MsgType 71 on the stream socket, or
// over UDP with a token (MsgType 81 on the stream socket) that the
// connection binds to the stream (MsgType 82), after which the device sends
// packs to the UDP socket until it is told to close them (MsgType 83).
#include <sys/socket.h>

#include <cstring>

#include "sdk/base/ByteOrder.h"
#include "sdk/base/QvTimeScale.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/conn/ConnSocket.h"
#include "sdk/net/preview/PreviewSession.h"
#include "sdk/net/msg/NetLog.h"

namespace qvnet {

namespace {

constexpr uint32_t kOpenBodyBytes = 12;
constexpr uint32_t kTokenBytes = 64;
constexpr uint32_t kBindBodyBytes = 72;
constexpr uint32_t kStreamIdBytes = 4;
constexpr uint32_t kRecvBufferBytes = 262144;
constexpr uint32_t kSendTimeoutMs = 5000;
constexpr uint32_t kRecvTimeoutMs = 15000;
constexpr uint32_t kConnectTimeoutMs = 5000;
constexpr uint32_t kBindWaitMs = 5000;
constexpr uint32_t kRefusedPauseMs = 2000;

// The device's refusals of a stream open and the codes callers get for them.
struct Refusal {
  uint16_t ackFlag;
  uint32_t code;
};
constexpr Refusal kTcpRefusals[] = {
    {kAckTooManyStreams, QVNetMsgPreviewMaxPrevNumErr},
    {kAckDevicePlayback, QVNetMsgRecordPlayDevicePlayback},
    {kAckNoBandwidth, QVNetMsgNoBandWidth},
    {kAckNoRight, QVNetMsgNoPreviewAuth},
    {kAckBadSession, QVNetMsgNoPreviewAuth},
    {kAckActivateFailed, QVMetMsgPreviewActivateFaile},
};

}  // namespace

bool DevConnection::DevPreview::CreateSocket(QVTransport transport) {
  SessionSocketOptions options;
  options.transport = transport;
  options.sendTimeoutMs = kSendTimeoutMs;
  options.recvTimeoutMs = kRecvTimeoutMs;
  options.recvBufferBytes = kRecvBufferBytes;
  options.connectTimeoutMs = kConnectTimeoutMs;
  if (transport == QVTransport::Udp) {
    // Packs are taken only from this address.
    std::string host;
    uint16_t port = 0;
    m_connection.SessionAddress(host, port);
    if (!ResolveNumericHost(host, port, transport, m_deviceHost)) return false;
  }
  {
    std::lock_guard<std::mutex> lock(m_socketLock);
    m_socket = std::make_unique<QVSyncSocketWrapper>(&m_connection);
  }
  return ConnectSessionSocket(m_connection, *m_socket, options, &m_socketLock, &m_stopEvent) ==
             SessionOpenResult::Opened &&
         !m_stopEvent.Wait(0);
}

void DevConnection::DevPreview::CloseSocket() {
  std::lock_guard<std::mutex> lock(m_socketLock);
  if (m_socket) m_socket->Close();
}

bool DevConnection::DevPreview::OpenStream() {
  m_firstFrame = false;
  return m_key.protocol == kPreviewOverUdp ? OpenUdp() : OpenTcp();
}

void DevConnection::DevPreview::ReportRefusal(uint16_t ackFlag, bool udp) {
  // A device knows no login behind the session value when the connection's
  // login has ended on its side, which the connection may learn only after
  // this stream was closed and opened again. That is no lack of rights: a
  // stream that reconnects opens again after the new login, and reporting
  // it would make the caller give the channel up.
  if (ackFlag == kAckBadSession && m_autoReconnect.load()) return;
  for (const Refusal& r : kTcpRefusals) {
    // In UDP mode the device's only refusal with a meaning of its own is the
    // stream limit.
    if (r.ackFlag != ackFlag || (udp && r.code != QVNetMsgPreviewMaxPrevNumErr)) continue;
    LogAndReport(r.code);
    return;
  }
}

bool DevConnection::DevPreview::OpenTcp() {
  if (!CreateSocket(QVTransport::Tcp)) {
    CloseSocket();
    return false;
  }
  uint8_t body[kOpenBodyBytes] = {};
  PutLeU32(body, m_key.channel);
  body[4] = m_key.streamType;
  body[5] = m_key.content;
  body[6] = m_key.timepos;
  PutLeU32(body + 8, m_connection.SessionValue());
  const MsgHeadWrap head = m_connection.NewRequestHead(kMsgTypeOpenLive, 0, kOpenBodyBytes);
  MsgBuf& reply = *m_reply;
  reply.Clear();
  if (SendSessionOpen(*m_socket, head, body, reply) == SessionOpenResult::Opened) return true;

  const bool answered = reply.head.MsgType != 0;
  if (answered) ReportRefusal(reply.head.AckFlag, false);
  if (answered && m_autoReconnect.load()) m_stopEvent.Wait(QvScaledMs(kRefusedPauseMs));
  CloseSocket();
  return false;
}

bool DevConnection::DevPreview::OpenUdp() {
  if (!CreateSocket(QVTransport::Udp)) {
    CloseSocket();
    return false;
  }
  // The token: any reply must match the request; its body carries 64 bytes.
  const MsgHeadWrap tokenHead = m_connection.NewRequestHead(kMsgTypeUdpToken, 0, 0);
  MsgBuf& tokenReply = *m_reply;
  tokenReply.Clear();
  const SessionOpenResult tokenResult = SendSessionOpen(*m_socket, tokenHead, nullptr, tokenReply);
  bool answered = tokenReply.head.MsgType != 0;
  bool ok = tokenResult == SessionOpenResult::Opened && tokenReply.PayloadSize() >= kTokenBytes;
  uint16_t ackFlag = tokenReply.head.AckFlag;

  if (ok) {
    uint8_t body[kBindBodyBytes] = {};
    std::memcpy(body, tokenReply.Payload(), kTokenBytes);
    PutLeU32(body + kTokenBytes, m_key.channel);
    body[kTokenBytes + 4] = m_key.streamType;
    body[kTokenBytes + 5] = m_key.content;
    body[kTokenBytes + 6] = m_key.timepos;
    m_activationHead = m_connection.NewRequestHead(kMsgTypeUdpBind, 0, kBindBodyBytes);
    m_activationReply->Clear();
    m_activationRecord.done = 0;
    m_activationEvent.Reset();
    const bool replied = !m_stopEvent.Wait(0) &&
                         m_connection.SyncRequest(m_activationRecord, body, QvScaledMs(kBindWaitMs));
    const MsgBuf& bindReply = *m_activationReply;
    answered = replied;
    ackFlag = replied ? bindReply.head.AckFlag : 0;
    ok = replied && !m_stopEvent.Wait(0) && ackFlag == 0 && bindReply.PayloadSize() >= kStreamIdBytes;
    if (ok) {
      std::memcpy(&m_streamId, bindReply.Payload(), kStreamIdBytes);
      m_opened = true;
      return true;
    }
  }
  if (answered) ReportRefusal(ackFlag, true);
  if (answered && m_autoReconnect.load()) m_stopEvent.Wait(QvScaledMs(kRefusedPauseMs));
  CloseSocket();
  return false;
}

void DevConnection::DevPreview::SendUdpClose() {
  uint8_t body[kStreamIdBytes];
  PutLeU32(body, m_streamId);
  // Not awaited: the device does not answer it.
  m_connection.SendToDevice(m_connection.NewRequestHead(kMsgTypeUdpClose, 0, kStreamIdBytes), body);
  m_opened = false;
}

}  // namespace qvnet
