/*
 * Checks how a specified time is divided by the process-wide test divisor, including the edges at
 * 0 and 1 ms.
 */
#include "sdk/base/QvTimeScale.h"

#include <gtest/gtest.h>

namespace {

TEST(QvTimeScale, DividesOnlyWhenADivisorIsSet) {
  struct Case {
    uint32_t divisor;
    uint32_t specifiedMs;
    uint32_t expectedMs;
  };
  // Divisors 0 and 1 both leave times unchanged. 999 / 1000 would round down to 0 but gives 1,
  // while a specified 0 stays 0.
  const Case cases[] = {
      {1, 30000, 30000},  {0, 30000, 30000}, {10, 30000, 3000}, {100, 5000, 50},
      {1000, 999, 1},  // never shorter than 1 ms
      {1000, 0, 0},       {7, 0xFFFFFFFFu, 0xFFFFFFFFu / 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "divisor " << c.divisor << " value " << c.specifiedMs);
    QvSetTimeScaleDivisor(c.divisor);
    EXPECT_EQ(QvScaledMs(c.specifiedMs), c.expectedMs);
  }
  // The divisor outlives this test, so it goes back to 1 for those that follow.
  QvSetTimeScaleDivisor(1);
}

}  // namespace
