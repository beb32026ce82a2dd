// Live streams over TCP against the simulator: what the device sends
// arrives frame for frame (compared by SHA-256), callers of the same stream
// share one device stream, and the calls around a stream behave.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "PreviewTestUtil.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/net/QVNetStatus.h"

using namespace previewtest;

namespace {

class PreviewStream : public ::testing::Test {
 protected:
  void Start(const std::string& profile, uint32_t channels = 2, const std::string& extra = "") {
    sim = StartSim(SimConfigText(profile, channels, extra));
    ASSERT_TRUE(sim);
    conn = std::make_unique<Connection>(*sim);
    ASSERT_TRUE(conn->LoggedIn(kPreviewWaitMs));
  }
  size_t Count(uint16_t msgType) const {
    size_t n = 0;
    for (const devsim::LogEntry& e : sim->Log().Snapshot()) n += e.head.MsgType == msgType;
    return n;
  }

  TimeScale scale{10};
  std::unique_ptr<devsim::DevSimServer> sim;
  std::unique_ptr<Connection> conn;
};

}  // namespace

TEST_F(PreviewStream, EachChannelsMainAndSubStreamArriveAsSent) {
  struct Case {
    const char* profile;
    uint32_t packBytes;
    bool scrambled;
  };
  const Case cases[] = {{"srp", 1400, false}, {"legacy", 8192, false}, {"legacy", 1400, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.profile << " packs of " << c.packBytes << (c.scrambled ? " scrambled" : ""));
    QVNetSetEncription(c.scrambled ? 1 : 0);
    Start(c.profile, 2, "[media]\npack_bytes = " + std::to_string(c.packBytes) + "\n");
    QVNetSetEncription(0);
    StreamRecorder rec[2][2];
    std::vector<std::unique_ptr<PreviewGuard>> previews;
    for (uint32_t ch = 0; ch < 2; ++ch)
      for (uint8_t type = 0; type < 2; ++type)
        previews.push_back(std::make_unique<PreviewGuard>(conn->Handle(), PreviewRequest(ch, type, &rec[ch][type])));
    for (auto& p : previews) ASSERT_NE(p->Handle(), nullptr);
    for (auto& byChannel : rec)
      for (StreamRecorder& r : byChannel) ASSERT_TRUE(r.WaitForFrames(15, kPreviewWaitMs));
    previews.clear();  // every stop returns after its task has ended
    const uint32_t session = conn->SessionValue();
    for (uint32_t ch = 0; ch < 2; ++ch) {
      for (uint8_t type = 0; type < 2; ++type) {
        SCOPED_TRACE(testing::Message() << "channel " << ch << " type " << int(type));
        const std::vector<ReceivedFrame> frames = rec[ch][type].Frames();
        const auto sent = SentStreamsOf(*sim, session, ch, type);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(DeliveredInOrder(frames, sent, 15));
        EXPECT_EQ(frames.front().frameType, kQVFrameI);
        for (const ReceivedFrame& f : frames) {
          EXPECT_EQ(f.channel, ch);
          EXPECT_EQ(f.length, f.frameSize + kQVFrameHeadSize);
        }
        const std::vector<uint32_t> timeline = rec[ch][type].Timeline();
        ASSERT_GE(timeline.size(), 4u);
        EXPECT_EQ(std::vector<uint32_t>(timeline.begin(), timeline.begin() + 4),
                  (std::vector<uint32_t>{QVNetMsgPreviewOpenStream, QVNetMsgPreviewOpenStreamSuccess,
                                         QVNetMsgPreviewNetworkFrameArrive, 0}));
      }
    }
    EXPECT_TRUE(WaitUntil([&] { return sim->Streams() == 0; }, kPreviewWaitMs));
    conn.reset();
    sim.reset();
  }
}

TEST_F(PreviewStream, CallersOfTheSameStreamShareOneDeviceStream) {
  Start("srp");
  StreamRecorder first, second;
  PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &first));
  ASSERT_TRUE(first.WaitForFrames(4, kPreviewWaitMs));
  PreviewGuard b(conn->Handle(), PreviewRequest(0, 0, &second));
  ASSERT_NE(b.Handle(), nullptr);
  EXPECT_NE(b.Handle(), a.Handle());
  ASSERT_TRUE(second.WaitForFrames(6, kPreviewWaitMs));

  // One open, and a request for a key frame for the newcomer.
  EXPECT_EQ(Count(kMsgTypeOpenLive), 1u);
  devsim::LogEntry force;
  ASSERT_TRUE(sim->Log().WaitFor([](const devsim::LogEntry& e) { return e.head.MsgType == kMsgTypeForceIFrame; },
                                 kPreviewWaitMs, &force));
  ASSERT_EQ(force.body.size(), 8u);
  EXPECT_EQ(force.body, std::vector<uint8_t>(8, 0));  // channel 0, main stream, content 0, timepos 0
  EXPECT_EQ(sim->Streams(), 1u);

  // The newcomer learns that the stream is open at its first frame, which
  // is a key frame, and then sees the same frames as the first caller.
  const std::vector<uint32_t> timeline = second.Timeline();
  ASSERT_GE(timeline.size(), 3u);
  EXPECT_EQ(std::vector<uint32_t>(timeline.begin(), timeline.begin() + 3),
            (std::vector<uint32_t>{QVNetMsgPreviewOpenStreamSuccess, QVNetMsgPreviewNetworkFrameArrive, 0}));
  const auto joined = second.Frames();
  EXPECT_EQ(joined.front().frameType, kQVFrameI);

  // Stopping the first leaves the stream to the second.
  a.Stop();
  const size_t before = second.FrameCount();
  ASSERT_TRUE(second.WaitForFrames(before + 5, kPreviewWaitMs));
  EXPECT_EQ(sim->Streams(), 1u);
  b.Stop();
  EXPECT_TRUE(WaitUntil([&] { return sim->Streams() == 0; }, kPreviewWaitMs));

  const auto sent = SentStreamsOf(*sim, conn->SessionValue(), 0, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(DeliveredInOrder(first.Frames(), sent, 4));
  // The second caller's frames are the stream's from its first key frame on.
  const std::vector<Digest> expected = ExpectedDelivery(sent[0]);
  const auto all = second.Frames();
  size_t at = 0;
  while (at < expected.size() && expected[at] != all[0].sha256) ++at;
  ASSERT_LT(at, expected.size());
  for (size_t i = 0; i < all.size(); ++i) {
    ASSERT_LT(at + i, expected.size());
    EXPECT_EQ(all[i].sha256, expected[at + i]) << i;
  }
}

TEST_F(PreviewStream, AnotherStreamTypeOrReconnectChoiceIsAStreamOfItsOwn) {
  Start("srp");
  StreamRecorder main, sub, mainOnce;
  PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &main, true));
  PreviewGuard b(conn->Handle(), PreviewRequest(0, 1, &sub, true));
  PreviewGuard c(conn->Handle(), PreviewRequest(0, 0, &mainOnce, false));
  for (StreamRecorder* r : {&main, &sub, &mainOnce}) ASSERT_TRUE(r->WaitForFrames(3, kPreviewWaitMs));
  EXPECT_EQ(Count(kMsgTypeOpenLive), 3u);
  EXPECT_EQ(sim->Streams(), 3u);
  EXPECT_EQ(Count(kMsgTypeForceIFrame), 0u);
}

// A window that switches from the main to the sub stream opens the sub
// stream first and stops the main one when the sub stream shows.
TEST_F(PreviewStream, SwitchingFromMainToSubStream) {
  Start("srp");
  StreamRecorder main, sub;
  PreviewGuard a(conn->Handle(), PreviewRequest(1, 0, &main));
  ASSERT_TRUE(main.WaitForFrames(8, kPreviewWaitMs));
  PreviewGuard b(conn->Handle(), PreviewRequest(1, 1, &sub));
  ASSERT_TRUE(sub.WaitForFrames(1, kPreviewWaitMs));
  a.Stop();
  const size_t mainFrames = main.FrameCount();
  ASSERT_TRUE(sub.WaitForFrames(12, kPreviewWaitMs));
  EXPECT_EQ(main.FrameCount(), mainFrames);  // nothing after its stop
  b.Stop();

  const auto frames = sub.Frames();
  EXPECT_EQ(frames.front().frameType, kQVFrameI);
  const uint32_t session = conn->SessionValue();
  EXPECT_TRUE(DeliveredInOrder(frames, SentStreamsOf(*sim, session, 1, 1), 12));
  EXPECT_TRUE(DeliveredInOrder(main.Frames(), SentStreamsOf(*sim, session, 1, 0), 8));
  EXPECT_EQ(frames.front().frameSize + kQVFrameHeadSize, frames.front().length);
  EXPECT_TRUE(WaitUntil([&] { return sim->Streams() == 0; }, kPreviewWaitMs));
}

TEST_F(PreviewStream, CallbacksAreOptionalAndStatusCanGoToTheConnection) {
  Start("srp");
  // No callbacks at all: the stream is still opened and kept.
  QVNetPreviewParam bare = PreviewRequest(0, 0, nullptr);
  PreviewGuard a(conn->Handle(), bare);
  ASSERT_NE(a.Handle(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return sim->Streams() == 1; }, kPreviewWaitMs));

  // Data only: the status codes go to the connection's callback with the
  // entry's user pointer.
  StreamRecorder viaConnection;
  QVNetPreviewParam dataOnly = PreviewRequest(1, 0, &viaConnection);
  dataOnly.statusCallback = nullptr;
  PreviewGuard b(conn->Handle(), dataOnly);
  ASSERT_TRUE(viaConnection.WaitForFrames(3, kPreviewWaitMs));
  EXPECT_TRUE(viaConnection.ViaConnection().WaitForSequence(
      {QVNetMsgPreviewOpenStream, QVNetMsgPreviewOpenStreamSuccess, QVNetMsgPreviewNetworkFrameArrive},
      kPreviewWaitMs));

  // Muted: no codes from anywhere, frames as usual.
  StreamRecorder muted;
  QVNetPreviewParam quiet = PreviewRequest(1, 1, &muted);
  int token = 0;
  quiet.statusMute = &token;
  PreviewGuard c(conn->Handle(), quiet);
  ASSERT_TRUE(muted.WaitForFrames(3, kPreviewWaitMs));
  EXPECT_TRUE(muted.Codes().Codes().empty());
  EXPECT_TRUE(muted.ViaConnection().Codes().empty());
  EXPECT_TRUE(viaConnection.Codes().Codes().empty());
}

TEST_F(PreviewStream, BitRateCountsWhatArrived) {
  Start("srp");
  StreamRecorder rec;
  PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec));
  ASSERT_TRUE(rec.WaitForFrames(1, kPreviewWaitMs));
  QVNetGetPreviewBitRate(conn->Handle(), a.Handle());  // restart the count
  // Two seconds of pictures at 25 frames per second, however long they take
  // to come on a loaded machine.
  ASSERT_TRUE(rec.WaitForFrames(rec.FrameCount() + 50, kPreviewWaitMs));
  const uint64_t bps = QVNetGetPreviewBitRate(conn->Handle(), a.Handle());
  // 512 kbit/s configured; the encoder of small pictures keeps roughly to it.
  EXPECT_GT(bps, 40000u);
  EXPECT_LT(bps, 4000000u);
  EXPECT_EQ(QVNetGetPreviewBitRate(nullptr, a.Handle()), 0u);
  EXPECT_EQ(QVNetGetPreviewBitRate(conn->Handle(), nullptr), 0u);
  int stranger = 0;
  EXPECT_EQ(QVNetGetPreviewBitRate(conn->Handle(), reinterpret_cast<QVNetPreviewHandle>(&stranger)), 0u);
}

TEST_F(PreviewStream, ForceIFrameAsksTheDevice) {
  Start("srp");
  EXPECT_EQ(QVNetForceIFrame(conn->Handle(), 1, 1), 1);
  devsim::LogEntry e;
  ASSERT_TRUE(sim->Log().WaitFor([](const devsim::LogEntry& l) { return l.head.MsgType == kMsgTypeForceIFrame; },
                                 kPreviewWaitMs, &e));
  EXPECT_EQ(e.body, (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(e.kind, devsim::LinkKind::Main);
  EXPECT_EQ(QVNetForceIFrame(nullptr, 1, 1), 0);
  sim->Command("close main");
  sim->Command("silent on");  // no login again
  ASSERT_GE(conn->Codes().WaitFor(QVNetMsgConnectClosed, kPreviewWaitMs), 0);
  EXPECT_EQ(QVNetForceIFrame(conn->Handle(), 1, 1), 0);
}

TEST_F(PreviewStream, StopIgnoresWhatIsNotAStreamOfTheConnection) {
  Start("srp");
  StreamRecorder rec;
  PreviewGuard a(conn->Handle(), PreviewRequest(0, 0, &rec));
  ASSERT_TRUE(rec.WaitForFrames(2, kPreviewWaitMs));
  EXPECT_EQ(QVNetStartPreview(nullptr, nullptr), nullptr);
  QVNetPreviewParam p = PreviewRequest(0, 0, &rec);
  EXPECT_EQ(QVNetStartPreview(nullptr, &p), nullptr);
  EXPECT_EQ(QVNetStartPreview(conn->Handle(), nullptr), nullptr);
  QVNetStopPreview(conn->Handle(), nullptr);
  QVNetPreviewHandle none = nullptr;
  QVNetStopPreview(conn->Handle(), &none);
  int stranger = 0;
  QVNetPreviewHandle foreign = reinterpret_cast<QVNetPreviewHandle>(&stranger);
  QVNetStopPreview(conn->Handle(), &foreign);
  EXPECT_EQ(foreign, reinterpret_cast<QVNetPreviewHandle>(&stranger));  // left as it was
  QVNetPreviewHandle h = a.Handle();
  QVNetStopPreview(nullptr, &h);
  EXPECT_EQ(h, a.Handle());
  const size_t n = rec.FrameCount();
  EXPECT_TRUE(rec.WaitForFrames(n + 3, kPreviewWaitMs));  // still streaming
  a.Stop();
  EXPECT_EQ(a.Handle(), nullptr);
}
