/*
 * Keeps one entry per key, holding a maker, the service it made or an installed service. make
 * fills the absent entries of a stage, findFace and object search the present ones, and the forget
 * functions empty entries but keep their makers, so a later make can fill them again. One mutex
 * guards the list, while makers and the release of old services run outside it because both may
 * call back into the registry.
 */
#include "core/services/ServiceRegistry.h"

#include <algorithm>
#include <utility>

ServiceRegistry& ServiceRegistry::instance() {
  static ServiceRegistry registry;
  return registry;
}

// The pointer goes into the vector, so it is good only under the same lock and until an entry is
// added or erased.
ServiceRegistry::Entry* ServiceRegistry::entry(TypeKey key) {
  for (Entry& e : m_entries)
    if (e.key == key) return &e;
  return nullptr;
}

ServiceRegistry::Entry& ServiceRegistry::entryFor(TypeKey key) {
  if (Entry* e = entry(key)) return *e;
  m_entries.emplace_back();
  m_entries.back().key = key;
  return m_entries.back();
}

void ServiceRegistry::addEntry(TypeKey key, ServiceStage stage, std::function<Made(QObject*)> maker) {
  std::lock_guard<std::mutex> lock(m_lock);
  Entry& e = entryFor(key);
  // A replaced maker's service stays until its maker would be asked again.
  e.stage = stage;
  e.maker = std::move(maker);
}

void ServiceRegistry::installMade(TypeKey key, Made made) {
  // Locals are destroyed in reverse order, so declaring this before the lock guard is what lets
  // the mutex go first.
  Made released;  // a replaced service goes outside the lock
  std::lock_guard<std::mutex> lock(m_lock);
  Entry& e = entryFor(key);
  // Without a maker, make and both forget functions pass over the entry; only remove, clear or a
  // new registration changes it.
  e.maker = nullptr;
  e.madeWith = nullptr;
  e.present = !made.faces.empty() || made.object != nullptr;
  released = std::exchange(e.made, std::move(made));
}

void ServiceRegistry::remove(TypeKey key) {
  Made released;  // released outside the lock: a service's destructor may look up others
  {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [key](const Entry& e) { return e.key == key; });
    if (it == m_entries.end()) return;
    released = std::move(it->made);
    m_entries.erase(it);
  }
}

void ServiceRegistry::clear() {
  std::vector<Entry> released;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    released.swap(m_entries);
  }
}

std::shared_ptr<void> ServiceRegistry::findFace(TypeKey face) const {
  std::lock_guard<std::mutex> lock(m_lock);
  for (const Entry& e : m_entries) {
    if (!e.present) continue;
    // The result shares the owner's count but points at the face. With no owner it is still
    // non-null, yet keeps nothing alive. If several entries answer to a face, the first added
    // wins.
    for (const auto& f : e.made.faces)
      if (f.first == face) return std::shared_ptr<void>(e.made.owner, f.second);
  }
  return nullptr;
}

QObject* ServiceRegistry::object(TypeKey key) const {
  std::lock_guard<std::mutex> lock(m_lock);
  for (const Entry& e : m_entries) {
    if (!e.present) continue;
    // A match on the key ends the search even when the service is no QObject, so the answer is
    // then null.
    if (e.key == key) return e.made.object;
    for (const auto& f : e.made.faces)
      if (f.first == key) return e.made.object;
  }
  return nullptr;
}

void ServiceRegistry::make(ServiceStage stage, QObject* parent) {
  std::vector<std::pair<TypeKey, std::function<Made(QObject*)>>> makers;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    for (const Entry& e : m_entries)
      if (e.maker && e.stage == stage && !e.present) makers.emplace_back(e.key, e.maker);
  }
  // Each maker runs without the lock: a service may look up others while it
  // is made.
  for (auto& [key, maker] : makers) {
    Made made = maker(parent);
    if (made.faces.empty() && made.object == nullptr) continue;
    std::lock_guard<std::mutex> lock(m_lock);
    // Looked up afresh because the makers ran unlocked and may have changed the list, leaving
    // older pointers stale.
    Entry* e = entry(key);
    if (e == nullptr || e->present) continue;  // removed or made meanwhile
    e->present = true;
    e->madeWith = parent;
    e->made = std::move(made);
  }
}

void ServiceRegistry::forgetMadeWith(QObject* parent) {
  std::vector<Made> released;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    for (Entry& e : m_entries) {
      if (!e.present || !e.maker || e.madeWith != parent) continue;
      // This reads the object, so the call must come before the parent deletes its children.
      // Children are only forgotten here; deleting them stays with the parent.
      const bool child = e.made.object != nullptr && e.made.object->parent() == parent;
      if (!child && !e.made.owner) continue;  // made without a parent: lives on
      released.push_back(std::move(e.made));
      e.made = Made();
      e.present = false;
      e.madeWith = nullptr;
    }
  }
}

// Unlike forgetMadeWith, this ignores parent and ownership: a service without an owner is dropped
// from the entry but not deleted.
void ServiceRegistry::forgetStage(ServiceStage stage) {
  std::vector<Made> released;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    for (Entry& e : m_entries) {
      if (!e.present || !e.maker || e.stage != stage) continue;
      released.push_back(std::move(e.made));
      e.made = Made();
      e.present = false;
      e.madeWith = nullptr;
    }
  }
}
