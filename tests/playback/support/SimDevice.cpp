/*
 * Swaps a logged-in device object in for the fixture's fake one and back again; the fake is
 * remembered before the start, so a failed start can be undone too.
 */
#include "playback/support/SimDevice.h"

#include "core/device/DeviceIteminfo.h"
#include "preview/PreviewSimLogin.h"
#include "sdk/play/QVPlay.h"
#include "tools/devsim/SimStart.h"
#include "wrapper/qt/devBase.h"

namespace pbtest {

::testing::AssertionResult SimDevice::startSimDevice(const char* config, DeviceIteminfo* device) {
  QVPlayInitPlayLib(4, 0, nullptr);
  m_fake = device->m_dev;
  sim = devsimtest::StartSim(config, "127.0.0.1", 120000);
  if (!sim) return ::testing::AssertionFailure() << "the simulator did not start";
  return previewtest::loginToSim(*sim, device, rec, &loginTag, &sdk);
}

void SimDevice::stopSimDevice(DeviceIteminfo* device) {
  // Goes first, so that device does not keep a pointer to the destroyed object.
  if (device) device->m_dev = m_fake;
  devBase::destroyDev(&sdk);
  rec.Drain();
}

}  // namespace pbtest
