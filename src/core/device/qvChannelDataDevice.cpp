// The channel node's tie to its device object: the device's name (the tree
// folder knows no device object).
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvChannelData.h"

QString qvChannelData::getDeviceName() const {
  QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi();
  DeviceIteminfo* dev = devices ? devices->deviceById(m_deviceID) : nullptr;
  return dev ? dev->m_name : QString();
}
