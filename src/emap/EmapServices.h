// The e-map subsystem's services for the registry: the repair of the e-map
// object table of older database files, run before the services load
// (QVTableRepairApi); the e-map model (QVEmapApi, and its own class for the
// e-map pages), made in account login only; and the row of its page (page
// 13, "Emap_Config", titled "Emap Config" without a text id), made by QVEmapPage.
#pragma once

class DataBaseWrap;
class QVPageRegistry;
class ServiceRegistry;

// db null: the process-wide database.
void registerEmapServices(ServiceRegistry& registry, DataBaseWrap* db = nullptr);
void registerEmapPages(QVPageRegistry& pages);
