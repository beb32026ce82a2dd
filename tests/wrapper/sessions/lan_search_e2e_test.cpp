// LAN search and network modification through the C interface against
// simulators on 127.0.0.x: an address-range search gives one JSON text per
// device and one null text at its end; a point-to-point modify reaches the
// device as the record of its JSON and is refused with -1 when the device
// refuses. (Broadcasts run only inside a network namespace: see the
// application-side LAN tests.)
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "devsim/DevSimLan.h"
#include "devsim/DevSimServices.h"
#include "sdk/net/lan/LanLocalAddresses.h"
#include "sdk/net/lan/LanMsg.h"
#include "sdk/net/lan/LanTestUtil.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/sessions/search_modify.h"

using namespace qvnet;

using sessiontest::kWaitMs;
using sessiontest::TextLog;

namespace {

// Simulators on 127.0.0.x sharing one free LAN port, which the network SDK
// is told to use; only loopback is sent from.
class LanSearchSessionE2E : public ::testing::Test {
 protected:
  void TearDown() override {
    LanSetDevicePortForTest(0);
    LanSetLocalAddressesForTest({});
  }

  bool Start(const std::vector<int>& octets, const std::string& extra = "") {
    for (int attempt = 0; attempt < 5; ++attempt) {
      sims.clear();
      const uint16_t port = lantest::FreeUdpPort();
      bool ok = port != 0;
      for (size_t i = 0; ok && i < octets.size(); ++i) {
        std::string error;
        const std::string n = std::to_string(octets[i]);
        auto sim = lantest::StartLanSim("127.0.0." + n, port,
                                        "[device]\nmac = 02:00:00:00:03:" + n + "\nname = Lan" + n + "\ntype = 6\n" + extra,
                                        error);
        ok = sim != nullptr;
        if (ok) sims.push_back(std::move(sim));
      }
      if (ok) {
        LanSetDevicePortForTest(port);
        LanSetLocalAddressesForTest({"127.0.0.1"});
        return true;
      }
    }
    return false;
  }

  qvnettest::TimeScale scale{10};
  std::vector<std::unique_ptr<devsim::DevSimServer>> sims;
};

}  // namespace

TEST_F(LanSearchSessionE2E, RangeSearchGivesOneTextPerDeviceThenTheEnd) {
  ASSERT_TRUE(Start({3, 17}));
  wraptest::LogCapture lines;
  TextLog log;
  ASSERT_EQ(qv_search_device(R"({"start ip": "127.0.0.2", "stop ip": "127.0.0.20", "oem type": "wud"})", &TextLog::On,
                             &log),
            0);
  const int end = log.WaitForNull(kWaitMs);
  ASSERT_EQ(end, 2);
  std::map<std::string, Json::Value> byIp;
  for (int i = 0; i < end; ++i) byIp[log.Texts()[i]["ip"].asString()] = log.Texts()[i];
  ASSERT_EQ(byIp.size(), 2u);
  for (size_t i = 0; i < sims.size(); ++i) {
    const std::string n = i == 0 ? "3" : "17";
    const Json::Value& d = byIp["127.0.0." + n];
    EXPECT_EQ(d["mac addr"], "02:00:00:00:03:" + n);
    EXPECT_EQ(d["device name"], "Lan" + n);
    EXPECT_EQ(d["media port"].asUInt(), sims[i]->Endpoint().port);
    EXPECT_EQ(d["web port"].asUInt(), 80u);
    EXPECT_EQ(d["network mode"], "static");
    EXPECT_EQ(d["netmask"], "255.0.0.0");
    EXPECT_EQ(d["device type ull"].asUInt64(), 6u);
    EXPECT_EQ(d["channel number"].asUInt(), 1u);
    EXPECT_EQ(d["p2p id"], "CONN0001");
    EXPECT_EQ(sims[i]->Services().Lan()->SearchesAnswered(), 1u);
  }
  EXPECT_TRUE(log.AllParsed());
  // Nothing follows the end.
  EXPECT_EQ(log.Count(), 3u);
  EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"[:] call <searh_device udp_point_to_point> result:success\n"}));
}

TEST_F(LanSearchSessionE2E, PointToPointModifySendsTheRecordOfItsJson) {
  ASSERT_TRUE(Start({5}, "[user administrator]\npassword = fifteen-chars-p\nadmin = 1\n"));
  devsim::DevSimServer& sim = *sims[0];
  wraptest::LogCapture lines;
  Json::Value request;
  request["user"] = "administrator";
  request["password"] = "fifteen-chars-p";
  request["original ip"] = "127.0.0.5";
  request["change ip"] = "127.0.0.77";
  request["netmask"] = "255.0.0.0";
  request["gateway"] = "127.0.0.1";
  request["dns1"] = "127.0.0.53";
  request["mac addr"] = "02:00:00:00:03:5";
  request["device type ull"] = 6;
  request["media port"] = 34567;
  request["web port"] = 8080;
  request["network mode"] = "static";
  request["point to point"] = true;
  const std::string json = qvwrapper::WriteJsonText(request);
  ASSERT_EQ(qv_modify_device(json.c_str()), 0);
  const std::vector<devsim::LanChange> changes = sim.Services().Lan()->Changes();
  // The account texts are too long for the older body: one change.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].msgType, 13);
  const QVNetNewDevInfo record = qvwrapper::ModifyRecordFromJson(request);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  EXPECT_EQ(changes[0].body, std::vector<uint8_t>(bytes, bytes + sizeof record));
  EXPECT_EQ(changes[0].settings.ip, "127.0.0.77");
  EXPECT_EQ(changes[0].settings.webPort, 8080u);

  // The device refuses a wrong password: -1, and nothing changes.
  request["password"] = "not-the-password";
  EXPECT_EQ(qv_modify_device(qvwrapper::WriteJsonText(request).c_str()), -1);
  EXPECT_EQ(sim.Services().Lan()->Changes().size(), 1u);
  EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"[:] call <modify_device> result:success\n",
                                                     "[:] call <modify_device> result:fail\n"}));
}
