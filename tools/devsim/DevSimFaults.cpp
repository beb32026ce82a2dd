#include "devsim/DevSimFaults.h"

namespace devsim {

void DevSimFaults::AddRefusal(uint16_t msgType, bool anySubType, uint16_t subType, uint16_t code, uint32_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_refusals.push_back({msgType, anySubType, subType, code, count, false});
}

void DevSimFaults::AddIgnore(uint16_t msgType, bool anySubType, uint16_t subType, uint32_t count) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_refusals.push_back({msgType, anySubType, subType, 0, count, true});
}

bool DevSimFaults::TakeRefusal(uint16_t msgType, uint16_t subType, uint16_t& code) {
  return Take(msgType, subType, false, code);
}

bool DevSimFaults::TakeIgnore(uint16_t msgType, uint16_t subType) {
  uint16_t unused = 0;
  return Take(msgType, subType, true, unused);
}

bool DevSimFaults::Take(uint16_t msgType, uint16_t subType, bool ignore, uint16_t& code) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto it = m_refusals.begin(); it != m_refusals.end(); ++it) {
    if (it->ignore != ignore || it->msgType != msgType || (!it->anySubType && it->subType != subType)) continue;
    code = it->code;
    if (--it->count == 0) m_refusals.erase(it);
    return true;
  }
  return false;
}

}  // namespace devsim
