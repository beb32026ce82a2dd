// Delivery of a device's asynchronous reply payload to each kind of entry.
// Byte 0 picks the request's sub-type and kind; the rest is the payload.
#include <cstdint>

#include "sdk/net/conn/ConnReplyDelivery.h"

using namespace qvnet;

namespace {

// The callbacks add payload bytes to this sum so that their reads have a visible effect and a
// sanitizer can catch one outside the payload. It may wrap, which is well defined for an unsigned
// type.
size_t gTotal = 0;

void OnItem(const void* item, void*) {
  if (item != nullptr) gTotal += static_cast<const uint8_t*>(item)[0];
}
void OnList(const void* items, uint32_t count, void*) {
  if (items != nullptr && count != 0) gTotal += static_cast<const uint8_t*>(items)[0];
}
void OnTyped(uint32_t, const void* data, uint32_t length, void*) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (uint32_t i = 0; p != nullptr && i < length; ++i) gTotal += p[i];  // touches every byte handed over
}
void OnResult(uint32_t, const void*, void*) {}
void OnJson(int, const void* data, uint32_t length, void* user) { OnTyped(0, data, length, user); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  struct Shape {
    uint16_t type, sub;
    uint32_t kind;
    AnyCallback cb;
  };
  // Each row ties a kind to a callback of the signature used for it. ToAnyCallback hides the type,
  // so the compiler cannot catch a mismatched row.
  const Shape shapes[] = {
      {111, 101, kAsyncKindDetailItems28, ToAnyCallback(&OnItem)},
      {112, 101, kAsyncKindDetailItems48, ToAnyCallback(&OnItem)},
      {111, 102, kAsyncKindOutlineItems, ToAnyCallback(&OnItem)},
      {111, 101, kAsyncKindDetailArray28, ToAnyCallback(&OnList)},
      {111, 105, kAsyncKindResult, ToAnyCallback(&OnResult)},
      {211, 723, kAsyncKindPlain, ToAnyCallback(&OnTyped)},
      {429, 0, kAsyncKindJsonSet, ToAnyCallback(&OnJson)},
      {367, 0, kAsyncKindPlain, ToAnyCallback(&OnTyped)},
  };
  // The remainder makes every first byte pick a valid row: with eight rows, 9 gives 9 % 8 = 1, the
  // second one.
  const Shape& s = shapes[data[0] % (sizeof shapes / sizeof shapes[0])];
  AsyncRequestEntry e;
  e.head.MsgType = s.type;
  e.head.MsgSubType = s.sub;
  e.kind = s.kind;
  e.callback = s.cb;
  e.user = &gTotal;
  // A one-byte input gives length 0 and a pointer just past the data, which covers the empty
  // payload.
  DeliverAsyncReply(e, 0, data + 1, static_cast<uint32_t>(size - 1));
  return 0;
}
