/*
 * Makes a device's pages on first use and runs operations on each one at a time. The map's lock
 * covers only the lookup and creation; Run then holds the slot's own lock, so a long call on one
 * page does not hold up another.
 */
#include "wrapper/param/ParamPageSet.h"

#include "wrapper/param/ParamPageRegistry.h"

namespace qvwrapper {

ParamPageSet::Slot* ParamPageSet::SlotOf(int64_t key) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = slots_.find(key);
  if (it != slots_.end()) return it->second.get();
  const std::optional<ParamPageRow> row = ParamPageRegistry::Instance().Find(key);
  if (!row) return nullptr;
  auto slot = std::make_unique<Slot>();
  slot->page.reset(row->create());
  if (!slot->page) return nullptr;
  // Set before the slot enters the map, so no call finds a page without them.
  slot->page->set_device(device_);
  slot->page->set_caches(&caches_);
  return slots_.emplace(key, std::move(slot)).first->second.get();
}

bool ParamPageSet::Run(int64_t key, QVNetConnHandle connection, const std::function<void(CParamBase&)>& op) {
  Slot* slot = SlotOf(key);
  if (slot == nullptr) return false;
  std::lock_guard<std::mutex> lock(slot->call);
  slot->page->set_connection(connection);
  op(*slot->page);
  slot->page->set_connection(nullptr);
  return true;
}

void ParamPageSet::OnLogout(QVNetConnHandle connection) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [key, slot] : slots_) slot->page->OnLogout(connection);
  caches_.Clear();
}

}  // namespace qvwrapper
