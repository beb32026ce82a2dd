// The home of a core test program: a temporary user home made for the whole
// program before the first test, with the settings singleton built in it.
#include <gtest/gtest.h>

#include <QString>

#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"
#include "support/qt/TemporaryHome.h"

namespace {

qvtest::TemporaryHome& home() {
  static qvtest::TemporaryHome h;
  return h;
}

class CoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(home().dir.ok());
    GlobalArg::setDefaultPaths(QStringLiteral("/opt/qv/QvCoreTest"));
    ASSERT_NE(QVAppSettings::instance(), nullptr);
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

}  // namespace
