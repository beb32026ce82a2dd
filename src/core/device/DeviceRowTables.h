// The tables of the rows that hang off a device row, as their subsystems
// registered them with the service registry: groups and group channels
// (device management), default alarm linkage (alarms), channel rights
// (users). The device table's jobs take them once per job, on the database
// thread, and write nothing unless all three are there.
#pragma once

#include <memory>

#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"

struct DeviceRowTables {
  std::shared_ptr<QVGroupRowsApi> groups;
  std::shared_ptr<QVChannelAlarmRowsApi> alarms;
  std::shared_ptr<QVChannelRightRowsApi> rights;

  static DeviceRowTables registered() {
    const ServiceRegistry& registry = ServiceRegistry::instance();
    return {registry.findShared<QVGroupRowsApi>(), registry.findShared<QVChannelAlarmRowsApi>(),
            registry.findShared<QVChannelRightRowsApi>()};
  }
  bool complete() const { return groups && alarms && rights; }
};
