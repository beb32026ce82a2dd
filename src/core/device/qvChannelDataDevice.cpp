// The channel node's ties to its device object: the device's name and the
// record searches the channel has open on it (the tree folder knows no
// device object).
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvChannelData.h"
#include "wrapper/qt/devBase.h"

QString qvChannelData::getDeviceName() const {
  QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi();
  DeviceIteminfo* dev = devices ? devices->deviceById(m_deviceID) : nullptr;
  return dev ? dev->m_name : QString();
}

void qvChannelData::stopRemoteRecordSearch(devBase* dev, quint64 kind) {
  if (!dev) return;
  const bool day = kind == 0 || kind == 2;
  const bool month = kind == 1 || kind == 2;
  if (day) {
    dev->stopRecordSearch(m_daySearchHandle);
    m_daySearchHandle = nullptr;
  }
  if (month) {
    dev->stopRecordSearch(m_monthSearchHandle);
    m_monthSearchHandle = nullptr;
  }
}
