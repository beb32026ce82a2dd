// Login against the simulator: the status codes of a good login, of each
// refusal, and of a legacy device; the stored device information.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "ConnTestUtil.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNetStatus.h"

using namespace qvnet;

using namespace conntest;

namespace {

using Codes = std::vector<uint32_t>;

// Starts a connection without auto-reconnect and waits for its task to end.
Codes RunToEnd(const devsim::DevSimServer& sim, const char* user, const char* password, StatusRecorder& rec) {
  // Keeps the text behind host.c_str() alive until the task has ended.
  const std::string host = sim.Endpoint().host;
  QVNetConnectionParam p = DirectParam(host.c_str(), sim.Endpoint().port, user, password, rec, false);
  ConnGuard conn(QVNetConnectionStartEx(&p));
  EXPECT_NE(conn.get(), nullptr);
  // The ASSERT macros can only be used in functions that return void, so a failed start is left by
  // hand after the EXPECT.
  if (!conn.get()) return {};
  DevConnection* c = DevConnectionFromHandle(conn.get());
  // Polls every 10 ms up to 1000 times, so a task that hangs fails the test after about 10 s.
  for (int i = 0; i < 1000 && !c->TaskEnded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(c->TaskEnded());
  return rec.Codes();
}

class ConnLogin : public ::testing::Test {
 protected:
  // Lasts for the whole test body, so simulators and connections started there run on the
  // shortened timers.
  TimeScale scale{20};
};

}  // namespace

TEST_F(ConnLogin, GoodLoginThroughTheHandshake) {
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  SimConnection link(*sim, "admin", "secret1", false);
  ASSERT_NE(link.conn.get(), nullptr);
  ASSERT_GE(link.WaitLoggedIn(kConnWaitMs), 0);
  EXPECT_EQ(link.rec.Codes(), (Codes{0, 1, 100, 101}));

  uint8_t info[1232];
  ASSERT_EQ(QVNetGetDevInfo(link.conn.get(), info, sizeof info), 1);
  uint16_t marker;
  uint32_t session;
  // The fields are copied out of the byte buffer because a cast to a wider type could break the
  // rules for alignment and aliasing.
  std::memcpy(&marker, info + 6, 2);
  std::memcpy(&session, info + 160, 4);
  EXPECT_EQ(marker, 0x5156);
  EXPECT_NE(session, 0u);
  EXPECT_EQ(info[166], 1);  // one channel

  // The login went sealed, after a probe that carried no credentials.
  const auto log = sim->Log().Snapshot();
  // The log holds a login in the order probe, the two handshake messages 10001 and 10002, then the
  // sealed login. The checks by index below rest on that order.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0].head.MsgType, 31);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(log[0].body.data())), "");
  EXPECT_EQ(log[1].head.MsgSubType, 10001);
  EXPECT_EQ(log[2].head.MsgSubType, 10002);
  EXPECT_EQ(log[3].head.MsgType, 31);
  EXPECT_TRUE(log[3].enveloped);

  // The stop gets the address of the guard's handle and sets it to null, so the guard has nothing
  // left to stop.
  QVNetConnectionStop(link.conn.address());
  EXPECT_EQ(link.conn.get(), nullptr);
  EXPECT_EQ(link.rec.Codes(), (Codes{0, 1, 100, 101}));  // a stop is silent
}

TEST_F(ConnLogin, LegacyDeviceFallsBackToThePlainLoginAtOnce) {
  auto sim = StartSim(SimConfigText("legacy"));
  ASSERT_TRUE(sim);
  // Auto-reconnect is off, yet there is a second cycle. The refused probe uses up the first, and
  // the plain login needs the other.
  SimConnection link(*sim, "admin", "secret1", false);
  ASSERT_GE(link.WaitLoggedIn(kConnWaitMs), 0);
  // The probe is refused with 11 (no status); the second cycle logs in plainly.
  EXPECT_EQ(link.rec.Codes(), (Codes{0, 1, 100, 0, 1, 100, 101}));
  const auto log = sim->Log().Snapshot();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(log[0].body.data())), "");       // probe
  // The body of a login begins with the user name, readable here because nothing seals it. It
  // directly follows the probe in the log, so no handshake was tried in between.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(log[1].body.data())), "admin");  // plain login
  EXPECT_FALSE(log[1].enveloped);
}

TEST_F(ConnLogin, EachRefusalCodeWithoutAutoReconnectMakesTwoCycles) {
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  struct Case {
    const char* user;
    uint32_t status;
  };
  // The number in the user name is the code the simulator refuses with. 77 stands for a code
  // without a status of its own, which comes out as the general login failure.
  const Case cases[] = {
      {"refused3", QVNetMsgAdminIsLogin},          {"refused10", QVNetMsgLoginUserLogined},
      {"refused13", QVNetMsgIpFilter},             {"refused14", QVNetMsgLoginUserDisable},
      {"refused15", QVNetMsgLoginForceChangePWD},  {"refused16", QVNetMsgLoginForceCloseBrowser},
      {"refused50", QVNetMsgLoginNoRight},         {"refused66", QVNetMsgOverMaxUser},
      {"refused77", QVNetMsgLoginFail},
  };
  for (const Case& c : cases) {
    StatusRecorder rec;
    // Every cycle connects and asks anew, so the refusal shows up twice with the same four codes.
    EXPECT_EQ(RunToEnd(*sim, c.user, "pw", rec), (Codes{0, 1, 100, c.status, 0, 1, 100, c.status})) << c.user;
  }
}

TEST_F(ConnLogin, CredentialRefusalsOnBothPaths) {
  auto srp = StartSim(SimConfigText("srp"));
  auto legacy = StartSim(SimConfigText("legacy"));
  ASSERT_TRUE(srp && legacy);
  {
    StatusRecorder rec;  // wrong proof M1: 12 on the handshake path reads 10005
    // A refused proof leaves the handshake in use: both cycles report 104, and neither falls back
    // to a plain login.
    EXPECT_EQ(RunToEnd(*srp, "admin", "wrong", rec), (Codes{0, 1, 100, 104, 0, 1, 100, 104}));
  }
  {
    StatusRecorder rec;  // unknown identity: 11 on the handshake path reads 10004
    EXPECT_EQ(RunToEnd(*srp, "nobody", "x", rec), (Codes{0, 1, 100, 103, 0, 1, 100, 103}));
  }
  {
    StatusRecorder rec;  // probe refused (no status), then the plain login with 12
    // The password error appears only once, since the first of the two cycles went into the
    // refused probe and ended without a status.
    EXPECT_EQ(RunToEnd(*legacy, "admin", "wrong", rec), (Codes{0, 1, 100, 0, 1, 100, 104}));
  }
  {
    StatusRecorder rec;
    EXPECT_EQ(RunToEnd(*legacy, "nobody", "x", rec), (Codes{0, 1, 100, 0, 1, 100, 103}));
  }
}

TEST_F(ConnLogin, WrongServerProofIsAPasswordErrorAndKeepsTheHandshake) {
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  // The command spoils a single proof, which is why the second cycle can succeed with the same
  // password.
  EXPECT_EQ(sim->Command("wrong-proof"), "ok");
  SimConnection link(*sim, "admin", "secret1", false);
  // The first cycle fails on the device's proof; the probe stays armed, so
  // the second cycle runs the handshake again and succeeds.
  ASSERT_GE(link.WaitLoggedIn(kConnWaitMs), 0);
  // The password is right, yet the first cycle reads 104: a device that cannot prove itself gives
  // the same status as a wrong password.
  EXPECT_EQ(link.rec.Codes(), (Codes{0, 1, 100, 104, 0, 1, 100, 101}));
}

TEST_F(ConnLogin, ForbiddenAddressGoesToTheAlarmCallback) {
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  StatusRecorder rec;
  // Refusal 18 has no status code, so each cycle stops at 100 and the reason arrives as an alarm.
  // Two cycles therefore make two alarms.
  EXPECT_EQ(RunToEnd(*sim, "refused18", "pw", rec), (Codes{0, 1, 100, 0, 1, 100}));
  const auto alarms = rec.Alarms();
  ASSERT_EQ(alarms.size(), 2u);
  EXPECT_EQ(alarms[0].subType, kQVNetAlarmLoginForbidIP);
  ASSERT_EQ(alarms[0].payload.size(), 8u);
  uint32_t times;
  // The number wanted is the second of the two 4-byte halves of the payload.
  std::memcpy(&times, alarms[0].payload.data() + 4, 4);
  EXPECT_EQ(times, 5u);
}

TEST_F(ConnLogin, ScrambledCodingOnBothProfiles) {
  for (const char* profile : {"srp", "legacy"}) {
    auto sim = StartSim(SimConfigText(profile));
    ASSERT_TRUE(sim);
    // The switch applies to the whole SDK and not to one connection, so it is set before the start
    // and put back below.
    QVNetSetEncription(1);
    SimConnection link(*sim, "admin", "secret1", false);
    // An EXPECT and not an ASSERT, so that a failed login does not leave the function before the
    // switch is put back.
    EXPECT_GE(link.WaitLoggedIn(kConnWaitMs), 0) << profile;
    QVNetSetEncription(0);
    const auto log = sim->Log().Snapshot();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].head.Coding(), 2) << profile;  // the probe went scrambled
  }
}

TEST_F(ConnLogin, HashedLoginOfOemType5) {
  auto sim = StartSim(SimConfigText("legacy"));
  ASSERT_TRUE(sim);
  // The function passed here adjusts the record before the connection starts with it.
  SimConnection link(*sim, "admin", "secret1", false, [](QVNetConnectionParam& p) { p.oemType = 5; });
  ASSERT_GE(link.WaitLoggedIn(kConnWaitMs), 0);
  const auto log = sim->Log().Snapshot();
  ASSERT_GE(log.size(), 2u);
  // Entry 0 is the probe. The login after it uses another message subtype and a body of 520 bytes.
  EXPECT_EQ(log[1].head.MsgSubType, 621);
  EXPECT_EQ(log[1].head.MsgSize, 520u);
}

TEST_F(ConnLogin, SessionValueGoesBackWithTheNextLogin) {
  auto sim = StartSim(SimConfigText("legacy"));
  ASSERT_TRUE(sim);
  SimConnection link(*sim, "admin", "secret1", true);
  ASSERT_GE(link.WaitLoggedIn(kConnWaitMs), 0);
  DevConnection* c = DevConnectionFromHandle(link.conn.get());
  const uint32_t first = c->SessionValue();
  EXPECT_NE(first, 0u);
  // Marks the end of the first login in the log, so that only messages of the reconnection are
  // examined.
  const size_t before = sim->Log().Count();
  sim->Command("close main");
  // The first login on a legacy device gives seven codes, 0, 1, 100, 0, 1, 100, 101, at positions
  // 0 to 6. Searching from 7 skips that success and waits for the next one.
  ASSERT_GE(link.WaitLoggedIn(kConnWaitMs, 7), 0);
  const auto log = sim->Log().Since(before);
  bool found = false;
  for (const auto& e : log) {
    // Reading 4 bytes at offset 72 needs 76, so shorter bodies are passed over along with other
    // message types.
    if (e.head.MsgType != 31 || e.body.size() < 80) continue;
    uint32_t previous;
    std::memcpy(&previous, e.body.data() + 72, 4);
    EXPECT_EQ(previous, first);
    found = true;
  }
  // Without this the test would also pass if no login had been logged and the loop had compared
  // nothing.
  EXPECT_TRUE(found);
  EXPECT_NE(c->SessionValue(), first);
}

TEST_F(ConnLogin, TrailingBlockOfTheDeviceInformation) {
  // The 16-bit value at offset 182 is the length of the trailing block. With 100 the leading part
  // has 1232 - 100 = 1132 bytes, and the byte set at 1200 falls into the trailing block.
  auto sim = StartSim(SimConfigText("srp", "[devinfo]\nu16@182 = 100\nu8@1200 = 0xAB\n"));
  ASSERT_TRUE(sim);
  SimConnection link(*sim, "admin", "secret1", false);
  ASSERT_GE(link.WaitLoggedIn(kConnWaitMs), 0);
  // Filled with 0xEE so that a zero read later must have been written by the call.
  std::vector<uint8_t> lead(2000, 0xEE), tail(2000, 0xEE);
  ASSERT_EQ(QVNetGetDevInfo(link.conn.get(), lead.data(), 2000), 1);
  ASSERT_EQ(QVNetGetDevInfoEx(link.conn.get(), tail.data(), 2000), 1);
  EXPECT_EQ(lead[1131], 0);  // 1232 - 100 bytes copied, the rest zeroed
  EXPECT_EQ(lead[1200], 0);
  // The trailing block is copied to the start of the buffer, so offset 1200 becomes 1200 - 1132 =
  // 68.
  EXPECT_EQ(tail[1200 - 1132], 0xAB);
  // The block fills 0 to 99, so 100 is the first byte behind it and has been zeroed.
  EXPECT_EQ(tail[100], 0);
}

TEST_F(ConnLogin, TrailingLengthBeyondTheReplyIsIgnored) {
  // A trailing length of 60000 cannot fit into a reply of 1232 bytes, so the reply is treated as
  // if it had no trailing block.
  auto sim = StartSim(SimConfigText("srp", "[devinfo]\nu16@182 = 60000\nu8@1200 = 0xAB\n"));
  ASSERT_TRUE(sim);
  SimConnection link(*sim, "admin", "secret1", false);
  ASSERT_GE(link.WaitLoggedIn(kConnWaitMs), 0);
  std::vector<uint8_t> lead(1232), tail(1232, 0xEE);
  ASSERT_EQ(QVNetGetDevInfo(link.conn.get(), lead.data(), 1232), 1);
  EXPECT_EQ(lead[1200], 0xAB);  // the whole block
  ASSERT_EQ(QVNetGetDevInfoEx(link.conn.get(), tail.data(), 1232), 1);
  EXPECT_EQ(tail[0], 0);  // nothing copied
}

TEST_F(ConnLogin, ConnectionWithoutUserNameOnlyFindsTheAddress) {
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  SimConnection link(*sim, "", "", true);
  // Without a user name the result comes as alarm 60000, which carries the address.
  ASSERT_TRUE(link.rec.WaitForAlarm(60000, kConnWaitMs));
  const auto alarms = link.rec.Alarms();
  // The payload begins with its own size, followed by the port.
  ASSERT_EQ(alarms[0].payload.size(), 136u);
  uint32_t size, port;
  std::memcpy(&size, alarms[0].payload.data(), 4);
  std::memcpy(&port, alarms[0].payload.data() + 4, 4);
  EXPECT_EQ(size, 136u);
  EXPECT_EQ(port, sim->Endpoint().port);
  EXPECT_TRUE(link.rec.Codes().empty());
  // The device received no message at all, not even the probe.
  EXPECT_EQ(sim->Log().Count(), 0u);
}

TEST_F(ConnLogin, AlarmReportsAndSubscription) {
  auto sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  SimConnection link(*sim, "admin", "secret1", false, [](QVNetConnectionParam& p) { p.alarmSubscribe = 0; });
  ASSERT_GE(link.WaitLoggedIn(kConnWaitMs), 0);
  // The reply counts the connections the report went to, so it shows at once whether the simulator
  // sent it.
  EXPECT_EQ(sim->Command("report 610"), "ok mains=1");  // status reports go to every login
  ASSERT_TRUE(link.rec.WaitForAlarm(610, kConnWaitMs));
  // The contrast with the line above: an alarm goes only to connections that subscribed, a status
  // report does not ask for that.
  EXPECT_EQ(sim->Command("alarm 191 0 1"), "ok mains=0");  // not subscribed
  DevConnection* c = DevConnectionFromHandle(link.conn.get());
  ASSERT_TRUE(c->SetAlarmSubscription(true));
  ASSERT_TRUE(sim->Log().WaitFor([](const devsim::LogEntry& e) { return e.head.MsgSubType == kMsgSubTypeSubscribeOn; },
                                 kConnWaitMs));
  // The device logs the request before it acts on it.
  EXPECT_TRUE(WaitUntil([&] { return sim->Command("alarm 191 0 1") == "ok mains=1"; }, kConnWaitMs));
  // The count in the reply shows only that the alarm was sent; this waits until it has reached the
  // callback, before the records are read.
  ASSERT_TRUE(link.rec.WaitForAlarm(191, kConnWaitMs));
  for (const AlarmRecord& a : link.rec.Alarms())
    if (a.subType == 191) {
      EXPECT_EQ(a.payload.size(), 616u);
    }
}
