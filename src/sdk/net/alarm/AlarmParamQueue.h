// The send queue of the alarm parameter session: whole messages (16-byte
// header, then the body), oldest first, with a counting semaphore on which
// the send task sleeps, and the two counters that the session's tasks share
// under the same lock (unanswered heartbeats, attempts left).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "sdk/net/msg/MsgHead.h"

namespace qvnet {

class AlarmParamQueue {
 public:
  explicit AlarmParamQueue(int32_t attempts) : m_attemptsLeft(attempts) {}

  // Appends a message and posts the semaphore once.
  void Push(std::vector<uint8_t> message);
  void Post(int count);
  // Waits up to timeoutMs for a post; true when one was taken.
  bool Wait(uint32_t timeoutMs);
  // Appends `heartbeat` when intervalMs have passed since the last one (then
  // counted as unanswered); `lastMs` holds the time of the last one.
  void AddHeartbeatIfDue(uint64_t nowMs, uint64_t& lastMs, uint32_t intervalMs, const MsgHeadWrap& heartbeat);
  // Takes the oldest message; false when the queue is empty.
  bool Take(std::vector<uint8_t>& message);
  void Clear();
  size_t Size() const;

  int32_t Unanswered() const;
  void ResetUnanswered();
  // A message arrived: whatever was outstanding is answered.
  void Answered();
  int32_t AttemptsLeft() const;
  void ConsumeAttempt();

 private:
  mutable std::mutex m_lock;
  std::condition_variable m_cond;
  int m_posts = 0;
  std::deque<std::vector<uint8_t>> m_messages;
  int32_t m_unanswered = 0;
  int32_t m_attemptsLeft;
};

// A whole message: the header (MsgSize set to the body's length) and the body.
std::vector<uint8_t> BuildAlarmParamMessage(MsgHeadWrap head, const void* body, uint32_t bodyBytes);

}  // namespace qvnet
