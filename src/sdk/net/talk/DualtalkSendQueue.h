// The outgoing side of a talk session: copies of the caller's talk frames
// waiting for the send task on the SDK's closable queue, open (accepting)
// only while the device has accepted the talk. The caller's thread never
// waits on the network here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdk/base/ClosableQueue.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace qvnet {

// The largest frame SendFrame can cut into packs.
constexpr size_t kDualtalkMaxFrameBytes = size_t(0xFFFF) * kMsgPackDataBytes;

class DualtalkSendQueue {
 public:
  // Copies the 40-byte header and FrameSize payload bytes; the copy is queued
  // and the semaphore posted while accepting, otherwise dropped (so are
  // frames too large to send and copies that find no memory). True when
  // queued.
  bool Push(const QVFrameHead& frame);
  void SetAccepting(bool accepting) { m_frames.SetOpen(accepting); }
  bool Accepting() const { return m_frames.IsOpen(); }

  // Waits up to timeoutMs (QvClock) for a post, then takes the oldest queued
  // frame, if any, into `frame`. True when a frame was taken.
  bool WaitAndTake(uint32_t timeoutMs, std::vector<uint8_t>& frame);
  // Posts the semaphore `count` times (wakes the send task at a stop).
  void Post(int count) { m_frames.Post(static_cast<uint32_t>(count)); }
  void Clear() { m_frames.Clear(false); }
  size_t Size() const { return m_frames.Size(); }

 private:
  ClosableQueue<std::vector<uint8_t>> m_frames;
};

}  // namespace qvnet
