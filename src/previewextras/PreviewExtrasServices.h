// The live-view extras' services for the registry: the process-wide tour
// plan collection (QVCruisePlans), made with the services of both login
// modes and reached by its class (Model_ServiceLocator::service<QVCruisePlans>()).
#pragma once

class DataBaseWrap;
class ServiceRegistry;

// db null: the process-wide database.
void registerPreviewExtrasServices(ServiceRegistry& registry, DataBaseWrap* db = nullptr);
