// The application's start-up wiring: every subsystem's services, registered
// with the service registry before the service locator is built. This is
// the one place that lists the subsystems' setup functions.
#pragma once

class DataBaseWrap;
class QVPageRegistry;

// Calls each subsystem's setup function (db: the database the tree model
// loads from, null the process-wide one).
void installAppServices(DataBaseWrap* db = nullptr);
// Every subsystem's page rows in the page registry (installAppServices
// fills the process-wide one with them).
void registerEveryPage(QVPageRegistry& pages);
// The application frame's own page in the main window's page registry:
// page 12, "Intelligent_Search", a plain empty widget.
void registerAppPages(QVPageRegistry& pages);
// What must happen before the QApplication exists (the web engine's
// shared contexts and flags).
void prepareBeforeApplication();
// Removes them again, after the service locator and the device objects
// have gone.
void removeAppServices();
