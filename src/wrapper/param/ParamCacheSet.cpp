#include "wrapper/param/ParamCacheSet.h"

namespace qvwrapper {

ParamCacheSet::Lease ParamCacheSet::Acquire(uint32_t message) {
  Entry* entry = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::unique_ptr<Entry>& slot = m_entries[message];
    if (!slot) slot = std::make_unique<Entry>();
    entry = slot.get();
  }
  // Entries live as long as the set: the lease outlives the map's lock.
  return Lease(entry->mutex, entry->cache);
}

void ParamCacheSet::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto& [message, entry] : m_entries) {
    std::lock_guard<std::mutex> hold(entry->mutex);
    entry->cache = ParamCache();
  }
}

}  // namespace qvwrapper
