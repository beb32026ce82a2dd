// The application's start-up wiring: every subsystem's services, registered
// with the service registry before the service locator is built. This is
// the one place that lists the subsystems' setup functions.
#pragma once

class DataBaseWrap;

// Calls each subsystem's setup function (db: the database the tree model
// loads from, null the process-wide one).
void installAppServices(DataBaseWrap* db = nullptr);
// Removes them again, after the service locator and the device objects
// have gone.
void removeAppServices();
