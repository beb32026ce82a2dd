/*
 * Checks, reads and builds media frame headers, and keeps two small pieces of state for stream
 * consumers. The free functions work on the header passed in and share nothing. The continuity
 * object carries the last accepted number from one Check call to the next, so frames must be
 * passed in stream order. The packet reader does its validation in the constructor, after which
 * Next just steps through the payload.
 */
#include "sdk/base/FrameHeadUtil.h"

#include <cstring>

#include "sdk/base/ByteOrder.h"

namespace {

constexpr uint8_t kFrameTag[4] = {'Q', 'V', 'F', 'm'};
constexpr uint8_t kStartCode[4] = {0x00, 0x00, 0x00, 0x01};
constexpr size_t kAudioPrefixBytes = 4;

}  // namespace

bool QVFrameTagOk(const QVFrameHead& head) {
  return std::memcmp(head.FrameTag, kFrameTag, sizeof kFrameTag) == 0;
}

int QVCheckVideoFrame(const QVFrameHead* frame, size_t byteCount) {
  // The size test comes first because the tag and FrameSize can be read only once 40 bytes are
  // known to be there.
  if (!frame || byteCount < kQVFrameHeadSize) return -1;
  if (!QVFrameTagOk(*frame)) return -1;
  if (uint64_t(byteCount) < QVFrameTotalBytes(*frame)) return -1;
  // Types 4 and 5 carry no Annex B stream; no decoder takes them later.
  if (frame->EncodeType == 4 || frame->EncodeType == 5) return 0;
  // Without this, a payload of 0 to 3 bytes would make the comparison below read past the frame.
  if (frame->FrameSize < sizeof kStartCode) return -1;
  const uint8_t* payload = reinterpret_cast<const uint8_t*>(frame) + kQVFrameHeadSize;
  return std::memcmp(payload, kStartCode, sizeof kStartCode) == 0 ? 0 : -1;
}

bool QVIsH265Encode(uint8_t encodeType) {
  return encodeType == kQVVideoH265Kit || encodeType == kQVVideoH265 || encodeType == kQVVideoH265b;
}

bool QVIsAnnexBEncode(uint8_t encodeType) {
  return QVIsH265Encode(encodeType) || encodeType == kQVVideoH264 || encodeType == kQVVideoH264b ||
         encodeType == kQVVideoH264c;
}

int QVG726CodeBits(uint8_t encodeType) {
  // Maps 36 to 2 bits and 39 to 5; the line below does the same for 4 to 7.
  if (encodeType >= kQVAudioG726_16 && encodeType <= kQVAudioG726_40) return encodeType - kQVAudioG726_16 + 2;
  if (QVIsG726LsbFirst(encodeType)) return encodeType - 2;
  return 0;
}

bool QVSetReferenceDistance(QVFrameHead& head, uint16_t distance) {
  // A distance of 2048 shifted left by 2 is 0x2000, which would set the fisheye bit.
  if (distance > kQVReferenceDistanceMax) return false;
  head.VideoHead.VideoFlags = uint16_t((head.VideoHead.VideoFlags & ~kQVReferenceDistanceMask) |
                                       (distance << kQVReferenceDistanceShift));
  return true;
}

bool QVReferencedFrameNo(const QVFrameHead& head, uint32_t* frameNo) {
  if (head.FrameType != kQVFrameV) return false;
  const uint16_t distance = QVReferenceDistance(head);
  // Keeps the unsigned subtraction from wrapping: frame 100 with distance 25 gives 75, while frame
  // 10 with distance 25 is refused.
  if (distance == 0 || distance > head.FrameNo) return false;
  if (frameNo) *frameNo = head.FrameNo - distance;
  return true;
}

QVFrameContinuity::Verdict QVFrameContinuity::Check(const QVFrameHead& head) {
  if (IsKeyFrame(head)) {
    m_synced = true;
    m_lastFrameNo = head.FrameNo;
    return Verdict::kAccepted;
  }
  if (head.FrameType != kQVFrameP) return Verdict::kNotVideo;
  // Unsigned arithmetic: the number wraps from 0xFFFFFFFF to 0.
  if (m_synced && head.FrameNo == uint32_t(m_lastFrameNo + 1)) {
    m_lastFrameNo = head.FrameNo;
    return Verdict::kAccepted;
  }
  // m_lastFrameNo stays, but the cleared flag blocks later P frames: after 10, a P frame 12 is
  // dropped, and so is an 11 arriving next.
  m_synced = false;
  return Verdict::kDropped;
}

void QVFrameContinuity::Reset() {
  m_synced = false;
  m_lastFrameNo = 0;
}

bool QVAudioHasPacketPrefix(const uint8_t* firstPacket, size_t availableBytes, uint16_t packLen) {
  if (!firstPacket || packLen < kAudioPrefixBytes || availableBytes < kAudioPrefixBytes) return false;
  const uint32_t words = LeU16(firstPacket + 2);
  // The count is in 16-bit units and leaves out the prefix: for packLen 324 it must be 160, as 160
  // + 2 = 324 / 2.
  return LeU16(firstPacket) == 0x0100 && words + 2 == uint32_t(packLen / 2);
}

QVAudioPacketReader::QVAudioPacketReader(const QVFrameHead& head, const uint8_t* payload,
                                         size_t payloadBytes) {
  if (!IsAudioFrame(head) || !payload) return;
  const size_t packLen = head.AudioHead.PackLen;
  size_t usable = head.FrameSize;
  if (payloadBytes < usable) {
    usable = payloadBytes;
    m_truncated = true;
  }
  if (packLen == 0) {
    m_truncated = m_truncated || usable > 0;
    return;
  }
  // Tests the declared size, since missing bytes were flagged above. FrameSize 700 with packLen
  // 320 gives two packets and sets the flag for the remaining 60 bytes.
  if (head.FrameSize % packLen != 0) m_truncated = true;
  m_payload = payload;
  m_packLen = packLen;
  m_count = usable / packLen;
  if (m_count == 0) return;
  m_prefix = QVAudioHasPacketPrefix(payload, usable, head.AudioHead.PackLen);
  // A packet that is all prefix carries no codec data.
  if (m_prefix && packLen == kAudioPrefixBytes) m_count = 0;
}

bool QVAudioPacketReader::Next(QVAudioPacket* packet) {
  if (m_index >= m_count || !packet) return false;
  const size_t skip = m_prefix ? kAudioPrefixBytes : 0;
  // Points into the caller's payload without copying, so that buffer must outlive the reader and
  // its packets.
  packet->data = m_payload + m_index * m_packLen + skip;
  packet->size = m_packLen - skip;
  ++m_index;
  return true;
}

QVFrameHead QVMakeFrameHead(uint8_t frameType, uint8_t encodeType, uint32_t frameNo, uint32_t frameSize,
                            uint64_t timeUs) {
  QVFrameHead head;
  // Zeroes the audio/video tail as well, which callers fill in afterwards.
  std::memset(&head, 0, sizeof head);
  std::memcpy(head.FrameTag, kFrameTag, sizeof kFrameTag);
  head.FrameType = frameType;
  head.EncodeType = encodeType;
  head.FrameNo = frameNo;
  head.FrameSize = frameSize;
  head.Time = timeUs;
  head.PlayTime = timeUs;
  return head;
}

QVFrameHead QVMakePlayerPictureHead(uint16_t width, uint16_t height) {
  // With FrameSize 0 and EncodeType 1, this header does not pass QVCheckVideoFrame.
  QVFrameHead head = QVMakeFrameHead(kQVFrameI, kQVVideoH264, 0, 0, 0);
  head.VideoHead.Width = width;
  head.VideoHead.Height = height;
  head.VideoHead.FrameRate = 25;
  return head;
}
