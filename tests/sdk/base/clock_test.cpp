/*
 * Checks the clock in both of its modes: running with real time, and manual, where time stands
 * still until it is advanced. A QVManualClock switches the mode for as long as it lives, and the
 * free functions read whichever mode is set. Tests that need real time therefore rely on no manual
 * clock being left alive.
 */
#include "sdk/base/QvClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

TEST(QvClock, MonotonicAndWallClocks) {
  ASSERT_FALSE(QvClockIsManual());
  const uint64_t a = QvClockNowUs();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const uint64_t b = QvClockNowUs();
  EXPECT_GT(b, a);
  EXPECT_GE(b - a, 2000u);
  EXPECT_EQ(QvClockNowMs() / 1000, QvClockNowUs() / 1000000);

  const uint64_t wallSeconds = QvWallNowUs() / 1000000;
  const uint64_t reference = uint64_t(std::time(nullptr));
  // The values are unsigned, so the smaller is subtracted from the larger. One second of tolerance
  // covers a second boundary between the two reads.
  EXPECT_LE(wallSeconds > reference ? wallSeconds - reference : reference - wallSeconds, 1u);
}

TEST(QvClock, ManualClockMovesOnlyWhenAdvanced) {
  {
    QVManualClock clock(123456789);
    EXPECT_TRUE(QvClockIsManual());
    EXPECT_EQ(QvClockNowUs(), 123456789u);
    EXPECT_EQ(QvClockNowMs(), 123456u);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(QvClockNowUs(), 123456789u);
    clock.AdvanceUs(211);
    // 123456789 + 211 = 123457000; the 5 ms that follow give 123462 ms.
    EXPECT_EQ(QvClockNowUs(), 123457000u);
    clock.AdvanceMs(5);
    EXPECT_EQ(QvClockNowMs(), 123462u);
    // With nobody asleep, waiting for a sleeper times out instead of hanging.
    EXPECT_EQ(QvClockSleeperCount(), 0u);
    EXPECT_FALSE(clock.WaitForSleepers(1, 20));
  }
  EXPECT_FALSE(QvClockIsManual());
  // Advancing without the manual clock changes nothing.
  const uint64_t before = QvClockNowUs();
  QvClockAdvanceMs(1000000);
  // The 1000000 ms would add 1000000000 us, so a smaller difference shows that they were not
  // applied.
  EXPECT_LT(QvClockNowUs() - before, 1000000000u);
}

TEST(QvClock, InstallWithoutStartContinuesFromTheMonotonicTime) {
  const uint64_t before = QvClockNowUs();
  QVManualClock clock;
  const uint64_t at = QvClockNowUs();
  EXPECT_GE(at, before);
  EXPECT_LT(at - before, 10000000u);
}

}  // namespace
