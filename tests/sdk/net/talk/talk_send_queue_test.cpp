// The talk session's outgoing queue: frames only while accepting, in order,
// whole copies, and nothing read or allocated for a frame too large to send.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "TalkTestUtil.h"
#include "sdk/net/talk/DualtalkSendQueue.h"

using namespace qvnet;

using talktest::TalkFrame;

namespace {
const QVFrameHead& HeadOf(const std::vector<uint8_t>& frame) {
  return *reinterpret_cast<const QVFrameHead*>(frame.data());
}
}  // namespace

TEST(TalkSendQueue, QueuesCopiesOnlyWhileAcceptingAndHandsThemOutInOrder) {
  DualtalkSendQueue queue;
  std::vector<uint8_t> a = TalkFrame(1, 0xA1);
  const std::vector<uint8_t> b = TalkFrame(2, 0xB2);
  EXPECT_FALSE(queue.Push(HeadOf(a)));
  EXPECT_EQ(queue.Size(), 0u);

  queue.SetAccepting(true);
  EXPECT_TRUE(queue.Push(HeadOf(a)));
  EXPECT_TRUE(queue.Push(HeadOf(b)));
  const std::vector<uint8_t> original = a;
  std::memset(a.data() + 40, 0, a.size() - 40);  // the caller reuses its buffer

  std::vector<uint8_t> taken;
  ASSERT_TRUE(queue.WaitAndTake(1000, taken));
  EXPECT_EQ(taken, original);
  ASSERT_TRUE(queue.WaitAndTake(1000, taken));
  EXPECT_EQ(taken, b);
  EXPECT_FALSE(queue.WaitAndTake(20, taken)) << "empty: the wait ends at its time-out";

  // A frame longer than 65535 packs can carry is dropped before its payload
  // is touched (only the header exists here).
  QVFrameHead huge = HeadOf(b);
  huge.FrameSize = 0xFFFFFFF0u;
  EXPECT_FALSE(queue.Push(huge));

  queue.SetAccepting(false);
  EXPECT_FALSE(queue.Push(HeadOf(b)));
  EXPECT_EQ(queue.Size(), 0u);
}

TEST(TalkSendQueue, PostsWakeAWaitingTaker) {
  DualtalkSendQueue queue;
  std::vector<uint8_t> taken;
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.Post(5);
  });
  // Only the post can end the wait before its bound, which only a hung run
  // reaches.
  constexpr uint32_t kHungMs = 60000;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue.WaitAndTake(kHungMs, taken)) << "woken without a frame";
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(kHungMs));
  poster.join();
}
