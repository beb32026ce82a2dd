// Device objects logging in to simulators: every address kind the
// simulator can be reached by, the login response of each device profile
// against its hand-written expectation, the status requests each device
// type gets, the status texts of refusals and of a dropped link.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sdk/net/conn/ConnAddress.h"
#include "sdk/net/conn/ConnTestUtil.h"
#include "sdk/net/p2p/P2PBroker.h"
#include "wrapper/JsonText.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/device/CQVDevice.h"
#include "support/BuildPaths.h"

using namespace qvnet;

using namespace wraptest;
using Texts = std::vector<std::string>;

namespace {

// Reads the whole file as text from the test data directory. A file that cannot be opened is not
// reported here: the stream yields nothing and ParsedJson gets an empty text.
Json::Value ReadJsonFile(const std::string& name) {
  std::ifstream in(std::string(qvtest::BuildPath("QV_WRAPPER_TEST_DATA")) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return ParsedJson(text.str());
}

// The zero response with the profile's values put over it.
Json::Value ExpectedResponse(const std::string& file) {
  // Starting from the full zero response keeps each key the profile's file leaves out, so the
  // expectation also covers fields that must stay at zero.
  Json::Value expected = ReadJsonFile("login_rsp_zero.json");
  const Json::Value overrides = ReadJsonFile(file);
  for (const std::string& key : overrides.getMemberNames()) {
    if (overrides[key].isObject()) {
      // Objects are merged one level deep: {"A":{"x":1}} over {"A":{"x":0,"y":0}} gives
      // {"x":1,"y":0}. Scalars, arrays and anything nested deeper replace the old value as a
      // whole.
      for (const std::string& inner : overrides[key].getMemberNames()) expected[key][inner] = overrides[key][inner];
    } else {
      expected[key] = overrides[key];
    }
  }
  return expected;
}

// Messages of the simulator's log: requests of MsgType 890 in order.
std::vector<uint16_t> StatusRequests(devsim::DevSimServer& sim) {
  std::vector<uint16_t> subtypes;
  // Log order is kept, so callers can compare the sequence of requests and not just the set, for
  // example {610, 612, 613} for a camera.
  for (const devsim::LogEntry& e : sim.Log().Snapshot())
    if (e.head.MsgType == 890) subtypes.push_back(e.head.MsgSubType);
  return subtypes;
}

class DeviceLogin : public ::testing::Test {
 protected:
  int Login(CQVDevice& device, WrapperRecorder& rec, const std::string& json) {
    // The parameter block is local and gone when this returns; the recorder is what stays behind
    // to collect the callbacks, so it must live as long as the device may report.
    const device_login_param p = rec.LoginParam(&device, json);
    return device.login(&p);
  }

  // As a fixture member the scale is set up before a test body starts its simulators and devices,
  // and ends after they have been destroyed.
  qvnettest::TimeScale scale{10};
};

}  // namespace

TEST_F(DeviceLogin, EachProfileAnswersItsConfiguredInformation) {
  const struct {
    const char* profile;
    const char* user;
    const char* password;
    const char* expectation;
    int playbackCapability;
  } cases[] = {
      {"ipc-4ch", "admin", "admin123", "expect-ipc-4ch-admin.json", 3},
      {"dvr-8ch", "admin", "admin123", "expect-dvr-8ch-admin.json", 0},
      {"nvr-16ch", "admin", "admin123", "expect-nvr-16ch-admin.json", 0},
      {"nvr-32ch", "admin", "admin123", "expect-nvr-32ch-admin.json", 0},
      {"nvr-32ch", "operator", "operator1", "expect-nvr-32ch-operator.json", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " " + c.user);
    // Declared before the recorder and the device, hence destroyed last: the device closes its
    // connection while the simulator is still there.
    auto sim = StartProfile(c.profile);
    ASSERT_TRUE(sim);
    WrapperRecorder rec;  // outlives the device
    CQVDevice device;
    ASSERT_EQ(Login(device, rec, LoginJson(sim->Endpoint().host, sim->Endpoint().port, c.user, c.password)), 0);
    ASSERT_GE(rec.WaitForStatus("success", kDeviceWaitMs), 0);
    // Statuses reported before the start call returned are there too.
    EXPECT_EQ(rec.StatusTexts(), (Texts{"connecting", "success"}));

    Json::Value actual = ParsedJson(device.get_login_rsp());
    Json::Value expected = ExpectedResponse(c.expectation);
    // The session value changes with every login.
    EXPECT_NE(actual["UserKey"].asUInt(), 0u);
    // Taking the actual value over lets the comparison below run over every key without an
    // exception for this one.
    expected["UserKey"] = actual["UserKey"];
    // The names must be compared before the loop: the loop visits expected keys only and would
    // miss a surplus one, and reading actual[key] inserts a null member for a key that is absent.
    EXPECT_EQ(actual.getMemberNames(), expected.getMemberNames());
    for (const std::string& key : expected.getMemberNames()) EXPECT_EQ(actual[key], expected[key]) << key;
    EXPECT_EQ(device.get_device_playback_capability(), c.playbackCapability);
    EXPECT_TRUE(rec.AllTextsParsed());
  }
}

TEST_F(DeviceLogin, AcceptedLoginAsksForTheReportsOfItsDeviceType) {
  const struct {
    const char* profile;
    std::vector<uint16_t> requests;
    uint32_t channels;
    bool onlineAtLogin;  // cameras: every channel online at once
  } cases[] = {
      {"ipc-4ch", {610, 612, 613}, 4, true},
      {"dvr-8ch", {611, 610}, 8, false},
      {"nvr-16ch", {611, 610}, 16, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    auto sim = StartProfile(c.profile);
    ASSERT_TRUE(sim);
    WrapperRecorder rec;  // outlives the device
    CQVDevice device;
    ASSERT_EQ(Login(device, rec, LoginJson(sim->Endpoint().host, sim->Endpoint().port, "admin", "admin123")), 0);
    const int success = rec.WaitForStatus("success", kDeviceWaitMs);
    ASSERT_GE(success, 0);
    const int allStatus = rec.WaitForMessage("MsgDevAllStatusReq", kDeviceWaitMs);
    // The position in the recorder's event list serves as the clock: the request report has to
    // come after the event that announced success.
    ASSERT_GT(allStatus, success);
    // The application's report says nothing about what has reached the simulator yet, so wait for
    // the last expected request there before reading the log. Only then can the whole sequence be
    // compared.
    ASSERT_TRUE(sim->Log().WaitFor(
        [&](const devsim::LogEntry& e) { return e.head.MsgType == 890 && e.head.MsgSubType == c.requests.back(); },
        kDeviceWaitMs));
    EXPECT_EQ(StatusRequests(*sim), c.requests);

    const int online = rec.WaitForMessage("QVSDKChannelStatus", kDeviceWaitMs);
    ASSERT_GE(online, 0);
    const Json::Value list = rec.Events()[static_cast<size_t>(online)].json;
    // One entry for each channel is expected, whether online or not: 4 for the camera, 8 and 16
    // for the recorders.
    ASSERT_EQ(list.size(), c.channels);
    if (c.onlineAtLogin) {
      EXPECT_EQ(online, success + 1);  // right after "success"
    } else {
      // For recorders only the presence of this message is required, not its place relative to the
      // channel list.
      EXPECT_GE(rec.WaitForMessage("MsgRemoteCHStatusReq", kDeviceWaitMs), 0);
    }
    // The raw reports went to the raw receiver as well.
    EXPECT_GE(rec.WaitForRaw(610, kDeviceWaitMs), 0);
  }
}

// Lookup servers and the P2P broker's options for one test; put back after.
class LookupSetup {
 public:
  LookupSetup(const std::string& host, uint16_t port, uint16_t httpPort, uint16_t ddnsPort) {
    // The destructor puts both ports back with 0, so a case that passes httpPort 0 simply leaves
    // that one unset.
    ConnAddressSetLookupPortsForTest(httpPort, ddnsPort);
    ConnAddressSetDdnsHosts({"127.0.0.1"});
    P2PBrokerOptions options;
    // Port 0 leaves the choice of a free port to the system, so the number is unknown here and the
    // daemon's arguments carry the placeholder {port} instead.
    options.listenPort = 0;
    options.daemonPath = qvtest::BuildPath("QV_P2PSTUB_PATH");
    // The map ties DEV1, the address used by the tunnel cases, to the simulator's real host and
    // port.
    options.daemonArgs = {"--broker", "127.0.0.1:{port}", "--keepalive-ms", "50", "--map",
                          "DEV1=" + host + ":" + std::to_string(port)};
    options.daemonStartWaitMs = 25000;
    P2PBrokerSetOptions(options);
  }
  ~LookupSetup() {
    ConnAddressSetDdnsHosts({});
    ConnAddressSetLookupPortsForTest(0, 0);
    QVNetRelease();  // ends the broker and its daemon
    // The default options return only after the release, so they do not change under a running
    // broker.
    P2PBrokerSetOptions(P2PBrokerOptions{});
  }
};

TEST_F(DeviceLogin, EveryAddressKindTheSimulatorCanBeReachedBy) {
  auto sim = StartProfile("ipc-4ch");
  ASSERT_TRUE(sim);
  const std::string host = sim->Endpoint().host;
  const uint16_t port = sim->Endpoint().port;

  // Lookup servers on loopback for the identifier kinds, a web server that
  // redirects for "ddns", the stub P2P daemon for the tunnel kinds.
  conntest::StubServer idServer(conntest::StubServer::Script{
      "HTTP/1.1 200 OK\r\n\r\n<response><RemoteIP>" + host + "</RemoteIP><MediaPort>" + std::to_string(port) +
      "</MediaPort></response>"});
  conntest::StubServer ddnsServer(conntest::StubServer::Script{
      "BMSP/0.3 200 OK\r\nIP: " + host + "\r\nSTREAM_PORT: " + std::to_string(port) + "\r\n\r\n", "\r\n\r\n\r\n"});
  // The redirect names port 8080, while the login JSON carries the simulator's own port. The host
  // is the part of the Location that matters for this case.
  std::string redirect = "HTTP/1.1 302 Found\r\nLocation: http://" + host + ":8080/index.html\r\nServer: stub\r\n";
  redirect += "X-Padding: " + std::string(100, 'x') + "\r\n\r\n";  // read up to at least 128 bytes
  conntest::StubServer webServer(conntest::StubServer::Script{redirect});

  const struct {
    const char* p2pType;
    const char* address;  // null: the simulator's address
    const char* server;
    uint16_t httpPort;
    Texts texts;
  } cases[] = {
      {"ip", nullptr, "", 0, {"connecting", "success"}},
      {"id", "AB12CD", "127.0.0.1", idServer.Port(), {"connecting", "success"}},
      {"edition-p2p-11", "AB12CD", "127.0.0.1", idServer.Port(), {"connecting", "success"}},
      {"edition-p2p-10", "AB12CD", "127.0.0.1", 0, {"connecting", "success"}},
      {"ddns", nullptr, "", webServer.Port(), {"connecting", "success"}},
      {"tutk", "DEV1", "", 0, {"p2p mode", "connecting", "success"}},
      {"bivor", "DEV1", "", 0, {"p2p mode", "connecting", "success"}},
      {"vv", "DEV1", "", 0, {"p2p mode", "connecting", "success"}},
      {"qvvv", "DEV1", "", 0, {"p2p mode", "connecting", "success"}},
      {"edition-p2p-12", "DEV1", "", 0, {"p2p mode", "connecting", "success"}},
  };
  // Each round makes its own setup, recorder and device, so no lookup result or tunnel is carried
  // from one address kind to the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p2pType);
    // Must precede the login, which resolves the address through these settings, and is declared
    // before the device so that it is undone after the device is gone.
    LookupSetup setup(host, port, c.httpPort, ddnsServer.Port());
    Json::Value extra(Json::objectValue);
    extra["ddns id server addr"] = c.server;
    const std::string address = c.address ? c.address : host;
    WrapperRecorder rec;  // outlives the device
    CQVDevice device;
    ASSERT_EQ(Login(device, rec, LoginJson(address, port, "admin", "admin123", c.p2pType, extra)), 0);
    ASSERT_GE(rec.WaitForStatus("success", kDeviceWaitMs), 0) << ::testing::PrintToString(rec.StatusTexts());
    // The exact list tells the routes apart: the tunnel kinds report "p2p mode" before
    // "connecting", the lookup kinds give no extra text.
    EXPECT_EQ(rec.StatusTexts(), c.texts);
    EXPECT_EQ(ParsedJson(device.get_login_rsp())["DeviceName"], "DevSim IPC");
    // The log name comes from the address as given at login, so it is made from DEV1 or AB12CD and
    // not from the endpoint that was found for it.
    EXPECT_EQ(device.connection_state().log_name(), MakeLogNameForTest(address));
    device.logout();
  }
}

TEST_F(DeviceLogin, RefusalsGiveTheirStatusTexts) {
  std::string refusing;
  // Adds one user for each refusal code to the profile: code 13 gives a section for refused13 with
  // the password pw and "refuse = 13".
  for (int code : {10, 13, 14, 15, 16, 18, 50, 66})
    refusing += "[user refused" + std::to_string(code) + "]\npassword = pw\nrefuse = " + std::to_string(code) + "\n";
  auto sim = StartProfile("ipc-4ch", refusing);
  ASSERT_TRUE(sim);
  const struct {
    const char* user;
    const char* password;
    const char* text;  // null: no status text, a named report instead
  } cases[] = {
      {"admin", "wrong", "user or password error"},
      {"nobody", "admin123", "user or password error"},
      {"refused10", "pw", "user logined"},
      {"refused13", "pw", "ip filter"},
      {"refused14", "pw", "user disabled"},
      {"refused15", "pw", "force change password"},
      {"refused16", "pw", "force close brower"},
      {"refused50", "pw", "user no right"},
      {"refused66", "pw", "max user"},
      {"refused18", "pw", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    WrapperRecorder rec;  // outlives the device
    CQVDevice device;
    ASSERT_EQ(Login(device, rec, LoginJson(sim->Endpoint().host, sim->Endpoint().port, c.user, c.password)), 0);
    if (c.text != nullptr) {
      ASSERT_GE(rec.WaitForStatus(c.text, kDeviceWaitMs), 0);
      // The texts up to the refusal, in order; the connection tries again.
      const Texts texts = rec.StatusTexts();
      // Only the first two texts are compared, because a new attempt may already have added more
      // by the time the list is read.
      EXPECT_EQ(Texts(texts.begin(), texts.begin() + 2), (Texts{"connecting", c.text}));
      // The search starts at 2 so that the "connecting" of the first attempt does not count; a
      // match means a second attempt began.
      EXPECT_GE(rec.WaitForStatus("connecting", kDeviceWaitMs, 2), 0);
    } else {
      // Code 18 is the exception: it arrives as a named report with its own JSON, and as raw
      // message 113, instead of a status text.
      const int report = rec.WaitForMessage("QVNetMsgLoginForbidIP", kDeviceWaitMs);
      ASSERT_GE(report, 0);
      EXPECT_EQ(rec.Events()[static_cast<size_t>(report)].json, ParsedJson(R"({"times": 5})"));
      EXPECT_GE(rec.WaitForRaw(113, kDeviceWaitMs), 0);
      EXPECT_EQ(rec.StatusTexts()[0], "connecting");
    }
    for (const std::string& t : rec.StatusTexts()) EXPECT_NE(t, "success");
    // Ends the repeated attempts before the next case starts against the same simulator.
    device.logout();
  }
}

TEST_F(DeviceLogin, DroppedLinkIsReportedAndRecovered) {
  auto sim = StartProfile("ipc-4ch");
  ASSERT_TRUE(sim);
  WrapperRecorder rec;  // outlives the device
  CQVDevice device;
  ASSERT_EQ(Login(device, rec, LoginJson(sim->Endpoint().host, sim->Endpoint().port, "admin", "admin123")), 0);
  ASSERT_GE(rec.WaitForStatus("success", kDeviceWaitMs), 0);
  // Waiting for the first channel list before cutting the link makes sure the first login's
  // actions are through, so a list seen later belongs to the new login.
  const int first = rec.WaitForMessage("QVSDKChannelStatus", kDeviceWaitMs);
  ASSERT_GE(first, 0);
  EXPECT_EQ(sim->Command("close main"), "ok closed=1");
  const int closed = rec.WaitForStatus("close", kDeviceWaitMs);
  ASSERT_GT(closed, first);
  // Searching from the "close" event skips the first "success", which would otherwise match at
  // once.
  const int again = rec.WaitForStatus("success", kDeviceWaitMs, static_cast<size_t>(closed));
  ASSERT_GT(again, closed);
  EXPECT_EQ(rec.StatusTexts(), (Texts{"connecting", "success", "close", "connecting", "success"}));
  // Each acceptance repeats the login-success actions.
  EXPECT_GE(rec.WaitForMessage("QVSDKChannelStatus", kDeviceWaitMs, static_cast<size_t>(again)), again + 1);
  // The search starts at the second "success", so any result of 0 or more already lies behind it.
  EXPECT_GE(rec.WaitForMessage("MsgDevAllStatusReq", kDeviceWaitMs, static_cast<size_t>(again)), 0);
  EXPECT_EQ(ParsedJson(device.get_login_rsp())["ChannelNum"].asInt(), 4);
}

TEST_F(DeviceLogin, DisabledAutoMessagesFetchNothing) {
  auto sim = StartProfile("nvr-16ch");
  ASSERT_TRUE(sim);
  WrapperRecorder rec;  // outlives the device
  CQVDevice device;
  Json::Value extra(Json::objectValue);
  // Same login as elsewhere apart from this flag, so the missing requests and empty fields below
  // are its effect.
  extra["disable auto send msg"] = true;
  ASSERT_EQ(Login(device, rec,
                  LoginJson(sim->Endpoint().host, sim->Endpoint().port, "admin", "admin123", "ip", extra)),
            0);
  ASSERT_GE(rec.WaitForStatus("success", kDeviceWaitMs), 0);
  // A report pushed now still arrives raw; no request went out.
  EXPECT_EQ(sim->Command("report 610"), "ok mains=1");
  // The pushed report also serves as a time marker: the checks for missing requests run after the
  // connection has demonstrably carried traffic.
  ASSERT_GE(rec.WaitForRaw(610, kDeviceWaitMs), 0);
  EXPECT_TRUE(StatusRequests(*sim).empty());
  EXPECT_TRUE(rec.Messages("QVSDKChannelStatus").empty());
  // The login itself succeeded, yet the response keeps its zero values, since these fields depend
  // on the automatic fetches.
  EXPECT_EQ(ParsedJson(device.get_login_rsp())["ChannelNum"].asInt(), 0);
  EXPECT_EQ(ParsedJson(device.get_login_rsp())["DeviceName"], "");
}

TEST_F(DeviceLogin, SecondLoginEndsTheFirst) {
  LogCapture log;
  // Two loopback addresses give the two logins different log names, which the log comparison at
  // the end relies on.
  auto simA = StartProfile("ipc-4ch", "", "127.0.0.1");
  auto simB = StartProfile("dvr-8ch", "", "127.0.0.2");
  ASSERT_TRUE(simA && simB);
  WrapperRecorder recA, recB;
  CQVDevice device;
  ASSERT_EQ(Login(device, recA, LoginJson("127.0.0.1", simA->Endpoint().port, "admin", "admin123")), 0);
  ASSERT_GE(recA.WaitForStatus("success", kDeviceWaitMs), 0);
  ASSERT_EQ(Login(device, recB, LoginJson("127.0.0.2", simB->Endpoint().port, "admin", "admin123")), 0);
  ASSERT_GE(recB.WaitForStatus("success", kDeviceWaitMs), 0);
  // Login B succeeding does not prove that simulator A has noticed the end of its link, so wait
  // for that before counting A's events.
  EXPECT_TRUE(conntest::WaitUntil([&] { return simA->MainConnections() == 0; }, kDeviceWaitMs));
  const size_t seenByA = recA.Count();
  // "mains=0" confirms that the alarm found no connection to go to; the unchanged count below
  // shows that recorder A heard nothing either.
  EXPECT_EQ(simA->Command("alarm 191 1 1"), "ok mains=0");
  EXPECT_EQ(ParsedJson(device.get_login_rsp())["DeviceName"], "DevSim DVR");
  EXPECT_EQ(recA.Count(), seenByA);
  const std::string nameA = MakeLogNameForTest("127.0.0.1"), nameB = MakeLogNameForTest("127.0.0.2");
  EXPECT_NE(nameA, nameB);
  EXPECT_EQ(device.connection_state().log_name(), nameB);
  // The first connection's logout is logged under its old name and before the new login. The
  // device still exists here, so there is no logout line for B.
  EXPECT_EQ(log.Lines(), (Texts{"[" + nameA + "] call <connection login> result:success\n",
                                "[" + nameA + "] call <connection logout> result:success\n",
                                "[" + nameB + "] call <connection login> result:success\n"}));
}
