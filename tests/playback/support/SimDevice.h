// The device simulator as the device of a playback test's channel: started
// from a configuration, logged in through a real device object that takes
// the place of the fixture's fake device object for the test, and the fake
// put back at the end. Fixtures inherit it beside their window fixture, so
// that tests name sim, rec and sdk directly.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "devsim/DevSimServer.h"
#include "wrapper/qt/DevEventRecorder.h"

class DeviceIteminfo;
class devBase;

namespace pbtest {

class SimDevice {
 protected:
  // Starts the player library and the simulator (on 127.0.0.1, for two
  // minutes at most) and logs device in to it.
  ::testing::AssertionResult startSimDevice(const char* config, DeviceIteminfo* device);
  // Puts the fake device object back on device and ends the real one.
  void stopSimDevice(DeviceIteminfo* device);

  std::unique_ptr<devsim::DevSimServer> sim;
  DevEventRecorder rec;
  devBase* sdk = nullptr;
  int loginTag = 0;

 private:
  devBase* m_fake = nullptr;
};

}  // namespace pbtest
