// The process-wide Seq counter and the routing of received messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "sdk/net/conn/ConnDispatch.h"
#include "sdk/net/conn/ConnSeq.h"

using namespace qvnet;

TEST(ConnSeq, StartsAtOneAndSkipsZeroAtTheWrap) {
  // The counter holds the last value drawn, so setting it to 0 makes 1 the next.
  QVNetSetSeqCounterForTest(0);
  EXPECT_EQ(QVNetNextSeq(), 1u);
  EXPECT_EQ(QVNetNextSeq(), 2u);
  QVNetSetSeqCounterForTest(0xFFFFFFFEu);
  EXPECT_EQ(QVNetNextSeq(), 0xFFFFFFFFu);
  EXPECT_EQ(QVNetNextSeq(), 1u);  // 0 is the failure result of asynchronous calls
}

TEST(ConnSeq, ConcurrentDrawsAreDistinct) {
  QVNetSetSeqCounterForTest(100);
  // Four threads draw 80,000 values in total. Each appends to its own inner vector, and the outer
  // one is not resized meanwhile, so the test needs no lock.
  constexpr int kThreads = 4, kDraws = 20000;
  std::vector<std::vector<uint32_t>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kDraws; ++i) drawn[t].push_back(QVNetNextSeq());
    });
  for (auto& th : threads) th.join();
  std::vector<uint32_t> all;
  for (auto& d : drawn) all.insert(all.end(), d.begin(), d.end());
  std::sort(all.begin(), all.end());
  // Sorting puts equal values side by side, so a value drawn twice would be found here.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_EQ(all.front(), 101u);
  // 80,000 distinct values from 101 to 80,100 leave no room for a gap, so no draw was lost either.
  EXPECT_EQ(all.back(), 100u + kThreads * kDraws);
}

TEST(ConnDispatch, RoutesByMsgType) {
  struct Case {
    uint16_t type;
    ConnRoute route;
  };
  // Numbers such as 304, 368, 439 and 892 lie right beside routed ones and must still be SyncOnly,
  // which a range comparison could get wrong. ConnRouteOf sees no sub-type, so 211 needs a route
  // value of its own.
  const Case cases[] = {
      {32, ConnRoute::Ignore},          {83, ConnRoute::Ignore},
      {111, ConnRoute::SyncThenAsync},  {112, ConnRoute::SyncThenAsync},
      {429, ConnRoute::SyncThenAsync},  {211, ConnRoute::SyncThenAsyncIf723},
      {301, ConnRoute::AsyncOnly},      {303, ConnRoute::AsyncOnly},
      {309, ConnRoute::AsyncOnly},      {331, ConnRoute::AsyncOnly},
      {367, ConnRoute::AsyncOnly},      {369, ConnRoute::AsyncOnly},
      {403, ConnRoute::AsyncOnly},      {438, ConnRoute::AsyncOnly},
      {626, ConnRoute::AsyncOnly},      {710, ConnRoute::AsyncOnly},
      {312, ConnRoute::SyncThenAsync},  {329, ConnRoute::SyncThenAsync},
      {330, ConnRoute::SyncThenAsync},  {334, ConnRoute::SyncThenAsync},
      {890, ConnRoute::Alarm},          {891, ConnRoute::Alarm},
      {31, ConnRoute::SyncOnly},        {101, ConnRoute::SyncOnly},
      {304, ConnRoute::SyncOnly},       {368, ConnRoute::SyncOnly},
      {439, ConnRoute::SyncOnly},       {892, ConnRoute::SyncOnly},
  };
  for (const Case& c : cases) EXPECT_EQ(ConnRouteOf(c.type), c.route) << "MsgType " << c.type;
}
