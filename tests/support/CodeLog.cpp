/*
 * Appends codes under a mutex and wakes the waiting threads, which then search the whole list
 * again. Codes are never removed, so an index stays valid and can serve as the starting point of a
 * later wait.
 */
#include "support/CodeLog.h"

#include <algorithm>

namespace qvtest {

void CodeLog::Add(uint32_t code) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_codes.push_back(code);
  }
  m_cond.notify_all();
}

std::vector<uint32_t> CodeLog::Codes() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_codes;
}

// The caller must hold m_lock: the wait predicates run with it held, and Count() would lock it a
// second time.
size_t CodeLog::CountLocked(uint32_t code) const {
  return static_cast<size_t>(std::count(m_codes.begin(), m_codes.end(), code));
}

size_t CodeLog::Count(uint32_t code) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return CountLocked(code);
}

// Codes that arrived before the call count too. To wait for the next occurrence, pass the returned
// index plus one as `from`.
int CodeLog::WaitFor(uint32_t code, uint32_t timeoutMs, size_t from) const {
  int found = -1;
  Wait(timeoutMs, [&] {
    for (size_t i = from; i < m_codes.size(); ++i)
      if (m_codes[i] == code) {
        found = static_cast<int>(i);
        return true;
      }
    return false;
  });
  return found;
}

bool CodeLog::WaitForSequence(const std::vector<uint32_t>& codes, uint32_t timeoutMs, size_t from) const {
  return Wait(timeoutMs, [&] {
    size_t next = 0;
    // Other codes may come in between: 1, 3, 2 satisfies the sequence {1, 2}. An empty sequence is
    // met at once.
    for (size_t i = from; i < m_codes.size() && next < codes.size(); ++i)
      if (m_codes[i] == codes[next]) ++next;
    return next == codes.size();
  });
}

bool CodeLog::WaitForCount(size_t count, uint32_t timeoutMs) const {
  return Wait(timeoutMs, [&] { return m_codes.size() >= count; });
}

bool CodeLog::WaitForCodeCount(uint32_t code, size_t count, uint32_t timeoutMs) const {
  return Wait(timeoutMs, [&] { return CountLocked(code) >= count; });
}

}  // namespace qvtest
