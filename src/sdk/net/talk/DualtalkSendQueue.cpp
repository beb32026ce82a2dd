#include "sdk/net/talk/DualtalkSendQueue.h"

#include <cstring>
#include <new>

#include "sdk/base/QvClock.h"

namespace qvnet {

DualtalkSendQueue::DualtalkSendQueue() { m_posted.Init(false, false); }

bool DualtalkSendQueue::Push(const QVFrameHead& frame) {
  const size_t bytes = kQVFrameHeadSize + static_cast<size_t>(frame.FrameSize);
  // A frame the pack header cannot describe would never go out.
  if (bytes > kDualtalkMaxFrameBytes) return false;
  std::vector<uint8_t> copy;
  try {
    copy.resize(bytes);
  } catch (const std::bad_alloc&) {
    return false;  // out of memory: the frame is dropped like any other
  }
  std::memcpy(copy.data(), &frame, bytes);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_accepting) return false;
    m_frames.push_back(std::move(copy));
    ++m_posts;
  }
  m_posted.Set();
  return true;
}

void DualtalkSendQueue::SetAccepting(bool accepting) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_accepting = accepting;
}

bool DualtalkSendQueue::Accepting() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_accepting;
}

bool DualtalkSendQueue::TakePostLocked() {
  if (m_posts == 0) return false;
  --m_posts;
  return true;
}

bool DualtalkSendQueue::WaitAndTake(uint32_t timeoutMs, std::vector<uint8_t>& frame) {
  const uint64_t deadlineMs = QvClockNowMs() + timeoutMs;
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!TakePostLocked()) {
    lock.unlock();
    const bool posted = m_posted.WaitUntilMs(deadlineMs);
    lock.lock();
    if (!posted) break;  // timed out: look at the queue once anyway
  }
  if (m_frames.empty()) return false;
  frame = std::move(m_frames.front());
  m_frames.pop_front();
  return true;
}

void DualtalkSendQueue::Post(int count) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posts += static_cast<uint32_t>(count);
  }
  m_posted.Set();
}

void DualtalkSendQueue::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_frames.clear();
}

size_t DualtalkSendQueue::Size() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_frames.size();
}

}  // namespace qvnet
