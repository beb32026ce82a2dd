// The application's start-up wiring: every subsystem's services, registered
// with the service registry before the service locator is built. This is
// the one place that lists the subsystems' setup functions.
#pragma once

class DataBaseWrap;
class QVPageRegistry;

// Calls each subsystem's setup function (db: the database the tree model
// loads from, null the process-wide one).
void installAppServices(DataBaseWrap* db = nullptr);
// The application frame's own pages in the main window's page registry.
void registerAppPages(QVPageRegistry& pages);
// Removes them again, after the service locator and the device objects
// have gone.
void removeAppServices();
