// Record search replies from a device, handed over per item and as arrays
// in each item form. The callbacks read every byte a caller may read: an
// item's whole layout, and every item of an array at the device's stride,
// so reading past the reply shows up under ASan. Byte 0 picks the form.
#include <cstdint>
#include <cstring>
#include <vector>

#include "sdk/net/conn/ConnReplyDelivery.h"
#include "sdk/net/record/RecordSearch.h"

using namespace qvnet;

namespace {

size_t gSum = 0;
uint32_t gItemBytes = 0;

void Touch(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) gSum += p[i];
}

void OnItem(const void* item, void*) {
  if (item == nullptr) return;
  uint32_t size;
  std::memcpy(&size, item, 4);
  if (size != gItemBytes) __builtin_trap();  // the caller's form, whatever the device's stride
  Touch(static_cast<const uint8_t*>(item), size);
}

void OnArray(const void* items, uint32_t count, void*) {
  if (items == nullptr) return;
  const auto* p = static_cast<const uint8_t*>(items);
  uint32_t stride;
  std::memcpy(&stride, p, 4);
  for (uint32_t i = 0; i < count; ++i) Touch(p + size_t(i) * stride, gItemBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  struct Form {
    uint16_t type, sub;
    uint32_t kind;
    uint32_t itemBytes;
    bool array;
  };
  const Form forms[] = {
      {111, 101, kAsyncKindDetailItems28, kRecordDetailBytes, false},
      {112, 101, kAsyncKindDetailItems48, kRecordDetailNewBytes, false},
      {111, 102, kAsyncKindOutlineItems, kRecordOutlineBytes, false},
      {111, 101, kAsyncKindDetailArray28, kRecordDetailBytes, true},
      {112, 101, kAsyncKindDetailArray48, kRecordDetailNewBytes, true},
      {111, 102, kAsyncKindOutlineArray, kRecordOutlineBytes, true},
  };
  const Form& f = forms[data[0] % (sizeof forms / sizeof forms[0])];
  gItemBytes = f.itemBytes;
  AsyncRequestEntry e;
  e.head.MsgType = f.type;
  e.head.MsgSubType = f.sub;
  e.kind = f.kind;
  e.callback = f.array ? ToAnyCallback(&OnArray) : ToAnyCallback(&OnItem);
  e.user = &gSum;
  // An exact copy of the reply, so that one byte past it is caught.
  std::vector<uint8_t> reply(data + 1, data + size);
  const uint16_t ack = size > 1 && (data[1] & 1) ? 50 : 0;
  DeliverAsyncReply(e, ack, reply.empty() ? nullptr : reply.data(), static_cast<uint32_t>(reply.size()));
  return 0;
}
