// Device snapshots and time sync against the simulator: a snapshot is a
// real JPEG of the channel in the caller's file, a failed one leaves no file
// behind (and an older file as it was); time sync sets the device's clock
// and calls back exactly once, with the answer or with null.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PictureTestUtil.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/conn/ConnTestUtil.h"

using namespace qvnet;

using namespace conntest;
using namespace picturetest;

namespace {

// The copy adds no terminator; the zeroed struct provides it, because at most sizeof p.path - 1
// characters are written. A longer path is cut without notice.
QVNetCaptureParam CaptureParam(uint32_t channel, const std::string& path) {
  QVNetCaptureParam p{};
  p.channel = channel;
  path.copy(p.path, sizeof p.path - 1);
  p.captureWords[0] = 8;  // what the wrapper passes
  return p;
}

std::string Contents(const std::string& path) { return qvnettest::ReadFile(path); }

// Each test gets its own fixture object. Members are destroyed in reverse order, so the device
// goes before the folder that its snapshots are written to.
class CaptureAndTiming : public ::testing::Test {
 protected:
  TimeScale scale{20};
  qvnettest::TempDir dir;
  LoggedInSim device;
};

}  // namespace

TEST_F(CaptureAndTiming, SnapshotWritesTheChannelsPictureOverAnOlderFile) {
  for (const char* profile : {"srp", "legacy"}) {
    SCOPED_TRACE(profile);
    ASSERT_TRUE(device.Start(profile, kThreeChannelsOneOffline));
    const devsim::DevSimConfig& cfg = device.sim->Config();
    // Each profile has its own file name, so the second round does not start from the first
    // round's picture. The text written next is no picture, so ShowsChannel fails if the snapshot
    // does not replace it.
    const std::string path = dir.file(std::string("snap-") + profile + ".jpg");
    { std::ofstream(path) << "an older snapshot"; }
    const QVNetCaptureParam p = CaptureParam(1, path);
    ASSERT_EQ(QVNetCapture(device.Conn(), &p), 1);
    // The counter is passed as -1 and so not compared; the test does not know which one the
    // snapshot shows. The expected size is that of channel 1's main stream.
    EXPECT_TRUE(ShowsChannel(path, "mjpeg", cfg, 1, -1, cfg.channels[1].main));
    // The request as the device received it: length, session value, channel, capture words.
    devsim::LogEntry request;
    ASSERT_TRUE(device.sim->Log().WaitFor([](const devsim::LogEntry& e) { return e.head.MsgType == 306; },
                                          kPictureWaitMs, &request));
    // The 20 bytes hold the length at 0, the session value at 4, the channel at 8 and the capture
    // words from 12. The 8 expected at offset 12 is the first capture word set by CaptureParam.
    // The session value is not compared.
    ASSERT_EQ(request.body.size(), 20u);
    EXPECT_EQ(LeU32(request.body.data()), 20u);
    EXPECT_EQ(LeU32(request.body.data() + 8), 1u);
    EXPECT_EQ(LeU32(request.body.data() + 12), 8u);
  }
}

// Each case takes two snapshots that must fail: one to a new name, which must leave the folder
// empty, and one over an existing file, which must keep its content. Channel 2 is the offline one
// and channel 7 lies beyond the three configured.
TEST_F(CaptureAndTiming, FailedSnapshotsLeaveNoFileAndKeepAnOlderOne) {
  ASSERT_TRUE(device.Start("srp", kThreeChannelsOneOffline));
  struct Case {
    const char* what;
    uint32_t channel;
    const char* command;  // armed on the device first
  };
  const Case cases[] = {
      {"the device has no picture (0 bytes)", 2, nullptr},
      {"the transfer breaks half way", 0, "cut-picture"},
      {"the device refuses", 0, "refuse 306 50"},
      {"a channel the device does not have", 7, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder per case keeps the listings exact. It has to be created first, because
    // FolderEntries also returns an empty list for a missing folder and the check for no leftovers
    // would then prove nothing.
    const std::string folder = dir.file("case" + std::to_string(n++));
    std::filesystem::create_directories(folder);
    if (c.command != nullptr) {
      ASSERT_EQ(device.sim->Command(c.command), "ok");
    }
    const std::string fresh = folder + "/fresh.jpg";
    const QVNetCaptureParam first = CaptureParam(c.channel, fresh);
    EXPECT_EQ(QVNetCapture(device.Conn(), &first), 0);
    EXPECT_TRUE(FolderEntries(folder).empty());
    // Once more over an existing file, which must stay as it was.
    if (c.command != nullptr) {
      // The command is armed again so that the second snapshot meets the same failure as the
      // first.
      ASSERT_EQ(device.sim->Command(c.command), "ok");
    }
    const std::string kept = folder + "/kept.jpg";
    { std::ofstream(kept) << "an older snapshot"; }
    const QVNetCaptureParam second = CaptureParam(c.channel, kept);
    EXPECT_EQ(QVNetCapture(device.Conn(), &second), 0);
    EXPECT_EQ(Contents(kept), "an older snapshot");
    // The content check alone would miss a partial file left beside the old one; the exact listing
    // catches it.
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"kept.jpg"});
  }
  // A folder that does not exist, or no path at all.
  const QVNetCaptureParam nowhere = CaptureParam(0, dir.file("missing/snap.jpg"));
  // The parent folder "missing" is never created, so the file cannot be written there. The calls
  // after it cover an empty path, a null connection and a null parameter, and each must return 0.
  EXPECT_EQ(QVNetCapture(device.Conn(), &nowhere), 0);
  const QVNetCaptureParam empty = CaptureParam(0, "");
  EXPECT_EQ(QVNetCapture(device.Conn(), &empty), 0);
  EXPECT_EQ(QVNetCapture(nullptr, &empty), 0);
  EXPECT_EQ(QVNetCapture(device.Conn(), nullptr), 0);
}

TEST_F(CaptureAndTiming, AsynchronousSnapshotWritesItsFileAndStops) {
  ASSERT_TRUE(device.Start("srp", kThreeChannelsOneOffline));
  const devsim::DevSimConfig& cfg = device.sim->Config();
  const std::string path = dir.file("async.jpg");
  const QVNetCaptureParam p = CaptureParam(0, path);
  QVNetCaptureHandle handle = QVNetAsyncCapture(device.Conn(), &p);
  ASSERT_NE(handle, nullptr);
  // The file gets its name only once it is complete.
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(path); }, kPictureWaitMs));
  // Reading the file as soon as it exists works only because of that order: a name given earlier
  // could show a half-written picture.
  EXPECT_TRUE(ShowsChannel(path, "mjpeg", cfg, 0, -1, cfg.channels[0].main));
  QVNetStopCapture(&handle);
  EXPECT_EQ(handle, nullptr);
  // Listed after the stop, so a temporary file that outlived the session would appear here.
  EXPECT_EQ(FolderEntries(dir.path().string()), std::vector<std::string>{"async.jpg"});
  // The handle is null by now. Stopping it again, or passing no handle address at all, must do
  // nothing.
  QVNetStopCapture(&handle);
  QVNetStopCapture(nullptr);
}

TEST_F(CaptureAndTiming, TimeSyncSetsTheDeviceClockAndHandsOverItsAnswer) {
  for (const char* profile : {"srp", "legacy"}) {
    SCOPED_TRACE(profile);
    ASSERT_TRUE(device.Start(profile, kThreeChannelsOneOffline));
    const int64_t target = 1927857906;  // 2031-02-03 04:05:06 UTC
    // The body is the length, 12, in the first four bytes and the DateTime from offset 4.
    uint8_t body[12] = {};
    PutLeU32(body, sizeof body);
    const DateTime when = DateTimeOf(target);
    std::memcpy(body + 4, &when, sizeof when);
    TimingRecorder recorder;
    QVNetTimingParam p{&TimingRecorder::OnAnswer, &recorder, body};
    QVNetTimingHandle handle = QVNetStartTiming(device.Conn(), &p);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(recorder.WaitForCalls(1, kPictureWaitMs));
    // The session holds pointers to the recorder and the body, both local to this round, so it is
    // stopped before they go out of scope.
    QVNetStopTiming(&handle);
    EXPECT_EQ(handle, nullptr);
    // The device's clock now runs from the time sent.
    const int64_t deviceNow = device.sim->DeviceClockS();
    // The clock keeps running after it is set, so the check allows a range: not before the target
    // and at most 10 seconds past it.
    EXPECT_GE(deviceNow, target);
    EXPECT_LE(deviceNow, target + 10);
    const std::vector<std::vector<uint8_t>> answers = recorder.Answers();
    // The answers are read after the stop, so a second callback made before then would show up as
    // a second entry.
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].size(), 12u);
    DateTime answered;
    std::memcpy(&answered, answers[0].data() + 4, sizeof answered);
    // Only the date is compared. A few seconds added to 04:05:06 do not change it.
    EXPECT_EQ(answered.year, 2031);
    EXPECT_EQ(answered.month, 2);
    EXPECT_EQ(answered.day, 3);
  }
}

TEST_F(CaptureAndTiming, TimeSyncThatFailsCallsBackOnceWithNull) {
  ASSERT_TRUE(device.Start("srp", kThreeChannelsOneOffline));
  struct Case {
    const char* what;
    const char* command;
    bool nullBody;
  };
  const Case cases[] = {
      {"a null body: MsgSize 0, which the device refuses", nullptr, true},
      {"no answer within the receive time-out", "ignore 721", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.command != nullptr) {
      ASSERT_EQ(device.sim->Command(c.command), "ok");
    }
    // Both cases use the same simulator, whose log still holds the first case's request. Reading
    // from this position keeps that request, with size 0, away from the second case, which expects
    // 12.
    const size_t logFrom = device.sim->Log().Count();
    uint8_t body[12] = {};
    PutLeU32(body, sizeof body);
    const DateTime when = DateTimeOf(1900000000);
    std::memcpy(body + 4, &when, sizeof when);
    TimingRecorder recorder;
    QVNetTimingParam p{&TimingRecorder::OnAnswer, &recorder, c.nullBody ? nullptr : body};
    QVNetTimingHandle handle = QVNetStartTiming(device.Conn(), &p);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(recorder.WaitForCalls(1, kPictureWaitMs));
    QVNetStopTiming(&handle);
    // The expected list has one element, an empty vector. That means exactly one call, with null;
    // an empty list would mean no call at all.
    EXPECT_EQ(recorder.Answers(), std::vector<std::vector<uint8_t>>{{}});
    bool seen = false;
    for (const devsim::LogEntry& e : device.sim->Log().Since(logFrom)) {
      if (e.head.MsgType != 721) continue;
      seen = true;
      EXPECT_EQ(e.head.MsgSize, c.nullBody ? 0u : 12u);
    }
    // Without this flag the size check in the loop would pass even if no request had reached the
    // device.
    EXPECT_TRUE(seen);
  }
  QVNetTimingParam noCallback{nullptr, nullptr, nullptr};
  // With no callback there is nobody to report to, so no session starts and the handle is null.
  EXPECT_EQ(QVNetStartTiming(device.Conn(), &noCallback), nullptr);
  QVNetTimingHandle none = nullptr;
  QVNetStopTiming(&none);
}
