// The device simulator as a test's device: the simulator started on a
// loopback address (from a configuration text or a device profile), an SDK
// device object logged in to it, the recorder of that object's statuses,
// and the object handed to a device object of the test for the test's
// length. Fixtures may inherit it, so that tests name sim, rec and sdk
// directly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "devsim/DevSimServer.h"
#include "wrapper/qt/DevEventRecorder.h"

class DeviceIteminfo;
class devBase;

namespace qvtest {

// Logs a new SDK device object in to the simulator as user (the simulator
// accounts of the tests: "admin" / "admin1") and waits for the login's
// success; *sdk is the caller's to destroy (devBase::destroyDev).
::testing::AssertionResult loginToSim(const devsim::DevSimServer& sim, DevEventRecorder& rec, int* tag, devBase** sdk,
                                      const std::string& user = "admin", const std::string& password = "admin1");
// The same, and the device object of the test takes the SDK object.
::testing::AssertionResult loginToSim(const devsim::DevSimServer& sim, DeviceIteminfo* device, DevEventRecorder& rec,
                                      int* tag, devBase** sdk);

class SimDevice {
 public:
  SimDevice() = default;
  // The simulator of a device profile (tools/devsim/profiles) on host, with
  // an SDK device object logged in as user: loggedIn tells whether it was.
  SimDevice(const std::string& profile, const std::string& host, const std::string& user,
            const std::string& password);
  // Destroys the SDK object (given back first by stopSimDevice), then
  // delivers what it posted.
  ~SimDevice();
  SimDevice(const SimDevice&) = delete;
  SimDevice& operator=(const SimDevice&) = delete;

  // Starts the player library and the simulator from the configuration (on
  // 127.0.0.1, for two minutes at most), logs in and hands the SDK object to
  // the device, keeping the object the device held.
  ::testing::AssertionResult startSimDevice(const char* config, DeviceIteminfo* device);
  // Puts the device's former object back and destroys the SDK object.
  void stopSimDevice(DeviceIteminfo* device);

  // The SDK object's wrapper device handle (the device command executor's
  // key); null without one.
  void* handle() const;
  // Messages of the type the simulator received so far.
  size_t received(uint16_t type) const;

  std::unique_ptr<devsim::DevSimServer> sim;
  DevEventRecorder rec;  // outlives the SDK object
  devBase* sdk = nullptr;
  int loginTag = 0;
  bool loggedIn = false;

 private:
  devBase* m_replaced = nullptr;
};

}  // namespace qvtest
