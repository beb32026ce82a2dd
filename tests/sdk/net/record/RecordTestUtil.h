// Helpers of the record search, playback and download tests: a simulator
// with a catalogue of recordings, times, what the simulator logged, frames
// as callbacks and files hand them over (read back with our record file
// reader, probed with ffprobe), and a recorder of download status codes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/DevSimServer.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/net/NetTestSupport.h"
#include "sdk/net/QVNet.h"
#include "../preview/PreviewTestUtil.h"

namespace recordtest {

using namespace qvnet;

using previewtest::Connection;
using previewtest::Digest;
using qvnettest::CodeLog;
using qvnettest::TimeScale;
using qvnettest::WaitUntil;

constexpr uint32_t kWaitMs = 20000;
constexpr uint32_t kFps = 25;
constexpr uint64_t kFrameUs = 1000000 / kFps;
// The message type of a download request, as the simulator logs it.
constexpr uint16_t kDownloadMsgType = 131;

// Two channels (main 176x144, sub 96x64, 25 fps, a key frame every second),
// admin/secret1 with every right and viewer/view2 who may play back channel
// 0 only and download nothing. Recordings (UTC), on both channels:
//   2024-05-01, 2024-05-02 and 2024-05-04: 08:00:00+4 s (type 1),
//   08:00:10+6 s (type 2), 23:59:58+4 s (type 4, into the next day);
// channel 1 also 2024-05-05 12:00:00+10 s (type 8) and
// 2024-05-07 10:00:00+150 s (type 1). Playback is not paced, 20 frames a
// request. `extra` is appended (INI text).
std::string RecordSimConfig(const std::string& extra = "");

int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// The first day's two recordings of channel 0 (UTC seconds): 08:00:00 for
// 4 s and 08:00:10 for 6 s.
inline const int64_t kRecordA = Utc(2024, 5, 1, 8, 0, 0);
inline const int64_t kRecordB = Utc(2024, 5, 1, 8, 0, 10);
DateTime Dt(int64_t utcSeconds);
inline uint64_t Us(int64_t utcSeconds) { return static_cast<uint64_t>(utcSeconds) * 1000000u; }
QVNetTimeSpan Span(int64_t fromS, int64_t toS);

// The messages the simulator logged of one type (and sub-type, unless -1).
std::vector<devsim::LogEntry> Logged(devsim::DevSimServer& sim, uint16_t msgType, int msgSubType = -1);
bool WaitLogged(devsim::DevSimServer& sim, uint16_t msgType, int msgSubType, size_t count, uint32_t timeoutMs);

// One frame: type, number, time, and a digest of its payload.
struct FrameInfo {
  uint8_t type = 0;
  uint32_t frameNo = 0;
  uint64_t timeUs = 0;
  uint32_t frameSize = 0;
  Digest payload{};
  bool operator==(const FrameInfo& o) const {
    return type == o.type && timeUs == o.timeUs && frameSize == o.frameSize && payload == o.payload;
  }
};
FrameInfo InfoOf(const uint8_t* frame);
std::vector<FrameInfo> InfoOf(const std::vector<std::vector<uint8_t>>& frames);

// The video frames of a record file as our reader gives them back (empty
// when it cannot be opened).
std::vector<FrameInfo> ReadRecordFile(const std::string& path);

// What ffprobe reads of a file: its container, the decoded video frames and
// the video stream's duration.
struct Probe {
  bool ok = false;
  std::string format;
  long frames = -1;
  double durationS = -1;
};
Probe ProbeFile(const std::string& path);

// The frames are the expected ones, each once, in order.
::testing::AssertionResult SameFrames(const std::vector<FrameInfo>& got, const std::vector<FrameInfo>& want);

// A simulator of RecordSimConfig(extra) and a logged-in admin connection,
// with the protocol timers divided by 10.
class RecordSimTest : public ::testing::Test {
 protected:
  void StartRecordSim(const std::string& extra = "");
  // The main-stream frames of a channel in [fromS, toS), as the simulator sends them.
  std::vector<FrameInfo> Recorded(uint32_t channel, int64_t fromS, int64_t toS);

  TimeScale scale{10};
  std::unique_ptr<devsim::DevSimServer> sim;
  std::unique_ptr<Connection> conn;
};

// Status codes of a download, with their value and index.
class DownloadEvents {
 public:
  struct Event {
    uint32_t code, value, index;
  };
  static void OnStatus(uint32_t code, uint32_t value, uint32_t index, void* user);
  static void OnSingleStatus(uint32_t code, uint32_t value, void* user);

  std::vector<Event> Events() const;
  std::vector<uint32_t> Codes() const;
  bool WaitFor(uint32_t code, uint32_t timeoutMs) const;

 private:
  mutable std::mutex m_lock;
  mutable std::condition_variable m_cond;
  std::vector<Event> m_events;
};

}  // namespace recordtest
