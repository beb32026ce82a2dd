// The e-map subsystem's services for the registry: the repair of the e-map
// object table of older database files, run before the services load
// (QVTableRepairApi).
#pragma once

class ServiceRegistry;

void registerEmapServices(ServiceRegistry& registry);
