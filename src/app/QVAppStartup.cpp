#include "app/QVAppStartup.h"

#include "app/QVAppDeviceItemServices.h"
#include "app/QVAppDeviceRowLinks.h"
#include "core/services/Model_ServiceLocator.h"

void installAppServices(std::shared_ptr<QVServiceFactory> factory, DataBaseWrap* db) {
  Model_ServiceLocator::setServiceFactory(std::move(factory));
  setDeviceRowLinks(std::make_shared<QVAppDeviceRowLinks>());
  setDeviceItemServices(std::make_shared<QVAppDeviceItemServices>(db));
}

void removeAppServices() {
  setDeviceItemServices(nullptr);
  setDeviceRowLinks(nullptr);
  Model_ServiceLocator::setServiceFactory(nullptr);
}
