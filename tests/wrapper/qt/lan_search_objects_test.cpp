// LAN searches through the application's search objects: an address-range
// search of simulators on 127.0.0.x arrives as events 1001 on the main
// thread and ends with one event without text (also when nothing answers);
// inside a network namespace a broadcast search finds the simulator, a
// network change reaches it as the golden 744-byte record, and a second
// search finds it at its new address.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "DevEventRecorder.h"
#include "devsim/DevSimLan.h"
#include "devsim/DevSimServiceConfig.h"
#include "devsim/DevSimServices.h"
#include "sdk/net/lan/LanLocalAddresses.h"
#include "sdk/net/lan/LanMsg.h"
#include "sdk/net/lan/LanTestUtil.h"
#include "support/TimeScale.h"
#include "wrapper/JsonText.h"
#include "events/CustomEvents.h"
#include "wrapper/qt/devBase.h"
#include "wrapper/qt/searchBase.h"
#include "support/BuildPaths.h"

using namespace qvnet;

namespace {

const std::string kMac = "02:00:00:00:02:02";

// The results an event run of a search object gave: each found device's
// JSON, and whether the end came.
std::vector<Json::Value> Found(const DevEventRecorder& rec) {
  std::vector<Json::Value> out;
  for (const RecordedEvent& e : rec.Of(EVT_DEV_SEARCH_RESULT))
    if (e.hasData) out.push_back(e.json);
  return out;
}

// The lines of qv_lan_search_app.
struct AppOutput {
  std::vector<Json::Value> found;
  bool ended = false;
  bool offMainThread = false;
  int modify = -100;
};

AppOutput ReadAppOutput(const std::string& output) {
  AppOutput out;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line == "end") out.ended = true;
    if (line == "off-main-thread") out.offMainThread = true;
    if (line.rfind("modify=", 0) == 0) out.modify = std::stoi(line.substr(7));
    if (line.rfind("found ", 0) == 0) {
      Json::Value v;
      if (qvwrapper::ParseJsonText(line.c_str() + 6, v)) out.found.push_back(v);
    }
  }
  return out;
}

class LanSearchObjects : public ::testing::Test {
 protected:
  void TearDown() override {
    LanSetDevicePortForTest(0);
    LanSetLocalAddressesForTest({});
  }
  // A search listens for a fixed window; a fifth of it still leaves a
  // loaded machine time for the simulator's answer to arrive.
  qvtest::ScopedTimeScale scale{5};
};

}  // namespace

TEST_F(LanSearchObjects, RangeSearchResultsArriveOnTheMainThreadAndEndOnce) {
  std::unique_ptr<devsim::DevSimServer> sim;
  for (int attempt = 0; attempt < 5 && !sim; ++attempt) {
    const uint16_t port = lantest::FreeUdpPort();
    std::string error;
    sim = lantest::StartLanSim("127.0.0.9", port, "[device]\nmac = " + kMac + "\nname = Ranged\n", error);
    if (sim) LanSetDevicePortForTest(port);
  }
  ASSERT_TRUE(sim);
  DevEventRecorder rec;
  int context = 0;
  const _Search_Params_ params{QV_VENDOR_QV, &rec, &context, R"({"start ip": "127.0.0.2", "stop ip": "127.0.0.12"})"};
  searchBase* search = devBase::searchDev(&params);
  ASSERT_NE(search, nullptr);
  ASSERT_GE(rec.WaitFor([](const RecordedEvent& e) { return !e.hasData; }), 0);
  const std::vector<Json::Value> found = Found(rec);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["ip"], "127.0.0.9");
  EXPECT_EQ(found[0]["mac addr"], kMac);
  EXPECT_EQ(found[0]["device name"], "Ranged");
  EXPECT_EQ(found[0]["media port"].asUInt(), sim->Endpoint().port);
  for (const RecordedEvent& e : rec.Events()) {
    EXPECT_TRUE(e.onMainThread);
    EXPECT_EQ(e.context, &context);
  }
  void* handle = search;
  devBase::searchDevStop(&handle);
  EXPECT_EQ(handle, nullptr);

  // A search that finds nothing ends with a single event without text.
  DevEventRecorder none;
  const _Search_Params_ empty{QV_VENDOR_QV, &none, &context, R"({"start ip": "127.0.0.200", "stop ip": "127.0.0.201"})"};
  void* nothing = devBase::searchDev(&empty);
  ASSERT_GE(none.WaitFor([](const RecordedEvent& e) { return !e.hasData; }), 0);
  ASSERT_TRUE(none.Drain());
  EXPECT_EQ(none.Events().size(), 1u);
  devBase::searchDevStop(&nothing);
}

TEST_F(LanSearchObjects, InsideANetworkNamespaceASearchFindsTheDeviceAndAChangeReachesIt) {
  lantest::NetnsPair netns;
  if (!netns.Ready()) GTEST_SKIP() << "network namespaces cannot be made here: " << netns.Error();
  std::string error;
  auto sim = lantest::StartLanSim("127.0.0.1", kLanDevicePort,
                                  "[device]\nmac = " + kMac + "\nname = Spare\ntype = 6\n[lan]\nip = " +
                                      lantest::NetnsPair::kDeviceIp + "\nnetmask = 255.255.255.0\ngateway = " +
                                      lantest::NetnsPair::kClientIp + "\n",
                                  error, netns.DeviceNs());
  ASSERT_TRUE(sim) << error;
  auto runApp = [&](const std::vector<std::string>& args) {
    std::vector<std::string> argv{
        lantest::kIpProgram, "netns", "exec", netns.ClientNs(), qvtest::BuildPath("QV_LAN_SEARCH_APP_PATH"), "10"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string output;
    EXPECT_EQ(lantest::RunProgram(argv, kDevEventWaitMs, output), 0) << output;
    return output;
  };

  const std::string first = runApp({"search"});
  AppOutput out = ReadAppOutput(first);
  EXPECT_TRUE(out.ended) << first;
  EXPECT_FALSE(out.offMainThread);
  ASSERT_EQ(out.found.size(), 1u) << first;
  Json::Value device = out.found[0];
  EXPECT_EQ(device["ip"], lantest::NetnsPair::kDeviceIp);
  EXPECT_EQ(device["mac addr"], kMac);
  EXPECT_EQ(device["device name"], "Spare");
  EXPECT_EQ(device["media port"].asUInt(), sim->Endpoint().port);
  EXPECT_EQ(device["network mode"], "static");

  // What the search returned goes back with the account and the changes.
  Json::Value change = device;
  change["user"] = "admin";
  change["password"] = "secret1";
  change["original ip"] = device["ip"];
  change["change ip"] = "10.213.0.7";
  change["gateway"] = lantest::NetnsPair::kClientIp;
  change["dns1"] = lantest::NetnsPair::kClientIp;
  change["media port"] = 34567;
  const std::string modified = runApp({"modify", qvwrapper::WriteJsonText(change)});
  out = ReadAppOutput(modified);
  EXPECT_EQ(out.modify, 0) << modified;
  std::vector<uint8_t> golden;
  ASSERT_TRUE(devsim::ParseHexText(
      "3132000000000000000000000000000061646d696e0000000000000000000000"
      "0000000000000000000000000000000000000000000000000000000000000000"
      "0000000000000000000000000000000073656372657431000000000000000000"
      "0000000000000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000ad500020ad50007ffffff000ad50001"
      "0ad500010000000030323a30303a30303a30303a30323a303200000000000000"
      "0000000000000000000000000000000006000000000000000787000050000000"
      "02010000",
      golden));
  golden.resize(744, 0);
  bool full = false;
  for (const devsim::LanChange& c : sim->Services().Lan()->Changes()) {
    if (c.msgType != 13) continue;
    full = true;
    EXPECT_EQ(c.body, golden);
    EXPECT_EQ(c.user, "admin");
  }
  EXPECT_TRUE(full);

  const std::string second = runApp({"search"});
  out = ReadAppOutput(second);
  ASSERT_EQ(out.found.size(), 1u) << second;
  EXPECT_EQ(out.found[0]["ip"], "10.213.0.7");
  EXPECT_EQ(out.found[0]["media port"].asUInt(), 34567u);
}
