// The live-view tests against the device simulator: a new SDK device object
// logged in to the simulator and handed to a device of the test's list.
#pragma once

#include <gtest/gtest.h>

class DevEventRecorder;
class DeviceIteminfo;
class devBase;
namespace devsim {
class DevSimServer;
}

namespace previewtest {

// Logs in as "admin" / "admin1" (the tests' simulator account), waits for the
// login's success and sets the device's SDK object; *sdk is the caller's to
// destroy (devBase::destroyDev) once the device lets it go.
::testing::AssertionResult loginToSim(const devsim::DevSimServer& sim, DeviceIteminfo* device,
                                      DevEventRecorder& rec, int* tag, devBase** sdk);

}  // namespace previewtest
