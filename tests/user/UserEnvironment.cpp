// The registry object of a users test program: made once, with the user
// services, so that the device of device login exists.
#include <gtest/gtest.h>

#include "core/services/Model_ServiceLocator.h"

namespace {

class UserEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    m_locator = new Model_ServiceLocator();
    m_locator->createUserServices();
  }
  void TearDown() override {
    delete m_locator;
    m_locator = nullptr;
  }

 private:
  Model_ServiceLocator* m_locator = nullptr;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new UserEnvironment);

}  // namespace
