#include "sdk/base/QvTimeScale.h"

#include <gtest/gtest.h>

#include <cstdlib>

// CTest runs this program with QV_TEST_TIME_SCALE=20.
TEST(QvTimeScaleEnvironment, DivisorComesFromTheEnvironment) {
  if (!std::getenv("QV_TEST_TIME_SCALE")) GTEST_SKIP() << "run through CTest";
  EXPECT_EQ(QvTimeScaleDivisor(), 20u);
  EXPECT_EQ(QvScaledMs(30000), 1500u);
  QvSetTimeScaleDivisor(1);  // a test setting overrides the environment
  EXPECT_EQ(QvScaledMs(30000), 30000u);
}
