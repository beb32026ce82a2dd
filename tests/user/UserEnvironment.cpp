// The registry object of a users test program: made once, with the user
// services, so that the device of device login exists.
#include "core/standins/LocatorEnvironment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new qvtest::LocatorEnvironment);

}  // namespace
