/*
 * Exercises the event's automatic and manual reset, its time-outs and its release of waiters on
 * destruction. Most timed tests create a QVManualClock, which the event follows without being
 * handed it. They start a waiter thread, use WaitForSleepers to learn that it is really asleep,
 * and only then move the clock or set the event. A few tests use real time to cover the path
 * without a manual clock.
 */
#include "sdk/base/SysEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "sdk/base/QvClock.h"
#include "sdk/base/RealTimeLatch.h"

namespace {

constexpr uint32_t kForever = CSysEvent::kWaitForever;

struct WaitZeroCase {
  bool manualReset;
  bool initialState;
  bool firstWait;
  bool secondWait;
};

// A wait of 0 never blocks, so both results of a row can be read on one thread; the first wait may
// change what the second one sees.
TEST(SysEvent, WaitZeroOnlyTests) {
  const WaitZeroCase cases[] = {
      {false, false, false, false},  // unsignalled
      {false, true, true, false},    // automatic: the first wait consumes it
      {true, true, true, true},      // manual: stays signalled
      {true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "manual=" << c.manualReset << " initial=" << c.initialState);
    CSysEvent event;
    ASSERT_EQ(event.Init(c.manualReset, c.initialState), 0);
    EXPECT_EQ(event.Wait(0), c.firstWait);
    EXPECT_EQ(event.Wait(0), c.secondWait);
  }
}

TEST(SysEvent, ManualResetStaysSignalledUntilReset) {
  CSysEvent event;
  event.Init(true, false);
  EXPECT_EQ(event.Set(), 0);
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(10));
  // An endless wait returns here only because the event is still signalled after two successful
  // waits; otherwise the test would hang.
  EXPECT_TRUE(event.Wait(kForever));
  event.Reset();
  EXPECT_FALSE(event.Wait(0));
}

TEST(SysEvent, TimedWaitTimesOutOnTheClock) {
  QVManualClock clock;
  CSysEvent event;
  event.Init(false, false);
  // -1 means Wait has not returned yet, 0 that it timed out and 1 that it was signalled.
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = event.Wait(1500) ? 1 : 0; });

  // The clock may move only once the waiter sleeps. A wait that began after the advance would
  // count its 1500 ms from the later time, and the join below would never return.
  ASSERT_TRUE(clock.WaitForSleepers(1));
  clock.AdvanceMs(1499);
  EXPECT_EQ(result.load(), -1) << "returned before its time";
  EXPECT_EQ(QvClockSleeperCount(), 1u);
  clock.AdvanceMs(1);
  waiter.join();
  EXPECT_EQ(result.load(), 0);
}

TEST(SysEvent, TimedWaitReturnsAtOnceWhenSet) {
  QVManualClock clock;
  CSysEvent event;
  event.Init(false, false);
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = event.Wait(1500) ? 1 : 0; });

  ASSERT_TRUE(clock.WaitForSleepers(1));
  event.Set();  // the clock does not move
  waiter.join();
  EXPECT_EQ(result.load(), 1);
  EXPECT_FALSE(event.Wait(0)) << "the waiter consumed the signal";
}

TEST(SysEvent, TimedWaitOnTheRealClock) {
  CSysEvent event;
  event.Init(false, false);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(event.Wait(30));
  // Allows one millisecond less than the 30 asked for, since the two time measurements need not
  // round alike.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(29));

  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    event.Set();
  });
  // The 10 seconds are only an upper limit. If Set comes before this wait begins, the signal is
  // kept and the wait still succeeds.
  EXPECT_TRUE(event.Wait(10000));
  setter.join();
}

TEST(SysEvent, WaitUntilAnAbsoluteDeadline) {
  QVManualClock clock;
  CSysEvent event;
  event.Init(false, false);
  EXPECT_FALSE(event.WaitUntilMs(QvClockNowMs())) << "deadline already reached";
  event.Set();
  EXPECT_TRUE(event.WaitUntilMs(0)) << "signalled wins over a past deadline";

  // A deadline beyond what microseconds can hold still means "sleep".
  const struct {
    uint64_t deadlineMs;
    bool timesOutAfter10Ms;
  } cases[] = {{QvClockNowMs() + 10, true}, {UINT64_MAX / 1000, false}, {UINT64_MAX, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deadlineMs);
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = event.WaitUntilMs(c.deadlineMs) ? 1 : 0; });
    ASSERT_TRUE(clock.WaitForSleepers(1));
    clock.AdvanceMs(9);
    EXPECT_EQ(result.load(), -1);
    EXPECT_EQ(QvClockSleeperCount(), 1u);
    if (c.timesOutAfter10Ms) {
      clock.AdvanceMs(1);
    } else {
      // The automatic event is consumed by the waiter, so the next row starts unsignalled again.
      event.Set();
    }
    waiter.join();
    EXPECT_EQ(result.load(), c.timesOutAfter10Ms ? 0 : 1);
  }
}

TEST(SysEvent, FarDeadlineOnTheRealClockSleeps) {
  CSysEvent event;
  event.Init(false, false);
  const auto start = std::chrono::steady_clock::now();
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    event.Set();
  });
  EXPECT_TRUE(event.WaitUntilMs(UINT64_MAX));
  // The lower limit stays below the setter's 20 ms; a deadline that overflowed into the past would
  // have returned at once.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
  setter.join();
}

struct TwoWaitersCase {
  bool manualReset;
  uint32_t waitMs;  // kForever or a time-out on the manual clock
  // Waiters that a single Set lets go: one for an automatic event, both for a manual one.
  int releasedBySet;
};

class SysEventTwoWaiters : public testing::TestWithParam<TwoWaitersCase> {};

TEST_P(SysEventTwoWaiters, SetReleasesOneOrAll) {
  const TwoWaitersCase c = GetParam();
  QVManualClock clock;
  CSysEvent event;
  event.Init(c.manualReset, false);
  std::atomic<int> released{0};
  RealTimeLatch returned;
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i) {
    waiters.emplace_back([&] {
      // Counted before arriving at the latch, so whoever sees the arrival also sees the count.
      if (event.Wait(c.waitMs)) ++released;
      returned.Arrive();
    });
  }
  if (c.waitMs != kForever) {
    ASSERT_TRUE(clock.WaitForSleepers(2));
  } else {
    // The outcome does not hang on this pause: a signal that comes too early stays until a waiter
    // takes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let both block
  }
  event.Set();
  ASSERT_TRUE(returned.WaitFor(c.releasedBySet));
  if (c.releasedBySet == 1) {
    // The other waiter is still blocked; give it a chance to misbehave.
    if (c.waitMs != kForever) {
      ASSERT_TRUE(clock.WaitForSleepers(1));
      EXPECT_EQ(QvClockSleeperCount(), 1u);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(returned.Count(), 1);
    // The automatic event needs a second Set for the waiter still blocked, or the join below would
    // not return.
    event.Set();
  }
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), 2);
}

INSTANTIATE_TEST_SUITE_P(SysEvent, SysEventTwoWaiters,
                         testing::Values(TwoWaitersCase{false, kForever, 1},
                                         TwoWaitersCase{true, kForever, 2},
                                         TwoWaitersCase{false, 1500, 1},
                                         TwoWaitersCase{true, 1500, 2}));

TEST(SysEvent, DestroyReleasesEveryWaiter) {
  QVManualClock clock;
  CSysEvent event;
  event.Init(false, false);
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i) {
    waiters.emplace_back([&] {
      // Destroy makes Wait return true, just like a signal. The clock never moves in this test, so
      // a time-out cannot be the cause.
      if (event.Wait(60000)) ++released;
    });
  }
  ASSERT_TRUE(clock.WaitForSleepers(2));
  event.Destroy();  // returns once both have left Wait
  EXPECT_EQ(QvClockSleeperCount(), 0u);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), 2);
}

TEST(SysEvent, DestructorReleasesAWaiterBeforeTheEventGoesAway) {
  QVManualClock clock;  // lets the test see that the waiter is inside Wait
  auto event = std::make_unique<CSysEvent>();
  event->Init(true, false);
  std::atomic<int> result{-1};
  // The raw pointer is taken on this thread when the lambda is made; the unique_ptr itself is
  // emptied below while the waiter may still be running.
  std::thread waiter([&, raw = event.get()] { result = raw->Wait(60000) ? 1 : 0; });
  ASSERT_TRUE(clock.WaitForSleepers(1));
  event.reset();  // the waiter has left Wait before the memory goes
  waiter.join();
  EXPECT_EQ(result.load(), 1);
}

TEST(SysEvent, DestroyOnASignalledEventAndReuseAfterInit) {
  CSysEvent event;
  event.Init(false, true);
  event.Destroy();
  // A destroyed event answers as signalled, so late waiters do not block; Init is what makes it
  // usable as a normal event again.
  EXPECT_TRUE(event.Wait(0));
  event.Destroy();  // a second Destroy is harmless

  ASSERT_EQ(event.Init(false, false), 0);
  EXPECT_FALSE(event.Wait(0));
  event.Set();
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));
}

}  // namespace
