/*
 * Makes the padded frame copies and cuts an overfull queue back to a frame where decoding can
 * start again.
 */
#include "sdk/play/FrameQueue.h"

#include <cstring>
#include <new>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QvLog.h"

QVFrameBlock QVFrameBlock::Copy(const void* frame, size_t length) {
  QVFrameBlock block;
  block.m_data.reset(new (std::nothrow) uint8_t[length + kPadding]);
  // This empty block looks just like an end marker, so pushing it unchecked would queue a false
  // end.
  if (block.m_data == nullptr) return block;
  std::memcpy(block.m_data.get(), frame, length);
  std::memset(block.m_data.get() + length, 0, kPadding);
  block.m_length = length;
  return block;
}

QVFrameBlock QVFrameQueue::PopFront() {
  QVFrameBlock front = std::move(m_entries.front());
  m_entries.pop_front();
  return front;
}

bool QVFrameQueue::NewestPlayTime(uint64_t* playTimeUs) const {
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    if (it->IsEndMarker()) continue;
    *playTimeUs = it->Head()->PlayTime;
    return true;
  }
  return false;
}

size_t QVFrameQueue::Trim(size_t limit, int channel) {
  const size_t before = m_entries.size();
  const size_t half = limit / 2;
  QVFrameBlock kept;
  while (m_entries.size() > half) {
    QVFrameBlock front = PopFront();
    if (!front.IsEndMarker() && front.Head()->FrameType == kQVFrameI) kept = std::move(front);
  }
  while (!m_entries.empty()) {
    const QVFrameBlock& front = m_entries.front();
    if (!front.IsEndMarker() && IsKeyFrame(*front.Head())) break;
    m_entries.pop_front();
  }
  // The loop above stops only at a key frame, so a front entry is never an end marker here and
  // Head() can be read.
  if (kept.Valid() && !m_entries.empty() && m_entries.front().Head()->FrameType == kQVFrameV) {
    QVMarkDecodeOnly(*kept.Head());
    m_entries.push_front(std::move(kept));
  }
  QvLogWrite(QV_LOG_DEBUG, "play ch %d: frame queue full, trimmed to %zu of limit %zu", channel,
              m_entries.size(), limit);
  // With 800 entries and limit 800, 400 go first; if 7 more go before a "V" and the "I" returns,
  // the result is 406.
  return before - m_entries.size();
}
