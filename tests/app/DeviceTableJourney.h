// A journey fixture on device management: the simulator the test makes, a
// home seeded with an administrator who logs in automatically, and the
// program run to the simulator's row online in the device table (added by
// address as "Road", admin / devsim).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/LiveViewRoad.h"
#include "devsim/DevSimServer.h"
#include "support/qt/Journey.h"

namespace qvtest {

class DeviceTableJourney : public ::testing::Test {
 protected:
  // The simulator of the test; null with the reason in error.
  virtual std::unique_ptr<devsim::DevSimServer> makeSim(std::string& error) = 0;
  void SetUp() override;
  // From the program's start to the device's row online.
  void startAtTable(Journey& journey);

  ClientHome h;
  std::unique_ptr<devsim::DevSimServer> sim;
};

}  // namespace qvtest
