// The setting of every alarm and log test: a time zone with daylight saving
// time (set before main, so that the C library and Qt read it from the
// start) and the text lookup that names each text by its id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "alarm/AlarmTestTexts.h"
#include "core/services/QVTextSource.h"

namespace qvtest {
namespace {

[[maybe_unused]] const bool kBerlinTimeZone = [] {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  return true;
}();

class AlarmTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { setTextLookup(textOf); }
};

[[maybe_unused]] const ::testing::Environment* const kAlarmEnvironment =
    ::testing::AddGlobalTestEnvironment(new AlarmTestEnvironment());

}  // namespace
}  // namespace qvtest
