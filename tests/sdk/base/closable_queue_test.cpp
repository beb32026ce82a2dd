// The closable queue between callers and a send task: items only while
// open, oldest first; a post taken while closed reads as Closed; posts wake
// a waiting task; a cleared queue keeps or drops its posts as asked.
#include "sdk/base/ClosableQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using Queue = ClosableQueue<std::string>;
// Bounds only a hung run reaches.
constexpr uint32_t kHungMs = 60000;

TEST(ClosableQueue, ItemsOnlyWhileOpenAndOldestFirst) {
  Queue queue;
  EXPECT_FALSE(queue.Push("before")) << "a new queue is closed";
  queue.SetOpen(true);
  EXPECT_TRUE(queue.IsOpen());
  EXPECT_TRUE(queue.Push("a"));
  EXPECT_TRUE(queue.Push("b"));
  EXPECT_EQ(queue.Size(), 2u);
  std::string out;
  EXPECT_EQ(queue.WaitAndTake(out, kHungMs), Queue::Take::Item);
  EXPECT_EQ(out, "a");
  EXPECT_EQ(queue.WaitAndTake(out), Queue::Take::Item);
  EXPECT_EQ(out, "b");
  EXPECT_EQ(queue.WaitAndTake(out, 20), Queue::Take::Nothing) << "empty: the wait ends at its time-out";
  queue.SetOpen(false);
  EXPECT_FALSE(queue.Push("after"));
  EXPECT_EQ(queue.Size(), 0u);
}

struct CloseCase {
  const char* name;
  bool resetPosts;     // Clear's argument
  uint32_t posts;      // posted after the clear
  Queue::Take expect;  // what a wait of 20 ms then reads
};

TEST(ClosableQueue, APostTakenWhileClosedReadsAsClosed) {
  const CloseCase cases[] = {
      {"the items' posts kept, the queue closed", false, 0, Queue::Take::Closed},
      {"the posts dropped with the items", true, 0, Queue::Take::Nothing},
      {"posts dropped, then a stop post", true, 1, Queue::Take::Closed},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Queue queue;
    queue.SetOpen(true);
    ASSERT_TRUE(queue.Push("x"));
    ASSERT_TRUE(queue.Push("y"));
    queue.SetOpen(false);
    queue.Clear(c.resetPosts);
    EXPECT_EQ(queue.Size(), 0u);
    queue.Post(c.posts);
    std::string out;
    EXPECT_EQ(queue.WaitAndTake(out, 20), c.expect);
  }
}

TEST(ClosableQueue, PostsWakeATaskWaitingWithoutLimit) {
  Queue queue;
  queue.SetOpen(true);
  std::string out;
  Queue::Take taken = Queue::Take::Nothing;
  // An item pushed while the task waits, then a close that wakes it.
  std::thread first([&] { taken = queue.WaitAndTake(out); });
  queue.Push("item");
  first.join();
  EXPECT_EQ(taken, Queue::Take::Item);
  EXPECT_EQ(out, "item");
  std::thread second([&] { taken = queue.WaitAndTake(out); });
  queue.SetOpen(false);
  queue.Post(1);
  second.join();
  EXPECT_EQ(taken, Queue::Take::Closed);
}

}  // namespace
