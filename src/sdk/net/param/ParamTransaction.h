// Parameter transactions on a logged-in connection: binary parameter blocks
// queried (current values or factory defaults), saved, and fetched by type;
// JSON parameters queried and saved, synchronously or with callbacks on the
// connection's task. The synchronous calls may run on several threads at
// once; each waits only for the reply with its own Seq.
#pragma once

#include <cstdint>
#include <vector>

#include "sdk/base/QvTimeScale.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/msg/MsgBuf.h"

namespace qvnet {

class DevConnection;

// Results of the binary calls.
enum ParamResult : int { kParamFailed = 0, kParamDone = 1, kParamNoRight = 2 };
// AckFlag 0 done, 50 refused for lack of rights, anything else failed.
int ParamResultOfAck(uint16_t ackFlag);

// One synchronous request (header with the connection's coding bits and a
// fresh Seq) and its reply within timeoutMs: kParamDone with the reply in
// `reply`, kParamNoRight, or kParamFailed (not logged in, not sent, no reply
// in time, another AckFlag).
int RunParamRequest(DevConnection& connection, uint16_t msgType, uint16_t msgSubType, const void* body,
                    uint32_t bodyBytes, uint32_t timeoutMs, MsgBuf& reply);
inline int RunParamRequest(DevConnection& connection, uint16_t msgType, uint16_t msgSubType,
                           const std::vector<uint8_t>& body, uint32_t timeoutMs, MsgBuf& reply) {
  return RunParamRequest(connection, msgType, msgSubType, body.empty() ? nullptr : body.data(),
                         static_cast<uint32_t>(body.size()), timeoutMs, reply);
}

// A caller's time-out, 0 standing for the default (a protocol timer, which
// tests may scale down).
inline uint32_t TimeoutOrDefault(int64_t timeoutMs, uint32_t defaultMs) {
  return timeoutMs > 0 ? static_cast<uint32_t>(timeoutMs) : QvScaledMs(defaultMs);
}

int QueryParam(DevConnection& connection, const QVNetQueryParamReq& req, uint16_t msgType);
int QueryParamEx(DevConnection& connection, const QVNetQueryParamExReq& req, uint16_t msgType);
int QueryTemporaryParam(DevConnection& connection, const QVNetTemporaryParamReq& req);
int SetParam(DevConnection& connection, const QVNetSetParamReq& req);
int SetParamEx(DevConnection& connection, const QVNetSetParamExReq& req);

// The copying callbacks of the Ex queries; `context` is a ParamExContext.
struct ParamExContext {
  const QVNetQueryParamExReq* req = nullptr;
  uint32_t count = 0;  // elements copied so far
};
void ParamCallbackEx(const void* item, void* context);
void ListParamCallbackEx(const void* element, void* context);

// JSON parameters: 1 or 0.
int QueryParamJson(DevConnection& connection, const QVNetJsonParamReq& req);
int SetParamJson(DevConnection& connection, const QVNetJsonParamReq& req);
// The request id (Seq), or 0.
enum class JsonRequestKind { Query, Save };
uint32_t StartAsyncParamJson(DevConnection& connection, const QVNetJsonParamReq& req, JsonRequestKind kind);

}  // namespace qvnet
