// The live-view extras' services for the registry: the process-wide tour
// plan collection (QVCruisePlans), made with the services of both login
// modes and reached by its class (Model_ServiceLocator::service<QVCruisePlans>());
// and the row of their page (page 8, "Cruise_Setting", title text 653), the
// tour settings page (CruiseSetting).
#pragma once

class DataBaseWrap;
class QVPageRegistry;
class ServiceRegistry;

// db null: the process-wide database.
void registerPreviewExtrasServices(ServiceRegistry& registry, DataBaseWrap* db = nullptr);
void registerPreviewExtrasPages(QVPageRegistry& pages);
