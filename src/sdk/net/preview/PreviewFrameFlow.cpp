#include "sdk/net/preview/PreviewFrameFlow.h"

#include <cstring>

#include "sdk/base/FrameHeadUtil.h"

namespace qvnet {

namespace {

constexpr uint32_t kDecodeOnlyMinDistance = 2;

QVFrameHead ReadHead(const uint8_t* p) {
  QVFrameHead head;
  std::memcpy(&head, p, sizeof head);
  return head;
}

}  // namespace

bool PackStartsFrame(const PackHead& head, const uint8_t* data) {
  return head.PackSize >= kQVFrameHeadSize && std::memcmp(data, "QVFm", 4) == 0;
}

void PreviewFrameFlow::DeliverHeld(const uint8_t* data) {
  uint8_t* frame = m_assembler.Frame();
  QVFrameHead held = ReadHead(frame);
  const QVFrameHead next = ReadHead(data);
  if (held.FrameType == kQVFrameI) {
    // A 'V' frame that skips frames refers back to this 'I' frame; the
    // frames between are not sent, so this one is only a reference.
    if (next.FrameType == kQVFrameV && next.FrameNo - held.FrameNo >= kDecodeOnlyMinDistance) {
      QVMarkDecodeOnly(held);
      std::memcpy(frame, &held, sizeof held);
    }
    m_lastFrameNo = held.FrameNo;
    m_lost = false;
  } else if (held.FrameType == kQVFrameP) {
    if (m_lost || held.FrameNo != m_lastFrameNo + 1) {
      m_sink.OnLostFrame(held.FrameNo);
      m_lost = true;
    }
    m_lastFrameNo = held.FrameNo;
  }
  m_held = false;
  m_sink.OnFrame(frame, m_assembler.FrameBytes());
}

void PreviewFrameFlow::AddPack(const PackHead& head, const uint8_t* data) {
  if (m_held && head.PackType == kPackTypeMedia) {
    if (PackStartsFrame(head, data)) {
      DeliverHeld(data);
    } else {
      // This pack goes into the buffer that still holds the frame.
      m_held = false;
      m_sink.OnHeldFrameDiscarded(ReadHead(m_assembler.Frame()).FrameNo);
    }
  }
  if (m_assembler.AddPack(head, data, FrameAssembler::Check::On)) m_held = true;
}

}  // namespace qvnet
