/*
 * Runs the parameter transactions of a device connection: it builds a body, exchanges it for a
 * reply and hands the reply to a parser. The synchronous functions meet in RunParamRequest, where
 * the header is made and the AckFlag becomes a result; queries pass their callbacks to the parsers
 * in a ParamReplySink. The reply buffer belongs to the running call, so data given to callbacks
 * ends with that call. StartAsyncParamJson instead registers an entry with the connection and
 * returns its Seq without waiting.
 */
#include "sdk/net/param/ParamTransaction.h"

#include <cstring>
#include <memory>

#include "sdk/net/conn/ConnReplyDelivery.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/param/ParamBody.h"
#include "sdk/net/param/ParamMsgTypes.h"
#include "sdk/net/param/ParamReplyParser.h"

namespace qvnet {

namespace {

uint16_t Low16(uint32_t v) { return static_cast<uint16_t>(v & 0xFFFF); }

// The callbacks and record sizes of a query or temporary request.
template <class Req>
ParamReplySink SinkOf(const Req& req) {
  // The paramType stays 0 here. QueryParam fills it in afterwards, while temporary requests leave
  // it, so the size exception for type 524 does not apply to them.
  ParamReplySink sink;
  sink.itemSize = req.itemSize;
  sink.itemCallback = req.itemCallback;
  sink.elementSize = req.listElementSize;
  sink.listCallback = req.listCallback;
  sink.user = req.user;
  return sink;
}

int RunQuery(DevConnection& connection, uint16_t msgType, uint32_t paramType, const void* payload, uint32_t timeoutMs,
             const ParamReplySink& sink) {
  std::vector<uint8_t> body;
  if (!MakeReqData(payload, body)) return kParamFailed;
  auto reply = std::make_unique<MsgBuf>();
  // The message carries only the low 16 bits of the type, but the parser compares the full 32-bit
  // value held in the sink.
  const int result = RunParamRequest(connection, msgType, Low16(paramType), body, timeoutMs, *reply);
  if (result != kParamDone) return result;
  // The parser's 1 or 0 is returned unchanged beside the kParam results, so the two sets of values
  // have to agree.
  return ParseQueryReply(reply->Payload(), reply->PayloadSize(), sink);
}

}  // namespace

int ParamResultOfAck(uint16_t ackFlag) {
  if (ackFlag == 0) return kParamDone;
  // Missing rights is the one refusal reported separately; every other nonzero flag counts as a
  // plain failure.
  return ackFlag == kAckNoRight ? kParamNoRight : kParamFailed;
}

int RunParamRequest(DevConnection& connection, uint16_t msgType, uint16_t msgSubType, const void* body,
                    uint32_t bodyBytes, uint32_t timeoutMs, MsgBuf& reply) {
  if (bodyBytes != 0 && body == nullptr) return kParamFailed;
  const MsgHeadWrap head = connection.NewRequestHead(msgType, msgSubType, bodyBytes);
  // The AckFlag is read only after a successful exchange. A failed exchange and an ordinary
  // refusal give the same result, so callers cannot tell them apart.
  if (!connection.SyncRequest(head, body, reply, timeoutMs)) return kParamFailed;
  return ParamResultOfAck(reply.head.AckFlag);
}

int QueryParam(DevConnection& connection, const QVNetQueryParamReq& req, uint16_t msgType) {
  if (QVNetLogEnabled(gEnableLoginStatus))
    QVNetWriteLog("type=%u size=%u listsize=%u\n", req.paramType, req.itemSize, req.listElementSize);
  ParamReplySink sink = SinkOf(req);
  sink.paramType = req.paramType;
  return RunQuery(connection, msgType, req.paramType, req.payload,
                  TimeoutOrDefault(req.timeoutMs, kParamDefaultTimeoutMs), sink);
}

void ParamCallbackEx(const void* item, void* context) {
  const auto* ctx = static_cast<ParamExContext*>(context);
  // Copying itemSize bytes stays within the record, because PassRecord has either padded it to
  // that size or found it at least as long.
  if (ctx->req->item != nullptr) std::memcpy(ctx->req->item, item, ctx->req->itemSize);
}

void ListParamCallbackEx(const void* element, void* context) {
  auto* ctx = static_cast<ParamExContext*>(context);
  const QVNetQueryParamExReq& req = *ctx->req;
  // Surplus elements are dropped without stopping the walk: with capacity 4 and 6 elements the
  // first 4 are stored and the query can still succeed.
  if (req.list == nullptr || ctx->count >= req.listCapacity) return;  // the caller's array is full
  // The index is widened before the multiplication, so the offset is not computed in 32 bits.
  // Elements are packed at the caller's size: with 40-byte elements, index 3 goes to offset 120.
  std::memcpy(static_cast<uint8_t*>(req.list) + size_t(ctx->count) * req.listElementSize, element, req.listElementSize);
  ++ctx->count;
}

int QueryParamEx(DevConnection& connection, const QVNetQueryParamExReq& req, uint16_t msgType) {
  // The context can live on the stack because RunQuery makes its callbacks before it returns.
  ParamExContext context;
  context.req = &req;
  ParamReplySink sink;
  sink.paramType = req.paramType;
  sink.itemSize = req.itemSize;
  sink.elementSize = req.listElementSize;
  if (req.itemSize != 0 && req.item != nullptr) sink.itemCallback = &ParamCallbackEx;
  // With no array or a zero element size the callback stays null, which makes the parser skip the
  // list altogether.
  if (req.listElementSize != 0 && req.list != nullptr) sink.listCallback = &ListParamCallbackEx;
  sink.user = &context;
  return RunQuery(connection, msgType, req.paramType, req.payload,
                  TimeoutOrDefault(req.timeoutMs, kParamDefaultTimeoutMs), sink);
}

int QueryTemporaryParam(DevConnection& connection, const QVNetTemporaryParamReq& req) {
  if (QVNetLogEnabled(gEnableLoginStatus))
    QVNetWriteLog("Maintype=%u Subtype=%u size=%u listsize=%u\n", req.msgType, req.msgSubType, req.itemSize,
                  req.listElementSize);
  const uint32_t bodyBytes = req.body != nullptr ? req.bodyLength : 0;
  auto reply = std::make_unique<MsgBuf>();
  // The body goes out exactly as the caller laid it out, with no length prefix added, unlike the
  // payload of QueryParam.
  const int result = RunParamRequest(connection, Low16(req.msgType), Low16(req.msgSubType), req.body, bodyBytes,
                                     QvScaledMs(kParamLongTimeoutMs), *reply);
  if (result != kParamDone) return result;
  const ParamReplySink sink = SinkOf(req);
  // The choice follows the sub-type as sent, after the cut to 16 bits. Only sub-type 0 has replies
  // made of sized records; for others the bytes are copied without being interpreted.
  if (Low16(req.msgSubType) == 0) return ParseTemporaryReply(reply->Payload(), reply->PayloadSize(), req.item, sink);
  return CopyRawReply(reply->Payload(), reply->PayloadSize(), req.item, sink);
}

int SetParam(DevConnection& connection, const QVNetSetParamReq& req) {
  std::vector<uint8_t> body;
  if (!MakeSaveBody(req.header, req.items, req.itemCount, body)) return kParamFailed;
  auto reply = std::make_unique<MsgBuf>();
  // A save is judged by the AckFlag alone; the content of the reply is not looked at.
  return RunParamRequest(connection, kMsgTypeParamSave, Low16(req.paramType), body,
                         TimeoutOrDefault(req.timeoutMs, kParamDefaultTimeoutMs), *reply);
}

int SetParamEx(DevConnection& connection, const QVNetSetParamExReq& req) {
  auto reply = std::make_unique<MsgBuf>();
  // With build 0 the header pointer is a finished body of msgSize bytes and the items are ignored.
  // Otherwise msgSize is ignored and the length comes from the size fields of the blocks.
  if (req.build == 0)
    return RunParamRequest(connection, req.msgType, req.msgSubType, req.header, req.msgSize,
                           QvScaledMs(kParamDefaultTimeoutMs), *reply);
  std::vector<uint8_t> body;
  if (!MakeSaveBody(req.header, req.items, req.itemCount, body)) return kParamFailed;
  return RunParamRequest(connection, req.msgType, req.msgSubType, body, QvScaledMs(kParamDefaultTimeoutMs), *reply);
}

int QueryParamJson(DevConnection& connection, const QVNetJsonParamReq& req) {
  auto reply = std::make_unique<MsgBuf>();
  if (RunParamRequest(connection, req.msgType, 0, req.text, req.textLength, QvScaledMs(kParamLongTimeoutMs), *reply) !=
      kParamDone)
    return 0;
  if (req.queryCallback == nullptr) return 0;
  const uint32_t length = reply->PayloadSize();
  // An empty reply still makes the call, with null and length 0. The text lies in the reply
  // buffer, which is freed on return, and no terminator is added, so the callback must go by the
  // length.
  req.queryCallback(length != 0 ? reply->Payload() : nullptr, length, req.user);
  return 1;
}

int SetParamJson(DevConnection& connection, const QVNetJsonParamReq& req) {
  auto reply = std::make_unique<MsgBuf>();
  return RunParamRequest(connection, req.msgType, 0, req.text, req.textLength, QvScaledMs(kParamDefaultTimeoutMs),
                         *reply) == kParamDone
             ? 1
             : 0;
}

uint32_t StartAsyncParamJson(DevConnection& connection, const QVNetJsonParamReq& req, JsonRequestKind kind) {
  // A query without a callback would have nowhere to deliver its answer; a save is accepted
  // without one.
  if (kind == JsonRequestKind::Query && req.queryCallback == nullptr) return 0;
  if (req.textLength != 0 && req.text == nullptr) return 0;
  AsyncRequestEntry entry;
  entry.head = connection.NewRequestHead(req.msgType, 0, req.textLength);
  // The kind and the callback must be chosen together, since the entry has a single callback field
  // for two different signatures.
  entry.kind = kind == JsonRequestKind::Save ? kAsyncKindJsonSet : kAsyncKindPlain;
  entry.callback = kind == JsonRequestKind::Save ? ToAnyCallback(req.setCallback) : ToAnyCallback(req.queryCallback);
  entry.user = req.user;
  entry.oneShot = req.oneShot;
  // Held from the registration to the send, so that a stop cannot end the
  // entry's table between the two.
  DevConnection::RequestScope scope(connection);
  // Registering comes before sending, so that a fast answer finds its entry. If the scope cannot
  // be entered, nothing has been registered or sent and 0 is returned.
  if (!scope.Entered() || !connection.AddAsyncRequest(entry)) return 0;
  if (!connection.SendToDevice(entry.head, req.text)) {
    // Taking the entry out again keeps the meaning of 0: no request is pending and there is no id
    // to cancel.
    connection.RemoveAsyncRequest(entry.head.Seq);
    return 0;
  }
  return entry.head.Seq;
}

}  // namespace qvnet
