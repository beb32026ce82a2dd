/*
 * Keeps one list of armed refusals, ignores and holds, and hands them out to matching requests in
 * the order they were added. The Add methods append entries, and the Take methods use up one count
 * of the first entry that fits. A held request takes a ticket with TakeHold and passes it to
 * WaitForRelease, which Release ends. One mutex guards both the list and the release counter.
 */
#include "devsim/DevSimFaults.h"

#include <algorithm>
#include <chrono>

namespace devsim {
namespace {
constexpr auto kStopCheck = std::chrono::milliseconds(20);
}  // namespace

void DevSimFaults::Add(const Refusal& refusal) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_refusals.push_back(refusal);
}

void DevSimFaults::AddRefusal(uint16_t msgType, bool anySubType, uint16_t subType, uint16_t code, uint32_t count) {
  Add({msgType, anySubType, subType, code, count, Answer::Refuse});
}

void DevSimFaults::AddIgnore(uint16_t msgType, bool anySubType, uint16_t subType, uint32_t count) {
  Add({msgType, anySubType, subType, 0, count, Answer::Ignore});
}

void DevSimFaults::AddHold(uint16_t msgType, bool anySubType, uint16_t subType, uint32_t count) {
  Add({msgType, anySubType, subType, 0, count, Answer::Hold});
}

bool DevSimFaults::TakeRefusal(uint16_t msgType, uint16_t subType, uint16_t& code) {
  return Take(msgType, subType, Answer::Refuse, code);
}

bool DevSimFaults::TakeIgnore(uint16_t msgType, uint16_t subType) {
  uint16_t unused = 0;
  return Take(msgType, subType, Answer::Ignore, unused);
}

bool DevSimFaults::TakeHold(uint16_t msgType, uint16_t subType, uint64_t& ticket) {
  uint16_t unused = 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  // The ticket is read under the same lock as the take, so a Release that comes before
  // WaitForRelease has already changed m_releases and the wait ends at once.
  ticket = m_releases;
  return TakeLocked(msgType, subType, Answer::Hold, unused);
}

void DevSimFaults::Release() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusals.erase(std::remove_if(m_refusals.begin(), m_refusals.end(),
                                    [](const Refusal& r) { return r.answer == Answer::Hold; }),
                     m_refusals.end());
    ++m_releases;
  }
  m_released.notify_all();
}

// The timed wait lets stopping() be noticed without a notification. It runs with m_mutex held, so
// it must not call methods here that lock.
void DevSimFaults::WaitForRelease(uint64_t ticket, const std::function<bool()>& stopping) {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (m_releases == ticket && !stopping()) m_released.wait_for(lock, kStopCheck);
}

bool DevSimFaults::Take(uint16_t msgType, uint16_t subType, Answer answer, uint16_t& code) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return TakeLocked(msgType, subType, answer, code);
}

// The caller holds m_mutex. code is read before the erase, which invalidates the iterator, and
// stays untouched when nothing matches.
bool DevSimFaults::TakeLocked(uint16_t msgType, uint16_t subType, Answer answer, uint16_t& code) {
  for (auto it = m_refusals.begin(); it != m_refusals.end(); ++it) {
    if (it->answer != answer || it->msgType != msgType || (!it->anySubType && it->subType != subType)) continue;
    code = it->code;
    if (--it->count == 0) m_refusals.erase(it);
    return true;
  }
  return false;
}

}  // namespace devsim
