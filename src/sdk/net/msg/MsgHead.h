// Wire headers of the device protocol: the 16-byte message header and the
// 12-byte pack header of media streams. Little-endian, packed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/net/msg/MsgTypes.h"

namespace qvnet {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian hosts only");

// Byte 0 of both headers: bits 0-1 coding, bits 2-7 extension length in words.
constexpr uint8_t kCodingMask = 0x03;
constexpr uint8_t kExtensionMask = 0xFC;
constexpr uint8_t kCodingScrambled = 2;

#pragma pack(push, 1)

struct MsgHeadWrap {
  uint8_t CodingExt;   // bits 0-1 coding, bits 2-7 extension words
  uint8_t ReqFlag;     // request flag; not interpreted on receive
  uint16_t AckFlag;    // 0 in requests; the device's result in replies
  uint16_t MsgType;
  uint16_t MsgSubType;
  uint32_t MsgSize;    // payload bytes after header and extension
  uint32_t Seq;

  uint8_t Coding() const { return CodingExt & kCodingMask; }
  uint32_t ExtensionBytes() const { return CodingExt & kExtensionMask; }
};

struct PackHead {
  uint8_t CodingExt;   // bits 2-7 extension words; bits 0-1 pack size class
  uint8_t PackType;    // 0 for media packs
  uint16_t PackNum;    // packs in the frame
  uint32_t FrameNo;    // frame number of the carried frame
  uint16_t PackNo;     // index of this pack, from 0
  uint16_t PackSize;   // data bytes after header and extension

  uint32_t ExtensionBytes() const { return CodingExt & kExtensionMask; }
};

#pragma pack(pop)

static_assert(sizeof(MsgHeadWrap) == 16, "message header is 16 bytes");
static_assert(offsetof(MsgHeadWrap, ReqFlag) == 1);
static_assert(offsetof(MsgHeadWrap, AckFlag) == 2);
static_assert(offsetof(MsgHeadWrap, MsgType) == 4);
static_assert(offsetof(MsgHeadWrap, MsgSubType) == 6);
static_assert(offsetof(MsgHeadWrap, MsgSize) == 8);
static_assert(offsetof(MsgHeadWrap, Seq) == 12);

static_assert(sizeof(PackHead) == 12, "pack header is 12 bytes");
static_assert(offsetof(PackHead, PackType) == 1);
static_assert(offsetof(PackHead, PackNum) == 2);
static_assert(offsetof(PackHead, FrameNo) == 4);
static_assert(offsetof(PackHead, PackNo) == 8);
static_assert(offsetof(PackHead, PackSize) == 10);

// Header bytes 2-15 form the span that scrambling hides (byte 0 stays plain).
constexpr size_t kMsgHeadScrambleOffset = 2;
constexpr size_t kMsgHeadScrambleBytes = sizeof(MsgHeadWrap) - kMsgHeadScrambleOffset;
// MsgSize inside that span.
constexpr size_t kMsgSizeInScrambleSpan = offsetof(MsgHeadWrap, MsgSize) - kMsgHeadScrambleOffset;

}  // namespace qvnet
