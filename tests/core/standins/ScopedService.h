// A stand-in installed in the service registry under the interface Api for
// the life of the scope, and removed at its end (whatever was installed
// under Api then goes). The scope shares the stand-in, so a test reads what
// it recorded through the scope.
#pragma once

#include <memory>
#include <utility>

#include "core/services/ServiceRegistry.h"

namespace qvtest {

template <class Api, class StandIn>
class ScopedService {
 public:
  explicit ScopedService(std::shared_ptr<StandIn> standIn = std::make_shared<StandIn>())
      : m_standIn(std::move(standIn)) {
    ServiceRegistry::instance().install<Api>(std::shared_ptr<Api>(m_standIn, m_standIn.get()));
  }
  ~ScopedService() { ServiceRegistry::instance().remove<Api>(); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

  StandIn& operator*() const { return *m_standIn; }
  StandIn* operator->() const { return m_standIn.get(); }
  const std::shared_ptr<StandIn>& shared() const { return m_standIn; }

 private:
  std::shared_ptr<StandIn> m_standIn;
};

}  // namespace qvtest
