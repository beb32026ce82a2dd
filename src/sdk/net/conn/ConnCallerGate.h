// Counts the callers inside a connection's request calls (synchronous or
// asynchronous requests, sends on the main socket), so that a stop can turn
// new callers away and wait until those already inside have left before it
// resets or frees what they use.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace qvnet {

class ConnCallerGate {
 public:
  // False while the gate is closed: the caller must not go on.
  bool Enter();
  void Leave();
  // Turns every later Enter away; callers already inside go on.
  void Close();
  // Blocks until every caller that entered has left. Whoever closed the gate
  // must have woken the callers that wait inside.
  void WaitUntilEmpty();
  void Open();
  size_t Inside() const;

 private:
  mutable std::mutex m_lock;
  std::condition_variable m_empty;
  size_t m_inside = 0;
  bool m_closed = false;
};

// One caller's stay inside the gate. Test `Entered()` before going on.
class ConnCallerScope {
 public:
  explicit ConnCallerScope(ConnCallerGate& gate) : m_gate(gate), m_entered(gate.Enter()) {}
  ~ConnCallerScope() {
    if (m_entered) m_gate.Leave();
  }
  ConnCallerScope(const ConnCallerScope&) = delete;
  ConnCallerScope& operator=(const ConnCallerScope&) = delete;
  bool Entered() const { return m_entered; }

 private:
  ConnCallerGate& m_gate;
  const bool m_entered;
};

}  // namespace qvnet
