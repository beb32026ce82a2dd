#include "sdk/net/conn/ConnCallerGate.h"

namespace qvnet {

bool ConnCallerGate::Enter() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_closed) return false;
  ++m_inside;
  return true;
}

void ConnCallerGate::Leave() {
  std::lock_guard<std::mutex> lock(m_lock);
  // Notified under the lock: the stopping thread may free the gate as soon
  // as it sees the count reach zero.
  if (--m_inside == 0) m_empty.notify_all();
}

void ConnCallerGate::Close() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_closed = true;
}

void ConnCallerGate::WaitUntilEmpty() {
  std::unique_lock<std::mutex> lock(m_lock);
  m_empty.wait(lock, [this] { return m_inside == 0; });
}

void ConnCallerGate::Open() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_closed = false;
}

size_t ConnCallerGate::Inside() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_inside;
}

}  // namespace qvnet
