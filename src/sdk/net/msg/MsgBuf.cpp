/*
 * Decides where a message's payload lives: inline behind the extension when both fit, else in an
 * allocated area whose presence alone tells the accessors where to look. Any area held before is
 * therefore freed first.
 */
#include "sdk/net/msg/MsgBuf.h"

#include <cstring>

namespace qvnet {

void MsgBuf::FreeData() {
  separate.reset();
  separateSize = 0;
}

void MsgBuf::Clear() {
  FreeData();
  std::memset(&head, 0, sizeof head);
  std::memset(data, 0, sizeof data);
}

bool MsgBuf::ReservePayload(uint32_t extBytes, uint32_t msgSize) {
  FreeData();
  // Summed in 64 bits so that a huge msgSize cannot wrap and pass as small; exactly 102400 bytes
  // still fit inline.
  if (static_cast<uint64_t>(extBytes) + msgSize <= kMsgInlineBytes) return true;
  separate.reset(static_cast<uint8_t*>(std::calloc(msgSize, 1)));
  if (!separate) return false;
  separateSize = msgSize;
  return true;
}

bool MsgBuf::CopyFrom(const MsgBuf& other) {
  if (&other == this) return true;
  Clear();
  head = other.head;
  uint32_t ext = other.head.ExtensionBytes();
  if (!other.separate) {
    uint64_t inlineBytes = static_cast<uint64_t>(ext) + other.head.MsgSize;
    // Capped so that a header claiming more than the inline area cannot cause a read past it.
    std::memcpy(data, other.data, inlineBytes <= kMsgInlineBytes ? inlineBytes : kMsgInlineBytes);
    return true;
  }
  std::memcpy(data, other.data, ext);
  // malloc(0) may return null, which would look like a failure, so at least one byte is requested.
  separate.reset(static_cast<uint8_t*>(std::malloc(other.head.MsgSize ? other.head.MsgSize : 1)));
  if (!separate) {
    Clear();
    return false;
  }
  std::memcpy(separate.get(), other.separate.get(), other.head.MsgSize);
  separateSize = other.head.MsgSize;
  return true;
}

void PackBuf::Clear() {
  std::memset(&head, 0, sizeof head);
  std::memset(data, 0, sizeof data);
}

}  // namespace qvnet
