// Remote playback against the simulator: frames of a span in order, the
// flow control the device sees (requests, one "stop sending" per refusal,
// nothing asked after the end of data), repositions with their
// confirmation, reverse play, speeds, reopening a lost stream from its last
// key frame, key-frame capture, refusals and stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "RecordTestUtil.h"
#include "sdk/net/QVNetStatus.h"
#include "support/WallClock.h"

using namespace recordtest;

namespace {

constexpr uint16_t kOpen = 121;
constexpr uint16_t kData = 122;
constexpr uint16_t kSendMore = 121;
constexpr uint16_t kStopSending = 122;
constexpr uint16_t kRepos = 123;
constexpr uint16_t kControl = 124;
constexpr uint32_t kWindow = 20;

// The consumer of one playback: takes frames (unless `accept` says no),
// counts end marks and header notices, keeps status codes.
class Consumer {
 public:
  static bool OnData(const void* frame, uint32_t length, void* user) {
    auto* self = static_cast<Consumer*>(user);
    std::function<bool(const FrameInfo&, size_t)> accept;
    {
      std::lock_guard<std::mutex> l(self->m_lock);
      accept = self->m_accept;
    }
    if (frame == nullptr) {
      std::lock_guard<std::mutex> l(self->m_lock);
      ++self->m_endMarks;
      self->m_cond.notify_all();
      return true;
    }
    if (length == 0) {
      std::lock_guard<std::mutex> l(self->m_lock);
      self->m_notices.emplace_back(static_cast<const uint8_t*>(frame), static_cast<const uint8_t*>(frame) + 40);
      return true;
    }
    const FrameInfo f = InfoOf(static_cast<const uint8_t*>(frame));
    std::lock_guard<std::mutex> l(self->m_lock);
    const size_t offered = self->m_offered++;
    if (accept && !accept(f, offered)) return false;
    self->m_frames.push_back(f);
    self->m_arrivals.push_back(std::chrono::steady_clock::now());
    self->m_cond.notify_all();
    return true;
  }
  static void OnStatus(uintptr_t code, void* user) { static_cast<Consumer*>(user)->codes.Add(uint32_t(code)); }

  // Runs on the receive task, with the session's state held.
  void SetAccept(std::function<bool(const FrameInfo&, size_t)> accept) {
    std::lock_guard<std::mutex> l(m_lock);
    m_accept = std::move(accept);
  }
  std::vector<FrameInfo> Frames() const {
    std::lock_guard<std::mutex> l(m_lock);
    return m_frames;
  }
  size_t Count() const {
    std::lock_guard<std::mutex> l(m_lock);
    return m_frames.size();
  }
  bool WaitForFrames(size_t n, uint32_t timeoutMs = kWaitMs) const {
    std::unique_lock<std::mutex> l(m_lock);
    return m_cond.wait_for(l, std::chrono::milliseconds(timeoutMs), [&] { return m_frames.size() >= n; });
  }
  bool WaitForEndMarks(int n) const {
    std::unique_lock<std::mutex> l(m_lock);
    return m_cond.wait_for(l, std::chrono::milliseconds(kWaitMs), [&] { return m_endMarks >= n; });
  }
  std::vector<std::vector<uint8_t>> Notices() const {
    std::lock_guard<std::mutex> l(m_lock);
    return m_notices;
  }
  // Milliseconds from the first to the last frame taken.
  double SpreadMs() const {
    std::lock_guard<std::mutex> l(m_lock);
    if (m_arrivals.size() < 2) return 0;
    return std::chrono::duration<double, std::milli>(m_arrivals.back() - m_arrivals.front()).count();
  }

  CodeLog codes;

 private:
  mutable std::mutex m_lock;
  mutable std::condition_variable m_cond;
  std::function<bool(const FrameInfo&, size_t)> m_accept;
  std::vector<FrameInfo> m_frames;
  std::vector<std::chrono::steady_clock::time_point> m_arrivals;
  std::vector<std::vector<uint8_t>> m_notices;
  size_t m_offered = 0;
  int m_endMarks = 0;
};

QVNetRecordPlayParam PlayParam(uint32_t channel, int64_t fromS, int64_t toS, Consumer& consumer,
                               uint8_t playControl = 0) {
  QVNetRecordPlayParam p{};
  p.channel = channel;
  p.recordType = 0xFFFFFFFFu;
  p.begin = Dt(fromS);
  p.end = Dt(toS);
  p.dataCallback = &Consumer::OnData;
  p.statusCallback = &Consumer::OnStatus;
  p.user = &consumer;
  p.playControl = playControl;
  return p;
}

class PlayGuard {
 public:
  explicit PlayGuard(QVNetRecordPlayHandle handle) : m_handle(handle) {}
  ~PlayGuard() { Stop(); }
  void Stop() { QVNetStopRecordPlay(&m_handle); }
  QVNetRecordPlayHandle get() const { return m_handle; }

 private:
  QVNetRecordPlayHandle m_handle;
};

class RecordPlayback : public RecordSimTest {
 protected:
  void Start(const std::string& extra = "") { StartRecordSim(extra); }
};

}  // namespace

TEST_F(RecordPlayback, SpanArrivesInOrderOneWindowPerRequest) {
  Start();
  Consumer consumer;
  // The device sends at most a window of frames per request it has seen.
  std::atomic<bool> overrun{false};
  consumer.SetAccept([&](const FrameInfo&, size_t offered) {
    if (offered + 1 > kWindow * Logged(*sim, kData, kSendMore).size()) overrun = true;
    return true;
  });
  const QVNetRecordPlayParam param = PlayParam(0, kRecordA, kRecordA + 4, consumer);
  PlayGuard play(QVNetStartRecordPlayEx(conn->Handle(), &param));
  ASSERT_NE(play.get(), nullptr);
  for (size_t n = kWindow; n < 100; n += kWindow) {
    ASSERT_TRUE(consumer.WaitForFrames(n));
    QVNetReqRecordData(play.get());
  }
  ASSERT_TRUE(consumer.WaitForEndMarks(1));
  EXPECT_TRUE(SameFrames(consumer.Frames(), Recorded(0, kRecordA, kRecordA + 4)));
  EXPECT_FALSE(overrun);
  EXPECT_GE(Logged(*sim, kData, kSendMore).size(), 5u);
  EXPECT_TRUE(Logged(*sim, kData, kStopSending).empty());
  EXPECT_TRUE(consumer.codes.WaitForSequence({QVNetMsgRecordPlayOpenStream, QVNetMsgRecordPlayOpenStreamSuccess,
                                              QVNetMsgRecordPlayNetworkFrameArrive, QVNetMsgRecordPlayNoData},
                                             kWaitMs));
  // The open: session value, channel, record type, begin, end, stream type.
  const auto opens = Logged(*sim, kOpen);
  ASSERT_EQ(opens.size(), 1u);
  ASSERT_EQ(opens[0].body.size(), 68u);
  uint32_t session, channel, type;
  std::memcpy(&session, &opens[0].body[0], 4);
  std::memcpy(&channel, &opens[0].body[4], 4);
  std::memcpy(&type, &opens[0].body[8], 4);
  EXPECT_EQ(session, conn->SessionValue());
  EXPECT_EQ(channel, 0u);
  EXPECT_EQ(type, 0xFFFFFFFFu);
  EXPECT_EQ(std::memcmp(&opens[0].body[12], &param.begin, 8), 0);
  EXPECT_EQ(std::memcmp(&opens[0].body[20], &param.end, 8), 0);
  play.Stop();
  EXPECT_EQ(consumer.codes.Codes().back(), QVNetMsgRecordPlayClosed);
}

TEST_F(RecordPlayback, ARefusedFrameStopsTheDeviceOnceAndTheNextRequestResumes) {
  Start();
  Consumer consumer;
  consumer.SetAccept([](const FrameInfo&, size_t offered) { return offered != 4; });
  const QVNetRecordPlayParam param = PlayParam(0, kRecordB, kRecordB + 6, consumer);
  PlayGuard play(QVNetStartRecordPlayEx(conn->Handle(), &param));
  ASSERT_TRUE(WaitLogged(*sim, kData, kStopSending, 1, kWaitMs));
  // The device stops where the refusal reached it: frames it sent before
  // that are taken, none is lost.
  ASSERT_TRUE(consumer.WaitForFrames(4));
  // Frames sent before the refusal reached the device may still be handed
  // to the consumer, and a request made meanwhile is turned away (it never
  // blocks): it is made again until the device has it.
  const size_t requests = Logged(*sim, kData, kSendMore).size();
  ASSERT_TRUE(WaitUntil(
      [&] {
        QVNetReqRecordData(play.get());
        return WaitLogged(*sim, kData, kSendMore, requests + 1, 100);
      },
      kWaitMs));
  // Then one request per window until the end.
  while (consumer.Count() < 149) {
    const size_t n = consumer.Count();
    QVNetReqRecordData(play.get());
    ASSERT_TRUE(WaitUntil([&] { return consumer.Count() > n; }, kWaitMs));
  }
  ASSERT_TRUE(consumer.WaitForEndMarks(1));
  std::vector<FrameInfo> want = Recorded(0, kRecordB, kRecordB + 6);
  want.erase(want.begin() + 4);  // the one refused
  EXPECT_TRUE(SameFrames(consumer.Frames(), want));
  EXPECT_EQ(Logged(*sim, kData, kStopSending).size(), 1u);
}

// After a refusal the device stops; a request made while a frame it had
// already sent is being handed over (here from inside that frame's
// callback, where the state gate is held) is kept and made as the gate is
// let go. Were it dropped, nothing would ask again: the player asks once
// when its queue runs low, and a stopped device sends nothing to wake it.
TEST_F(RecordPlayback, ARequestWhileAFrameIsHandedOverIsMadeWhenTheHandOverEnds) {
  Start();
  // The device does not act on the stop, so the rest of its window is sure
  // to be on its way after the refusal, whatever the machine's load.
  ASSERT_EQ(sim->Command("ignore 122:122"), "ok");
  Consumer consumer;
  std::atomic<QVNetRecordPlayHandle> handle{nullptr};
  std::atomic<bool> askedInside{false};
  std::atomic<size_t> requestsBefore{0};
  consumer.SetAccept([&](const FrameInfo&, size_t offered) {
    if (offered == 4) return false;
    if (offered == 5) {
      requestsBefore = Logged(*sim, kData, kSendMore).size();
      // The handle is stored right after the start returns, long before
      // the device's window reaches frame 5.
      while (handle.load() == nullptr) std::this_thread::yield();
      QVNetReqRecordData(handle.load());
      askedInside = true;
    }
    return true;
  });
  const QVNetRecordPlayParam param = PlayParam(0, kRecordB, kRecordB + 6, consumer);
  PlayGuard play(QVNetStartRecordPlayEx(conn->Handle(), &param));
  ASSERT_NE(play.get(), nullptr);
  handle = play.get();
  ASSERT_TRUE(WaitLogged(*sim, kData, kStopSending, 1, kWaitMs));
  ASSERT_TRUE(WaitUntil([&] { return askedInside.load(); }, kWaitMs));
  ASSERT_TRUE(WaitLogged(*sim, kData, kSendMore, requestsBefore + 1, kWaitMs))
      << "the request made during the hand-over never reached the device: requests before " << requestsBefore
      << " now " << Logged(*sim, kData, kSendMore).size() << " frames " << consumer.Count();
  // Then one request per window until the end, from outside.
  while (consumer.Count() < 149) {
    const size_t n = consumer.Count();
    QVNetReqRecordData(play.get());
    ASSERT_TRUE(WaitUntil([&] { return consumer.Count() > n; }, kWaitMs));
  }
  ASSERT_TRUE(consumer.WaitForEndMarks(1));
  EXPECT_EQ(Logged(*sim, kData, kStopSending).size(), 1u);
}

// As devices do (the simulator's default): one request lets the device send
// until a frame is refused; the request after the refusal lets it send the
// rest, with no request per window.
TEST_F(RecordPlayback, WithoutAWindowOneRequestSendsUntilAFrameIsRefused) {
  // Paced, so that the refusal reaches the device long before the span's end.
  Start("[records]\nplay_window_frames = 0\nplay_paced = 1\nplay_lead_ms = 0\n");
  Consumer consumer;
  consumer.SetAccept([](const FrameInfo&, size_t offered) { return offered != 10; });
  const QVNetRecordPlayParam param = PlayParam(0, kRecordB, kRecordB + 4, consumer);
  PlayGuard play(QVNetStartRecordPlayEx(conn->Handle(), &param));
  ASSERT_TRUE(WaitLogged(*sim, kData, kStopSending, 1, kWaitMs));
  ASSERT_TRUE(consumer.WaitForFrames(10));
  EXPECT_EQ(Logged(*sim, kData, kSendMore).size(), 1u);
  QVNetReqRecordData(play.get());
  ASSERT_TRUE(consumer.WaitForEndMarks(1));
  std::vector<FrameInfo> want = Recorded(0, kRecordB, kRecordB + 4);
  want.erase(want.begin() + 10);  // the one refused
  EXPECT_TRUE(SameFrames(consumer.Frames(), want));
  EXPECT_EQ(Logged(*sim, kData, kSendMore).size(), 2u);
  EXPECT_EQ(Logged(*sim, kData, kStopSending).size(), 1u);
}

TEST_F(RecordPlayback, AfterTheEndNothingIsAskedUntilARepositionConfirms) {
  Start("[records]\nplay_window_frames = 200\n");
  Consumer consumer;
  const QVNetRecordPlayParam param = PlayParam(0, kRecordA, kRecordA + 4, consumer);
  PlayGuard play(QVNetStartRecordPlayEx(conn->Handle(), &param));
  ASSERT_TRUE(consumer.WaitForEndMarks(1));
  ASSERT_EQ(consumer.Count(), 100u);
  const size_t requests = Logged(*sim, kData, kSendMore).size();
  for (int i = 0; i < 3; ++i) QVNetReqRecordData(play.get());
  // A message queued after them shows that none of them went out.
  ASSERT_EQ(QVNetReqRecordPlayCtrol(play.get(), 5), 1);
  ASSERT_TRUE(WaitLogged(*sim, kControl, 5, 1, kWaitMs));
  EXPECT_EQ(Logged(*sim, kData, kSendMore).size(), requests);

  // Another span: the call returns once the device confirms; the receive
  // task then waits for the replay before it takes the new frames.
  const QVNetTimeSpan span = Span(kRecordB + 2, kRecordB + 4);
  QVNetReposRecordData(play.get(), &span);
  const size_t before = consumer.Count();
  QVNetReplayRecordData(play.get());
  ASSERT_TRUE(consumer.WaitForEndMarks(2));
  const auto repos = Logged(*sim, kRepos);
  ASSERT_EQ(repos.size(), 1u);
  ASSERT_EQ(repos[0].body.size(), 16u);
  EXPECT_EQ(std::memcmp(repos[0].body.data(), &span, 16), 0);
  const std::vector<FrameInfo> all = consumer.Frames();
  EXPECT_TRUE(
      SameFrames(std::vector<FrameInfo>(all.begin() + before, all.end()), Recorded(0, kRecordB + 2, kRecordB + 4)));
  EXPECT_EQ(all[before].timeUs, Us(kRecordB + 2));
}

TEST_F(RecordPlayback, ASpeedAtTheOpenDoesNotTakeTheNextRepositionsConfirmation) {
  // The device does not confirm speed codes: the first reposition after an
  // open with a speed is confirmed for its caller, without the stream
  // timing out and opening again. The receive time-out keeps its specified
  // 15 s: divided by ten, a device held up by a loaded machine for 1.5 s
  // ended the stream as surely as a confirmation taken by the speed would.
  TimeScale specifiedTimers{1};
  Start("[records]\nplay_window_frames = 200\n");
  Consumer consumer;
  const QVNetRecordPlayParam param = PlayParam(0, kRecordA, kRecordA + 4, consumer, 6);
  PlayGuard play(QVNetStartRecordPlayEx(conn->Handle(), &param));
  ASSERT_TRUE(consumer.WaitForEndMarks(1));
  const QVNetTimeSpan span = Span(kRecordB, kRecordB + 2);
  QVNetReposRecordData(play.get(), &span);
  const std::vector<uint32_t> codes = consumer.codes.Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), QVNetMsgRecordPlayClosed), 0);
  QVNetReplayRecordData(play.get());
  ASSERT_TRUE(consumer.WaitForEndMarks(2));
  EXPECT_EQ(Logged(*sim, kOpen).size(), 1u);
  EXPECT_EQ(consumer.Count(), 150u);
}

TEST_F(RecordPlayback, ALostStreamReopensAtTheLastKeyFrameDelivered) {
  Start("[records]\nplay_window_frames = 200\n");
  ASSERT_EQ(sim->Command("cut-after 30"), "ok");
  Consumer consumer;
  const QVNetRecordPlayParam param = PlayParam(0, kRecordB, kRecordB + 6, consumer);
  PlayGuard play(QVNetStartRecordPlayEx(conn->Handle(), &param));
  ASSERT_TRUE(consumer.WaitForEndMarks(1));
  const auto opens = Logged(*sim, kOpen);
  ASSERT_EQ(opens.size(), 2u);
  // Frames 0-29 came whole; the last key frame among them is frame 25, at
  // 08:00:11, where the second open begins.
  const DateTime resume = Dt(kRecordB + 1);
  EXPECT_EQ(std::memcmp(&opens[1].body[12], &resume, 8), 0);
  const std::vector<FrameInfo> want = Recorded(0, kRecordB, kRecordB + 6);
  std::vector<FrameInfo> expected(want.begin(), want.begin() + 30);
  expected.insert(expected.end(), want.begin() + 25, want.end());
  EXPECT_TRUE(SameFrames(consumer.Frames(), expected));
  EXPECT_TRUE(consumer.codes.WaitForSequence({QVNetMsgRecordPlayOpenStreamSuccess, QVNetMsgRecordPlayClosed,
                                              QVNetMsgRecordPlayOpenStream, QVNetMsgRecordPlayOpenStreamSuccess,
                                              QVNetMsgRecordPlayNoData},
                                             kWaitMs));
}

TEST_F(RecordPlayback, ReversePlayOpensTheDayAndGoesBackOverKeyFrames) {
  Start();
  Consumer consumer;
  const QVNetRecordPlayParam param = PlayParam(0, kRecordB, kRecordB + 6, consumer, 22);
  PlayGuard play(QVNetStartRecordPlayEx(conn->Handle(), &param));
  // No replay is needed: the confirmation answers the open's control.
  ASSERT_TRUE(consumer.WaitForEndMarks(1));
  const std::vector<FrameInfo> frames = consumer.Frames();
  ASSERT_EQ(frames.size(), 6u);
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].type, kQVFrameI);
    EXPECT_EQ(frames[i].timeUs, Us(kRecordB + 5 - int64_t(i)));
  }
  const auto opens = Logged(*sim, kOpen);
  ASSERT_EQ(opens.size(), 1u);
  const DateTime dayStart = Dt(Utc(2024, 5, 1));
  EXPECT_EQ(std::memcmp(&opens[0].body[12], &dayStart, 8), 0);
  const auto controls = Logged(*sim, kControl, 22);
  ASSERT_EQ(controls.size(), 1u);
  const QVNetTimeSpan span = Span(kRecordB, kRecordB + 6);
  ASSERT_EQ(controls[0].body.size(), 16u);
  EXPECT_EQ(std::memcmp(controls[0].body.data(), &span, 16), 0);
  // The control goes before the first data request (which the device may
  // read after it sent everything: the confirmed control allowed a window).
  ASSERT_TRUE(WaitLogged(*sim, kData, kSendMore, 1, kWaitMs));
  EXPECT_LT(controls[0].index, Logged(*sim, kData, kSendMore).front().index);

  // Reverse play again, over another span, through the call: confirmed, then
  // the replay lets the frames in.
  const QVNetTimeSpan again = Span(kRecordA, kRecordA + 4);
  QVNetReverseRecordData(play.get(), &again, 20);
  QVNetReplayRecordData(play.get());
  ASSERT_TRUE(consumer.WaitForEndMarks(2));
  const std::vector<FrameInfo> more = consumer.Frames();
  ASSERT_EQ(more.size(), 6u + 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(more[6 + i].timeUs, Us(kRecordA + 3 - int64_t(i)));
  EXPECT_EQ(Logged(*sim, kControl, 20).size(), 1u);
  QVNetReverseRecordData(play.get(), &again, 19);  // not a reverse code: nothing
  EXPECT_EQ(Logged(*sim, kControl).size(), 2u);
}

TEST_F(RecordPlayback, SpeedCodesPaceThePlayback) {
  Start("[records]\nplay_paced = 1\nplay_lead_ms = 0\nplay_window_frames = 1000\n");
  struct Case {
    uint8_t code;
    int64_t seconds;
    double speed;
  };
  for (const Case c : {Case{4, 4, 8.0}, Case{2, 2, 4.0}, Case{3, 2, 2.0}}) {
    SCOPED_TRACE(int(c.code));
    Consumer consumer;
    const QVNetRecordPlayParam param = PlayParam(0, kRecordB, kRecordB + c.seconds, consumer, c.code);
    PlayGuard play(QVNetStartRecordPlayEx(conn->Handle(), &param));
    ASSERT_TRUE(consumer.WaitForEndMarks(1));
    EXPECT_TRUE(SameFrames(consumer.Frames(), Recorded(0, kRecordB, kRecordB + c.seconds)));
    const double span = double((c.seconds * kFps - 1) * kFrameUs) / 1000.0;
    // Never faster than the speed asked for (a busy machine only slows
    // it); not ten times slower than it, which only a hung play is. That
    // the code asked for the speed is the device's log below.
    EXPECT_GE(consumer.SpreadMs(), span / c.speed * 0.9);
    if (qvtest::kWallClockAssertions) {
      EXPECT_LT(consumer.SpreadMs(), 10 * span / c.speed);
    }
    const auto controls = Logged(*sim, kControl, c.code);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_TRUE(controls[0].body.empty());
  }
}

TEST_F(RecordPlayback, KeyFrameCaptureNeverAsksForDataAndAnnouncesTheHeader) {
  Start();
  Consumer consumer;
  const QVNetRecordPlayParam full = PlayParam(1, kRecordB, kRecordB + 6, consumer);
  QVNetRecordPlayParamLegacy param{};
  std::memcpy(&param, &full, sizeof param);
  param.headerNotice = 1;
  QVNetRecordPlayHandle handle = QVNetStartCaptureIFrame(conn->Handle(), &param);
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(consumer.WaitForEndMarks(1));
  EXPECT_TRUE(consumer.codes.WaitForSequence({QVNetMsgRecordPlayNetworkFrameArrive, QVNetMsgRecordPlayIFrameEnd},
                                             kWaitMs));
  // A reposition of the capture is confirmed with its own pack.
  const QVNetTimeSpan span = Span(kRecordA, kRecordA + 4);
  QVNetReposIFrameData(handle, &span);
  QVNetReplayIFrameData(handle);
  ASSERT_TRUE(consumer.WaitForEndMarks(2));
  QVNetStopCaptureIFrame(&handle);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(Logged(*sim, 405).size(), 1u);
  std::vector<FrameInfo> frames = consumer.Frames();
  ASSERT_EQ(frames.size(), 6u + 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(frames[6 + i].timeUs, Us(kRecordA + int64_t(i)));
  frames.resize(6);
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].timeUs, Us(kRecordB + int64_t(i)));
  EXPECT_EQ(Logged(*sim, 404).size(), 1u);
  EXPECT_TRUE(Logged(*sim, kData).empty());
  // The header notice: the first frame's first 8 bytes, the rest zero, once.
  const auto notices = consumer.Notices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(std::memcmp(notices[0].data(), "QVFmI", 5), 0);
  EXPECT_EQ(notices[0][6], 1);  // channel 1
  for (size_t i = 8; i < 40; ++i) EXPECT_EQ(notices[0][i], 0);
}

TEST_F(RecordPlayback, StopReleasesACallerWaitingForAReposition) {
  Start();
  Consumer consumer;
  const QVNetRecordPlayParam param = PlayParam(0, kRecordB, kRecordB + 6, consumer);
  QVNetRecordPlayHandle handle = QVNetStartRecordPlayEx(conn->Handle(), &param);
  ASSERT_TRUE(consumer.WaitForFrames(kWindow));
  ASSERT_EQ(sim->Command("ignore 123"), "ok");  // never confirmed
  std::atomic<bool> returned{false};
  std::thread caller([&] {
    const QVNetTimeSpan span = Span(kRecordA, kRecordA + 2);
    QVNetReposRecordData(handle, &span);
    returned = true;
  });
  ASSERT_TRUE(WaitLogged(*sim, kRepos, -1, 1, kWaitMs));
  QVNetStopRecordPlay(&handle);
  caller.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(RecordPlayback, RefusedOpensReportTheirCodeToTheConnection) {
  Start();
  struct Case {
    const char* refusal;
    uint32_t code;
  };
  for (const Case& c : {Case{"refuse 121 50", QVNetMsgNoPlaybackAuth}, Case{"refuse 121 407", QVNetMsgNoPlaybackAuth},
                        Case{"refuse 121 322", QVNetMsgRecordPlayDevicePlayback},
                        Case{"refuse 121 325", QVNetMsgRecordPlayHDDFormat}, Case{"refuse 121 68", QVNetMsgNoBandWidth},
                        Case{"refuse 121 360", QVNetMsgIsModifyHdd}}) {
    SCOPED_TRACE(c.refusal);
    ASSERT_EQ(sim->Command(c.refusal), "ok");
    // No status callback of its own: codes go to the connection's, with the
    // session's user pointer.
    previewtest::StreamRecorder recorder;
    QVNetRecordPlayParam param{};
    param.begin = Dt(kRecordA);
    param.end = Dt(kRecordA + 4);
    param.user = &recorder;
    PlayGuard play(QVNetStartRecordPlayEx(conn->Handle(), &param));
    EXPECT_TRUE(recorder.ViaConnection().WaitForSequence(
        {QVNetMsgRecordPlayOpenStream, c.code, QVNetMsgRecordPlayOpenStreamFail, QVNetMsgRecordPlayOpenStream,
         QVNetMsgRecordPlayOpenStreamSuccess},
        kWaitMs));
  }
  EXPECT_EQ(QVNetStartRecordPlayEx(nullptr, nullptr), nullptr);
  QVNetReqRecordData(nullptr);
  QVNetRecordPlayHandle none = nullptr;
  QVNetStopRecordPlay(&none);
  QVNetStopRecordPlay(nullptr);
  EXPECT_EQ(QVNetReqRecordPlayCtrol(nullptr, 5), 0);
}
