// Alarm information and alarm parameter sessions against the simulator.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../param/ParamTestUtil.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/alarm/CAlarmParamInfo.h"

using namespace qvnet;

using namespace paramtest;
using qvnettest::TimeScale;
using qvnettest::WaitUntil;

namespace {

constexpr uint32_t kWaitMs = 10000;

// Holds copies, so a test can compare a report long after the callback that delivered it has
// returned.
struct Report {
  Bytes data;
  Bytes head;
};

// Reports, texts and channel states from the sessions' tasks.
class AlarmRecorder {
 public:
  // user is the recorder set in the start parameters. The head is stored as raw bytes, which lets
  // a test compare all of its fields with one byte list.
  static void OnReport(const char* data, int length, const QVReportHeadOut* head, void* user) {
    const auto* h = reinterpret_cast<const uint8_t*>(head);
    static_cast<AlarmRecorder*>(user)->reports.Add({Bytes(data, data + length), Bytes(h, h + sizeof *head)});
  }
  // The length decides where the text ends, so no terminator is needed.
  static void OnText(const char* text, int length, void* user) {
    static_cast<AlarmRecorder*>(user)->texts.Add(std::string(text, static_cast<size_t>(length)));
  }
  static void OnState(uintptr_t state, void* user) {
    static_cast<AlarmRecorder*>(user)->states.Add(static_cast<int>(state));
  }
  // Waits for the number of states first and then compares the whole list, so a wrong order or a
  // surplus state already recorded fails too: {1, 2, 1} does not match {1, 2}.
  bool WaitStates(const std::vector<int>& expected) {
    return states.WaitFor(expected.size()) && states.All() == expected;
  }

  Collected<Report> reports;
  Collected<std::string> texts;
  Collected<int> states;
};

// Reads the little-endian 32-bit value at offset 160 of the device information. The tests expect
// the same value in the body of each opening request. A failed query gives 0.
uint32_t SessionValue(QVNetConnHandle conn) {
  uint8_t info[1232] = {};
  return QVNetGetDevInfo(conn, info, sizeof info) == 1 ? LeU32(info + 160) : 0;
}

// Goes through a snapshot of the whole log and counts refused requests as well: two refusals and
// one accepted request make 3.
size_t CountLogged(devsim::DevSimServer& sim, uint16_t type) {
  size_t n = 0;
  for (const devsim::LogEntry& e : sim.Log().Snapshot())
    if (e.head.MsgType == type) ++n;
  return n;
}

// Ties the session to a scope. The recorder is passed as a raw pointer, so it must be declared
// before the session and thus be destroyed after it. A failed start leaves a null handle, which
// the tests check for.
class AlarmInfoSession {
 public:
  AlarmInfoSession(QVNetConnHandle conn, AlarmRecorder& recorder) {
    QVNetAlarmRequestInfoParam p{};
    p.reportCallback = &AlarmRecorder::OnReport;
    p.user = &recorder;
    m_handle = QVNetStartAlarmRequestInfo(conn, &p);
  }
  ~AlarmInfoSession() { QVNetStopAlarmRequestInfo(&m_handle); }
  QVNetAlarmInfoHandle handle() const { return m_handle; }

 private:
  QVNetAlarmInfoHandle m_handle = nullptr;
};

// Follows the same rule as the class above: the recorder has to outlive the session, because both
// callbacks write to it.
class AlarmParamSession {
 public:
  AlarmParamSession(QVNetConnHandle conn, AlarmRecorder& recorder) {
    QVNetAlarmParamInfoParam p{};
    p.textCallback = &AlarmRecorder::OnText;
    p.stateCallback = &AlarmRecorder::OnState;
    p.user = &recorder;
    m_handle = QVNetStartAlarmParamInfo(conn, &p);
  }
  ~AlarmParamSession() { QVNetStopAlarmParamInfo(&m_handle); }
  QVNetAlarmParamHandle handle() const { return m_handle; }
  // The record only points at the text, which stays alive until the call returns. The size leaves
  // out the terminator, so an empty string is sent with size 0.
  void Send(const std::string& text) {
    QVNetAlarmParamJsonInfo info{};
    info.param = text.c_str();
    info.param_size = static_cast<uint32_t>(text.size());
    QVNetSendAlarmParamJson(m_handle, &info);
  }
  // Reaches the object behind the handle for its queue count. The handle must not be null, since
  // the result is dereferenced at once.
  CAlarmParamInfo& Session() { return *AlarmParamInfoFromHandle(m_handle); }

 private:
  QVNetAlarmParamHandle m_handle = nullptr;
};

}  // namespace

TEST(AlarmInfoE2E, ReportFramesReachTheCallbackWithTheirHead) {
  Device dev;
  ASSERT_TRUE(dev.LoggedIn());
  AlarmRecorder rec;
  // The mark comes before the session, because the request looked for below can go out as soon as
  // the session starts.
  dev.MarkLog();
  AlarmInfoSession session(dev.Conn(), rec);
  ASSERT_NE(session.handle(), nullptr);
  devsim::LogEntry open;
  ASSERT_TRUE(dev.NextMessage(71, 0, open));
  // The body is 12 bytes: four zeros, a little-endian 5 and the session value.
  Bytes expected{0, 0, 0, 0, 5, 0, 0, 0};
  AppendLeU32(expected, SessionValue(dev.Conn()));
  EXPECT_EQ(open.body, expected);
  // The device must have the stream before the commands below, which expect to reach exactly one.
  ASSERT_TRUE(WaitUntil([&] { return dev.Services().Alarms().InfoStreams() == 1; }, kWaitMs));

  Bytes face(3000);  // several packs
  // The cast keeps the product modulo 256, so index 37 gives 259 - 256 = 3. As 7 is odd, the
  // pattern repeats only after 256 bytes, and most lost or swapped pieces would change the data.
  for (size_t i = 0; i < face.size(); ++i) face[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(dev.Sim().Command("alarm-info i 0 3 " + Hex(face)), "ok streams=1");
  // Frames the client drops: not a report ('P'), and a report of no bytes.
  EXPECT_EQ(dev.Sim().Command("alarm-info p 4 1 0a0b0c"), "ok streams=1");
  EXPECT_EQ(dev.Sim().Command("alarm-info i 4 1"), "ok streams=1");
  // This valid frame follows the two that are dropped. Once it has arrived, a count of exactly two
  // reports shows that neither of them reached the callback.
  EXPECT_EQ(dev.Sim().Command("alarm-info i 9 1 cafe"), "ok streams=1");
  ASSERT_TRUE(rec.reports.WaitFor(2));
  const auto reports = rec.reports.All();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].data, face);
  // The first two bytes are the two numbers of the command, here 0 and 3.
  EXPECT_EQ(reports[0].head, (Bytes{0, 3, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(reports[1].data, (Bytes{0xCA, 0xFE}));
  EXPECT_EQ(reports[1].head[0], 9);
}

TEST(AlarmInfoE2E, RefusedOpensAreRetriedAndClosedStreamsReopened) {
  TimeScale scale(20);
  Device dev;
  ASSERT_TRUE(dev.LoggedIn());
  ASSERT_EQ(dev.Sim().Command("refuse 71 1 2"), "ok");
  AlarmRecorder rec;
  AlarmInfoSession session(dev.Conn(), rec);
  ASSERT_TRUE(WaitUntil([&] { return dev.Services().Alarms().InfoOpens() == 1; }, kWaitMs));
  // Two refused requests and the one that was accepted.
  EXPECT_EQ(CountLogged(dev.Sim(), 71), 3u);

  // The device closes the stream: the session opens it again at once.
  EXPECT_EQ(dev.Sim().Command("close streams"), "ok closed=1");
  // Both counts are needed: the opens show that a second request was accepted, the streams that
  // just one is live.
  ASSERT_TRUE(WaitUntil(
      [&] { return dev.Services().Alarms().InfoOpens() == 2 && dev.Services().Alarms().InfoStreams() == 1; }, kWaitMs));
  // And after a lost login, once the connection is back.
  dev.Sim().Command("close main");
  // At least three, since the test does not fix how many opens the recovery takes.
  ASSERT_TRUE(WaitUntil(
      [&] { return dev.Services().Alarms().InfoOpens() >= 3 && dev.Services().Alarms().InfoStreams() == 1; }, kWaitMs));
  // The report shows that the reopened stream still leads to the original callback.
  EXPECT_EQ(dev.Sim().Command("alarm-info i 1 1 01"), "ok streams=1");
  ASSERT_TRUE(rec.reports.WaitFor(1));
}

TEST(AlarmInfoE2E, StartNeedsItsArgumentsAndStopEndsAWaitForLogin) {
  const uint16_t closedPort = ClosedDevicePort();
  ASSERT_NE(closedPort, 0);
  conntest::StatusRecorder status;
  // Nothing listens on this port, and reconnecting is on, so the connection stays alive without
  // ever logging in.
  QVNetConnectionParam p = conntest::DirectParam("127.0.0.1", closedPort, "admin", "secret1", status, true);
  conntest::ConnGuard conn(QVNetConnectionStartEx(&p));
  AlarmRecorder rec;
  QVNetAlarmRequestInfoParam noCallback{};
  // The connection handle is given here, so the missing callback alone must make the start fail.
  EXPECT_EQ(QVNetStartAlarmRequestInfo(conn.get(), &noCallback), nullptr);
  EXPECT_EQ(QVNetStartAlarmRequestInfo(nullptr, &noCallback), nullptr);
  QVNetAlarmParamInfoParam noText{};
  EXPECT_EQ(QVNetStartAlarmParamInfo(conn.get(), &noText), nullptr);
  {
    AlarmInfoSession info(conn.get(), rec);
    AlarmParamSession param(conn.get(), rec);
    ASSERT_NE(info.handle(), nullptr);
    ASSERT_NE(param.handle(), nullptr);
  }  // both stop while waiting for a login that never comes
  EXPECT_TRUE(rec.states.All().empty());
  // Nothing can be compared for these calls; the test passes if they accept null and return.
  QVNetStopAlarmRequestInfo(nullptr);
  QVNetStopAlarmParamInfo(nullptr);
  QVNetSendAlarmParamJson(nullptr, nullptr);
}

TEST(AlarmParamE2E, TextsTravelBothWays) {
  Device dev;
  ASSERT_TRUE(dev.LoggedIn());
  AlarmRecorder rec;
  dev.MarkLog();
  AlarmParamSession session(dev.Conn(), rec);
  // State 1 reports the open channel. Sending has to wait for it, because earlier texts are
  // dropped.
  ASSERT_TRUE(rec.WaitStates({1}));
  devsim::LogEntry open;
  ASSERT_TRUE(dev.NextMessage(282, 0, open));
  Bytes expected;
  // The body states its own size, 264, then the session value, and zeros fill the remaining 256
  // bytes.
  AppendLeU32(expected, 264);
  AppendLeU32(expected, SessionValue(dev.Conn()));
  expected.resize(264, 0);
  EXPECT_EQ(open.body, expected);

  const std::string out = R"({"Cmd":"AddFace","Id":17,"Name":"Wu"})";
  session.Send(out);
  session.Send("");  // rejected: no text
  ASSERT_TRUE(WaitUntil([&] { return !dev.Services().Alarms().TextsReceived().empty(); }, kWaitMs));
  // Comparing the whole list also catches a repeated text.
  EXPECT_EQ(dev.Services().Alarms().TextsReceived(), std::vector<std::string>{out});
  devsim::LogEntry text;
  ASSERT_TRUE(dev.NextMessage(283, 0, text));
  // Texts travel on the link that the opening request used, not on one of their own.
  EXPECT_EQ(text.link, open.link);

  const std::string in = R"({"Cmd":"FaceMatch","Score":93})";
  EXPECT_EQ(dev.Sim().Command("alarm-param " + in), "ok sessions=1");
  ASSERT_TRUE(rec.texts.WaitFor(1));
  EXPECT_EQ(rec.texts.All(), std::vector<std::string>{in});
}

TEST(AlarmParamE2E, TextsBeforeTheChannelOpensAreDropped) {
  TimeScale scale(20);
  Device dev;
  ASSERT_TRUE(dev.LoggedIn());
  ASSERT_EQ(dev.Sim().Command("refuse 282 1 2"), "ok");
  AlarmRecorder rec;
  AlarmParamSession session(dev.Conn(), rec);
  session.Send(R"({"early":1})");
  // An empty queue shows that the early text was discarded, not held back until the channel opens.
  EXPECT_EQ(session.Session().QueuedMessages(), 0u);
  // Refused twice, asked again after each pause, then opened.
  ASSERT_TRUE(rec.WaitStates({1}));
  EXPECT_EQ(CountLogged(dev.Sim(), 282), 3u);
  session.Send(R"({"late":2})");
  ASSERT_TRUE(WaitUntil([&] { return !dev.Services().Alarms().TextsReceived().empty(); }, kWaitMs));
  // Had the early text been kept, it would be in this list as well.
  EXPECT_EQ(dev.Services().Alarms().TextsReceived(), std::vector<std::string>{R"({"late":2})"});
}

TEST(AlarmParamE2E, UnansweredHeartbeatsMakeTheChannelReopen) {
  TimeScale scale(50);  // a heartbeat every 100 ms
  Device dev;
  ASSERT_TRUE(dev.LoggedIn());
  AlarmRecorder rec;
  AlarmParamSession session(dev.Conn(), rec);
  ASSERT_TRUE(rec.WaitStates({1}));
  ASSERT_TRUE(WaitUntil([&] { return dev.Services().Alarms().HeartbeatsReceived() >= 3; }, kWaitMs));
  EXPECT_EQ(rec.states.All(), std::vector<int>{1});  // answered heartbeats keep it open

  ASSERT_EQ(dev.Sim().Command("alarm-param-heartbeat off"), "ok");
  // The channel opens, is given up as state 2 once heartbeats go unanswered, and opens again. The
  // device therefore counts two opens.
  ASSERT_TRUE(rec.WaitStates({1, 2, 1}));
  EXPECT_EQ(dev.Services().Alarms().ParamOpens(), 2u);
}

TEST(AlarmParamE2E, StopFreesQueuedTextsUnsent) {
  Device dev;
  ASSERT_TRUE(dev.LoggedIn());
  AlarmRecorder rec;
  QVNetAlarmParamInfoParam p{};
  p.textCallback = &AlarmRecorder::OnText;
  p.stateCallback = &AlarmRecorder::OnState;
  p.user = &rec;
  // Built directly instead of through a handle, so that the object can still be examined after
  // Stop.
  CAlarmParamInfo session(*DevConnectionFromHandle(dev.Conn()), p);
  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(rec.WaitStates({1}));
  const std::string text(20000, 'x');
  // These are 4,000,000 bytes queued in a tight loop, so that texts are likely to be still waiting
  // when Stop runs.
  for (int i = 0; i < 200; ++i) session.SendJson(text.data(), static_cast<uint32_t>(text.size()));
  session.Stop();
  EXPECT_EQ(session.QueuedMessages(), 0u);
  EXPECT_FALSE(session.Opened());
  EXPECT_EQ(rec.states.All(), std::vector<int>{1});  // a stop is silent
  // A stopped session must not take new texts, which would otherwise sit in the queue unsent.
  session.SendJson(text.data(), static_cast<uint32_t>(text.size()));
  EXPECT_EQ(session.QueuedMessages(), 0u);
}
