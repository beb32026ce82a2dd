// The service locator of a test program, made once before the first test
// with the user services (so that, among them, the device of device login
// exists) and deleted after the last: a program registers it as its global
// GoogleTest environment. `before` runs first (the widgets' services, say).
#pragma once

#include <gtest/gtest.h>

#include <functional>

class Model_ServiceLocator;

namespace qvtest {

class LocatorEnvironment : public ::testing::Environment {
 public:
  explicit LocatorEnvironment(std::function<void()> before = {}) : m_before(std::move(before)) {}
  void SetUp() override;
  void TearDown() override;

 private:
  std::function<void()> m_before;
  Model_ServiceLocator* m_locator = nullptr;
};

}  // namespace qvtest
