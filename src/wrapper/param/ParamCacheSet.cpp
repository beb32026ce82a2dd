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
  // The map's lock is never held while an entry's is taken: a page holding
  // one lease asks for the next under the map's lock, so the other order
  // here could deadlock with it. Entries are never removed, so the pointers
  // stay good once the map's lock is let go.
  std::vector<Entry*> entries;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    entries.reserve(m_entries.size());
    for (auto& [message, entry] : m_entries) entries.push_back(entry.get());
  }
  for (Entry* entry : entries) {
    std::lock_guard<std::mutex> hold(entry->mutex);
    entry->cache = ParamCache();
  }
}

}  // namespace qvwrapper
