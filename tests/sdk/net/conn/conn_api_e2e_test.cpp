// The C entry points of the connection: handle rules, argument checks, the
// older 88-byte record, and the address change.
#include <gtest/gtest.h>

#include <cstring>

#include "ConnTestUtil.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNetStatus.h"

using namespace qvnet;

using namespace conntest;

TEST(ConnApi, ArgumentChecks) {
  EXPECT_EQ(QVNetConnectionStartEx(nullptr), nullptr);
  EXPECT_EQ(QVNetConnectionStart(nullptr), nullptr);
  StatusRecorder rec;
  QVNetConnectionParam p = DirectParam("127.0.0.1", 1, "admin", "x", rec, false);
  // The field is wider than a port: 65536 is the first value that no longer fits 16 bits.
  p.port = 65536;
  EXPECT_EQ(QVNetConnectionStartEx(&p), nullptr);
  // A refused start reports through its null result alone and sends no status.
  EXPECT_TRUE(rec.Codes().empty());

  QVNetConnectionStop(nullptr);
  // The stop takes the address of the handle so that it can clear it, which leaves two kinds of
  // null to accept: no address, and an address holding a null handle.
  QVNetConnHandle none = nullptr;
  QVNetConnectionStop(&none);
  EXPECT_EQ(QVNetResetConnection(nullptr), 0);
  EXPECT_EQ(QVNetSetIPAndPort(nullptr, "127.0.0.1", 1), 0);
  EXPECT_EQ(QVNetSetIPAndPort(&none, "127.0.0.1", 1), 0);
  uint8_t buffer[8];
  EXPECT_EQ(QVNetGetDevInfo(nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(QVNetGetDevInfoEx(nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(QVNetSetAutoReconect(nullptr, 1), 0);
}

TEST(ConnApi, OlderRecordAndAddressChange) {
  TimeScale scale(20);
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  StatusRecorder rec;
  // Start towards a closed port, then point the connection at the device.
  uint16_t closedPort;
  {
    // The stub is opened only to obtain a free port and closed again at the end of the block, so
    // that nothing listens there.
    StubServer gone(StubServer::Script{});
    closedPort = gone.Port();
  }
  const QVNetConnectionParam full = DirectParam("127.0.0.1", closedPort, "admin", "secret1", rec, true);
  QVNetConnectionParamLegacy older;
  // The older record is the leading part of the full one, so copying its size fills every field it
  // has.
  std::memcpy(&older, &full, sizeof older);
  ConnGuard conn(QVNetConnectionStart(&older));
  ASSERT_NE(conn.get(), nullptr);
  uint8_t info[64];
  EXPECT_EQ(QVNetGetDevInfo(conn.get(), info, 0), 0);
  EXPECT_EQ(QVNetGetDevInfo(conn.get(), nullptr, sizeof info), 0);
  EXPECT_EQ(QVNetGetDevInfo(conn.get(), info, sizeof info), 0);  // not logged in
  // Unlike QVNetGetDevInfo, this call succeeds before a login.
  EXPECT_EQ(QVNetGetDevInfoEx(conn.get(), info, sizeof info), 1);
  // Waiting for the failure proves that the closed port was tried, so the later login can only
  // come from the new address. Auto-reconnect keeps the task running until then.
  ASSERT_GE(rec.WaitForCode(QVNetMsgConnectFail, 10000), 0);
  QVNetConnHandle handle = conn.get();
  // A port beyond 16 bits or a null address is refused, and the connection remains usable for the
  // valid change that follows.
  EXPECT_EQ(QVNetSetIPAndPort(&handle, sim->Endpoint().host.c_str(), 70000), 0);
  EXPECT_EQ(QVNetSetIPAndPort(&handle, nullptr, sim->Endpoint().port), 0);
  ASSERT_EQ(QVNetSetIPAndPort(&handle, sim->Endpoint().host.c_str(), sim->Endpoint().port), 1);
  ASSERT_GE(rec.WaitForCode(QVNetMsgLoginSuccess, 10000), 0);
  EXPECT_EQ(QVNetGetDevInfo(conn.get(), info, sizeof info), 1);
  EXPECT_EQ(QVNetSetAutoReconect(conn.get(), 0), 1);
}
