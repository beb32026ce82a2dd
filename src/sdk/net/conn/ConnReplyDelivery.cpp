#include "sdk/net/conn/ConnReplyDelivery.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "sdk/base/ByteOrder.h"

namespace qvnet {

namespace {

constexpr uint32_t kStatusBlockBytes = 72;
constexpr uint32_t kDetailBytes = 28;
constexpr uint32_t kNewDetailBytes = 48;
constexpr uint32_t kOutlineBytes = 12;

// The device's stride is the first record's size field. Each record is
// handed over as an N-byte block (cut or zero-filled) whose size field reads
// N, then null marks the end.
void DeliverItems(const AsyncRequestEntry& e, uint32_t itemBytes, const uint8_t* payload, uint32_t length) {
  auto cb = FromAnyCallback<QVNetRecordItemCallback>(e.callback);
  if (cb == nullptr || e.user == nullptr) return;
  const uint32_t stride = (payload != nullptr && length >= 4) ? LeU32(payload) : 0;
  if (stride != 0) {
    std::vector<uint8_t> item(itemBytes);
    for (uint64_t offset = 0; offset + stride <= length; offset += stride) {
      std::fill(item.begin(), item.end(), 0);
      std::memcpy(item.data(), payload + offset, std::min(stride, itemBytes));
      std::memcpy(item.data(), &itemBytes, sizeof itemBytes);
      cb(item.data(), e.user);
    }
  }
  cb(nullptr, e.user);
}

// The list goes over in the device's layout and the caller reads itemBytes
// from every record: a stride shorter than that would have the caller read
// past the reply, so such a list is refused like an empty one.
void DeliverWholeList(const AsyncRequestEntry& e, uint32_t itemBytes, const uint8_t* payload, uint32_t length) {
  auto cb = FromAnyCallback<QVNetRecordArrayCallback>(e.callback);
  if (cb == nullptr || e.user == nullptr) return;
  const uint32_t size = (payload != nullptr && length >= 4) ? LeU32(payload) : 0;
  if (size >= itemBytes && length >= size) {
    cb(payload, length / size, e.user);
  } else {
    cb(nullptr, 0, e.user);
  }
}

// Skips the device's leading part (L + 4 bytes, L at offset 4), then walks
// the block area of T bytes: each block is {u32 S, u32 D, ...}; the D bytes
// from the D field on are kept, and the next block starts S + 4 bytes
// further. Every length is checked against the area and the payload, and
// the output never grows beyond the payload's size.
void DeliverUnpacked(const AsyncRequestEntry& e, const uint8_t* payload, uint32_t length) {
  auto cb = FromAnyCallback<QVNetRemoteTestCallback>(e.callback);
  if (cb == nullptr) return;
  if (payload == nullptr || length == 0) {
    cb(kMsgSubTypeUnpackedBlocks, nullptr, 0, e.user);
    return;
  }
  if (length < 8) return;
  const uint64_t areaSizeAt = uint64_t(LeU32(payload + 4)) + 4;
  if (areaSizeAt + 4 > length) return;
  const uint32_t areaBytes = LeU32(payload + areaSizeAt);
  const uint64_t areaBegin = areaSizeAt + 4;
  const uint64_t areaEnd = std::min<uint64_t>(areaBegin + areaBytes, length);
  std::vector<uint8_t> out;
  out.reserve(length);
  for (uint64_t block = areaBegin; block + 8 <= areaEnd;) {
    const uint32_t strideLess4 = LeU32(payload + block);
    const uint32_t dataBytes = LeU32(payload + block + 4);
    const uint64_t from = block + 4;
    if (from + dataBytes > areaEnd || out.size() + dataBytes > length) break;
    out.insert(out.end(), payload + from, payload + from + dataBytes);
    block += uint64_t(strideLess4) + 4;
  }
  if (!out.empty()) cb(kMsgSubTypeUnpackedBlocks, out.data(), static_cast<uint32_t>(out.size()), e.user);
}

void DeliverByMsgType(const AsyncRequestEntry& e, uint16_t ackFlag, const uint8_t* payload, uint32_t length) {
  if (e.callback == nullptr) return;
  const uint16_t type = e.head.MsgType;
  if (type == kMsgTypeJson && e.kind == kAsyncKindJsonSet) {
    uint16_t result = 1;  // no payload: not confirmed
    if (payload != nullptr && length >= 4) std::memcpy(&result, payload + 2, sizeof result);
    FromAnyCallback<QVNetJsonSetCallback>(e.callback)(result == 0 ? 1 : 0, payload, length, e.user);
  } else if (type == kMsgTypeJson) {
    FromAnyCallback<QVNetDataCallback>(e.callback)(payload, length, e.user);
  } else if (type == kMsgTypeStatusBlock) {
    uint8_t block[kStatusBlockBytes] = {};
    const uint32_t size = kStatusBlockBytes;
    const uint32_t ack = ackFlag;
    std::memcpy(block, &size, 4);
    std::memcpy(block + 4, &ack, 4);
    FromAnyCallback<QVNetRemoteTestCallback>(e.callback)(kMsgTypeStatusBlock, block, kStatusBlockBytes, e.user);
  } else {
    FromAnyCallback<QVNetRemoteTestCallback>(e.callback)(type, payload, length, e.user);
  }
}

}  // namespace

void DeliverAsyncReply(const AsyncRequestEntry& e, uint16_t ackFlag, const uint8_t* payload, uint32_t length) {
  if (length == 0) payload = nullptr;
  if (ackFlag == kAckNoRight && e.noRight != nullptr) {
    QueryStatusCallbackInfo info{};
    info.noRight = 1;
    e.noRight(&info, e.user);
  }
  switch (e.head.MsgSubType) {
    case kMsgSubTypeDetailItems:
    case kMsgSubTypePictureList:
      if (e.kind == kAsyncKindDetailItems28) DeliverItems(e, kDetailBytes, payload, length);
      else if (e.kind == kAsyncKindDetailItems48) DeliverItems(e, kNewDetailBytes, payload, length);
      else if (e.kind == kAsyncKindDetailArray28) DeliverWholeList(e, kDetailBytes, payload, length);
      else if (e.kind == kAsyncKindDetailArray48) DeliverWholeList(e, kNewDetailBytes, payload, length);
      return;
    case kMsgSubTypeOutlineItems:
      if (e.kind == kAsyncKindOutlineItems) DeliverItems(e, kOutlineBytes, payload, length);
      else if (e.kind == kAsyncKindOutlineArray) DeliverWholeList(e, kOutlineBytes, payload, length);
      return;
    case kMsgSubTypeResult:
      if (e.callback != nullptr) FromAnyCallback<QVNetPictureDeleteCallback>(e.callback)(ackFlag, payload, e.user);
      return;
    case kMsgSubTypeUnpackedBlocks:
      DeliverUnpacked(e, payload, length);
      return;
    default:
      DeliverByMsgType(e, ackFlag, payload, length);
      return;
  }
}

}  // namespace qvnet
