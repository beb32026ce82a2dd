// The users subsystem's services for the registry: the account model and
// the device-login history (made with the user services), the current
// user's rights object (made anew for every current user), the default
// answers of a user switch, and every account's rights on a device's new
// channels (QVChannelRightRowsApi).
#pragma once

class DataBaseWrap;
class QVPageRegistry;
class ServiceRegistry;

// db null: the process-wide database.
void registerUserServices(ServiceRegistry& registry, DataBaseWrap* db = nullptr);

// The row of the users subsystem's page of the main window (page 9,
// "Account_Management", title text 654).
void registerUserPages(QVPageRegistry& pages);
