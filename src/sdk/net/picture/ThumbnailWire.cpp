/*
 * Converts between the caller's item list, the request slots and the device's answer records. The
 * offsets and sizes in ThumbnailKind drive both directions, so the same code serves both kinds of
 * session.
 */
#include "sdk/net/picture/ThumbnailWire.h"

#include <cstring>

#include "sdk/base/ByteOrder.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/net/msg/MsgBuf.h"

namespace qvnet {

const ThumbnailKind kPlaybackThumbnails{811, 48, 112, 4, 8};
const ThumbnailKind kChannelThumbnails{812, 56, 40, 12, 17};

bool CopyThumbnailItems(const ThumbnailKind& kind, const void* list, int32_t count, std::vector<uint8_t>& slots) {
  slots.clear();
  if (list == nullptr || count <= 0) return false;
  // Multiplied in 64 bits, so a large count cannot wrap around and pass the limit.
  if (uint64_t(count) * kind.slotBytes > kMsgMaxPayloadBytes) return false;
  const auto* items = static_cast<const uint8_t*>(list);
  const uint32_t itemBytes = LeU32(items);
  if (itemBytes < 4 || itemBytes > kind.slotBytes) return false;
  slots.assign(size_t(count) * kind.slotBytes, 0);
  if (itemBytes == kind.slotBytes) {
    std::memcpy(slots.data(), items, slots.size());
    return true;
  }
  // With 40-byte items and 48-byte slots, item 1 is read at byte 40 and stored at byte 48; the
  // last 8 bytes of each slot stay zero.
  for (size_t i = 0; i < size_t(count); ++i)
    std::memcpy(slots.data() + i * kind.slotBytes, items + i * itemBytes, itemBytes);
  return true;
}

ThumbnailAnswer ReadThumbnailAnswer(const ThumbnailKind& kind, const uint8_t* data, uint32_t size) {
  ThumbnailAnswer answer;
  // A longer answer is cut and a shorter one leaves zeros, so an answer too short to hold the
  // picture size reads as "no picture".
  if (data != nullptr) std::memcpy(answer.record, data, size < kind.answerBytes ? size : kind.answerBytes);
  answer.pictureBytes = LeU32(answer.record + kind.pictureSizeOffset);
  answer.format = answer.record[kind.formatOffset];
  return answer;
}

bool PictureMatchesAnswer(const ThumbnailAnswer& answer, const uint8_t* frame, uint32_t frameBytes) {
  if (frame == nullptr || frameBytes < kQVFrameHeadSize || answer.pictureBytes < kQVFrameHeadSize) return false;
  QVFrameHead head;
  std::memcpy(&head, frame, sizeof head);
  // Added in 64 bits because a FrameSize near the 32-bit limit would wrap. A FrameSize of 1000
  // matches an announced 1040.
  const uint64_t announced = uint64_t(head.FrameSize) + kQVFrameHeadSize;
  return announced == answer.pictureBytes && announced <= frameBytes;
}

}  // namespace qvnet
