/*
 * Starts a simulator, logs an SDK object in to it and undoes this after the test. Both the profile
 * constructor and startSimDevice start the simulator first and then go through loginToSim, which
 * blocks until the recorder has seen the success status or the wait runs out. Teardown destroys
 * the SDK object first and drains the recorder after it, while the simulator lives on as a member.
 */
#include "core/sim/SimDevice.h"

#include "core/device/DeviceIteminfo.h"
#include "core/sim/SimDeviceWait.h"
#include "sdk/play/QVPlay.h"
#include "tools/devsim/SimStart.h"
#include "wrapper/WrapperTestSupport.h"
#include "events/EventTypes.h"
#include "wrapper/qt/devBase.h"

namespace qvtest {

namespace {
constexpr uint32_t kSimLifetimeMs = 120000;
}

::testing::AssertionResult loginToSim(const devsim::DevSimServer& sim, DevEventRecorder& rec, int* tag, devBase** sdk,
                                      const std::string& user, const std::string& password) {
  *sdk = devBase::createDev(QV_VENDOR_QV);
  if (*sdk == nullptr) return ::testing::AssertionFailure() << "no SDK device object";
  const std::string login = wraptest::LoginJson(sim.Endpoint().host, sim.Endpoint().port, user, password);
  // A failure here or in the wait below leaves *sdk set, so the caller still has an object to
  // destroy.
  if ((*sdk)->startConnect({&rec, tag, login.c_str()}) != 0)
    return ::testing::AssertionFailure() << "the login could not be started";
  if (rec.WaitForStatus(EVT_DEV_LOGIN_STATUS, "success", kSimWaitMs) < 0)
    return ::testing::AssertionFailure() << "the simulator did not accept the login";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult loginToSim(const devsim::DevSimServer& sim, DeviceIteminfo* device, DevEventRecorder& rec,
                                      int* tag, devBase** sdk) {
  const ::testing::AssertionResult loggedIn = loginToSim(sim, rec, tag, sdk);
  // After a failed login the device keeps the object it held.
  if (loggedIn) device->m_dev = *sdk;
  return loggedIn;
}

SimDevice::SimDevice(const std::string& profile, const std::string& host, const std::string& user,
                     const std::string& password) {
  sim = wraptest::StartProfile(profile, "", host);
  if (sim) loggedIn = loginToSim(*sim, rec, &loginTag, &sdk, user, password);
}

SimDevice::~SimDevice() {
  devBase::destroyDev(&sdk);
  rec.Drain();
}

::testing::AssertionResult SimDevice::startSimDevice(const char* config, DeviceIteminfo* device) {
  QVPlayInitPlayLib(4, 0, nullptr);
  // Saved before anything can fail, so that stopSimDevice puts the right object back even after a
  // failed start or login.
  m_replaced = device->m_dev;
  sim = devsimtest::StartSim(config, "127.0.0.1", kSimLifetimeMs);
  if (!sim) return ::testing::AssertionFailure() << "the simulator did not start";
  const ::testing::AssertionResult result = loginToSim(*sim, device, rec, &loginTag, &sdk);
  loggedIn = result;
  return result;
}

void SimDevice::stopSimDevice(DeviceIteminfo* device) {
  // The device lets go of the SDK object before it is destroyed, so it is not left with a dangling
  // pointer.
  if (device) device->m_dev = m_replaced;
  devBase::destroyDev(&sdk);
  rec.Drain();
}

void* SimDevice::handle() const { return sdk ? sdk->devHandle() : nullptr; }

size_t SimDevice::received(uint16_t type) const {
  size_t n = 0;
  if (!sim) return n;
  for (const devsim::LogEntry& e : sim->Log().Snapshot())
    if (e.head.MsgType == type) ++n;
  return n;
}

}  // namespace qvtest
