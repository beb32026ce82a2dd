// Alarm storms of the simulator: a storm started by the control command
// reaches a subscribed client whole (every alarm as StormAlarmAt names it,
// in the device's long record form) at its pace; a storm of the
// configuration runs by itself and ends at its count; bad commands are
// refused.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "SimTestUtil.h"
#include "devsim/DevSimStorm.h"
#include "sdk/base/ByteOrder.h"
#include "support/WallClock.h"

namespace devsimtest {
namespace {

constexpr uint32_t kChannels = 4;  // BaseConfig's

// Polls "storm" until the storm has ended, at most deadlineMs.
std::string WaitStormEnd(devsim::DevSimServer& sim, int deadlineMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
  std::string reply;
  while (std::chrono::steady_clock::now() < end) {
    reply = sim.Command("storm");
    if (reply.rfind("ok running=0", 0) == 0) return reply;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return reply;
}

TEST(DevSimStorm, CommandedStormReachesTheClientWholeAndPaced) {
  auto sim = StartSim(BaseConfig("legacy"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto client = LoginLegacy(*sim, "admin", "secret1", session);  // subscribed to alarms
  ASSERT_NE(session, 0u);

  constexpr uint32_t kRate = 240;
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(sim->Command("storm 240 1"), "ok total=240");
  std::set<uint16_t> kinds;
  std::chrono::steady_clock::time_point last;
  for (uint32_t n = 0; n < kRate; ++n) {
    Reply r;
    do r = client->Receive(10000);
    while (r.ok && r.head.MsgType != kMsgTypeAlarmPushed);
    ASSERT_TRUE(r.ok) << "alarm " << n;
    last = std::chrono::steady_clock::now();
    const devsim::StormAlarm expected = devsim::StormAlarmAt(n, kChannels);
    ASSERT_EQ(r.head.MsgSubType, expected.subType) << "alarm " << n;
    ASSERT_EQ(r.body.size(), 616u);
    EXPECT_EQ(LeU32(r.body.data()), 1u << expected.channel) << "alarm " << n;
    EXPECT_EQ((LeU32(r.body.data() + 4) >> expected.channel) & 1u, uint32_t(expected.value)) << "alarm " << n;
    kinds.insert(r.head.MsgSubType);
  }
  EXPECT_EQ(kinds.size(), devsim::kStormKinds);
  EXPECT_EQ(WaitStormEnd(*sim, 10000), "ok running=0 sent=240");
  if (qvtest::kWallClockAssertions) {
    // One second of alarms, not a burst.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(last - started).count(), 900);
  }
}

TEST(DevSimStorm, TheAlarmsOfAStormStartAndEndEachKindOnEachChannel) {
  // Two rounds over every kind and channel: starts first, then their ends.
  const uint64_t round = uint64_t(devsim::kStormKinds) * kChannels;
  std::set<std::pair<uint16_t, uint32_t>> started;
  for (uint64_t n = 0; n < 2 * round; ++n) {
    const devsim::StormAlarm a = devsim::StormAlarmAt(n, kChannels);
    if (n < round) {
      EXPECT_EQ(a.value, 1);
      EXPECT_TRUE(started.insert({a.subType, a.channel}).second) << n;
    } else {
      EXPECT_EQ(a.value, 0);
      EXPECT_EQ(started.erase({a.subType, a.channel}), 1u) << n;
    }
  }
  EXPECT_TRUE(started.empty());
}

TEST(DevSimStorm, ConfiguredStormRunsByItselfToItsCount) {
  auto sim = StartSim(BaseConfig("legacy", "[reports]\nstorm_rate = 300\nstorm_seconds = 1\nstorm_delay_ms = 50\n"));
  ASSERT_TRUE(sim);
  EXPECT_EQ(WaitStormEnd(*sim, 10000), "ok running=0 sent=300");
  // Another storm stopped half-way tells how far it got.
  ASSERT_EQ(sim->Command("storm 10 60"), "ok total=600");
  const std::string stopped = sim->Command("storm stop");
  ASSERT_EQ(stopped.rfind("ok sent=", 0), 0u) << stopped;
  EXPECT_LT(std::stoul(stopped.substr(8)), 600u);
}

TEST(DevSimStorm, BadCommandsAreRefused) {
  auto sim = StartSim(BaseConfig("legacy"));
  ASSERT_TRUE(sim);
  for (const char* command : {"storm 0 5", "storm 10 0", "storm 100001 1", "storm 10 3601", "storm ten 5",
                              "storm 10", "storm 10 5 1 2", "storm go"}) {
    EXPECT_EQ(sim->Command(command).rfind("error storm", 0), 0u) << command;
  }
  EXPECT_EQ(sim->Command("storm"), "ok running=0 sent=0");
}

}  // namespace
}  // namespace devsimtest
