// The queue of decoded frames that a playing session hands out through
// get_decoded_frame: buffers allocated with malloc, oldest first, each
// freed by its taker with free(). Nothing fills it in this system, so it
// answers null; a stop frees what it holds.
#pragma once

#include <list>
#include <mutex>

namespace qvwrapper {

class DecodedFrameQueue {
 public:
  DecodedFrameQueue() = default;
  ~DecodedFrameQueue() { Clear(); }
  DecodedFrameQueue(const DecodedFrameQueue&) = delete;
  DecodedFrameQueue& operator=(const DecodedFrameQueue&) = delete;

  // The oldest buffer, now the caller's; null when empty.
  void* Take();
  void Clear();

 private:
  std::mutex m_mutex;
  std::list<void*> m_frames;
};

}  // namespace qvwrapper
