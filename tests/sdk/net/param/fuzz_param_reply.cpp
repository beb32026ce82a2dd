// The parsers of parameter replies on any bytes. Byte 0 picks the parser and
// the caller's record sizes; the rest is the reply body, in a buffer of
// exactly its size so that a read past it is caught.
#include <cstdint>
#include <cstring>
#include <vector>

#include "sdk/net/param/ParamReplyParser.h"

using namespace qvnet;

namespace {

size_t gTotal = 0;
uint32_t gItemSize = 0, gElementSize = 0;

void Touch(const void* block, uint32_t size) {
  const auto* p = static_cast<const uint8_t*>(block);
  for (uint32_t i = 0; i < size; ++i) gTotal += p[i];
}
void OnItem(const void* block, void*) { Touch(block, gItemSize); }
void OnElement(const void* block, void*) { Touch(block, gElementSize); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const uint32_t kSizes[] = {0, 4, 8, 16, 28, 64};
  const uint8_t pick = data[0];
  gItemSize = kSizes[pick % 6];
  gElementSize = kSizes[(pick / 6) % 6];
  std::vector<uint8_t> body(data + 1, data + size);
  ParamReplySink sink;
  sink.paramType = (pick & 0x80) ? 524 : 7;
  sink.itemSize = gItemSize;
  sink.itemCallback = &OnItem;
  sink.elementSize = gElementSize;
  sink.listCallback = &OnElement;
  const uint32_t n = static_cast<uint32_t>(body.size());
  uint8_t* p = body.empty() ? nullptr : body.data();
  switch ((pick >> 5) % 3) {
    case 0:
      ParseQueryReply(p, n, sink);
      break;
    case 1: {
      // An item destination followed by its capacity field and extra area.
      std::vector<uint8_t> destination(gItemSize + 4 + 32, 0);
      const uint32_t capacity = 32;
      std::memcpy(destination.data() + gItemSize, &capacity, 4);
      ParseTemporaryReply(p, n, (pick & 1) ? destination.data() : nullptr, sink);
      break;
    }
    default:
      CopyRawReply(p, n, nullptr, sink);
      break;
  }
  return 0;
}
