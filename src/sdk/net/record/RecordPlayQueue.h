// The control messages of a playback waiting for its send task: heap copies
// of header and body, oldest first, accepted only while the stream is open,
// and a counting semaphore posted once per queued message (and by the close
// and stop paths to wake the task).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "sdk/net/msg/MsgHead.h"

namespace qvnet {

class RecordPlayQueue {
 public:
  struct Message {
    MsgHeadWrap head{};
    std::vector<uint8_t> body;
  };

  // Copies the message; false (dropped) while the stream is not open.
  bool Push(const MsgHeadWrap& head, const void* body, uint32_t bodyBytes);
  void SetOpen(bool open);
  bool IsOpen() const;

  enum class Take { Message, Nothing, Closed };
  // Waits without limit for a post, then: Closed when the stream is not
  // open, else the oldest message (if any).
  Take WaitAndTake(Message& out);
  void Post(uint32_t count);
  // Frees every queued message and takes the semaphore down to 0.
  void Clear();
  size_t Size() const;

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_posted;
  std::deque<Message> m_messages;
  bool m_open = false;
  uint32_t m_posts = 0;
};

}  // namespace qvnet
