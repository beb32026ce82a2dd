/*
 * Tests the sl_task pool with real threads in real time. A typical test takes a snapshot of the
 * pool statistics, posts tasks whose start and end it steers through latches, and compares the
 * counters with the snapshot, because they belong to the process and carry over between tests. The
 * fixture first drains idle workers, so a test can predict how many threads will start. Task
 * records live on the test's stack, so a test waits for tasksFinished to catch up before it
 * returns.
 */
#include "sdk/base/TaskPool.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "sdk/base/RealTimeLatch.h"

namespace {

// Asks the kernel through syscall, which also works where the C library has no gettid wrapper.
pid_t ThreadId() { return pid_t(syscall(SYS_gettid)); }

// Polls the pool statistics in real time until `done` holds.
template <class Pred>
bool WaitForStats(Pred done, int realTimeoutMs = 5000) {
  // The steady clock keeps the deadline right when the wall clock is changed.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
  // The predicate runs before the deadline is looked at, so a condition that already holds
  // succeeds even with a timeout of 0.
  while (!done(sl_task_get_stats())) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A task that records its thread and blocks until released.
struct GatedTask {
  RealTimeLatch started;
  RealTimeLatch release;
  std::atomic<pid_t> tid{0};

  static long Run(void* user) {
    auto* self = static_cast<GatedTask*>(user);
    // The id is stored before the arrival at started, so a test that has waited for started reads
    // the worker's id and not the initial 0.
    self->tid = ThreadId();
    self->started.Arrive();
    // The wait is bounded, so a test that stops before releasing the task does not hold the worker
    // for good.
    self->release.WaitFor(1, 10000);
    return 0;
  }
  // The pool gets a bare pointer to this object, so the object must outlive the run.
  int Post() { return sl_task_add(&GatedTask::Run, this); }
};

class TaskPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { DrainIdleWorkers(); }
  void TearDown() override { sl_task_set_idle_life_ms(30000); }

  // Lets every idle worker end so that each test starts from a known pool.
  static void DrainIdleWorkers() {
    // With an idle life of 0 waiting workers end at once. The long life is put back only after
    // idle has reached 0, so workers that go idle during the test then stay for reuse.
    sl_task_set_idle_life_ms(0);
    ASSERT_TRUE(WaitForStats([](const sl_task_stats& s) { return s.idle == 0; }));
    sl_task_set_idle_life_ms(30000);
  }
  // Waits until `n` more tasks have returned (their workers are idle then).
  static void WaitFinished(uint64_t before, uint64_t n) {
    // The count is relative to the caller's snapshot: with before = 7 and n = 2 the wait ends once
    // tasksFinished reaches 9.
    ASSERT_TRUE(WaitForStats([&](const sl_task_stats& s) { return s.tasksFinished >= before + n; }));
  }
};

TEST_F(TaskPoolTest, StartsNewThreadWhenNoWorkerIsIdle) {
  const sl_task_stats before = sl_task_get_stats();
  GatedTask a, b;
  ASSERT_EQ(a.Post(), 0);
  ASSERT_TRUE(a.started.WaitFor(1));
  ASSERT_EQ(b.Post(), 0);  // a still runs: b needs a thread of its own
  ASSERT_TRUE(b.started.WaitFor(1));
  EXPECT_NE(a.tid.load(), b.tid.load());
  EXPECT_EQ(sl_task_get_stats().threadsStarted, before.threadsStarted + 2);
  a.release.Arrive();
  b.release.Arrive();
  WaitFinished(before.tasksFinished, 2);
}

TEST_F(TaskPoolTest, ReusesTheMostRecentlyIdleWorkerFirst) {
  const sl_task_stats before = sl_task_get_stats();
  GatedTask a, b;
  ASSERT_EQ(a.Post(), 0);
  ASSERT_EQ(b.Post(), 0);
  ASSERT_TRUE(a.started.WaitFor(1));
  // Both tasks are held at their gates here, so they occupy two different workers.
  ASSERT_TRUE(b.started.WaitFor(1));
  // a's worker goes idle first, then b's: b's is now at the head of the list.
  a.release.Arrive();
  // Waiting for a's return before b is released fixes the order in which the two workers go idle.
  WaitFinished(before.tasksFinished, 1);
  b.release.Arrive();
  WaitFinished(before.tasksFinished, 2);
  EXPECT_EQ(sl_task_get_stats().idle, 2u);

  GatedTask c, d;
  ASSERT_EQ(c.Post(), 0);
  ASSERT_TRUE(c.started.WaitFor(1));
  // c still holds b's old worker, so the one idle worker left for d is a's.
  ASSERT_EQ(d.Post(), 0);
  ASSERT_TRUE(d.started.WaitFor(1));
  EXPECT_EQ(c.tid.load(), b.tid.load());
  EXPECT_EQ(d.tid.load(), a.tid.load());
  // The two threads counted are those started for a and b; c and d add none.
  EXPECT_EQ(sl_task_get_stats().threadsStarted, before.threadsStarted + 2) << "no new thread";
  c.release.Arrive();
  d.release.Arrive();
  WaitFinished(before.tasksFinished, 4);
}

TEST_F(TaskPoolTest, IdleWorkerEndsAfterItsIdleLife) {
  // Set before the post, so the short life is already in force when the worker goes idle.
  sl_task_set_idle_life_ms(40);
  const sl_task_stats before = sl_task_get_stats();
  GatedTask a;
  ASSERT_EQ(a.Post(), 0);
  ASSERT_TRUE(a.started.WaitFor(1));
  // Taken before the worker can go idle: however late this thread runs, the
  // worker's idle time lies inside the span measured.
  const auto idleSince = std::chrono::steady_clock::now();
  a.release.Arrive();
  WaitFinished(before.tasksFinished, 1);
  // The snapshot was taken after the drain, so falling back to its worker count means that the
  // thread has ended and is not merely idle.
  ASSERT_TRUE(WaitForStats([&](const sl_task_stats& s) { return s.workers <= before.workers; }));
  // The bound is 10 ms below the idle life of 40 ms, so a timer that fires slightly early still
  // passes.
  EXPECT_GE(std::chrono::steady_clock::now() - idleSince, std::chrono::milliseconds(30));
  EXPECT_EQ(sl_task_get_stats().idle, 0u);

  // A task posted later gets a new thread.
  GatedTask b;
  ASSERT_EQ(b.Post(), 0);
  ASSERT_TRUE(b.started.WaitFor(1));
  EXPECT_EQ(sl_task_get_stats().threadsStarted, before.threadsStarted + 2);
  EXPECT_NE(b.tid.load(), a.tid.load());
  b.release.Arrive();
  WaitFinished(before.tasksFinished, 2);
}

TEST_F(TaskPoolTest, WorkersAreDetachedWithTwoMegabyteStacks) {
  const sl_task_stats before = sl_task_get_stats();
  struct Probe {
    RealTimeLatch done;
    // The starting values 0 and -1 fail the checks below, so a failed attribute query cannot pass
    // unnoticed.
    size_t stackBytes = 0;
    int detachState = -1;
    static long Run(void* user) {
      auto* self = static_cast<Probe*>(user);
      pthread_attr_t attr;
      if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &self->stackBytes);
        pthread_attr_getdetachstate(&attr, &self->detachState);
        pthread_attr_destroy(&attr);
      }
      // Arrives after the fields are written, because the test reads them once the latch opens.
      self->done.Arrive();
      return 0;
    }
  } probe;
  ASSERT_EQ(sl_task_add(&Probe::Run, &probe), 0);
  ASSERT_TRUE(probe.done.WaitFor(1));
  WaitFinished(before.tasksFinished, 1);
  // 0x200000 is 2 MiB. A larger reported size is accepted too.
  EXPECT_GE(probe.stackBytes, size_t(0x200000));
  EXPECT_EQ(probe.detachState, PTHREAD_CREATE_DETACHED);
}

TEST_F(TaskPoolTest, TasksPostFurtherTasksFromInside) {
  const sl_task_stats before = sl_task_get_stats();
  struct Chain {
    std::atomic<int> remaining{50};
    RealTimeLatch done;
    static long Run(void* user) {
      auto* self = static_cast<Chain*>(user);
      // The decrement decides who goes on: the first run takes 50 to 49 and posts again, the 50th
      // reaches 0 and opens the latch. That makes 50 finished tasks.
      if (--self->remaining > 0) {
        // A failed post breaks the chain, so the latch is opened here and the test fails on its
        // counts instead of waiting for a run that never comes.
        if (sl_task_add(&Chain::Run, self) != 0) self->done.Arrive();
      } else {
        self->done.Arrive();
      }
      return 0;
    }
  } chain;
  ASSERT_EQ(sl_task_add(&Chain::Run, &chain), 0);
  ASSERT_TRUE(chain.done.WaitFor(1));
  WaitFinished(before.tasksFinished, 50);
  EXPECT_EQ(chain.remaining.load(), 0);
}

// Each job runs once; some post a follow-up job from inside their task.
struct CountedJob {
  struct Shared {
    std::atomic<int> ran{0};
    std::atomic<int> failures{0};
    // A plain int is enough, since it is set before the first post and only read afterwards.
    int expected = 0;
    RealTimeLatch all;
  };
  Shared* shared = nullptr;
  CountedJob* followUp = nullptr;

  static long Run(void* user) {
    auto* job = static_cast<CountedJob*>(user);
    Shared* s = job->shared;
    // A follow-up that cannot be posted never runs, so ran stays below expected and the latch
    // remains closed; failures records why.
    if (job->followUp && sl_task_add(&CountedJob::Run, job->followUp) != 0) ++s->failures;
    // fetch_add returns the value before the addition, so exactly one task sees 1319 + 1 == 1320
    // and opens the latch.
    if (s->ran.fetch_add(1) + 1 == s->expected) s->all.Arrive();
    return 0;
  }
};

TEST_F(TaskPoolTest, ManyConcurrentPostsAllRunOnce) {
  constexpr int kPosters = 8;
  constexpr int kPostsEach = 150;
  constexpr int kFollowUpEvery = 10;
  constexpr int kDirect = kPosters * kPostsEach;
  constexpr int kFollowUps = kDirect / kFollowUpEvery;

  CountedJob::Shared shared;
  shared.expected = kDirect + kFollowUps;
  // Sized once for 1200 direct jobs and 120 follow-ups. The vector must not grow later, as the
  // pool and followUp hold pointers into it.
  std::vector<CountedJob> jobs(kDirect + kFollowUps);
  for (auto& job : jobs) job.shared = &shared;
  // Every tenth direct job gets a follow-up from the tail: jobs[0] posts jobs[1200], and
  // jobs[1190] posts jobs[1319].
  for (int i = 0; i < kFollowUps; ++i) jobs[i * kFollowUpEvery].followUp = &jobs[kDirect + i];

  const sl_task_stats before = sl_task_get_stats();
  std::atomic<int> postFailures{0};
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    // p is captured by value because the loop changes it while the thread runs. Poster p owns jobs
    // p * 150 to p * 150 + 149, so no job is posted twice.
    posters.emplace_back([&, p] {
      for (int i = 0; i < kPostsEach; ++i) {
        if (sl_task_add(&CountedJob::Run, &jobs[p * kPostsEach + i]) != 0) ++postFailures;
      }
    });
  }
  for (auto& t : posters) t.join();

  ASSERT_EQ(postFailures.load(), 0);
  ASSERT_TRUE(shared.all.WaitFor(1, 20000));
  EXPECT_EQ(shared.failures.load(), 0);
  EXPECT_EQ(shared.ran.load(), shared.expected);
  // Every task has returned before `jobs` goes away.
  WaitFinished(before.tasksFinished, uint64_t(shared.expected));
  const sl_task_stats s = sl_task_get_stats();
  EXPECT_LE(s.idle, s.workers);
}

TEST_F(TaskPoolTest, RejectsANullFunction) { EXPECT_EQ(sl_task_add(nullptr, nullptr), -1); }

}  // namespace
