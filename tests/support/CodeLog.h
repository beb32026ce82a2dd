// A recorder of callback codes (status codes, player messages) that arrive on
// any thread, with waits for a code, a sequence of codes or a count.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace qvtest {

class CodeLog {
 public:
  void Add(uint32_t code);
  std::vector<uint32_t> Codes() const;
  // How many times `code` arrived.
  size_t Count(uint32_t code) const;
  // Index of `code` at `from` or later once it is there, or -1.
  int WaitFor(uint32_t code, uint32_t timeoutMs, size_t from = 0) const;
  // Waits until `codes` appear in this order (each after the previous) from `from`.
  bool WaitForSequence(const std::vector<uint32_t>& codes, uint32_t timeoutMs, size_t from = 0) const;
  // Waits until at least `count` codes arrived.
  bool WaitForCount(size_t count, uint32_t timeoutMs) const;
  // Waits until `code` arrived at least `count` times.
  bool WaitForCodeCount(uint32_t code, size_t count, uint32_t timeoutMs) const;

 private:
  template <class Done>
  bool Wait(uint32_t timeoutMs, Done done) const {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
  }
  size_t CountLocked(uint32_t code) const;

  mutable std::mutex m_lock;
  mutable std::condition_variable m_cond;
  std::vector<uint32_t> m_codes;
};

}  // namespace qvtest
