// The tree and the device list loaded from a database as the start-up
// loads them, registered as the registry's services with the recording
// neighbours.
#pragma once

#include <memory>

#include "DeviceFakes.h"
#include "device/models/QVEquipmentModel.h"
#include "device/models/qvTreeModel.h"

class DataBaseWrap;

namespace qvtest {

struct DeviceModels {
  explicit DeviceModels(DataBaseWrap* db);
  // Loads devices, groups and channels and builds the group tree; false
  // when a load did not come back.
  bool load();

  DataBaseWrap* db;
  qvTreeModel tree;
  QVEquipmentModel devices;
  ScopedDeviceServices services{&tree, &devices};
};

}  // namespace qvtest
