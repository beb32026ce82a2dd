// The outgoing side of a talk session: copies of the caller's talk frames
// waiting for the send task, the accepting flag (frames are taken only while
// the device has accepted the talk) and a counting semaphore posted once per
// queued frame. The caller's thread never waits on the network here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "sdk/base/QVFrameHead.h"
#include "sdk/base/SysEvent.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace qvnet {

// The largest frame SendFrame can cut into packs.
constexpr size_t kDualtalkMaxFrameBytes = size_t(0xFFFF) * kMsgPackDataBytes;

class DualtalkSendQueue {
 public:
  DualtalkSendQueue();

  // Copies the 40-byte header and FrameSize payload bytes; the copy is queued
  // and the semaphore posted while accepting, otherwise dropped (so are
  // frames too large to send and copies that find no memory). True when
  // queued.
  bool Push(const QVFrameHead& frame);
  void SetAccepting(bool accepting);
  bool Accepting() const;

  // Waits up to timeoutMs (QvClock) for a post, then takes the oldest queued
  // frame, if any, into `frame`. True when a frame was taken.
  bool WaitAndTake(uint32_t timeoutMs, std::vector<uint8_t>& frame);
  // Posts the semaphore `count` times (wakes the send task at a stop).
  void Post(int count);
  void Clear();
  size_t Size() const;

 private:
  bool TakePostLocked();

  mutable std::mutex m_mutex;
  std::deque<std::vector<uint8_t>> m_frames;
  bool m_accepting = false;
  uint32_t m_posts = 0;  // the semaphore's count
  CSysEvent m_posted;    // automatic reset: set by every post
};

}  // namespace qvnet
