/*
 * Installs the remote-setting host as a shared service and passes the early engine preparation on
 * to QVWebEngineSetup.
 */
#include "web/WebServices.h"

#include <memory>

#include "core/services/ServiceRegistry.h"
#include "web/host/QVRemoteSettingHost.h"
#include "web/host/QVWebEngineSetup.h"

void registerWebServices(ServiceRegistry& registry) {
  registry.install<QVRemoteSettingApi>(std::make_shared<QVRemoteSettingHost>());
}

void prepareWebBeforeApplication() { QVWebEngineSetup::prepareBeforeApplication(); }
