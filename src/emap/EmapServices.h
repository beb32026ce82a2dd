// The e-map subsystem's services for the registry: the repair of the e-map
// object table of older database files, run before the services load
// (QVTableRepairApi); and the row of its page (page 13, "Emap_Config",
// titled "Emap Config" without a text id), not built yet.
#pragma once

class QVPageRegistry;
class ServiceRegistry;

void registerEmapServices(ServiceRegistry& registry);
void registerEmapPages(QVPageRegistry& pages);
