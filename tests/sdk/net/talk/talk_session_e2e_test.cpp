// The talk session against the simulator: the open message of each mode,
// frames out and the echo back, the half-duplex heartbeats, the busy code,
// where status codes go, frames before the device accepted, and stops.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "TalkTestUtil.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/base/QvTimeScale.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/talk/DualtalkSession.h"
#include "sdk/net/QVNetStatus.h"
#include "support/WallClock.h"

using namespace qvnet;

using namespace conntest;
using talktest::OwnStatus;
using talktest::TalkFrame;
using talktest::TalkParam;
using talktest::TalkRecorder;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kBusy = 0xE1010001u;

// Stops the talk when it goes out of scope.
class TalkGuard {
 public:
  explicit TalkGuard(QVNetDualtalkHandle handle) : m_handle(handle) {}
  ~TalkGuard() { QVNetStopDualtalk(&m_handle); }
  TalkGuard(const TalkGuard&) = delete;
  TalkGuard& operator=(const TalkGuard&) = delete;
  QVNetDualtalkHandle get() const { return m_handle; }
  QVNetDualtalkHandle* address() { return &m_handle; }
  DevDualtalk* session() const { return DevDualtalkFromHandle(m_handle); }

 private:
  QVNetDualtalkHandle m_handle;
};

class TalkSession : public ::testing::Test {
 protected:
  void LogIn(const std::string& profile = "srp", const std::string& extra = "") {
    sim = StartSim(SimConfigText(profile, "[talk]\nheartbeat_ms = 100\n" + extra));
    ASSERT_TRUE(sim);
    host = sim->Endpoint().host;
    QVNetConnectionParam p = DirectParam(host.c_str(), sim->Endpoint().port, "admin", "secret1", connStatus, false);
    conn = std::make_unique<ConnGuard>(QVNetConnectionStartEx(&p));
    ASSERT_NE(conn->get(), nullptr);
    ASSERT_GE(connStatus.WaitForCode(QVNetMsgLoginSuccess, kConnWaitMs), 0);
  }
  DevConnection& Connection() { return *DevConnectionFromHandle(conn->get()); }

  std::unique_ptr<TalkGuard> StartTalk(const QVNetDualtalkParam& param) {
    return std::make_unique<TalkGuard>(QVNetStartDualtalk(conn->get(), &param));
  }
  bool WaitAccepted(const TalkGuard& talk) {
    return WaitUntil([&] { return talk.session()->Accepting() && sim->Talks().running; }, kConnWaitMs);
  }
  // The most recent talk open the simulator received.
  devsim::LogEntry LastOpen() {
    devsim::LogEntry found;
    for (const devsim::LogEntry& e : sim->Log().Snapshot())
      if (devsim::IsTalkOpen(e.head.MsgType)) found = e;
    return found;
  }
  void Send(const TalkGuard& talk, const std::vector<uint8_t>& frame) { QVNetSendDualtalkData(talk.get(), frame.data()); }

  TimeScale scale{20};
  std::unique_ptr<devsim::DevSimServer> sim;
  std::string host;
  StatusRecorder connStatus;
  std::unique_ptr<ConnGuard> conn;
};

}  // namespace

TEST_F(TalkSession, FullDuplexOpensWith143AndEchoesEveryFrame) {
  LogIn();
  TalkRecorder rec;
  auto talk = StartTalk(TalkParam(1, 1, 0, rec, OwnStatus::Yes, 0));
  ASSERT_NE(talk->get(), nullptr);
  ASSERT_TRUE(WaitAccepted(*talk));
  EXPECT_EQ(talk->session()->Mode(), DualtalkMode::FullDuplex);

  const devsim::LogEntry open = LastOpen();
  EXPECT_EQ(open.head.MsgType, kMsgTypeDualtalkFullDuplex);
  EXPECT_EQ(open.head.MsgSubType, 0);
  ASSERT_EQ(open.head.MsgSize, 16u);
  EXPECT_TRUE(open.enveloped) << "the session socket ran its own handshake";
  EXPECT_EQ(LeU32(open.body.data()), 16u);
  EXPECT_EQ(LeU32(open.body.data() + 4), Connection().SessionValue());
  EXPECT_EQ(LeU32(open.body.data() + 8), 0u);
  EXPECT_EQ(LeU32(open.body.data() + 12), 0u);

  std::vector<std::vector<uint8_t>> sent;
  for (uint32_t n = 1; n <= 5; ++n) {
    sent.push_back(TalkFrame(n, static_cast<uint8_t>(0x10 * n)));
    Send(*talk, sent.back());
  }
  ASSERT_TRUE(rec.WaitForFrames(5, kConnWaitMs));
  EXPECT_EQ(rec.Frames(), sent) << "the device's echo arrives whole and in order";
  EXPECT_EQ(sim->Talks().frames, sent);
  // The device counts an echo once it has gone out.
  ASSERT_TRUE(WaitUntil([&] { return sim->Talks().framesEchoed == 5; }, kConnWaitMs));
  EXPECT_EQ(sim->Command("talk"), "ok running=1 opened=1 busy=0 frames=5 echoed=5 heartbeats=0");
  EXPECT_TRUE(rec.Codes().empty());

  // A stop reports nothing more and leaves nothing running.
  QVNetStopDualtalk(talk->address());
  EXPECT_EQ(talk->get(), nullptr);
  EXPECT_TRUE(WaitUntil([&] { return !sim->Talks().running; }, kConnWaitMs));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(rec.Codes().empty());
}

TEST_F(TalkSession, HalfDuplexKeepsTheTalkAliveWithHeartbeatsAndDeliversNothing) {
  LogIn();
  TalkRecorder rec;
  auto talk = StartTalk(TalkParam(1, 0, 0, rec, OwnStatus::Yes, 0));
  ASSERT_TRUE(WaitAccepted(*talk));
  EXPECT_EQ(LastOpen().head.MsgType, kMsgTypeDualtalkHalfDuplex);

  // No audio: the client's heartbeat (every 5 s, scaled to 250 ms) still
  // goes out, and the device's heartbeats keep the receive side past its
  // 15 s (750 ms) time-out.
  ASSERT_TRUE(WaitUntil([&] { return sim->Talks().heartbeatsReceived >= 4; }, kConnWaitMs));
  EXPECT_TRUE(sim->Talks().running);
  EXPECT_GT(sim->Talks().heartbeatsSent, 0u);
  EXPECT_TRUE(rec.Codes().empty()) << "the talk is still open";

  std::vector<std::vector<uint8_t>> sent;
  for (uint32_t n = 1; n <= 3; ++n) {
    sent.push_back(TalkFrame(n, static_cast<uint8_t>(n)));
    Send(*talk, sent.back());
  }
  ASSERT_TRUE(WaitUntil([&] { return sim->Talks().framesReceived >= 3; }, kConnWaitMs));
  EXPECT_EQ(sim->Talks().frames, sent);
  EXPECT_EQ(sim->Talks().framesEchoed, 0u);
  EXPECT_TRUE(rec.Frames().empty()) << "half duplex puts nothing together";
}

// An open that takes longer than a heartbeat period is not disturbed: the
// heartbeat waits until the talk is open. Here the session socket's own
// handshake alone, each reply 150 ms late, outlasts the 250 ms period; a
// heartbeat pack in between would be read as the next message.
TEST_F(TalkSession, HalfDuplexHeartbeatStaysOutOfASlowOpen) {
  LogIn();
  ASSERT_EQ(sim->Command("delay 150"), "ok");
  TalkRecorder rec;
  const auto t0 = Clock::now();
  auto talk = StartTalk(TalkParam(1, 0, 0, rec));
  ASSERT_TRUE(WaitAccepted(*talk));
  EXPECT_GT(Clock::now() - t0, std::chrono::milliseconds(300));
  ASSERT_EQ(sim->Command("delay 0"), "ok");
  ASSERT_TRUE(WaitUntil([&] { return sim->Talks().heartbeatsReceived >= 1; }, kConnWaitMs));
  EXPECT_TRUE(rec.Codes().empty());
}

// Full duplex sends no keep-alive: a device that sends nothing for the
// receive time-out (15 s, scaled to 750 ms) ends the talk.
TEST_F(TalkSession, SilentFullDuplexTalkEndsAfterTheReceiveTimeOut) {
  LogIn();
  TalkRecorder rec;
  auto talk = StartTalk(TalkParam(1, 1, 0, rec));
  ASSERT_TRUE(WaitAccepted(*talk));
  const auto t0 = Clock::now();
  ASSERT_GE(rec.WaitForCode(QVNetMsgDualtalkClosed, kConnWaitMs), 0);
  EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(600));
  EXPECT_EQ(sim->Talks().heartbeatsReceived, 0u);
  EXPECT_EQ(rec.Codes(), (std::vector<uint32_t>{QVNetMsgDualtalkClosed}));
}

// Old mode sends 141 with the session value alone; analogue audio sends 145
// whatever the other flags say.
TEST_F(TalkSession, OldAndAnalogueModesOpenWithTheirMessages) {
  LogIn();
  struct Case {
    uint8_t newProtocol, fullDuplex, analog;
    uint16_t msgType;
    uint32_t msgSize;
  };
  const Case cases[] = {{0, 0, 0, kMsgTypeDualtalkOld, 4},
                        {0, 0, 1, kMsgTypeDualtalkAnalog, 16},
                        {1, 1, 1, kMsgTypeDualtalkAnalog, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msgType);
    TalkRecorder rec;
    auto talk = StartTalk(TalkParam(c.newProtocol, c.fullDuplex, c.analog, rec));
    ASSERT_TRUE(WaitAccepted(*talk));
    const devsim::LogEntry open = LastOpen();
    EXPECT_EQ(open.head.MsgType, c.msgType);
    ASSERT_EQ(open.head.MsgSize, c.msgSize);
    EXPECT_EQ(LeU32(open.body.data() + (c.msgSize == 4 ? 0 : 4)), Connection().SessionValue());
    const std::vector<uint8_t> frame = TalkFrame(7, 0x55);
    Send(*talk, frame);
    ASSERT_TRUE(rec.WaitForFrames(1, kConnWaitMs)) << "these modes receive the device's frames";
    EXPECT_EQ(rec.Frames()[0], frame);
    talk.reset();
    ASSERT_TRUE(WaitUntil([&] { return !sim->Talks().running; }, kConnWaitMs));
  }
}

// A device that already talks answers the open with AckFlag 20: the second
// talk reports the busy code and then 350; the first talk goes on.
TEST_F(TalkSession, SecondTalkGetsTheBusyCode) {
  LogIn();
  TalkRecorder first;
  auto talk1 = StartTalk(TalkParam(1, 1, 0, first));
  ASSERT_TRUE(WaitAccepted(*talk1));

  TalkRecorder second;
  auto talk2 = StartTalk(TalkParam(1, 1, 0, second));
  ASSERT_NE(talk2->get(), nullptr);
  ASSERT_TRUE(second.WaitForCount(2, kConnWaitMs));
  EXPECT_EQ(second.Codes(), (std::vector<uint32_t>{kBusy, QVNetMsgDualtalkClosed}));
  EXPECT_EQ(static_cast<int32_t>(second.Codes()[0]), -520028159);
  EXPECT_FALSE(talk2->session()->Accepting());
  const std::vector<uint8_t> dropped = TalkFrame(1, 0x22);
  Send(*talk2, dropped);
  EXPECT_EQ(talk2->session()->QueuedFrames(), 0u) << "frames after a failed open are dropped";

  const std::vector<uint8_t> frame = TalkFrame(1, 0x11);
  Send(*talk1, frame);
  ASSERT_TRUE(first.WaitForFrames(1, kConnWaitMs));
  EXPECT_TRUE(first.Codes().empty());
  EXPECT_EQ(sim->Talks().refusedBusy, 1u);
  EXPECT_TRUE(connStatus.WaitForCode(kBusy, 200) < 0) << "the talk had its own status callback";

  // Busy on command: every open is refused while it holds.
  talk1.reset();
  ASSERT_TRUE(WaitUntil([&] { return !sim->Talks().running; }, kConnWaitMs));
  ASSERT_EQ(sim->Command("talk-busy on"), "ok");
  TalkRecorder third;
  auto talk3 = StartTalk(TalkParam(1, 0, 0, third));
  ASSERT_TRUE(third.WaitForCount(2, kConnWaitMs));
  EXPECT_EQ(third.Codes(), (std::vector<uint32_t>{kBusy, QVNetMsgDualtalkClosed}));
}

// Without a status callback of its own, a talk reports to its connection's
// callback with the talk's user pointer, unless its reserved pointer is set.
TEST_F(TalkSession, TalkWithoutStatusCallbackReportsToTheConnection) {
  LogIn("srp", "[talk]\nbusy = 1\n");
  TalkRecorder rec;
  auto talk = StartTalk(TalkParam(1, 1, 0, rec, OwnStatus::No));
  ASSERT_TRUE(rec.WaitForCount(2, kConnWaitMs));
  EXPECT_EQ(rec.Codes(), (std::vector<uint32_t>{kBusy, QVNetMsgDualtalkClosed}));
  EXPECT_TRUE(connStatus.WaitForCode(kBusy, 0) < 0) << "the connection's own user pointer gets nothing";

  TalkRecorder quiet;
  QVNetDualtalkParam param = TalkParam(1, 1, 0, quiet, OwnStatus::No);
  int marker = 0;
  param.reservedPtr = &marker;
  auto silenced = StartTalk(param);
  ASSERT_TRUE(WaitUntil([&] { return silenced->session()->ReceiveEnded(); }, kConnWaitMs));
  EXPECT_EQ(sim->Talks().refusedBusy, 2u);
  EXPECT_TRUE(quiet.Codes().empty());
}

// A talk carries no key frames: a frame of the device that arrives without
// its first pack is lost alone, and the frames after it still play. (Waiting
// for the next 'I' or 'V' frame, as a video stream does, would silence the
// talk for good.)
TEST_F(TalkSession, ALostFrameDoesNotSilenceTheRestOfTheTalk) {
  LogIn();
  TalkRecorder rec;
  auto talk = StartTalk(TalkParam(1, 1, 0, rec));
  ASSERT_TRUE(WaitAccepted(*talk));
  ASSERT_EQ(sim->Command("talk-drop-pack 1"), "ok");
  const std::vector<uint8_t> lost = TalkFrame(1, 0x11, 1500);  // three packs
  ASSERT_GT(lost.size(), 2800u);
  const std::vector<uint8_t> next = TalkFrame(2, 0x22);
  const std::vector<uint8_t> last = TalkFrame(3, 0x33, 1500);
  for (const auto* f : {&lost, &next, &last}) Send(*talk, *f);
  ASSERT_TRUE(WaitUntil([&] { return sim->Talks().framesEchoed == 3; }, kConnWaitMs));
  // Echoes arrive in order: once the last is in, nothing else is on its way.
  ASSERT_TRUE(WaitUntil([&] { return !rec.Frames().empty() && rec.Frames().back() == last; }, kConnWaitMs));
  EXPECT_EQ(rec.Frames(), (std::vector<std::vector<uint8_t>>{next, last}));
  EXPECT_TRUE(rec.Codes().empty());
}

TEST_F(TalkSession, FramesBeforeTheDeviceAcceptedAreDropped) {
  LogIn();
  // The device holds its answer to the open until the test releases it; the
  // open's own time-out keeps its full length meanwhile.
  TimeScale unscaled(1);
  ASSERT_EQ(sim->Command("hold-open 143"), "ok");
  TalkRecorder rec;
  auto talk = StartTalk(TalkParam(1, 1, 0, rec));
  ASSERT_TRUE(sim->Log().WaitFor([](const devsim::LogEntry& e) { return devsim::IsTalkOpen(e.head.MsgType); },
                                 kConnWaitMs));
  for (uint32_t n = 1; n <= 3; ++n) Send(*talk, TalkFrame(n, 0x33));
  EXPECT_EQ(talk->session()->QueuedFrames(), 0u);
  ASSERT_EQ(sim->Command("release"), "ok");
  ASSERT_TRUE(WaitAccepted(*talk));
  const std::vector<uint8_t> frame = TalkFrame(4, 0x44);
  Send(*talk, frame);
  // Frames go out and come back in order: had any earlier frame been sent,
  // its echo would come first.
  ASSERT_TRUE(rec.WaitForFrames(1, kConnWaitMs));
  EXPECT_EQ(rec.Frames(), (std::vector<std::vector<uint8_t>>{frame}));
  EXPECT_EQ(sim->Talks().frames, (std::vector<std::vector<uint8_t>>{frame}));
}

TEST_F(TalkSession, RefusalsAndLostLinksReportClosedOnly) {
  LogIn();
  {
    ASSERT_EQ(sim->Command("refuse 143 1"), "ok");
    TalkRecorder rec;
    auto talk = StartTalk(TalkParam(1, 1, 0, rec));
    ASSERT_GE(rec.WaitForCode(QVNetMsgDualtalkClosed, kConnWaitMs), 0);
    EXPECT_EQ(rec.Codes(), (std::vector<uint32_t>{QVNetMsgDualtalkClosed}));
  }
  {
    // An open talk whose link the device closes ends with 350; a frame
    // given afterwards does no harm.
    TalkRecorder rec;
    auto talk = StartTalk(TalkParam(1, 1, 0, rec));
    ASSERT_TRUE(WaitAccepted(*talk));
    sim->Command("close all");
    ASSERT_GE(rec.WaitForCode(QVNetMsgDualtalkClosed, kConnWaitMs), 0);
    Send(*talk, TalkFrame(1, 0x66));
    EXPECT_EQ(rec.Codes(), (std::vector<uint32_t>{QVNetMsgDualtalkClosed}));
  }
  // Null arguments.
  TalkRecorder rec;
  const QVNetDualtalkParam param = TalkParam(1, 1, 0, rec);
  EXPECT_EQ(QVNetStartDualtalk(nullptr, &param), nullptr);
  EXPECT_EQ(QVNetStartDualtalk(conn->get(), nullptr), nullptr);
  QVNetSendDualtalkData(nullptr, TalkFrame(1, 0).data());
  QVNetStopDualtalk(nullptr);
  QVNetDualtalkHandle none = nullptr;
  QVNetStopDualtalk(&none);
}

// A stop while the open still waits for the device returns at once and
// reports nothing.
TEST_F(TalkSession, StopWhileTheOpenWaitsReturnsPromptly) {
  LogIn("legacy");
  QvSetTimeScaleDivisor(1);  // the open would wait its full 5 s
  ASSERT_EQ(sim->Command("silent on"), "ok");
  TalkRecorder rec;
  auto talk = StartTalk(TalkParam(1, 1, 0, rec));
  ASSERT_TRUE(sim->Log().WaitFor([](const devsim::LogEntry& e) { return devsim::IsTalkOpen(e.head.MsgType); },
                                 kConnWaitMs));
  const auto t0 = Clock::now();
  QVNetStopDualtalk(talk->address());
  if (qvtest::kWallClockAssertions) {
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(1000));
  }
  EXPECT_TRUE(rec.Codes().empty());
  ASSERT_EQ(sim->Command("silent off"), "ok");
}
