// What a live stream does when things go wrong: lost frames, broken packs,
// a stream or link cut in the middle of a frame, refusals by the device,
// and stops at every stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "PreviewTestUtil.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/net/QVNetStatus.h"
#include "support/WallClock.h"

using namespace previewtest;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kScale = 10;

class PreviewRecovery : public ::testing::Test {
 protected:
  void Start(const std::string& extra = "") {
    sim = StartSim(SimConfigText("srp", 2, extra));
    ASSERT_TRUE(sim);
    conn = std::make_unique<Connection>(*sim);
    ASSERT_TRUE(conn->LoggedIn(kPreviewWaitMs));
  }
  std::vector<devsim::SentStream> Sent(uint32_t channel = 0, uint8_t type = 0) const {
    return SentStreamsOf(*sim, conn->SessionValue(), channel, type);
  }
  // Waits until the device's current stream has sent `count` more frames.
  bool WaitSentFrames(size_t count) const {
    const auto streams = Sent();
    const uint64_t base = streams.empty() ? 0 : streams.back().framesSent;
    return WaitUntil(
        [&] {
          const auto now = Sent();
          return !now.empty() && now.back().framesSent >= base + count;
        },
        kPreviewWaitMs);
  }

  TimeScale scale{kScale};
  std::unique_ptr<devsim::DevSimServer> sim;
  std::unique_ptr<Connection> conn;
};

const devsim::SentFrame* FirstCut(const devsim::SentStream& s) {
  for (const devsim::SentFrame& f : s.frames)
    if (!f.whole) return &f;
  return nullptr;
}

// The client ends a stream at the first pack it refuses, so whatever the
// device sent after that frame, before it saw the stream close, is never
// read: each stream's record is cut there. How many frames that is depends
// only on how soon the client's receive thread ran.
std::vector<devsim::SentStream> UpToTheFirstDamagedFrame(std::vector<devsim::SentStream> streams) {
  for (devsim::SentStream& s : streams) {
    const auto damaged =
        std::find_if(s.frames.begin(), s.frames.end(), [](const devsim::SentFrame& f) { return !f.whole; });
    s.frames.erase(damaged, s.frames.end());
  }
  return streams;
}

}  // namespace

// A key frame that arrives without one of its packs takes the rest of its
// group with it: the next frames are dropped until the next key frame.
TEST_F(PreviewRecovery, ALostKeyFrameDropsItsGroup) {
  Start();
  StreamRecorder rec;
  PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec));
  ASSERT_TRUE(rec.WaitForFrames(3, kPreviewWaitMs));
  EXPECT_EQ(sim->Command("drop-pack i"), "ok streams=1");
  ASSERT_TRUE(WaitSentFrames(25));
  a.Stop();

  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  const devsim::SentFrame* cut = FirstCut(sent[0]);
  ASSERT_NE(cut, nullptr);
  ASSERT_EQ(cut->frameType, kQVFrameI);
  ASSERT_GT(cut->bytes, 1400u) << "the key frame must span several packs for this test";
  const auto frames = rec.Frames();
  EXPECT_TRUE(DeliveredInOrder(frames, sent, 12));
  // Nothing of the damaged group came through; the next group did.
  bool sawNextKey = false;
  for (const ReceivedFrame& f : frames) {
    const bool inDamagedGroup = f.frameNo >= cut->frameNo && f.frameNo < cut->frameNo + 10;
    EXPECT_FALSE(inDamagedGroup) << "frame " << f.frameNo;
    sawNextKey |= f.frameNo == cut->frameNo + 10 && f.frameType == kQVFrameI;
  }
  EXPECT_TRUE(sawNextKey);
  EXPECT_EQ(rec.Codes().Codes(), (std::vector<uint32_t>{QVNetMsgPreviewOpenStream, QVNetMsgPreviewOpenStreamSuccess,
                                                        QVNetMsgPreviewNetworkFrameArrive}));
}

// A lost 'P' frame only leaves a gap: everything else is delivered.
TEST_F(PreviewRecovery, ALostPFrameLeavesAGap) {
  Start();
  StreamRecorder rec;
  PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec));
  ASSERT_TRUE(rec.WaitForFrames(3, kPreviewWaitMs));
  sim->Command("drop-pack p 2");
  ASSERT_TRUE(WaitSentFrames(15));
  // Frames the device has sent can still be on their way: stop once the
  // client holds every frame sent so far but the lost one.
  const auto sentSoFar = Sent();
  ASSERT_FALSE(sentSoFar.empty());
  ASSERT_TRUE(rec.WaitForFrames(sentSoFar.back().framesSent - 1, kPreviewWaitMs));
  a.Stop();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  const devsim::SentFrame* cut = FirstCut(sent[0]);
  ASSERT_NE(cut, nullptr);
  const auto frames = rec.Frames();
  EXPECT_TRUE(DeliveredInOrder(frames, sent, 15));
  size_t after = 0;
  for (const ReceivedFrame& f : frames) after += f.frameNo > cut->frameNo;
  EXPECT_GE(after, 10u);
}

// Packs the client's check refuses end the stream; it is opened again.
TEST_F(PreviewRecovery, BrokenPacksEndTheStreamAndItReopens) {
  for (const char* kind : {"packno", "size"}) {
    SCOPED_TRACE(kind);
    Start();
    StreamRecorder rec;
    PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec));
    ASSERT_TRUE(rec.WaitForFrames(3, kPreviewWaitMs));
    sim->Command(std::string("malformed-pack ") + kind);
    ASSERT_TRUE(rec.Codes().WaitForSequence({QVNetMsgPreviewStreamClosed, QVNetMsgPreviewOpenStream,
                                             QVNetMsgPreviewOpenStreamSuccess, QVNetMsgPreviewNetworkFrameArrive},
                                            kPreviewWaitMs, 3));
    const size_t n = rec.FrameCount();
    ASSERT_TRUE(rec.WaitForFrames(n + 5, kPreviewWaitMs));
    a.Stop();
    const auto sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_NE(FirstCut(sent[0]), nullptr);
    EXPECT_TRUE(DeliveredInOrder(rec.Frames(), UpToTheFirstDamagedFrame(sent), 8));
    a.Stop();
    conn.reset();
    sim.reset();
  }
}

// A frame whose header is not where it should be is never delivered.
TEST_F(PreviewRecovery, AFrameWithoutItsTagIsNotDelivered) {
  Start();
  StreamRecorder rec;
  PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec));
  ASSERT_TRUE(rec.WaitForFrames(3, kPreviewWaitMs));
  sim->Command("malformed-pack tag");
  ASSERT_TRUE(WaitSentFrames(25));
  a.Stop();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // Its first pack does not begin a frame, so the frame before it, still
  // held back, is dropped too; its own type cannot be trusted, so the frames
  // after it wait for the next key frame.
  std::vector<Digest> expected;
  bool broken = false;
  const std::vector<devsim::SentFrame>& all = sent[0].frames;
  for (size_t i = 0; i < all.size(); ++i) {
    const devsim::SentFrame& f = all[i];
    if (!f.whole) {
      broken = true;
      continue;
    }
    if (i + 1 < all.size() && !all[i + 1].whole) continue;
    if (broken && f.frameType != kQVFrameI) continue;
    broken = false;
    expected.push_back(f.sha256);
  }
  const auto frames = rec.Frames();
  ASSERT_GE(frames.size(), 10u);
  ASSERT_LE(frames.size(), expected.size());
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].sha256, expected[i]) << i;
}

// The device closes the stream in the middle of a frame: the stream is
// reported closed, opened again, and frames go on from a key frame.
TEST_F(PreviewRecovery, AStreamCutMidFrameIsOpenedAgain) {
  Start();
  StreamRecorder rec;
  PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec));
  ASSERT_TRUE(rec.WaitForFrames(5, kPreviewWaitMs));
  EXPECT_EQ(sim->Command("close-mid-frame"), "ok streams=1");
  ASSERT_TRUE(rec.Codes().WaitForSequence({QVNetMsgPreviewStreamClosed, QVNetMsgPreviewOpenStream,
                                           QVNetMsgPreviewOpenStreamSuccess, QVNetMsgPreviewNetworkFrameArrive},
                                          kPreviewWaitMs, 3));
  const size_t n = rec.FrameCount();
  ASSERT_TRUE(rec.WaitForFrames(n + 12, kPreviewWaitMs));
  a.Stop();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(FirstCut(sent[0]), nullptr);
  EXPECT_TRUE(DeliveredInOrder(rec.Frames(), sent, n + 12));
  EXPECT_EQ(rec.Codes().Codes(),
            (std::vector<uint32_t>{QVNetMsgPreviewOpenStream, QVNetMsgPreviewOpenStreamSuccess,
                                   QVNetMsgPreviewNetworkFrameArrive, QVNetMsgPreviewStreamClosed,
                                   QVNetMsgPreviewOpenStream, QVNetMsgPreviewOpenStreamSuccess,
                                   QVNetMsgPreviewNetworkFrameArrive}));
}

TEST_F(PreviewRecovery, WithoutAutomaticReconnectionACutStreamStaysClosed) {
  Start();
  StreamRecorder rec;
  PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec, false));
  ASSERT_TRUE(rec.WaitForFrames(5, kPreviewWaitMs));
  sim->Command("close-mid-frame");
  ASSERT_GE(rec.Codes().WaitFor(QVNetMsgPreviewStreamClosed, kPreviewWaitMs), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(rec.Codes().Codes().back(), QVNetMsgPreviewStreamClosed);
  EXPECT_EQ(Sent().size(), 1u);
  // A new caller of the same stream does not join the ended session.
  StreamRecorder again;
  PreviewGuard b(conn->Handle(), PreviewRequest(0, 0, &again, false));
  ASSERT_TRUE(again.WaitForFrames(3, kPreviewWaitMs));
  EXPECT_EQ(again.Codes().Codes().front(), QVNetMsgPreviewOpenStream);
  const auto t0 = Clock::now();
  a.Stop();
  if (qvtest::kWallClockAssertions) {
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500));
  }
}

// The connection's link ends: its streams are cut at once and come back
// after the next login.
TEST_F(PreviewRecovery, AStreamComesBackAfterTheLinkIsRestored) {
  Start();
  StreamRecorder main, sub;
  PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &main));
  PreviewGuard b(conn->Handle(), PreviewRequest(1, 1, &sub));
  ASSERT_TRUE(main.WaitForFrames(3, kPreviewWaitMs));
  ASSERT_TRUE(sub.WaitForFrames(3, kPreviewWaitMs));
  sim->Command("close main");
  ASSERT_GE(conn->Codes().WaitFor(QVNetMsgConnectClosed, kPreviewWaitMs), 0);
  for (StreamRecorder* r : {&main, &sub}) {
    ASSERT_TRUE(r->Codes().WaitForSequence({QVNetMsgPreviewStreamClosed, QVNetMsgPreviewOpenStream,
                                            QVNetMsgPreviewOpenStreamSuccess, QVNetMsgPreviewNetworkFrameArrive},
                                           kPreviewWaitMs, 3));
    const size_t n = r->FrameCount();
    ASSERT_TRUE(r->WaitForFrames(n + 5, kPreviewWaitMs));
  }
  a.Stop();
  b.Stop();
  // The new login has a new session value: the streams after it are its own.
  std::vector<devsim::SentStream> mainSent, subSent;
  for (const devsim::SentStream& s : sim->SentStreams()) (s.channel == 0 ? mainSent : subSent).push_back(s);
  ASSERT_EQ(mainSent.size(), 2u);
  ASSERT_EQ(subSent.size(), 2u);
  EXPECT_NE(mainSent[0].session, mainSent[1].session);
  EXPECT_TRUE(DeliveredInOrder(main.Frames(), mainSent, 8));
  EXPECT_TRUE(DeliveredInOrder(sub.Frames(), subSent, 8));
}

TEST_F(PreviewRecovery, RefusalsAreReportedByTheirCodes) {
  struct Case {
    uint16_t ackFlag;
    uint32_t code;  // 0: no code of its own
  };
  const Case cases[] = {{65, QVNetMsgPreviewMaxPrevNumErr}, {322, QVNetMsgRecordPlayDevicePlayback},
                        {68, QVNetMsgNoBandWidth},          {50, QVNetMsgNoPreviewAuth},
                        {408, QVNetMsgNoPreviewAuth},       {409, QVMetMsgPreviewActivateFaile},
                        {77, 0}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ackFlag);
    ASSERT_EQ(sim->Command("refuse 71 " + std::to_string(c.ackFlag)), "ok");
    StreamRecorder rec;
    PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec, false));
    ASSERT_GE(rec.Codes().WaitFor(QVNetMsgPreviewOpenStreamFail, kPreviewWaitMs), 0);
    std::vector<uint32_t> want{QVNetMsgPreviewOpenStream};
    if (c.code != 0) want.push_back(c.code);
    want.push_back(QVNetMsgPreviewOpenStreamFail);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(rec.Codes().Codes(), want);
    EXPECT_EQ(rec.FrameCount(), 0u);
  }
  // A caller without the right on the channel.
  Connection viewer(*sim, "viewer", "view2");
  ASSERT_TRUE(viewer.LoggedIn(kPreviewWaitMs));
  StreamRecorder rec;
  PreviewGuard a(viewer.Handle(), PreviewRequest(1, 0, &rec, false));
  ASSERT_GE(rec.Codes().WaitFor(QVNetMsgPreviewOpenStreamFail, kPreviewWaitMs), 0);
  EXPECT_EQ(rec.Codes().Codes(), (std::vector<uint32_t>{QVNetMsgPreviewOpenStream, QVNetMsgNoPreviewAuth,
                                                        QVNetMsgPreviewOpenStreamFail}));
}

// Refused at the preview limit, a stream with automatic reconnection tries
// again after the refusal pause and the retry pause (3 s, scaled here).
TEST_F(PreviewRecovery, ARefusedStreamTriesAgain) {
  Start();
  ASSERT_EQ(sim->Command("refuse 71 65 2"), "ok");
  StreamRecorder rec;
  const auto t0 = Clock::now();
  PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec));
  ASSERT_TRUE(rec.WaitForFrames(1, kPreviewWaitMs));
  const auto elapsed = Clock::now() - t0;
  const std::vector<uint32_t> refused{QVNetMsgPreviewOpenStream, QVNetMsgPreviewMaxPrevNumErr,
                                      QVNetMsgPreviewOpenStreamFail};
  std::vector<uint32_t> want = refused;
  want.insert(want.end(), refused.begin(), refused.end());
  want.insert(want.end(), {QVNetMsgPreviewOpenStream, QVNetMsgPreviewOpenStreamSuccess,
                           QVNetMsgPreviewNetworkFrameArrive});
  EXPECT_EQ(rec.Codes().Codes(), want);
  EXPECT_GE(elapsed, std::chrono::milliseconds(2 * 3000 / kScale));
}

// The device closes a stream that reconnects and refuses its next open. A
// refusal for the session (408: the device knows no login behind it, as when
// it ended the login and the stream reopened before the connection learnt
// of it) is no lack of rights: the caller hears only of a failed open, and
// the stream opens again. A refusal of the right (50) is still reported.
TEST_F(PreviewRecovery, AReconnectingStreamHearsOfASessionRefusalOnlyAsAFailedOpen) {
  struct Case {
    uint16_t ackFlag;
    uint32_t code;  // 0: no code of its own
  };
  const Case cases[] = {{408, 0}, {50, QVNetMsgNoPreviewAuth}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ackFlag);
    StreamRecorder rec;
    PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec));
    ASSERT_TRUE(rec.WaitForFrames(3, kPreviewWaitMs));
    const size_t from = rec.Codes().Codes().size();
    ASSERT_EQ(sim->Command("refuse 71 " + std::to_string(c.ackFlag) + " 1"), "ok");
    ASSERT_EQ(sim->Command("close streams").rfind("ok", 0), 0u);
    std::vector<uint32_t> want{QVNetMsgPreviewStreamClosed, QVNetMsgPreviewOpenStream};
    if (c.code != 0) want.push_back(c.code);
    want.insert(want.end(), {QVNetMsgPreviewOpenStreamFail, QVNetMsgPreviewOpenStream,
                             QVNetMsgPreviewOpenStreamSuccess, QVNetMsgPreviewNetworkFrameArrive});
    ASSERT_TRUE(rec.Codes().WaitForSequence(want, kPreviewWaitMs, from));
    const std::vector<uint32_t> codes = rec.Codes().Codes();
    EXPECT_EQ(std::vector<uint32_t>(codes.begin() + static_cast<std::ptrdiff_t>(from), codes.end()), want);
    const size_t frames = rec.FrameCount();
    EXPECT_TRUE(rec.WaitForFrames(frames + 3, kPreviewWaitMs));
  }
}

TEST_F(PreviewRecovery, AStopEndsEveryStage) {
  // Waiting for the login.
  sim = StartSim(SimConfigText("srp"));
  ASSERT_TRUE(sim);
  sim->Command("silent on");
  conn = std::make_unique<Connection>(*sim);
  {
    StreamRecorder rec;
    PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec));
    ASSERT_GE(rec.Codes().WaitFor(QVNetMsgPreviewWaitLogin, kPreviewWaitMs), 0);
    const auto t0 = Clock::now();
    a.Stop();
    if (qvtest::kWallClockAssertions) {
      EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500));
    }
    const size_t codes = rec.Codes().Codes().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(rec.Codes().Codes().size(), codes);
  }
  conn.reset();
  sim->Command("silent off");
  conn = std::make_unique<Connection>(*sim);
  ASSERT_TRUE(conn->LoggedIn(kPreviewWaitMs));
  // Waiting for the device's answer to the open, and pausing after a refusal.
  for (const char* fault : {"ignore 71", "refuse 71 65"}) {
    SCOPED_TRACE(fault);
    ASSERT_EQ(sim->Command(fault), "ok");
    StreamRecorder rec;
    PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec));
    ASSERT_GE(rec.Codes().WaitFor(QVNetMsgPreviewOpenStream, kPreviewWaitMs), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto t0 = Clock::now();
    a.Stop();
    if (qvtest::kWallClockAssertions) {
      EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500));
    }
  }
}

// A connection freed while its callers still hold streams ends them without
// calling anyone again.
TEST_F(PreviewRecovery, StreamsEndWithTheirConnection) {
  Start();
  StreamRecorder rec, joined;
  QVNetPreviewParam p = PreviewRequest(0, 0, &rec);
  QVNetPreviewHandle h = QVNetStartPreview(conn->Handle(), &p);
  ASSERT_NE(h, nullptr);
  QVNetPreviewParam q = PreviewRequest(0, 0, &joined);
  ASSERT_NE(QVNetStartPreview(conn->Handle(), &q), nullptr);
  ASSERT_TRUE(rec.WaitForFrames(3, kPreviewWaitMs));
  conn->Stop();
  const size_t frames = rec.FrameCount();
  const size_t codes = rec.Codes().Codes().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(rec.FrameCount(), frames);
  EXPECT_EQ(rec.Codes().Codes().size(), codes);
  EXPECT_TRUE(WaitUntil([&] { return sim->Streams() == 0; }, kPreviewWaitMs));
}
