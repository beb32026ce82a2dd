// QVNetSimpleCmd: one message of the caller's type and subtype on the
// connection, not waiting for a reply (the device answers status requests
// 890 / 610-613 by pushing reports to the alarm callback).
#include <cstring>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/DevConnection.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/msg/MsgBuf.h"

extern "C" int QVNetSimpleCmd(QVNetConnHandle conn, const QVNetSimpleCmdReq* req) {
  if (conn == nullptr || req == nullptr || req->msgType > 0xFFFF || req->msgSubType > 0xFFFF) return 0;
  DevConnection* c = DevConnectionFromHandle(conn);
  std::vector<uint8_t> body;
  if (req->block != nullptr) {
    // A length-prefixed body: {u32 n}{the caller's n bytes, whose first u32 is n}.
    const uint32_t n = LeU32(static_cast<const uint8_t*>(req->block));
    if (n < 4 || n > kMsgMaxPayloadBytes - 4) return 0;
    body.resize(4 + size_t{n});
    PutLeU32(body.data(), n);
    std::memcpy(body.data() + 4, req->block, n);
  }
  const MsgHeadWrap head = c->NewRequestHead(static_cast<uint16_t>(req->msgType),
                                             static_cast<uint16_t>(req->msgSubType),
                                             static_cast<uint32_t>(body.size()));
  return c->SendToDevice(head, body.empty() ? nullptr : body.data()) ? 1 : 0;
}
