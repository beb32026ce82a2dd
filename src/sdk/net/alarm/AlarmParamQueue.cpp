/*
 * Hands whole messages from posting threads to a sending task, with one mutex guarding the deque
 * and the counters. Posts and messages are counted separately: a heartbeat or Clear changes the
 * deque without touching m_posts, and Post wakes a waiter without adding a message. So a taker
 * must cope with Wait succeeding while Take returns false, and with messages present after Wait
 * times out.
 */
#include "sdk/net/alarm/AlarmParamQueue.h"

#include <chrono>
#include <cstring>

namespace qvnet {

void AlarmParamQueue::Push(std::vector<uint8_t> message) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_messages.push_back(std::move(message));
    ++m_posts;
  }
  m_cond.notify_one();
}

void AlarmParamQueue::Post(int count) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_posts += count;
  }
  m_cond.notify_all();
}

bool AlarmParamQueue::Wait(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(m_lock);
  // The predicate accepts posts made before the wait began and ignores spurious wake-ups.
  if (!m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_posts > 0; })) return false;
  --m_posts;
  return true;
}

void AlarmParamQueue::AddHeartbeatIfDue(uint64_t nowMs, uint64_t& lastMs, uint32_t intervalMs,
                                        const MsgHeadWrap& heartbeat) {
  std::lock_guard<std::mutex> lock(m_lock);
  // With lastMs 1000 and intervalMs 5000, a nowMs of 5999 gives 4999 and is too early; 6000
  // appends and becomes the new lastMs.
  if (nowMs - lastMs < intervalMs) return;
  m_messages.push_back(BuildAlarmParamMessage(heartbeat, nullptr, 0));
  ++m_unanswered;
  lastMs = nowMs;
}

bool AlarmParamQueue::Take(std::vector<uint8_t>& message) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_messages.empty()) return false;
  message = std::move(m_messages.front());
  m_messages.pop_front();
  return true;
}

void AlarmParamQueue::Clear() {
  // Declared before the lock, so it is destroyed after the unlock and the buffers are freed
  // outside it.
  std::deque<std::vector<uint8_t>> gone;
  std::lock_guard<std::mutex> lock(m_lock);
  gone.swap(m_messages);
}

size_t AlarmParamQueue::Size() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_messages.size();
}

int32_t AlarmParamQueue::Unanswered() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_unanswered;
}

void AlarmParamQueue::ResetUnanswered() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_unanswered = 0;
}

void AlarmParamQueue::Answered() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_unanswered > 0) m_unanswered = 0;
}

int32_t AlarmParamQueue::AttemptsLeft() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_attemptsLeft;
}

void AlarmParamQueue::ConsumeAttempt() {
  std::lock_guard<std::mutex> lock(m_lock);
  --m_attemptsLeft;
}

std::vector<uint8_t> BuildAlarmParamMessage(MsgHeadWrap head, const void* body, uint32_t bodyBytes) {
  // The header was passed by value, so the caller's own MsgSize is unchanged.
  head.MsgSize = bodyBytes;
  std::vector<uint8_t> message(sizeof head + bodyBytes);
  std::memcpy(message.data(), &head, sizeof head);
  if (bodyBytes != 0) std::memcpy(message.data() + sizeof head, body, bodyBytes);
  return message;
}

}  // namespace qvnet
