/*
 * Races eight threads into the first use of a singleton and checks that they share one object,
 * then that it can be destroyed twice and created anew.
 */
#include "sdk/base/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Counted {
  static inline std::atomic<int> constructed{0};
  static inline std::atomic<int> destroyed{0};
  Counted() { ++constructed; }
  ~Counted() { ++destroyed; }
  int value = 7;
};

TEST(Singleton, ConcurrentFirstUseCreatesOneInstance) {
  constexpr int kThreads = 8;
  // The counters are static and keep their totals, so the test compares differences from these
  // starting values.
  const int constructed = Counted::constructed;
  const int destroyed = Counted::destroyed;
  std::vector<Counted*> seen(kThreads, nullptr);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      // Each thread writes only its own element, so no lock is needed; the joins come before the
      // reads.
      seen[i] = Singleton<Counted>::instance();
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(Counted::constructed - constructed, 1);
  for (Counted* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_EQ(seen[0]->value, 7);

  Singleton<Counted>::destroy();
  EXPECT_EQ(Counted::destroyed - destroyed, 1);
  Singleton<Counted>::destroy();  // nothing left to destroy
  EXPECT_EQ(Counted::destroyed - destroyed, 1);

  Counted* fresh = Singleton<Counted>::instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(Counted::constructed - constructed, 2);
  Singleton<Counted>::destroy();
}

}  // namespace
