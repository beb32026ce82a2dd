// LAN search and network setup against simulators: unicast over address
// ranges on 127.0.0.x, broadcast only inside a pair of network namespaces.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "../conn/ConnTestUtil.h"
#include "LanTestUtil.h"
#include "devsim/DevSimLan.h"
#include "devsim/DevSimServices.h"
#include "sdk/net/NetTestSupport.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/lan/LanLocalAddresses.h"
#include "sdk/net/lan/LanMsg.h"
#include "support/BuildPaths.h"

using namespace qvnet;

using namespace lantest;
using qvnettest::TimeScale;

namespace {

// Runs the LAN search and setup calls end to end and checks both sides: what the caller gets back,
// and what each simulated device logged or accepted. The loopback tests start a LanSims, which
// points the SDK at a LAN port of their own, and then call the API in this process. The namespace
// tests run qv_lan_client as a separate process inside the client's namespace, where that port
// setting does not apply, and read its printed lines. A LanSims has to be started before the first
// search or setup call, and its destructor resets the process-wide test settings.
constexpr uint32_t kWaitMs = 20000;

// Takes n from 0 to 255: two hex digits make 17 characters, which with the NUL fill text exactly.
// The number appears in hex, so MacOf(17) ends in ":11".
std::string MacOf(int n) {
  char text[18];
  std::snprintf(text, sizeof text, "02:00:00:00:01:%02x", n);
  return text;
}

// Ends with a newline so that the caller can append further INI sections directly.
std::string DeviceText(int n, const std::string& mac) {
  return "[device]\nmac = " + mac + "\nname = Lan" + std::to_string(n) + "\n";
}

// Simulators on 127.0.0.x sharing one LAN port that no other test uses.
class LanSims {
 public:
  // hosts: last octets; macs: the MAC of each (by index).
  bool Start(const std::vector<int>& octets, const std::vector<std::string>& macs, const std::string& extra = "") {
    for (int attempt = 0; attempt < 5; ++attempt) {
      sims.clear();
      port = FreeUdpPort();
      bool ok = port != 0;
      for (size_t i = 0; ok && i < octets.size(); ++i) {
        std::string error;
        auto sim =
            StartLanSim("127.0.0." + std::to_string(octets[i]), port, DeviceText(octets[i], macs[i]) + extra, error);
        if (!sim) {
          last = error;
          ok = false;
        } else {
          sims.push_back(std::move(sim));
        }
      }
      // The SDK is switched to the port only once every simulator is up, so a failed Start leaves
      // the setting alone. An empty list of octets also gets here, which gives a test a LAN port
      // with no device of its own behind it.
      if (ok) {
        LanSetDevicePortForTest(port);
        return true;
      }
    }
    return false;
  }
  // Port and address list are reset even when an ASSERT leaves the test early; otherwise the next
  // test would search on this test's port.
  ~LanSims() {
    LanSetDevicePortForTest(0);
    LanSetLocalAddressesForTest({});
  }
  std::vector<std::unique_ptr<devsim::DevSimServer>> sims;
  uint16_t port = 0;
  // Why a simulator last failed to start; the tests print it when Start returns false.
  std::string last;
};

// Searches from..to, both included, as device type 6 and returns the reported devices. The
// recorder lives on this stack frame and the search is handed a pointer to it, so the end mark is
// awaited before returning. Both texts are copied without a bound and must fit their fields with
// the NUL.
std::vector<SearchDevRsp> SearchRange(const char* from, const char* to) {
  SearchRecorder rec;
  QVNetSearchRangeParam p{};
  p.callback = &SearchRecorder::OnDevice;
  p.user = &rec;
  p.devType = 6;
  std::strcpy(p.startIp, from);
  std::strcpy(p.endIp, to);
  QVNetSearchDevPoint2Point(&p);
  EXPECT_TRUE(rec.WaitForEnd(kWaitMs));
  EXPECT_EQ(rec.EndMarks(), 1);
  return rec.Devices();
}

// Counts entries in a snapshot of the simulator's log, so the result covers everything since it
// started and not just the latest call.
size_t DatagramsOfType(devsim::DevSimServer& sim, uint16_t type) {
  size_t n = 0;
  for (const devsim::LogEntry& e : sim.Log().Snapshot())
    if (e.kind == devsim::LinkKind::Datagram && e.head.MsgType == type) ++n;
  return n;
}

// Builds a full point-to-point record. Zero-initialising it matters: the match text is copied
// without its NUL, and strncpy stops one byte short of each field, so the terminators come from
// the zeros already there.
QVNetNewDevInfo SettingsFor(const char* current, const char* next, const std::string& mac, const char* user,
                            const char* password) {
  QVNetNewDevInfo info{};
  std::memcpy(info.matchText, "12", 2);
  std::strncpy(info.userName, user, sizeof info.userName - 1);
  std::strncpy(info.password, password, sizeof info.password - 1);
  // inet_pton writes the four octets in address order, which is the order these byte arrays hold.
  inet_pton(AF_INET, current, info.currentIp);
  inet_pton(AF_INET, next, info.newIp);
  inet_pton(AF_INET, "255.0.0.0", info.netmask);
  inet_pton(AF_INET, "127.0.0.1", info.gateway);
  inet_pton(AF_INET, "127.0.0.53", info.dns1);
  std::strncpy(info.mac, mac.c_str(), sizeof info.mac - 1);
  info.devType = 6;
  info.mediaPort = 34567;
  info.webPort = 8080;
  info.netMode = 2;
  info.flag225 = 1;
  info.pointToPoint = 1;
  return info;
}

// Turns the client's output into one key-to-value map per "dev" line. Words are split at white
// space, so names used in these tests must not contain any; each word is cut at its first '='. The
// end flag is cleared on every call, so the variable can be reused for a later run.
std::vector<std::map<std::string, std::string>> ParseDevices(const std::string& output, bool& ended) {
  std::vector<std::map<std::string, std::string>> devices;
  ended = false;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line == "end") ended = true;
    if (line.rfind("dev ", 0) != 0) continue;
    std::map<std::string, std::string> fields;
    std::istringstream words(line.substr(4));
    for (std::string w; words >> w;) {
      const size_t eq = w.find('=');
      if (eq != std::string::npos) fields[w.substr(0, eq)] = w.substr(eq + 1);
    }
    devices.push_back(fields);
  }
  return devices;
}

}  // namespace

TEST(LanSearchE2E, RangeSearchFindsRunningSimulatorsOnceEach) {
  // .21 answers with .17's MAC (one device on two addresses); .1 is never
  // asked in a range.
  LanSims lan;
  // The addresses .17 and .21 share a MAC and also fall into the same job of ten (.12 to .21) when
  // the range starts at .2.
  ASSERT_TRUE(lan.Start({3, 17, 21, 40, 1}, {MacOf(3), MacOf(17), MacOf(17), MacOf(40), MacOf(1)})) << lan.last;
  const auto devices = SearchRange("127.0.0.2", "127.0.0.40");
  std::map<std::string, int> byIp;
  for (const SearchDevRsp& d : devices) ++byIp[d.ip];
  // .21 is missing because its MAC was already reported for .17.
  EXPECT_EQ(byIp, (std::map<std::string, int>{{"127.0.0.3", 1}, {"127.0.0.17", 1}, {"127.0.0.40", 1}}));
  for (const SearchDevRsp& d : devices) {
    const int octet = std::stoi(std::string(d.ip).substr(8));
    EXPECT_EQ(std::string(d.mac), MacOf(octet));
    EXPECT_EQ(std::string(d.name), "Lan" + std::to_string(octet));
    EXPECT_EQ(std::string(d.p2pId), "CONN0001");
    EXPECT_EQ(d.channelNum, 1u);
    EXPECT_EQ(d.netMode, 2u);
  }
  // Each simulator was asked once, with the message of device type 6.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(DatagramsOfType(*lan.sims[i], 625), 1u) << i;
  EXPECT_EQ(lan.sims[4]->Services().Lan()->SearchesAnswered(), 0u);
  // The media port is the device's TCP port.
  for (const SearchDevRsp& d : devices) {
    if (std::string(d.ip) == "127.0.0.3") {
      EXPECT_EQ(d.mediaPort, lan.sims[0]->Endpoint().port);
    }
  }
}

TEST(LanSearchE2E, EmptyOrReversedRangesGiveOnlyTheEndMark) {
  LanSims lan;
  // No simulators, but the SDK still moves to a port of this test, so devices on the usual LAN
  // port are not asked.
  ASSERT_TRUE(lan.Start({}, {})) << lan.last;
  EXPECT_TRUE(SearchRange("127.0.0.9", "127.0.0.4").empty());
  EXPECT_TRUE(SearchRange("not an address", "127.0.0.4").empty());
  EXPECT_TRUE(SearchRange("127.0.0.200", "127.0.0.201").empty());  // nobody answers
  // A null parameter has no callback to report to; the calls must simply return.
  QVNetSearchDevPoint2Point(nullptr);
  QVNetSearchDev(nullptr);
}

TEST(LanSetupE2E, PointToPointSettingsReachTheDeviceByteForByte) {
  TimeScale scale(10);
  LanSims lan;
  ASSERT_TRUE(lan.Start({5, 6}, {MacOf(5), MacOf(6)},
                        "[user administrator]\npassword = fifteen-chars-p\nadmin = 1\n"
                        "[user watcher]\npassword = watch-password-1\n"))
      << lan.last;
  LanSetLocalAddressesForTest({"127.0.0.1"});
  devsim::DevSimServer& sim = *lan.sims[0];

  // A 13-character user name and a 15-character password: only the full form.
  const QVNetNewDevInfo info = SettingsFor("127.0.0.5", "127.0.0.77", MacOf(5), "administrator", "fifteen-chars-p");
  ASSERT_EQ(QVNetSetNewDevInfoEx(&info), 1);
  const auto changes = sim.Services().Lan()->Changes();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].msgType, 13);
  const auto* record = reinterpret_cast<const uint8_t*>(&info);
  // The message body is the caller's record as it lies in memory, so the sizes and offsets of
  // QVNetNewDevInfo are part of the protocol.
  EXPECT_EQ(changes[0].body, std::vector<uint8_t>(record, record + sizeof info));
  EXPECT_EQ(changes[0].settings.ip, "127.0.0.77");
  EXPECT_EQ(changes[0].settings.webPort, 8080u);
  // Neither account text is short enough for the older form, so no type 12 message goes out beside
  // the type 13 one.
  EXPECT_EQ(DatagramsOfType(sim, 12), 0u);
  EXPECT_EQ(DatagramsOfType(*lan.sims[1], 13), 0u);  // point to point: only the device asked
  // The password never reaches the device's log.
  for (const devsim::LogEntry& e : sim.Log().Snapshot()) {
    if (e.head.MsgType == 13) {
      // The password starts at byte 80 of the record and is 15 characters long. The log holds
      // asterisks there, while the body kept in Changes() above still has the real bytes.
      EXPECT_EQ(std::string(e.body.begin() + 80, e.body.begin() + 95), std::string(15, '*'));
    }
  }

  // Refusals: wrong password, not an administrator, another device's MAC.
  struct Case {
    const char* name;
    QVNetNewDevInfo info;
  };
  // Each case spoils one thing and keeps the rest valid, so a refusal can be traced to that one
  // check. MacOf(9) belongs to neither simulator.
  const Case refused[] = {
      {"wrong password", SettingsFor("127.0.0.5", "127.0.0.78", MacOf(5), "administrator", "not-the-password")},
      {"no right", SettingsFor("127.0.0.5", "127.0.0.78", MacOf(5), "watcher", "watch-password-1")},
      {"another MAC", SettingsFor("127.0.0.5", "127.0.0.78", MacOf(9), "administrator", "fifteen-chars-p")},
  };
  for (const Case& c : refused) EXPECT_EQ(QVNetSetNewDevInfoEx(&c.info), 0) << c.name;
  // Still the one change from the accepted call: a refusal must leave no trace in the settings,
  // not just return 0.
  EXPECT_EQ(sim.Services().Lan()->Changes().size(), 1u);
  EXPECT_EQ(QVNetSetNewDevInfoEx(nullptr), 0);
  EXPECT_EQ(QVNetSetDevInfo(), 0);
}

TEST(LanSetupE2E, ShortAccountTextsAlsoSendTheOlderForm) {
  TimeScale scale(10);
  LanSims lan;
  ASSERT_TRUE(lan.Start({8}, {MacOf(8)})) << lan.last;
  LanSetLocalAddressesForTest({"127.0.0.1"});
  devsim::DevSimServer& sim = *lan.sims[0];
  const QVNetNewDevInfo full = SettingsFor("127.0.0.8", "127.0.0.88", MacOf(8), "admin", "secret1");
  // The layout of this body is checked byte by byte in the LanMsg tests; here it only has to
  // arrive unchanged.
  const std::vector<uint8_t> oldBody = OldSettingsBody(full);
  ASSERT_EQ(QVNetSetNewDevInfoEx(&full), 1);
  const auto changes = sim.Services().Lan()->Changes();
  ASSERT_EQ(changes.size(), 2u);
  // A set, because the order in which the two forms arrive is not part of the check.
  std::set<uint16_t> types{changes[0].msgType, changes[1].msgType};
  EXPECT_EQ(types, (std::set<uint16_t>{12, 13}));
  for (const devsim::LanChange& c : changes) {
    if (c.msgType == 12) {
      EXPECT_EQ(c.body, oldBody);
    }
    EXPECT_EQ(c.settings.ip, "127.0.0.88");
  }
}

TEST(LanNetnsE2E, BroadcastSearchAndSetupInsideANetworkNamespace) {
  NetnsPair netns;
  if (!netns.Ready()) GTEST_SKIP() << "network namespaces cannot be made here: " << netns.Error();
  std::string error;
  const std::string mac = "02:00:00:00:02:02";
  auto sim = StartLanSim("127.0.0.1", kLanDevicePort,
                         "[device]\nmac = " + mac + "\nname = Spare\n[lan]\nip = " + NetnsPair::kDeviceIp +
                             "\nnetmask = 255.255.255.0\ngateway = " + NetnsPair::kClientIp + "\n",
                         error, netns.DeviceNs());
  ASSERT_TRUE(sim) << error;
  const std::string ipNetnsExec = kIpProgram;
  std::string output;
  // Device type 6 and a time scale divisor of 4. The client has no time limit of its own while it
  // waits for the end mark; kWaitMs bounds the run.
  ASSERT_EQ(RunProgram({ipNetnsExec, "netns", "exec", netns.ClientNs(), qvtest::BuildPath("QV_LAN_CLIENT_PATH"),
                        "search", "6", "4"},
                       kWaitMs, output),
            0)
      << output;
  bool ended = false;
  auto devices = ParseDevices(output, ended);
  EXPECT_TRUE(ended) << output;
  ASSERT_EQ(devices.size(), 1u) << output;
  EXPECT_EQ(devices[0]["ip"], NetnsPair::kDeviceIp);
  EXPECT_EQ(devices[0]["mac"], mac);
  EXPECT_EQ(devices[0]["name"], "Spare");
  EXPECT_EQ(devices[0]["media"], std::to_string(sim->Endpoint().port));
  EXPECT_EQ(DatagramsOfType(*sim, 625), 1u);

  ASSERT_EQ(RunProgram({ipNetnsExec, "netns", "exec", netns.ClientNs(), qvtest::BuildPath("QV_LAN_CLIENT_PATH"),
                        "setup", "12", "admin", "secret1", NetnsPair::kDeviceIp, "10.213.0.7", "255.255.255.0",
                        NetnsPair::kClientIp, mac, "4"},
                       kWaitMs, output),
            0)
      << output;
  EXPECT_NE(output.find("result=1"), std::string::npos) << output;
  const auto changes = sim->Services().Lan()->Changes();
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back().settings.ip, "10.213.0.7");
  EXPECT_EQ(changes.back().user, "admin");
  // At least one: the exact number of broadcasts is left open here.
  EXPECT_GE(DatagramsOfType(*sim, 13), 1u);

  // The device now reports its new address.
  ASSERT_EQ(RunProgram({ipNetnsExec, "netns", "exec", netns.ClientNs(), qvtest::BuildPath("QV_LAN_CLIENT_PATH"),
                        "search", "1", "4"},
                       kWaitMs, output),
            0);
  devices = ParseDevices(output, ended);
  ASSERT_EQ(devices.size(), 1u) << output;
  EXPECT_EQ(devices[0]["ip"], "10.213.0.7");
  EXPECT_EQ(DatagramsOfType(*sim, 618), 1u);

  // The older entry point broadcasts both forms (the account texts fit).
  const size_t before = sim->Services().Lan()->Changes().size();
  ASSERT_EQ(RunProgram({ipNetnsExec, "netns", "exec", netns.ClientNs(), qvtest::BuildPath("QV_LAN_CLIENT_PATH"),
                        "setup-legacy", "12", "admin", "secret1", "10.213.0.7", "10.213.0.9", "255.255.255.0",
                        NetnsPair::kClientIp, mac, "4"},
                       kWaitMs, output),
            0)
      << output;
  EXPECT_NE(output.find("result=1"), std::string::npos) << output;
  const auto later = sim->Services().Lan()->Changes();
  std::set<uint16_t> types;
  for (size_t i = before; i < later.size(); ++i) types.insert(later[i].msgType);
  EXPECT_EQ(types, (std::set<uint16_t>{12, 13}));
  EXPECT_EQ(later.back().settings.ip, "10.213.0.9");
}

TEST(LanNetnsE2E, DeviceServedAtItsNamespaceAddressTakesLoginsFromTheClientNamespace) {
  NetnsPair netns;
  if (!netns.Ready()) GTEST_SKIP() << "network namespaces cannot be made here: " << netns.Error();
  std::string error;
  // Unlike the test above, the TCP listener is inside the device's namespace too, so the client
  // can log in. The lifetime of 120 seconds has to cover the search and both logins.
  auto sim = StartNetnsSim(netns, conntest::SimConfigText("srp", "[device]\nname = Inside\n"), 120000, error);
  ASSERT_TRUE(sim) << error;
  ASSERT_EQ(sim->Endpoint().host, NetnsPair::kDeviceIp);
  const std::string port = std::to_string(sim->Endpoint().port);
  const std::string ip = kIpProgram;

  // A broadcast search from the client's namespace finds the device at the
  // address it is served at, with the port it listens on.
  std::string output;
  ASSERT_EQ(
      RunProgram({ip, "netns", "exec", netns.ClientNs(), qvtest::BuildPath("QV_LAN_CLIENT_PATH"), "search", "6", "4"},
                 kWaitMs, output),
      0)
      << output;
  bool ended = false;
  auto devices = ParseDevices(output, ended);
  ASSERT_EQ(devices.size(), 1u) << output;
  EXPECT_EQ(devices[0]["ip"], NetnsPair::kDeviceIp);
  EXPECT_EQ(devices[0]["media"], port);
  EXPECT_EQ(devices[0]["name"], "Inside");

  // The client logs in at that address; a wrong password is refused by the
  // device itself (so it is the simulator that answers there).
  struct Login {
    const char* password;
    const char* expected;
  };
  // The client lists the codes up to and including the one that ended the attempt, so 104 is the
  // refusal and 0, 1 and 100 came before it.
  const Login logins[] = {
      {"secret1", "login=ok"},
      {"not-the-password", "login=failed codes=0,1,100,104"},
  };
  for (const Login& l : logins) {
    // The client exits with 0 for a refused login as well; the printed line tells the two apart.
    // An exit code of -1 here means it did not start or did not end in time.
    ASSERT_EQ(RunProgram({ip, "netns", "exec", netns.ClientNs(), qvtest::BuildPath("QV_LAN_CLIENT_PATH"), "login",
                          NetnsPair::kDeviceIp, port, "admin", l.password, "4"},
                         kWaitMs, output),
              0)
        << output;
    EXPECT_EQ(output.substr(0, output.find('\n')), l.expected) << l.password;
  }

  // Inside the namespace only the addresses it holds can be served.
  devsim::DevSimConfig config = devsim::DefaultConfig();
  devsim::DevSimOptions options;
  // Port 0 asks for any free port, so a port in use cannot be the reason for the failure: it is
  // the address, which belongs to the other namespace.
  options.listen = {NetnsPair::kClientIp, 0};
  options.listenNetns = netns.DeviceNs();
  devsim::DevSimServer elsewhere(config, options);
  EXPECT_FALSE(elsewhere.Start(error));
  EXPECT_NE(error.find("cannot listen on 10.213.0.1:0 in " + netns.DeviceNs()), std::string::npos) << error;
}
