// The alarm parameter session's send queue: order, the semaphore, and the
// heartbeat that is due every interval and counted until answered.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "sdk/net/alarm/AlarmParamQueue.h"

using namespace qvnet;

namespace {

// Only the type is set in the head; the body follows it, so "a" makes a message of 16 + 1 = 17
// bytes.
std::vector<uint8_t> Text(uint16_t type, const std::string& body) {
  MsgHeadWrap h{};
  h.MsgType = type;
  return BuildAlarmParamMessage(h, body.data(), static_cast<uint32_t>(body.size()));
}

// Copies the head out because the byte vector holds no MsgHeadWrap object to point at. The message
// must be at least one head long.
uint16_t TypeOf(const std::vector<uint8_t>& m) {
  MsgHeadWrap h;
  std::memcpy(&h, m.data(), sizeof h);
  return h.MsgType;
}

}  // namespace

TEST(AlarmParamQueue, MessagesLeaveOldestFirstAndEachPushPostsOnce) {
  AlarmParamQueue q(10);
  EXPECT_FALSE(q.Wait(0));
  q.Push(Text(283, "a"));
  q.Push(Text(283, "bc"));
  EXPECT_TRUE(q.Wait(0));
  EXPECT_TRUE(q.Wait(0));
  // Wait uses up posts, not messages: two pushes allow two waits, and both texts are still queued.
  EXPECT_FALSE(q.Wait(0));
  std::vector<uint8_t> m;
  ASSERT_TRUE(q.Take(m));
  ASSERT_EQ(m.size(), 17u);
  EXPECT_EQ(m[16], 'a');
  ASSERT_TRUE(q.Take(m));
  EXPECT_EQ(m.size(), 18u);
  EXPECT_FALSE(q.Take(m));

  // A post from another thread wakes a waiter.
  std::thread poster([&] { q.Post(1); });
  EXPECT_TRUE(q.Wait(5000));
  poster.join();
}

TEST(AlarmParamQueue, HeartbeatsAreDueEachIntervalAndCountUntilAnswered) {
  AlarmParamQueue q(3);
  MsgHeadWrap beat{};
  beat.MsgType = 32;
  uint64_t last = 1000;
  // 5999 - 1000 is 4999, one short of the interval. At 6000 the beat is due, and last moves on, so
  // the next is due at 11000.
  q.AddHeartbeatIfDue(5999, last, 5000, beat);
  EXPECT_EQ(q.Size(), 0u);
  q.AddHeartbeatIfDue(6000, last, 5000, beat);
  q.AddHeartbeatIfDue(11000, last, 5000, beat);
  EXPECT_EQ(last, 11000u);
  EXPECT_EQ(q.Size(), 2u);
  EXPECT_EQ(q.Unanswered(), 2);
  std::vector<uint8_t> m;
  ASSERT_TRUE(q.Take(m));
  EXPECT_EQ(TypeOf(m), 32);
  EXPECT_EQ(m.size(), 16u);
  q.Answered();
  // One answer clears the whole count, from 2 to 0.
  EXPECT_EQ(q.Unanswered(), 0);
  q.Clear();
  EXPECT_EQ(q.Size(), 0u);
  q.ConsumeAttempt();
  EXPECT_EQ(q.AttemptsLeft(), 2);
}
