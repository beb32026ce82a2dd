// Receive buffers of one message and one stream pack.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "sdk/net/msg/MsgHead.h"

namespace qvnet {

constexpr uint32_t kMsgInlineBytes = 102400;          // extension + payload kept inline
constexpr uint32_t kMsgMaxPayloadBytes = 16777216;    // largest accepted MsgSize (16 MiB)
constexpr uint32_t kPackMaxDataBytes = 8192;
constexpr uint32_t kPackBufDataBytes = 8448;          // 252 extension + 8192 data, rounded
constexpr uint32_t kPackBufBytes = sizeof(PackHead) + kPackBufDataBytes;  // 8460

struct FreeDeleter {
  void operator()(uint8_t* p) const { std::free(p); }
};

// One received message. The extension always sits at the start of the inline
// area; the payload follows it there unless it did not fit, in which case it
// lives in a separately allocated, zero-filled area of exactly MsgSize bytes.
// The buffer owns that area and frees it on Clear(), FreeData() and destruction.
struct MsgBuf {
  MsgHeadWrap head;
  uint8_t data[kMsgInlineBytes];
  std::unique_ptr<uint8_t, FreeDeleter> separate;
  uint32_t separateSize = 0;

  MsgBuf() { Clear(); }
  MsgBuf(const MsgBuf&) = delete;
  MsgBuf& operator=(const MsgBuf&) = delete;

  // Frees the separate area and zeroes header and inline area.
  void Clear();
  void FreeData();
  // Deep copy of header, extension and payload (a fresh separate area if needed).
  bool CopyFrom(const MsgBuf& other);
  // Makes room for MsgSize payload bytes after extBytes of extension; false
  // when allocation fails. Inline when both fit in the inline area.
  bool ReservePayload(uint32_t extBytes, uint32_t msgSize);

  uint8_t* Extension() { return data; }
  const uint8_t* Extension() const { return data; }
  uint32_t ExtensionBytes() const { return head.ExtensionBytes(); }
  uint8_t* Payload() { return separate ? separate.get() : data + head.ExtensionBytes(); }
  const uint8_t* Payload() const { return separate ? separate.get() : data + head.ExtensionBytes(); }
  uint32_t PayloadSize() const { return head.MsgSize; }
};

// One received pack: header, extension, then PackSize data bytes.
struct PackBuf {
  PackHead head;
  uint8_t data[kPackBufDataBytes];

  void Clear();
  const uint8_t* PackData() const { return data + head.ExtensionBytes(); }
};

static_assert(sizeof(PackBuf) == kPackBufBytes, "pack buffer is 8460 bytes");

}  // namespace qvnet
