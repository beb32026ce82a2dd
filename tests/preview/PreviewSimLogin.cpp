/*
 * Creates the SDK object, starts the login and blocks until the recorder sees the success status,
 * reporting the step that failed.
 */
#include "preview/PreviewSimLogin.h"

#include <string>

#include "core/device/DeviceIteminfo.h"
#include "devsim/DevSimServer.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "events/EventTypes.h"
#include "wrapper/qt/devBase.h"

namespace previewtest {

::testing::AssertionResult loginToSim(const devsim::DevSimServer& sim, DeviceIteminfo* device,
                                      DevEventRecorder& rec, int* tag, devBase** sdk) {
  *sdk = devBase::createDev(QV_VENDOR_QV);
  if (*sdk == nullptr) return ::testing::AssertionFailure() << "no SDK device object";
  // Kept in a local because the connect call gets only a pointer to its text; it lives until the
  // wait is over.
  const std::string login = wraptest::LoginJson(sim.Endpoint().host, sim.Endpoint().port, "admin", "admin1");
  if ((*sdk)->startConnect({&rec, tag, login.c_str()}) != 0)
    return ::testing::AssertionFailure() << "the login could not be started";
  if (rec.WaitForStatus(EVT_DEV_LOGIN_STATUS, "success") < 0)
    return ::testing::AssertionFailure() << "the simulator did not accept the login";
  // Set only after success, so a failed login leaves the device as it was, although *sdk may
  // already hold an object.
  device->m_dev = *sdk;
  return ::testing::AssertionSuccess();
}

}  // namespace previewtest
