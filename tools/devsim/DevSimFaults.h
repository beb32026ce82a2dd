// Faults armed by control commands that the next matching request, reply or
// handshake picks up. Faults of one stream or connection (close mid-frame,
// malformed pack, oversize message) are armed on the links themselves.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace devsim {

class DevSimFaults {
 public:
  // The next `count` requests of msgType (and subType, unless anySubType)
  // are answered with code instead of being served.
  void AddRefusal(uint16_t msgType, bool anySubType, uint16_t subType, uint16_t code, uint32_t count);
  bool TakeRefusal(uint16_t msgType, uint16_t subType, uint16_t& code);
  // The next `count` requests of msgType (on a login's connection, a session
  // socket or in a datagram) are read and logged but get no answer at all.
  void AddIgnore(uint16_t msgType, bool anySubType, uint16_t subType, uint32_t count);
  bool TakeIgnore(uint16_t msgType, uint16_t subType);
  // The next `count` session opens of msgType are served only after the
  // next Release; `ticket` is what WaitForRelease needs.
  void AddHold(uint16_t msgType, bool anySubType, uint16_t subType, uint32_t count);
  bool TakeHold(uint16_t msgType, uint16_t subType, uint64_t& ticket);
  // Lets every held open go on and drops the holds not yet taken.
  void Release();
  // Blocks until a Release after the hold was taken, or until stopping()
  // holds (looked at every few milliseconds).
  void WaitForRelease(uint64_t ticket, const std::function<bool()>& stopping);

  void SetSilent(bool on) { m_silent = on; }
  bool Silent() const { return m_silent; }
  void SetDelayMs(uint32_t ms) { m_delayMs = ms; }
  uint32_t DelayMs() const { return m_delayMs; }

  void ArmBadEnvelope() { ++m_badEnvelope; }
  bool TakeBadEnvelope() { return TakeOne(m_badEnvelope); }
  void ArmWrongProof() { ++m_wrongProof; }
  bool TakeWrongProof() { return TakeOne(m_wrongProof); }

 private:
  static bool TakeOne(std::atomic<int>& n) {
    int v = n.load();
    while (v > 0)
      if (n.compare_exchange_weak(v, v - 1)) return true;
    return false;
  }

  enum class Answer { Refuse, Ignore, Hold };
  struct Refusal {
    uint16_t msgType;
    bool anySubType;
    uint16_t subType;
    uint16_t code;
    uint32_t count;
    Answer answer;
  };
  void Add(const Refusal& refusal);
  bool Take(uint16_t msgType, uint16_t subType, Answer answer, uint16_t& code);
  bool TakeLocked(uint16_t msgType, uint16_t subType, Answer answer, uint16_t& code);
  std::mutex m_mutex;
  std::condition_variable m_released;
  std::vector<Refusal> m_refusals;
  uint64_t m_releases = 0;
  std::atomic<bool> m_silent{false};
  std::atomic<uint32_t> m_delayMs{0};
  std::atomic<int> m_badEnvelope{0};
  std::atomic<int> m_wrongProof{0};
};

}  // namespace devsim
