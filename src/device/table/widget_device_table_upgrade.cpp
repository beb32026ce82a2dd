// The device table's upgrade cell: shows the offer the check at login kept,
// or asks the device again.
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "device/models/QVEquipmentModel.h"
#include "device/table/widget_device_table.h"

void widget_device_table::upgradeDevSlot(int row) {
  QVEquipmentModel* devices = model();
  DeviceIteminfo* device = devices ? devices->getDeviceByRow(row) : nullptr;
  if (!device) return;
  if (device->ishasUpgrade()) return;
  device->upgradeDev(false);
}
