// Helpers over the 40-byte media frame header: the check before video
// decoding, the bit fields of ChannelFlags and VideoFlags, frame-number
// continuity, audio packets, the size of a frame in a private record file and
// the header of the pictures a play instance builds itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sdk/base/QVFrameHead.h"

// ---- Whole frame ------------------------------------------------------------

// Header plus payload: the byte count of a complete frame.
inline uint64_t QVFrameTotalBytes(const QVFrameHead& head) {
  return uint64_t(kQVFrameHeadSize) + head.FrameSize;
}

// FrameTag is "QVFm".
bool QVFrameTagOk(const QVFrameHead& head);

// The frame check before video decoding. `frame` points to the header with
// the payload behind it; byteCount is how many bytes are there. Returns 0 when
// the tag is "QVFm", the frame is complete (byteCount >= 40 + FrameSize) and,
// unless EncodeType is 4 or 5, the payload begins with 00 00 00 01; else -1.
int QVCheckVideoFrame(const QVFrameHead* frame, size_t byteCount);

inline bool IsKeyFrame(const QVFrameHead& head) {
  return head.FrameType == kQVFrameI || head.FrameType == kQVFrameV;
}
inline bool IsVideoFrame(const QVFrameHead& head) {
  return IsKeyFrame(head) || head.FrameType == kQVFrameP;
}
inline bool IsAudioFrame(const QVFrameHead& head) { return head.FrameType == kQVFrameA; }

// ---- Encode types -----------------------------------------------------------

// H.265 video: 7, 8 and 10.
bool QVIsH265Encode(uint8_t encodeType);
// H.264 or H.265 video, whose payloads are Annex B streams: 1, 2, 7, 8, 9, 10.
bool QVIsAnnexBEncode(uint8_t encodeType);
// Bits per code word (2 to 5 for 16 to 40 kbit/s) of a G.726 audio encode
// type: 36-39 as devices send them and 4-7, whose code words are packed least
// significant bits first; 0 for every other type.
int QVG726CodeBits(uint8_t encodeType);
inline bool QVIsG726LsbFirst(uint8_t encodeType) { return encodeType >= 4 && encodeType <= 7; }

// ---- ChannelFlags -----------------------------------------------------------

constexpr uint16_t kQVChannelMask = 0x007F;     // bits 0-6
constexpr uint16_t kQVDecodeOnlyFlag = 0x0100;  // bit 8

inline uint8_t QVFrameChannel(const QVFrameHead& head) {
  return uint8_t(head.ChannelFlags & kQVChannelMask);
}
// Keeps the other bits; channel numbers above 127 are cut to 7 bits.
inline void QVSetFrameChannel(QVFrameHead& head, uint8_t channel) {
  head.ChannelFlags = uint16_t((head.ChannelFlags & ~kQVChannelMask) | (channel & kQVChannelMask));
}

// A decode-only frame is decoded (it is a reference) but never shown.
inline bool QVIsDecodeOnly(const QVFrameHead& head) {
  return (head.ChannelFlags & kQVDecodeOnlyFlag) != 0;
}
inline void QVMarkDecodeOnly(QVFrameHead& head) { head.ChannelFlags |= kQVDecodeOnlyFlag; }
inline void QVClearDecodeOnly(QVFrameHead& head) {
  head.ChannelFlags = uint16_t(head.ChannelFlags & ~kQVDecodeOnlyFlag);
}

// ---- VideoFlags -------------------------------------------------------------

constexpr uint16_t kQVReferenceDistanceMask = 0x1FFC;  // bits 2-12
constexpr int kQVReferenceDistanceShift = 2;
constexpr uint16_t kQVReferenceDistanceMax = 0x07FF;
constexpr uint16_t kQVFisheyeFlag = 0x2000;  // bit 13

// FrameNo of a "V" frame minus FrameNo of the "I" frame it refers to.
inline uint16_t QVReferenceDistance(const QVFrameHead& head) {
  return uint16_t((head.VideoHead.VideoFlags & kQVReferenceDistanceMask) >> kQVReferenceDistanceShift);
}
// Keeps the other bits; returns false (and changes nothing) above 2047.
bool QVSetReferenceDistance(QVFrameHead& head, uint16_t distance);

// The FrameNo of the "I" frame a "V" frame refers to. False for other frame
// types and for a distance that is 0 or larger than the frame's own number.
bool QVReferencedFrameNo(const QVFrameHead& head, uint32_t* frameNo);

inline bool QVIsFisheye(const QVFrameHead& head) {
  return (head.VideoHead.VideoFlags & kQVFisheyeFlag) != 0;
}
inline void QVMarkFisheye(QVFrameHead& head) { head.VideoHead.VideoFlags |= kQVFisheyeFlag; }
inline void QVClearFisheye(QVFrameHead& head) {
  head.VideoHead.VideoFlags = uint16_t(head.VideoHead.VideoFlags & ~kQVFisheyeFlag);
}

// ---- Frame-number continuity ------------------------------------------------

// Remembers the FrameNo of the last accepted video frame. An "I" or "V" frame
// is always accepted and restarts the sequence; a "P" frame is accepted only
// when it directly follows the last accepted frame. After a gap every "P"
// frame is dropped until the next "I" or "V" frame. Audio and other frame
// types take no part.
class QVFrameContinuity {
 public:
  enum class Verdict { kAccepted, kDropped, kNotVideo };

  Verdict Check(const QVFrameHead& head);
  void Reset();

  bool Synced() const { return m_synced; }
  uint32_t LastFrameNo() const { return m_lastFrameNo; }

 private:
  bool m_synced = false;  // an accepted frame and no gap since
  uint32_t m_lastFrameNo = 0;
};

// ---- Audio packets ----------------------------------------------------------

// The payload of an "A" frame is a run of PackLen-byte packets. A packet may
// start with the 4-byte prefix 00 01 followed by the uint16 (PackLen - 4) / 2;
// whether it does is decided once per frame from the first packet.
bool QVAudioHasPacketPrefix(const uint8_t* firstPacket, size_t availableBytes, uint16_t packLen);

struct QVAudioPacket {
  const uint8_t* data;  // codec data, prefix already skipped
  size_t size;
};

// Walks the packets of an "A" frame. Only whole packets inside both FrameSize
// and the bytes actually present are returned: a trailing partial packet is
// left out (Truncated() tells), PackLen 0 gives no packets, and a prefix is
// never taken from a packet shorter than 4 bytes. Other frame types give no
// packets.
class QVAudioPacketReader {
 public:
  QVAudioPacketReader(const QVFrameHead& head, const uint8_t* payload, size_t payloadBytes);

  bool HasPrefix() const { return m_prefix; }
  size_t PacketCount() const { return m_count; }
  // FrameSize was not a whole multiple of PackLen, or fewer bytes were present.
  bool Truncated() const { return m_truncated; }

  // The next packet; false after the last one.
  bool Next(QVAudioPacket* packet);

 private:
  const uint8_t* m_payload = nullptr;
  size_t m_packLen = 0;
  size_t m_count = 0;
  size_t m_index = 0;
  bool m_prefix = false;
  bool m_truncated = false;
};

// ---- Record files and player-built pictures ---------------------------------

// Bytes a frame occupies in a private record file: header and payload padded
// with zeros to the next multiple of 8 (FrameSize + 47, low 3 bits cleared).
inline uint64_t QVStoredFrameSize(uint32_t frameSize) {
  return (uint64_t(frameSize) + 47u) & ~uint64_t(7);
}

// A header with the "QVFm" tag and the given fields, PlayTime equal to Time
// and every other field 0.
QVFrameHead QVMakeFrameHead(uint8_t frameType, uint8_t encodeType, uint32_t frameNo, uint32_t frameSize,
                            uint64_t timeUs);

// Header of a play instance's own black or still picture: "QVFm", "I",
// EncodeType 1, channel 0, FrameNo 0, times 0, the picture size, 25 fps, no
// flags, FrameSize 0.
QVFrameHead QVMakePlayerPictureHead(uint16_t width, uint16_t height);
