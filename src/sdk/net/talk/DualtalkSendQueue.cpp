#include "sdk/net/talk/DualtalkSendQueue.h"

#include <cstring>
#include <new>

namespace qvnet {

bool DualtalkSendQueue::Push(const QVFrameHead& frame) {
  const size_t bytes = kQVFrameHeadSize + static_cast<size_t>(frame.FrameSize);
  // A frame the pack header cannot describe would never go out.
  if (bytes > kDualtalkMaxFrameBytes) return false;
  // Nothing is copied for a queue that would drop the copy.
  if (!m_frames.IsOpen()) return false;
  std::vector<uint8_t> copy;
  try {
    copy.resize(bytes);
  } catch (const std::bad_alloc&) {
    return false;  // out of memory: the frame is dropped like any other
  }
  std::memcpy(copy.data(), &frame, bytes);
  return m_frames.Push(std::move(copy));
}

bool DualtalkSendQueue::WaitAndTake(uint32_t timeoutMs, std::vector<uint8_t>& frame) {
  return m_frames.WaitAndTake(frame, timeoutMs) == ClosableQueue<std::vector<uint8_t>>::Take::Item;
}

}  // namespace qvnet
