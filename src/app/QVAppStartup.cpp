#include "app/QVAppStartup.h"

#include "alarm/AlarmServices.h"
#include "core/services/ServiceRegistry.h"
#include "device/DeviceServices.h"
#include "emap/EmapServices.h"
#include "user/UserServices.h"
#include "widgets/QVWidgetServices.h"

void installAppServices(DataBaseWrap* db) {
  ServiceRegistry& registry = ServiceRegistry::instance();
  // One line per subsystem, in the order their services are made within a
  // stage. A subsystem that offers services to the core, or to pages of
  // other subsystems, adds its setup function here (live view, playback,
  // local recording, local playback, web client, face recognition, ...).
  registerWidgetServices(registry);      // notices, style-sheet service, busy dialogs
  registerUserServices(registry);        // rights rows of new channels
  registerDeviceServices(registry, db);  // group tree, group and channel rows
  registerAlarmServices(registry);       // alarm linkage table and rows
  registerEmapServices(registry);        // e-map table repair
}

void removeAppServices() { ServiceRegistry::instance().clear(); }
