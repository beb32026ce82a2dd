// Eight connections to eight simulators at once.
#include <gtest/gtest.h>

#include "ConnTestUtil.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNetStatus.h"

using namespace qvnet;

using namespace conntest;

TEST(ConnMulti, EightConnectionsToEightSimulators) {
  TimeScale scale(20);
  constexpr int kCount = 8;
  std::vector<std::unique_ptr<devsim::DevSimServer>> sims;
  std::vector<std::string> hosts;
  for (int i = 0; i < kCount; ++i) {
    hosts.push_back("127.0.0." + std::to_string(2 + i));
    sims.push_back(StartSim(SimConfigText(i % 2 == 0 ? "srp" : "legacy"), hosts.back()));
    ASSERT_TRUE(sims.back());
  }
  // Sized once and declared before conns, so each recorder keeps its address and outlives the
  // connection reporting to it, also when an ASSERT leaves early.
  std::vector<StatusRecorder> recs(kCount);
  std::vector<std::unique_ptr<ConnGuard>> conns;
  for (int i = 0; i < kCount; ++i) {
    QVNetConnectionParam p =
        DirectParam(hosts[i].c_str(), sims[i]->Endpoint().port, "admin", "secret1", recs[i], true);
    conns.push_back(std::make_unique<ConnGuard>(QVNetConnectionStartEx(&p)));
    ASSERT_NE(conns.back()->get(), nullptr);
  }
  std::vector<uint32_t> sessions;
  for (int i = 0; i < kCount; ++i) {
    ASSERT_GE(recs[i].WaitForCode(QVNetMsgLoginSuccess, 20000), 0) << i;
    EXPECT_EQ(sims[i]->MainConnections(), 1u) << i;
    sessions.push_back(DevConnectionFromHandle(conns[i]->get())->SessionValue());
  }
  // Every link is killed at once; each reconnects to its own device.
  for (auto& sim : sims) sim->Command("close main");
  for (int i = 0; i < kCount; ++i) {
    const int closed = recs[i].WaitForCode(QVNetMsgConnectClosed, 20000);
    ASSERT_GE(closed, 0) << i;
    // Searching from the index of the close skips the first login's success.
    ASSERT_GE(recs[i].WaitForCode(QVNetMsgLoginSuccess, 20000, closed), 0) << i;
    EXPECT_NE(DevConnectionFromHandle(conns[i]->get())->SessionValue(), sessions[i]) << i;
  }
  conns.clear();
  for (int i = 0; i < kCount; ++i) EXPECT_TRUE(WaitUntil([&] { return sims[i]->MainConnections() == 0; }, 5000));
}
