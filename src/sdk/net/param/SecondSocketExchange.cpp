/*
 * Runs three request/reply exchanges with the device, each on a socket that lives only for the
 * call. A call builds a body that starts with the login's session value, takes a fresh header from
 * the connection and gives both to a local SecondSocket, which connects, sends and takes the
 * reply. The outcome becomes an int result, and for the log query and the export the payload goes
 * to the caller's callback. The import sends a second message on the same socket once the first is
 * accepted.
 */
#include "sdk/net/param/SecondSocketExchange.h"

#include <cstring>
#include <memory>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/param/ParamMsgTypes.h"
#include "sdk/net/param/ParamTransaction.h"

namespace qvnet {

// QueryDeviceLog copies the condition to offset 8 of a fixed-size stack array, so a change in the
// struct's size would overrun the array or leave its tail unset.
static_assert(sizeof(QVNetLogCondition) + 8 == kLogQueryBodyBytes, "log query body: session, 0, condition");

namespace {

// One second socket: connected to the device while the connection is logged
// in, and killed when the exchange is over, before its result is judged.
class SecondSocket {
 public:
  explicit SecondSocket(DevConnection& connection) : m_connection(connection), m_socket(&connection) {}
  ~SecondSocket() { m_socket.Close(); }
  SecondSocket(const SecondSocket&) = delete;
  SecondSocket& operator=(const SecondSocket&) = delete;

  // Connects and runs the first request/reply exchange. The reply counts
  // only when it has the request's MsgType, MsgSubType and Seq.
  SessionOpenResult Exchange(const MsgHeadWrap& head, const void* body, uint32_t recvBufferBytes, MsgBuf& reply) {
    // The callers fill the body before this check; when there is no login, the session value in it
    // is simply not sent.
    if (!m_connection.IsLoggedIn()) return SessionOpenResult::NotLoggedIn;
    SessionSocketOptions options;
    options.sendTimeoutMs = kSecondSocketSendTimeoutMs;
    options.recvTimeoutMs = kSecondSocketRecvTimeoutMs;
    options.recvBufferBytes = recvBufferBytes;
    options.connectTimeoutMs = kSecondSocketConnectTimeoutMs;
    const SessionOpenResult connected = ConnectSessionSocket(m_connection, m_socket, options, nullptr);
    if (connected != SessionOpenResult::Opened) return connected;
    return SendSessionOpen(m_socket, head, body, reply);
  }
  QVSyncSocketWrapper& Socket() { return m_socket; }
  void Kill() { m_socket.Kill(); }

 private:
  DevConnection& m_connection;
  QVSyncSocketWrapper m_socket;
};

// u32 session value, u32 0.
void PutSessionPrefix(uint8_t* body, const DevConnection& connection) {
  PutLeU32(body, connection.SessionValue());
  PutLeU32(body + 4, 0);
}

// The reply header is read only for Refused, where AckFlag 50 gives 2 and the caller learns that
// rights are lacking. Outcomes such as NotLoggedIn give 0 whatever the reply buffer holds.
int ResultOf(SessionOpenResult opened, const MsgBuf& reply) {
  if (opened == SessionOpenResult::Opened) return kParamDone;
  if (opened == SessionOpenResult::Refused) return ParamResultOfAck(reply.head.AckFlag);
  return kParamFailed;
}

}  // namespace

int QueryDeviceLog(DevConnection& connection, const QVNetQueryLogReq& req) {
  if (req.condition == nullptr) return 0;
  uint8_t body[kLogQueryBodyBytes];
  PutSessionPrefix(body, connection);
  std::memcpy(body + 8, req.condition, sizeof(QVNetLogCondition));
  const MsgHeadWrap head = connection.NewRequestHead(kMsgTypeQueryLog, 0, kLogQueryBodyBytes);
  auto reply = std::make_unique<MsgBuf>();
  SecondSocket socket(connection);
  const SessionOpenResult opened = socket.Exchange(head, body, kSecondSocketRecvBufferBytes, *reply);
  // The reply already sits in its own buffer, so the socket can go first and a slow callback does
  // not keep it open.
  socket.Kill();
  // Without a callback the query still runs, but the result is 0 because nobody received the
  // reply.
  if (opened != SessionOpenResult::Opened || req.callback == nullptr) return 0;
  const uint32_t length = reply->PayloadSize();
  // An empty payload still counts as a result: the callback gets null and length 0, and the call
  // returns 1. The data is freed when this function returns, so the callback must copy what it
  // wants to keep.
  req.callback(length != 0 ? reply->Payload() : nullptr, length, req.user);
  return 1;
}

int ImportParamFile(DevConnection& connection, const void* importBlock) {
  if (importBlock == nullptr) return 0;
  const auto* block = static_cast<const uint8_t*>(importBlock);
  // The u32 at offset 4 counts the bytes after the head. The sum is made in 64 bits: with
  // 0xFFFFFFFF there, a 32-bit sum would wrap to kImportHeadBytes - 1 and pass the limit below.
  // The caller's block must be readable for the whole sum.
  const uint64_t fileBytes = uint64_t(kImportHeadBytes) + LeU32(block + 4);
  if (fileBytes > kMsgMaxPayloadBytes) return 0;  // no device takes a message this large

  uint8_t first[kParamFileFirstBodyBytes];
  PutSessionPrefix(first, connection);
  MsgHeadWrap head = connection.NewRequestHead(kMsgTypeParamImport, 0, kParamFileFirstBodyBytes);
  auto reply = std::make_unique<MsgBuf>();
  SecondSocket socket(connection);
  const SessionOpenResult opened = socket.Exchange(head, first, 0, *reply);
  int result = ResultOf(opened, *reply);
  if (result == kParamDone) {
    // The file under the same header values, its first u32 the whole size.
    std::vector<uint8_t> file(block, block + fileBytes);
    // Written into the copy, so the caller's block stays unchanged.
    PutLeU32(file.data(), static_cast<uint32_t>(fileBytes));
    // Only the size changes; MsgType, MsgSubType and Seq stay, and the second reply is matched
    // against them.
    head.MsgSize = static_cast<uint32_t>(fileBytes);
    QVSyncSocketWrapper& s = socket.Socket();
    const bool answered = s.SendMsg(head, file.data()) == 1 && s.RecvMsg(*reply) == 1;
    const MsgHeadWrap& r = reply->head;
    // Until RecvMsg fills it, the buffer still holds the first reply, which has the same type and
    // Seq. Without `answered`, a failed send would look like a matching answer.
    const bool matches = answered && r.MsgType == head.MsgType && r.MsgSubType == head.MsgSubType && r.Seq == head.Seq;
    // At this stage AckFlag 50 gives 0 like other refusals; a result of 2 comes only from the
    // first reply.
    result = matches && r.AckFlag == 0 ? kParamDone : kParamFailed;
  }
  socket.Kill();
  return result;
}

int ExportParamFile(DevConnection& connection, const QVNetExportReq& req) {
  uint8_t body[kParamFileFirstBodyBytes];
  PutSessionPrefix(body, connection);
  const MsgHeadWrap head = connection.NewRequestHead(kMsgTypeParamExport, 0, kParamFileFirstBodyBytes);
  auto reply = std::make_unique<MsgBuf>();
  SecondSocket socket(connection);
  const SessionOpenResult opened = socket.Exchange(head, body, kSecondSocketRecvBufferBytes, *reply);
  socket.Kill();
  const int result = ResultOf(opened, *reply);
  // A refusal is returned as 2 even when there is no callback; a missing callback gives 0 only
  // after a successful exchange.
  if (result != kParamDone) return result;
  if (req.callback == nullptr) return 0;
  const uint32_t length = reply->PayloadSize();
  req.callback(length != 0 ? reply->Payload() : nullptr, length, req.user);
  return 1;
}

}  // namespace qvnet
