#include "sdk/play/DueRenderQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "sdk/base/RealTimeLatch.h"

namespace {

// A render that counts its runs.
struct CountedRender {
  std::atomic<int> runs{0};
  RealTimeLatch ran;
  static long Run(void* user) {
    auto* self = static_cast<CountedRender*>(user);
    ++self->runs;
    self->ran.Arrive();
    return 0;
  }
};

// A render that holds its task until released.
struct HeldRender {
  RealTimeLatch started;
  RealTimeLatch release;
  RealTimeLatch finished;
  std::chrono::steady_clock::time_point startedAt;
  static long Run(void* user) {
    auto* self = static_cast<HeldRender*>(user);
    self->startedAt = std::chrono::steady_clock::now();
    self->started.Arrive();
    self->release.WaitFor(1, 10000);
    self->finished.Arrive();
    return 0;
  }
};

// Releases a held render however the test leaves, and waits until it has
// left the render's objects.
struct Releaser {
  HeldRender& render;
  ~Releaser() {
    render.release.Arrive();
    render.finished.WaitFor(1, 10000);
  }
};

TEST(DueRenderQueue, EveryRenderAddedFromManyThreadsRunsOnce) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 100;
  std::vector<CountedRender> renders(kThreads * kPerThread);
  std::vector<std::thread> adders;
  for (int t = 0; t < kThreads; ++t) {
    adders.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        EXPECT_EQ(CDueRenderQueue::Instance().Add(&CountedRender::Run, &renders[t * kPerThread + i]), 0);
      }
    });
  }
  for (auto& adder : adders) adder.join();
  for (size_t i = 0; i < renders.size(); ++i) {
    ASSERT_TRUE(renders[i].ran.WaitFor(1, 10000)) << i;
  }
  // A late second run would show here.
  CountedRender last;
  ASSERT_EQ(CDueRenderQueue::Instance().Add(&CountedRender::Run, &last), 0);
  ASSERT_TRUE(last.ran.WaitFor(1, 10000));
  for (size_t i = 0; i < renders.size(); ++i) EXPECT_EQ(renders[i].runs.load(), 1) << i;
}

TEST(DueRenderQueue, ARenderThatTakesLongDoesNotHoldBackLaterOnes) {
  HeldRender held;
  Releaser releaser{held};
  ASSERT_EQ(CDueRenderQueue::Instance().Add(&HeldRender::Run, &held), 0);
  ASSERT_TRUE(held.started.WaitFor(1, 10000));
  // Once the held render has run for longer than a render in turn may, what
  // is added goes to a task of its own.
  while (std::chrono::steady_clock::now() - held.startedAt < 2 * CDueRenderQueue::kSlowRender) {
    std::this_thread::yield();
  }
  CountedRender later;
  ASSERT_EQ(CDueRenderQueue::Instance().Add(&CountedRender::Run, &later), 0);
  EXPECT_TRUE(later.ran.WaitFor(1, 10000));
  EXPECT_EQ(held.release.Count(), 0);
}

TEST(DueRenderQueue, AnExpeditedRenderDoesNotWaitBehindARunningOne) {
  HeldRender held;
  Releaser releaser{held};
  ASSERT_EQ(CDueRenderQueue::Instance().Add(&HeldRender::Run, &held), 0);
  ASSERT_TRUE(held.started.WaitFor(1, 10000));
  // Added at once: it may wait behind the held render, until expedited.
  CountedRender waiting;
  ASSERT_EQ(CDueRenderQueue::Instance().Add(&CountedRender::Run, &waiting), 0);
  CDueRenderQueue::Instance().Expedite(&waiting);
  EXPECT_TRUE(waiting.ran.WaitFor(1, 10000));
  EXPECT_EQ(held.release.Count(), 0);
}

}  // namespace
