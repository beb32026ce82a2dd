// QVNetSimpleCmd against a simulator: the message goes out with the
// caller's type and subtype, with no body or with the length-prefixed
// body, and nothing goes out for bad arguments or a connection that is not
// logged in.
#include <gtest/gtest.h>

#include <cstring>

#include "ConnTestUtil.h"
#include "sdk/net/QVNetStatus.h"

using namespace conntest;

namespace {

const devsim::LogEntry* Find(const std::vector<devsim::LogEntry>& log, uint16_t type, uint16_t sub) {
  for (const devsim::LogEntry& e : log)
    if (e.head.MsgType == type && e.head.MsgSubType == sub) return &e;
  return nullptr;
}

}  // namespace

TEST(SimpleCmd, SendsTheCallersMessage) {
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  SimConnection link(*sim, "admin", "secret1", false);
  ASSERT_GE(link.WaitLoggedIn(kConnWaitMs), 0);

  const QVNetSimpleCmdReq bare{890, 612, nullptr};
  EXPECT_EQ(QVNetSimpleCmd(link.conn.get(), &bare), 1);
  uint8_t block[12] = {12, 0, 0, 0, 'a', 'b', 'c', 'd', 1, 2, 3, 4};
  const QVNetSimpleCmdReq withBody{777, 5, block};
  EXPECT_EQ(QVNetSimpleCmd(link.conn.get(), &withBody), 1);
  // A report request is answered through the alarm callback.
  const QVNetSimpleCmdReq report{890, 610, nullptr};
  EXPECT_EQ(QVNetSimpleCmd(link.conn.get(), &report), 1);
  EXPECT_TRUE(link.rec.WaitForAlarm(610, kConnWaitMs));

  ASSERT_TRUE(sim->Log().WaitFor([](const devsim::LogEntry& e) { return e.head.MsgType == 777; }, kConnWaitMs));
  const auto log = sim->Log().Snapshot();
  const devsim::LogEntry* first = Find(log, 890, 612);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->head.MsgSize, 0u);
  const devsim::LogEntry* second = Find(log, 777, 5);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->body.size(), 16u);  // {u32 n}{the n bytes of the block}
  EXPECT_EQ(std::vector<uint8_t>(second->body.begin(), second->body.begin() + 4), (std::vector<uint8_t>{12, 0, 0, 0}));
  EXPECT_EQ(std::memcmp(second->body.data() + 4, block, sizeof block), 0);
  EXPECT_GT(second->head.Seq, first->head.Seq);

  // Refused without sending anything.
  uint8_t tooShort[4] = {3, 0, 0, 0};
  const QVNetSimpleCmdReq bad{778, 0, tooShort};
  const QVNetSimpleCmdReq wideType{0x10000, 0, nullptr};
  EXPECT_EQ(QVNetSimpleCmd(link.conn.get(), &bad), 0);
  EXPECT_EQ(QVNetSimpleCmd(link.conn.get(), &wideType), 0);
  EXPECT_EQ(QVNetSimpleCmd(nullptr, &bare), 0);
  EXPECT_EQ(QVNetSimpleCmd(link.conn.get(), nullptr), 0);
  QVNetConnectionStop(link.conn.address());
  EXPECT_EQ(Find(sim->Log().Snapshot(), 778, 0), nullptr);
}

TEST(SimpleCmd, NothingGoesOutBeforeTheLogin) {
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  sim->Command("silent on");  // the login never completes
  SimConnection link(*sim, "admin", "secret1", false);
  ASSERT_GE(link.rec.WaitForCode(QVNetMsgLoginRequest, kConnWaitMs), 0);
  const QVNetSimpleCmdReq bare{890, 610, nullptr};
  EXPECT_EQ(QVNetSimpleCmd(link.conn.get(), &bare), 0);
}
