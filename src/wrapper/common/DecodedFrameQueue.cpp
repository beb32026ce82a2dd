/*
 * Hands out buffers oldest first under one mutex, so a frame is either passed to one taker or
 * freed by Clear, not both.
 */
#include "wrapper/common/DecodedFrameQueue.h"

#include <cstdlib>

namespace qvwrapper {

void* DecodedFrameQueue::Take() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_frames.empty()) return nullptr;
  void* frame = m_frames.front();
  m_frames.pop_front();
  return frame;
}

void DecodedFrameQueue::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (void* frame : m_frames) std::free(frame);
  m_frames.clear();
}

}  // namespace qvwrapper
