#include "sdk/net/msg/FrameAssembler.h"

#include <cstring>

#include "sdk/base/FrameHeadUtil.h"

namespace qvnet {

namespace {

constexpr uint8_t kPackSizeClassMask = 0x03;
constexpr size_t kFrameTypeOffset = 4;

bool IsKeyFrameType(uint8_t type) { return type == kQVFrameI || type == kQVFrameV; }

}  // namespace

void FrameAssembler::Release() {
  m_buffer.reset();
  m_capacity = 0;
  m_restart = true;
  m_dropping = false;
  m_headerValid = false;
  m_packsRemaining = 0;
  m_frameBytes = 0;
}

bool FrameAssembler::HeaderMayBeKeyFrame() const {
  // Without pack 0 the buffer still shows an older frame's header, which
  // says nothing about this one.
  return !m_headerValid || IsKeyFrameType(m_buffer.get()[kFrameTypeOffset]);
}

void FrameAssembler::LoseFrame(bool mayBeKeyFrame) {
  if (mayBeKeyFrame) m_broken = true;
  m_dropping = true;
  m_packsRemaining = 0;
}

bool FrameAssembler::BeginFrame(const PackHead& head, const uint8_t* data, uint32_t chunk) {
  // A frame still missing packs is given up now.
  if (m_packsRemaining > 0 && HeaderMayBeKeyFrame()) m_broken = true;

  m_restart = false;
  m_dropping = false;
  m_headerValid = false;
  m_frameId = head.FrameNo;
  m_chunk = chunk;
  m_packCount = head.PackNum;
  m_packsRemaining = 0;
  m_bytes = 0;
  m_gapAt = UINT32_MAX;
  m_frameBytes = 0;

  // What kind of frame this is, when its first pack came first.
  const bool startsFrame = head.PackNo == 0 && head.PackSize > kFrameTypeOffset;
  const bool mayBeKey = !startsFrame || IsKeyFrameType(data[kFrameTypeOffset]);

  const uint64_t span = uint64_t(head.PackNum) * chunk;
  if (head.PackNum == 0 || span > kMaxFrameBytes) {
    LoseFrame(mayBeKey);
    return false;
  }
  const uint64_t needed = (span + kGrowStepBytes - 1) / kGrowStepBytes * kGrowStepBytes;
  if (needed > m_capacity) {
    m_buffer.reset();
    m_capacity = 0;
    m_buffer.reset(static_cast<uint8_t*>(std::malloc(needed)));
    if (!m_buffer) {
      LoseFrame(mayBeKey);
      return false;
    }
    m_capacity = static_cast<uint32_t>(needed);
  }
  m_packsRemaining = head.PackNum;
  m_received.assign((head.PackNum + 63u) / 64u, 0);
  return true;
}

bool FrameAssembler::AddPack(const PackHead& head, const uint8_t* data, Check check) {
  if (head.PackType != kPackTypeMedia) {
    // Not media: whatever was being built is gone.
    m_restart = true;
    m_broken = true;
    return false;
  }
  const uint32_t chunk = (head.CodingExt & kPackSizeClassMask) != 0 ? kLargeChunkBytes : kSmallChunkBytes;
  if (head.FrameNo != m_frameId || m_restart) {
    if (!BeginFrame(head, data, chunk)) return false;
  } else if (m_dropping) {
    return false;
  }
  if (!m_buffer) return false;

  // The pack must describe the frame the first pack began, and fit its slot.
  if (head.PackNum != m_packCount || chunk != m_chunk || head.PackNo >= m_packCount || head.PackSize > m_chunk) {
    LoseFrame(HeaderMayBeKeyFrame());
    return false;
  }
  uint64_t& word = m_received[head.PackNo / 64u];
  const uint64_t bit = uint64_t(1) << (head.PackNo % 64u);
  if ((word & bit) != 0) return false;  // a repeat adds nothing
  word |= bit;

  const uint32_t offset = uint32_t(head.PackNo) * m_chunk;
  if (head.PackSize != 0) std::memcpy(m_buffer.get() + offset, data, head.PackSize);
  m_bytes += head.PackSize;
  if (head.PackNo == 0 && head.PackSize >= kQVFrameHeadSize) m_headerValid = true;
  if (head.PackNo + 1u < m_packCount && head.PackSize < m_chunk && offset + head.PackSize < m_gapAt)
    m_gapAt = offset + head.PackSize;
  if (--m_packsRemaining > 0) return false;
  return Complete(check);
}

bool FrameAssembler::Complete(Check check) {
  // Bytes behind a short pack are not the frame's: count only up to the gap.
  m_frameBytes = m_gapAt != UINT32_MAX ? m_gapAt : m_bytes;
  // The next pack begins a new frame, even with this frame's number (sound
  // and video are numbered apart; some senders repeat a number).
  m_restart = true;
  if (check == Check::Off) return true;
  QVFrameHead head;
  if (!m_headerValid || m_frameBytes <= kQVFrameHeadSize) {
    m_broken = true;
    return false;
  }
  std::memcpy(&head, m_buffer.get(), sizeof head);
  // Without its tag the header is no frame header, whatever it claims.
  if (!QVFrameTagOk(head) || uint64_t(head.FrameSize) + kQVFrameHeadSize > m_frameBytes) {
    m_broken = true;
    return false;
  }
  if (!m_broken) return true;
  if (!IsKeyFrameType(head.FrameType)) return false;
  m_broken = false;
  m_lastGoodFrameNo = head.FrameNo;
  return true;
}

}  // namespace qvnet
