/*
 * Builds request bodies out of caller blocks whose length is found in their own first u32. Both
 * builders clear the output first and check the sizes before they resize it, so a false result
 * leaves the body empty, while true with an empty body means there was nothing to send.
 */
#include "sdk/net/param/ParamBody.h"

#include <cstring>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/MsgBuf.h"

namespace qvnet {

namespace {

constexpr uint32_t kMinBlockBytes = 4;  // a block holds at least its size field
constexpr uint32_t kEmptyBlock = 4;     // the stand-in header {u32 4}

uint32_t BlockSize(const void* block) { return LeU32(static_cast<const uint8_t*>(block)); }

}  // namespace

bool MakeReqData(const void* block, std::vector<uint8_t>& body) {
  body.clear();
  if (block == nullptr) return true;
  const uint32_t n = BlockSize(block);
  // The limit is lowered by 4 instead of adding 4 to n, which could wrap for an n near the u32
  // maximum.
  if (n < kMinBlockBytes || n > kMsgMaxPayloadBytes - 4) return false;
  body.resize(4 + size_t(n));
  PutLeU32(body.data(), n);
  std::memcpy(body.data() + 4, block, n);
  return true;
}

bool MakeSaveBody(const void* header, const void* items, int32_t itemCount, std::vector<uint8_t>& body) {
  body.clear();
  const bool withItems = items != nullptr && itemCount > 0;
  if (header == nullptr && !withItems) return true;

  uint8_t emptyBlock[kEmptyBlock];
  PutLeU32(emptyBlock, kEmptyBlock);
  const uint8_t* head = header != nullptr ? static_cast<const uint8_t*>(header) : emptyBlock;
  const uint32_t h = BlockSize(head);
  if (h < kMinBlockBytes) return false;

  uint64_t total = h;
  uint32_t s = 0;
  uint64_t listBytes = 0;
  if (withItems) {
    // Only the first item's size is read; it serves as the length and the spacing of all items, so
    // the array must be uniform.
    s = BlockSize(items);
    if (s < kMinBlockBytes) return false;
    // The product is formed in 64 bits so that a large count cannot wrap past the limit check. A
    // 16-byte header with 3 items of 20 bytes gives listBytes 3 x 24 = 72, total 16 + 4 + 72 = 92
    // and a body of 96 bytes.
    listBytes = uint64_t(itemCount) * (uint64_t(s) + 4);
    total += 4 + listBytes;
  }
  if (total + 4 > kMsgMaxPayloadBytes) return false;

  body.resize(size_t(total) + 4);
  uint8_t* p = body.data();
  PutLeU32(p, static_cast<uint32_t>(total));
  std::memcpy(p + 4, head, h);
  p += 4 + h;
  if (withItems) {
    PutLeU32(p, static_cast<uint32_t>(listBytes));
    p += 4;
    const auto* item = static_cast<const uint8_t*>(items);
    for (int32_t i = 0; i < itemCount; ++i, item += s) {
      PutLeU32(p, s);
      std::memcpy(p + 4, item, s);
      p += 4 + s;
    }
  }
  return true;
}

}  // namespace qvnet
