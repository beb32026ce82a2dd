/*
 * Hands messages from pushing threads to a waiting taker under one mutex. Wake-ups are counted
 * apart from messages: a push adds one of each, while Post adds wake-ups alone. Changing the open
 * flag wakes nobody, so a closer must post afterwards to get a blocked taker out.
 */
#include "sdk/net/record/RecordPlayQueue.h"

#include <cstring>

namespace qvnet {

bool RecordPlayQueue::Push(const MsgHeadWrap& head, const void* body, uint32_t bodyBytes) {
  Message m;
  m.head = head;
  if (bodyBytes != 0) m.body.assign(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + bodyBytes);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open) return false;
    m_messages.push_back(std::move(m));
    ++m_posts;
  }
  m_posted.notify_one();
  return true;
}

void RecordPlayQueue::SetOpen(bool open) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_open = open;
}

bool RecordPlayQueue::IsOpen() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_open;
}

RecordPlayQueue::Take RecordPlayQueue::WaitAndTake(Message& out) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_posted.wait(lock, [this] { return m_posts > 0; });
  --m_posts;
  // Closed wins over messages still queued, which stay until Clear.
  if (!m_open) return Take::Closed;
  if (m_messages.empty()) return Take::Nothing;
  out = std::move(m_messages.front());
  m_messages.pop_front();
  return Take::Message;
}

void RecordPlayQueue::Post(uint32_t count) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posts += count;
  }
  m_posted.notify_all();
}

void RecordPlayQueue::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_messages.clear();
  // Otherwise posts left from a close would wake a later taker with nothing to take.
  m_posts = 0;
}

size_t RecordPlayQueue::Size() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_messages.size();
}

}  // namespace qvnet
