/*
 * Sends single commands over a device connection, either waiting for the answer or not. PtzControl
 * and RequestControl go through RunParamRequest, which blocks until the exchange ends and turns
 * the reply's AckFlag into a result. StartRemoteTest registers an entry under the request's Seq
 * and then sends; that Seq is the id StopRemoteTest needs to remove the entry. SimpleCommand sends
 * and reports only whether the send worked.
 */
#include "sdk/net/param/DevCommands.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/param/ParamBody.h"
#include "sdk/net/param/ParamMsgTypes.h"
#include "sdk/net/param/ParamTransaction.h"

namespace qvnet {

static_assert(sizeof(QVNetPTZBody) == kPtzBodyBytes, "the PTZ body is sent whole");

int PtzControl(DevConnection& connection, uint32_t command, QVNetPTZBody* body) {
  // Only the low 16 bits go out: command 0x10034 is sent as 0x34, which is 52, and is then treated
  // as the position read below.
  const uint16_t subType = static_cast<uint16_t>(command & 0xFFFF);
  if (QVNetLogEnabled(gEnableMsgStatus))
    QVNetWriteLog("PTZ MsgType=%u, MsgSubType=%u, flag=%u\n", unsigned(kMsgTypePtz), unsigned(subType),
                  body != nullptr ? body->flag : 0u);
  auto reply = std::make_unique<MsgBuf>();
  const int result = RunParamRequest(connection, kMsgTypePtz, subType, body, body != nullptr ? kPtzBodyBytes : 0,
                                     QvScaledMs(kPtzTimeoutMs), *reply);
  if (result == kParamDone && subType == kPtzReadPosition && body != nullptr) {
    // The copy is capped at 32 bytes from offset 4, so it ends at byte 36 of the 44-byte body. The
    // first four bytes of the body stay as the caller set them, and a shorter reply leaves the
    // rest of the range unchanged.
    const uint32_t n = std::min(reply->PayloadSize(), kPtzReplyCopyBytes);
    if (n != 0) std::memcpy(reinterpret_cast<uint8_t*>(body) + kPtzReplyCopyOffset, reply->Payload(), n);
  }
  return result;
}

uint32_t StartRemoteTest(DevConnection& connection, const QVNetRemoteTestReq& req) {
  std::vector<uint8_t> prefixed;
  const void* body = req.body;
  uint32_t bodyBytes = req.body != nullptr ? req.bodyLength : 0;
  uint16_t msgType = req.msgType;
  uint16_t subType = 0;
  // For this type the caller's bodyLength is not used: the block's own first u32 gives the length.
  // A null body passes MakeReqData with an empty vector, so the request goes out without a body.
  if (req.msgType == kRemoteTestUnpacked) {
    if (!MakeReqData(req.body, prefixed)) return 0;
    body = prefixed.empty() ? nullptr : prefixed.data();
    bodyBytes = static_cast<uint32_t>(prefixed.size());
    msgType = kMsgTypeParamQuery;
    subType = kRemoteTestUnpacked;
  }
  AsyncRequestEntry entry;
  entry.head = connection.NewRequestHead(msgType, subType, bodyBytes);
  entry.kind = kAsyncKindPlain;
  entry.callback = ToAnyCallback(req.callback);
  entry.user = req.user;
  // Held from the registration to the send, so that a stop cannot end the
  // entry's table between the two.
  DevConnection::RequestScope scope(connection);
  // The entry is registered before the send, so that a reply arriving right after it already finds
  // its Seq.
  if (!scope.Entered() || !connection.AddAsyncRequest(entry)) return 0;
  if (!connection.SendToDevice(entry.head, body)) {
    // Without this a failed send would leave an entry that no reply will ever match, while the
    // caller gets 0 and has no id to remove it with.
    connection.RemoveAsyncRequest(entry.head.Seq);
    return 0;
  }
  return entry.head.Seq;
}

void StopRemoteTest(DevConnection& connection, const QVNetRemoteTestReq* stopReq, uint32_t requestId) {
  // The entry goes first and independently of the stop message: an id with a null stopReq only
  // forgets the request, and a stopReq with id 0 only sends.
  if (requestId != 0) connection.RemoveAsyncRequest(requestId);
  if (stopReq == nullptr) return;
  const uint32_t bodyBytes = stopReq->body != nullptr ? stopReq->bodyLength : 0;
  connection.SendToDevice(connection.NewRequestHead(stopReq->msgType, 0, bodyBytes), stopReq->body);
}

int SimpleCommand(DevConnection& connection, const QVNetSimpleCmdReq& req) {
  // The header holds 16-bit types: a wider one would go out as another message.
  if (req.msgType > 0xFFFF || req.msgSubType > 0xFFFF) return 0;
  std::vector<uint8_t> body;
  if (!MakeReqData(req.block, body)) return 0;
  const MsgHeadWrap head =
      connection.NewRequestHead(static_cast<uint16_t>(req.msgType & 0xFFFF),
                                static_cast<uint16_t>(req.msgSubType & 0xFFFF), static_cast<uint32_t>(body.size()));
  return connection.SendToDevice(head, body.empty() ? nullptr : body.data()) ? 1 : 0;
}

int RequestControl(DevConnection& connection, const QVNetReqControlReq& req) {
  if (req.msgType > 0xFFFF || req.msgSubType > 0xFFFF) return 0;
  auto reply = std::make_unique<MsgBuf>();
  const uint32_t bodyBytes = req.body != nullptr ? req.bodyLength : 0;
  // Missing rights and failure both become 0 here, unlike in PtzControl, which passes the
  // difference on.
  if (RunParamRequest(connection, static_cast<uint16_t>(req.msgType & 0xFFFF),
                      static_cast<uint16_t>(req.msgSubType & 0xFFFF), req.body, bodyBytes,
                      TimeoutOrDefault(req.timeoutMs, kParamDefaultTimeoutMs), *reply) != kParamDone)
    return 0;
  if (req.replyBuffer != nullptr) {
    // A longer reply is cut without an error: 100 reply bytes and a 64-byte buffer copy 64 and
    // still return 1.
    const uint32_t n = std::min(reply->PayloadSize(), req.replyBufferSize);
    if (n != 0) std::memcpy(req.replyBuffer, reply->Payload(), n);
  }
  return 1;
}

}  // namespace qvnet
