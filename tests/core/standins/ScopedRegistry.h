// The services a test fixture installs in the service registry, removed
// (in reverse order) when the scope ends: one object may stand in for
// several interfaces, each installed under its own key.
#pragma once

#include <memory>
#include <vector>

#include "core/services/ServiceRegistry.h"

namespace qvtest {

class ScopedRegistry {
 public:
  ScopedRegistry() = default;
  ~ScopedRegistry() {
    for (auto key = m_keys.rbegin(); key != m_keys.rend(); ++key) ServiceRegistry::instance().remove(*key);
  }
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;

  // The stand-in under Key (and Also...), as the interface Key.
  template <class Key, class... Also, class StandIn>
  void install(const std::shared_ptr<StandIn>& standIn) {
    ServiceRegistry::instance().install<Key, Also...>(standIn);
    removeAtEnd<Key>();
  }
  // One object that stands in for the interface Api, shared with its owner.
  template <class Api, class Owner>
  void installPart(const std::shared_ptr<Owner>& owner) {
    install<Api>(std::shared_ptr<Api>(owner, owner.get()));
  }
  template <class Key>
  void installObject(std::shared_ptr<QObject> object) {
    ServiceRegistry::instance().installObject<Key>(std::move(object));
    removeAtEnd<Key>();
  }
  template <class Key, class... Also, class Maker>
  void addMaker(ServiceStage stage, Maker maker) {
    ServiceRegistry::instance().addMaker<Key, Also...>(stage, std::move(maker));
    removeAtEnd<Key>();
  }
  // Removes Key at the end, whoever installed it.
  template <class Key>
  void removeAtEnd() {
    m_keys.push_back(ServiceRegistry::keyOf<Key>());
  }

 private:
  std::vector<ServiceRegistry::TypeKey> m_keys;
};

}  // namespace qvtest
