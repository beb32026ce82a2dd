// The two kinds of request a connection routes replies to: a synchronous
// record whose caller waits on an event, and an asynchronous entry whose
// callbacks run on the connection's task.
#pragma once

#include <cstdint>

#include "sdk/base/SysEvent.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/MsgHead.h"

namespace qvnet {

// Owned by the waiting caller (on its stack) for the length of one request.
struct SyncRequestRecord {
  const MsgHeadWrap* requestHead = nullptr;  // MsgType, MsgSubType and Seq are matched
  CSysEvent* event = nullptr;                // automatic reset, created unset
  uint8_t done = 0;                          // 1 once a reply was copied into `reply`
  MsgBuf* reply = nullptr;                   // receives a deep copy of the reply
};

// How an asynchronous reply is handed to the entry's callback. The values
// are the callers' registration kinds; which one applies also depends on
// the request's MsgSubType and MsgType (ConnReplyDelivery.h).
enum AsyncReplyKind : uint32_t {
  kAsyncKindPlain = 0,           // (type, data, length, user), or (data, length, user) for 429
  kAsyncKindDetailItems28 = 1,   // one RecordDetailRsp per call, then the end mark
  kAsyncKindOutlineItems = 2,    // one RecordDayOutlineRsp per call, then the end mark
  kAsyncKindResult = 3,          // MsgSubType 105: (AckFlag, payload, user)
  kAsyncKindDetailItems48 = 4,   // one NewRecordDetailRsp per call, then the end mark
  kAsyncKindDetailArray28 = 5,   // the whole list at once
  kAsyncKindOutlineArray = 6,
  kAsyncKindDetailArray48 = 7,
  kAsyncKindJsonSet = 9,         // 429: (ok, payload, length, user)
};

// A callback of any of the signatures above, stored as a plain function
// pointer and converted back by the delivery code according to the kind.
using AnyCallback = void (*)();

template <class F>
AnyCallback ToAnyCallback(F f) {
  return reinterpret_cast<AnyCallback>(f);
}
template <class F>
F FromAnyCallback(AnyCallback f) {
  return reinterpret_cast<F>(f);
}

// Copied into the table under its Seq.
struct AsyncRequestEntry {
  MsgHeadWrap head{};                          // a copy of the request's header
  uint32_t kind = kAsyncKindPlain;
  AnyCallback callback = nullptr;
  void* user = nullptr;
  uint8_t oneShot = 0;                         // MsgType 429: forget after the first reply
  QVNetQueryStatusCallback noRight = nullptr;  // called first when the reply carries AckFlag 50
};

}  // namespace qvnet
