// The setting of every local-record test: a time zone with daylight saving
// time (set before main, so that the C library and Qt read it from the
// start) and texts that read "T<id>", so that a test names the text id a
// notice shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/services/QVTextSource.h"

namespace qvtest {
namespace {

[[maybe_unused]] const bool kBerlinTimeZone = [] {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  return true;
}();

class LocalRecordTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setTextLookup([](int id) { return QStringLiteral("T%1").arg(id); });
  }
};

[[maybe_unused]] const ::testing::Environment* const kLocalRecordEnvironment =
    ::testing::AddGlobalTestEnvironment(new LocalRecordTestEnvironment());

}  // namespace
}  // namespace qvtest
