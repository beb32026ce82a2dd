// The application's start-up wiring: what the core reaches the subsystems
// above it through, installed before the service registry is built.
#pragma once

#include <memory>

class DataBaseWrap;
class QVServiceFactory;

// Installs the registry's service factory, the device row links and the
// device objects' services (db: the database of the channel rows, null the
// process-wide one).
void installAppServices(std::shared_ptr<QVServiceFactory> factory, DataBaseWrap* db = nullptr);
// Removes them again, after the registry and the device objects have gone.
void removeAppServices();
