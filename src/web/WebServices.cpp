#include "web/WebServices.h"

#include <memory>

#include "core/services/ServiceRegistry.h"
#include "web/QVRemoteSettingHost.h"
#include "web/QVWebEngineSetup.h"

void registerWebServices(ServiceRegistry& registry) {
  registry.install<QVRemoteSettingApi>(std::make_shared<QVRemoteSettingHost>());
}

void prepareWebBeforeApplication() { QVWebEngineSetup::prepareBeforeApplication(); }
