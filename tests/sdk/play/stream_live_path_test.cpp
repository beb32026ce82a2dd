// The live path of a real-time stream: a new picture is shown as soon as it
// is decoded, even while a look at the last one is pending; a picture looked
// at again is not drawn again; the network's frames are taken while a
// picture is being drawn; a cheap live step runs on the thread that hands
// the frame over, and only then; a paced picture whose view draws fast
// keeps its render in the batch of due renders; a paced live frame that
// came late holds no later picture back, nor does a late picture paced
// while the frame after it is being decoded.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "StreamHarness.h"
#include "sdk/base/QvClock.h"
#include "sdk/play/PlayFileUtil.h"
#include "sdk/play/PlayTestUtil.h"

namespace {

using qvplaytest::StreamHarness;

TEST(StreamLivePath, ANewPictureReplacesThePendingLookAndIsShownAtOnce) {
  QVManualClock clock;
  const auto frames = qvplaytest::slice(qvplaytest::loadFixture("h264_cif"), 0, 4);
  const auto reference = qvplaytest::fixtureReferenceMd5("h264_cif");
  StreamHarness h(QVPLAY_KIND_NET_STREAM);  // real-time
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  const uint64_t t0 = QvClockNowMs();
  h.feed(frames[0]);
  ASSERT_TRUE(h.waitQuiescent());
  // Shown; a look at it is due 40 ms later.
  EXPECT_EQ(h.play()->PendingTimerDueMs(), t0 + 40);

  // Pictures arriving before the look are shown the moment they are decoded.
  for (size_t i = 1; i < frames.size(); ++i) {
    h.stepMs(25);
    h.feed(frames[i]);
    ASSERT_TRUE(h.waitQuiescent());
    EXPECT_EQ(h.play()->PendingTimerDueMs(), t0 + 25 * i + 40) << i;
  }
  // Nothing more comes: the looks find the last picture on screen.
  h.stepMs(200);
  const auto shown = h.log().Pictures();
  ASSERT_EQ(shown.size(), frames.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].clockUs / 1000, t0 + 25 * i) << i;
    EXPECT_EQ(shown[i].md5, reference[i]) << i;
  }
  EXPECT_NE(h.play()->PendingTimerDueMs(), 0u);  // still looking every 40 ms
}

// A paced live stream, as the wrapper sets it up (cushion 200 ms): one frame
// comes 30 ms late; the frames after it come on the camera's pace and are
// shown as they come, not 30 ms after, as the late one was.
TEST(StreamLivePath, APacedLiveFrameThatCameLateHoldsNoLaterPictureBack) {
  QVManualClock clock;
  auto frames = qvplaytest::slice(qvplaytest::loadFixture("h264_cif"), 0, 8);
  for (size_t i = 1; i < frames.size(); ++i) frames[i].head.PlayTime = frames[0].head.PlayTime + 40000 * i;
  const uint64_t arrivalMs[] = {0, 40, 80, 150, 160, 200, 240, 280};
  StreamHarness h(QVPLAY_KIND_NET_STREAM);
  ASSERT_EQ(QVPlaySetCushionRange(h.handle(), 1, 200), 0);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  const uint64_t t0 = QvClockNowMs();
  for (size_t i = 0; i < frames.size(); ++i) {
    h.stepMs(t0 + arrivalMs[i] - QvClockNowMs());
    h.feed(frames[i]);
    ASSERT_TRUE(h.waitQuiescent());
  }
  h.stepMs(100);
  const auto shown = h.distinctPictures();
  ASSERT_EQ(shown.size(), frames.size());
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].clockUs / 1000, t0 + arrivalMs[i]) << i;
}

// The pictures a picture callback is given, with the clock at each; it can
// hold the next one (and with it the render that hands it over) until
// released.
struct DeliveryGate {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<uint64_t> shownMs;
  bool holdNext = false;
  bool holding = false;
  static void OnPicture(const QVPlayPictureInfo*, void* user) {
    auto* gate = static_cast<DeliveryGate*>(user);
    std::unique_lock<std::mutex> lock(gate->mutex);
    gate->shownMs.push_back(QvClockNowMs());
    if (gate->holdNext) {
      gate->holdNext = false;
      gate->holding = true;
    }
    gate->changed.notify_all();
    gate->changed.wait(lock, [&] { return !gate->holding; });
  }
  bool WaitFor(size_t delivered, bool held) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10),
                            [&] { return shownMs.size() >= delivered && holding == held; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex);
    holdNext = false;
    holding = false;
    changed.notify_all();
  }
};

// After a stall, the render that shows a late picture paces the next one
// while the decode step works on the frame after it, the frame queue being
// empty: that frame is behind the head as much as a queued one, so the
// clock stays on the camera's pace and the pictures after it are not held a
// stall's length behind for good.
TEST(StreamLivePath, AFrameBeingDecodedCountsAsBehindTheLatePictureAhead) {
  QVManualClock clock;
  auto frames = qvplaytest::slice(qvplaytest::loadFixture("h264_cif"), 0, 5);
  for (size_t i = 1; i < frames.size(); ++i) frames[i].head.PlayTime = frames[0].head.PlayTime + 40000 * i;
  struct TaskDecodes {  // every step on the decode task, the render of a decode on it too
    TaskDecodes() { CNetStreamPlay::SetCallerDecodeBudgetUs(0); }
    ~TaskDecodes() { CNetStreamPlay::SetCallerDecodeBudgetUs(CNetStreamPlay::kCallerDecodeBudgetUs); }
  } taskDecodes;
  DeliveryGate gate;  // outlives the instance
  StreamHarness h(QVPLAY_KIND_NET_STREAM);
  struct Releases {
    DeliveryGate& gate;
    CRenderLog& log;
    ~Releases() {
      gate.Release();
      log.ReleasePrepare();
    }
  } releases{gate, h.log()};
  PictureCallbackParam param{&DeliveryGate::OnPicture, &gate, nullptr, 0};
  ASSERT_EQ(QVPlayRegisterPictureCallback(h.handle(), &param), 0);
  ASSERT_EQ(QVPlaySetCushionRange(h.handle(), 1, 200), 0);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  const uint64_t t0 = QvClockNowMs();
  h.feed(frames[0]);
  ASSERT_TRUE(h.waitQuiescent());
  // 10 ms on, frames 1 and 2 come together: 1 waits for its time (t0 + 40)
  // with 2 decoded behind it.
  h.stepMs(10);
  h.log().HoldNextPrepare();
  h.feed(frames[1]);
  ASSERT_TRUE(h.log().WaitPrepareHeld(10000));
  h.feed(frames[2]);
  h.log().ReleasePrepare();
  ASSERT_TRUE(h.waitQuiescent());
  // Frame 3 waits for room; then nothing happens until t0 + 100.
  h.feed(frames[3]);
  {
    std::lock_guard<std::mutex> lock(gate.mutex);
    gate.holdNext = true;
  }
  h.log().HoldNextPrepare();
  clock.AdvanceMs(90);
  // The render shows 1 (held in the callback) and starts the decode of 3
  // (held with it in hand).
  ASSERT_TRUE(gate.WaitFor(2, true));
  ASSERT_TRUE(h.log().WaitPrepareHeld(10000));
  // 2 is paced now, 20 ms late, with nothing queued behind it but 3 in the
  // decoder; it is shown at once.
  gate.Release();
  ASSERT_TRUE(gate.WaitFor(3, false));
  // Frame 4 comes before 3 is queued.
  h.feed(frames[4]);
  h.log().ReleasePrepare();
  ASSERT_TRUE(h.waitQuiescent());
  h.stepMs(100);
  std::vector<uint64_t> shown;
  {
    std::lock_guard<std::mutex> lock(gate.mutex);
    shown = gate.shownMs;
  }
  const uint64_t expected[] = {t0, t0 + 100, t0 + 100, t0 + 120, t0 + 160};
  ASSERT_EQ(shown.size(), std::size(expected));
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], expected[i]) << i;
}

// Holds the wrapper's draw callback (and with it the picture being drawn)
// until released.
struct DrawGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool drawing = false;
  bool open = false;
  static void Draw(void*, void* user) {
    auto* gate = static_cast<DrawGate*>(user);
    std::unique_lock<std::mutex> lock(gate->mutex);
    gate->drawing = true;
    gate->changed.notify_all();
    gate->changed.wait(lock, [&] { return gate->open; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }
};

// Opens the gate when the test leaves, however it leaves, so that the
// instance can stop.
struct GateOpener {
  DrawGate& gate;
  ~GateOpener() { gate.Open(); }
};

TEST(StreamLivePath, FramesAreTakenWhileAPictureIsBeingDrawn) {
  const auto frames = qvplaytest::slice(qvplaytest::loadFixture("h264_cif"), 0, 30);
  DrawGate gate;  // outlives the instance, which draws through it until it stops
  StreamHarness h(QVPLAY_KIND_NET_STREAM);
  GateOpener opener{gate};
  ASSERT_EQ(QVPlayRegisterSdkwrapperDrawCallback(h.handle(), &DrawGate::Draw, &gate), 0);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  h.feed(frames[0]);
  {
    std::unique_lock<std::mutex> lock(gate.mutex);
    ASSERT_TRUE(gate.changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate.drawing; }));
  }
  // The first picture is held in the renderer: the next frames still go in
  // (as the network thread hands them over), and they wait in the queue.
  std::mutex mutex;
  std::condition_variable fed;
  size_t done = 0;
  std::thread network([&] {
    for (size_t i = 1; i < frames.size(); ++i) {
      EXPECT_EQ(h.feed(frames[i]), 0) << i;
      std::lock_guard<std::mutex> lock(mutex);
      ++done;
      fed.notify_all();
    }
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_TRUE(fed.wait_for(lock, std::chrono::seconds(10), [&] { return done == frames.size() - 1; }))
        << done << " frames taken while a picture was drawn";
  }
  gate.Open();
  network.join();
  EXPECT_TRUE(h.waitForDistinct(frames.size(), 10000));
}

// Hands the frames over one at a time from a thread of its own, as the
// network's receive thread does, each once the picture before it is shown
// (a look again at the last picture, which a host drawing over it makes the
// renderer draw again, does not count) and the instance is idle again: a
// stream's next frame comes a frame's time later, long after the decode task
// that showed a picture has ended. A frame fed the moment its picture shows
// would find that task still finishing, and the task would decode it, and
// so on for every frame. Returns the thread's id.
std::thread::id FeedOneByOne(StreamHarness& h, const std::vector<qvtest::MediaFrame>& frames) {
  std::thread::id sender;
  std::thread network([&] {
    sender = std::this_thread::get_id();
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(h.feed(frames[i]), 0) << i;
      EXPECT_TRUE(h.waitForDistinct(i + 1, 10000)) << i;
      EXPECT_TRUE(h.waitQuiescent(10000)) << i;
    }
  });
  network.join();
  return sender;
}

size_t ShownBy(const std::vector<QVRenderedPicture>& pictures, size_t from, std::thread::id thread) {
  size_t n = 0;
  for (size_t i = from; i < pictures.size(); ++i) n += pictures[i].thread == thread ? 1 : 0;
  return n;
}

TEST(StreamLivePath, ACheapLiveStepRunsOnTheThreadThatHandsTheFrameOver) {
  const auto frames = qvplaytest::slice(qvplaytest::loadFixture("h264_cif"), 0, 30);
  const auto reference = qvplaytest::fixtureReferenceMd5("h264_cif");
  // Every step counts as cheap, however loaded the machine (or slow the
  // build) is.
  struct WideBudget {
    WideBudget() { CNetStreamPlay::SetCallerDecodeBudgetUs(10000000); }
    ~WideBudget() { CNetStreamPlay::SetCallerDecodeBudgetUs(CNetStreamPlay::kCallerDecodeBudgetUs); }
  } wide;
  StreamHarness h(QVPLAY_KIND_NET_STREAM);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  const std::thread::id sender = FeedOneByOne(h, frames);
  const auto shown = h.log().Pictures();
  ASSERT_EQ(shown.size(), frames.size());
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].md5, reference[i]) << i;
  // The first step's cost is unknown: the decode task runs it.
  EXPECT_NE(shown[0].thread, sender);
  // Then the sender decodes and shows its frames itself, from the second
  // on: the first step's task has ended by then (a render that finds the
  // render mutex taken, by a look again at the last picture on a loaded
  // machine, goes to a task).
  EXPECT_GE(ShownBy(shown, 10, sender), 10u);
}

// The sender leaves the work to tasks where it could be held up: a host
// callback draws over every picture (the host's code may wait for its own
// threads), or the steps are slower than the budget the network's thread
// gives a frame.
TEST(StreamLivePath, TheSenderNeverDecodesWhereItCouldBeHeldUp) {
  enum class Case { kHostDraws, kSlowRender };
  for (const Case c : {Case::kHostDraws, Case::kSlowRender}) {
    SCOPED_TRACE(c == Case::kHostDraws ? "host draws" : "slow render");
    const auto frames = qvplaytest::slice(qvplaytest::loadFixture("h264_cif"), 0, 20);
    StreamHarness h(QVPLAY_KIND_NET_STREAM);
    if (c == Case::kHostDraws) {
      ASSERT_EQ(QVPlayRegisterSdkwrapperDrawCallback(h.handle(), [](void*, void*) {}, nullptr), 0);
    } else {
      h.log().SetUpdateDelay(std::chrono::microseconds(2 * CNetStreamPlay::CallerDecodeBudgetUs()));
    }
    ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
    const std::thread::id sender = FeedOneByOne(h, frames);
    // Every frame shown once as a new picture; where the next frame came
    // later than the 40 ms look, a host that draws has the last picture
    // drawn again (its drawing may change), by the look's task.
    EXPECT_EQ(h.distinctPictures().size(), frames.size());
    const auto shown = h.log().Pictures();
    ASSERT_GE(shown.size(), frames.size());
    if (c == Case::kSlowRender) {
      EXPECT_EQ(shown.size(), frames.size());
    }
    EXPECT_EQ(ShownBy(shown, 0, sender), 0u);
  }
}

// A host that announces the changes of its drawing is called with the
// picture after each change only, never by the sender; the pictures in
// between take the sender's path as without a callback.
TEST(StreamLivePath, AHostThatAnnouncesItsChangesIsCalledOncePerChange) {
  struct WideBudget {
    WideBudget() { CNetStreamPlay::SetCallerDecodeBudgetUs(10000000); }
    ~WideBudget() { CNetStreamPlay::SetCallerDecodeBudgetUs(CNetStreamPlay::kCallerDecodeBudgetUs); }
  } wide;
  struct Host {
    std::mutex mutex;
    std::vector<std::thread::id> calls;
    static void Draw(void*, void* user) {
      auto* host = static_cast<Host*>(user);
      std::lock_guard<std::mutex> lock(host->mutex);
      host->calls.push_back(std::this_thread::get_id());
    }
    std::vector<std::thread::id> Calls() {
      std::lock_guard<std::mutex> lock(mutex);
      return calls;
    }
  } host;
  const auto frames = qvplaytest::slice(qvplaytest::loadFixture("h264_cif"), 0, 30);
  StreamHarness h(QVPLAY_KIND_NET_STREAM);
  ASSERT_EQ(QVPlayRegisterSdkwrapperDrawCallback(h.handle(), &Host::Draw, &host), 0);
  EXPECT_EQ(QVPlayDrawingChanged(nullptr), -1);
  ASSERT_EQ(QVPlayDrawingChanged(h.handle()), 0);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  const std::vector<qvtest::MediaFrame> first(frames.begin(), frames.begin() + 15);
  const std::vector<qvtest::MediaFrame> second(frames.begin() + 15, frames.end());
  const std::thread::id sender = FeedOneByOne(h, first);
  EXPECT_EQ(host.Calls().size(), 1u);
  ASSERT_EQ(QVPlayDrawingChanged(h.handle()), 0);
  const std::thread::id secondSender = FeedOneByOne(h, second);
  const auto calls = host.Calls();
  EXPECT_EQ(calls.size(), 2u);
  for (const std::thread::id& thread : calls) {
    EXPECT_NE(thread, sender);
    EXPECT_NE(thread, secondSender);
  }
  const auto shown = h.log().Pictures();
  EXPECT_EQ(h.distinctPictures().size(), frames.size());
  // Between the changes the senders show their pictures themselves.
  EXPECT_GE(ShownBy(shown, 2, sender) + ShownBy(shown, 17, secondSender), 10u);
}

// A paced picture waiting for its timer entry: the due-render queue
// sends the other waiting renders to pool threads of their own only when
// this one is expected to take long, that is when its view drew slowly last
// time; a view measured to draw in microseconds keeps them in the batch.
// The measure is wall time, which a busy machine may stretch by preempting
// the drawing thread: a fast view must be seen fast in one of a few tries
// (before the measure, every due picture counted as slow). Remote
// playback's picture waits however it came; a live one waits only behind
// another, which a test cannot line up without a race.
bool DueRenderExpectedLong(const std::vector<qvtest::MediaFrame>& frames, std::chrono::milliseconds drawing) {
  struct SlowHost {
    std::chrono::milliseconds drawing;
    static void Draw(void*, void* user) { std::this_thread::sleep_for(static_cast<SlowHost*>(user)->drawing); }
  };
  QVManualClock clock;
  SlowHost host{drawing};
  StreamHarness h(QVPLAY_KIND_NET_FILE);
  EXPECT_EQ(QVPlayRegisterSdkwrapperDrawCallback(h.handle(), &SlowHost::Draw, &host), 0);
  EXPECT_EQ(QVPlayStartPlay(h.handle()), 0);
  h.feed(frames[0]);  // the first picture is shown at once and sets the clocks
  EXPECT_TRUE(h.waitForDistinct(1, 10000));
  EXPECT_TRUE(h.waitQuiescent());
  h.feed(frames[1]);  // due a frame later: it waits for its timer entry
  EXPECT_TRUE(h.waitQuiescent());
  EXPECT_EQ(h.play()->QueuedPictures(), 1u);
  EXPECT_NE(h.play()->PendingTimerDueMs(), 0u);
  const bool expectedLong = CNetStreamPlay::DueRenderDraws(h.play());
  h.stepMs(40);
  EXPECT_TRUE(h.waitForDistinct(2, 10000));
  return expectedLong;
}

TEST(StreamLivePath, ADueRenderIsExpectedToTakeLongOnlyAfterASlowDrawing) {
  const auto frames = qvplaytest::slice(qvplaytest::loadFixture("h264_cif"), 0, 2);
  EXPECT_TRUE(DueRenderExpectedLong(frames, std::chrono::milliseconds(3)));
  bool fastSeen = false;
  for (int attempt = 0; attempt < 5 && !fastSeen; ++attempt)
    fastSeen = !DueRenderExpectedLong(frames, std::chrono::milliseconds(0));
  EXPECT_TRUE(fastSeen) << "a view drawing in microseconds still sends the waiting renders away";
}

}  // namespace
