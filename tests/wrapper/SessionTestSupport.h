// Helpers of the session tests: a recorder of the JSON texts a session
// hands to its receiver (null texts, the end of a search list, included),
// the simulator of the session tests with its recordings, and a fixture
// with a device object logged in to it.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "WrapperTestSupport.h"
#include "devsim/DevSimPicture.h"
#include "devsim/DevSimServer.h"
#include "sdk/net/NetTestSupport.h"
#include "sdk/net/record/RecordTestUtil.h"
#include "sdk/play/QVPlay.h"
#include "wrapper/JsonText.h"
#include "wrapper/device/CQVDevice.h"

namespace sessiontest {

using namespace qvnet;

constexpr uint32_t kWaitMs = 20000;
constexpr uint32_t kFps = 25;
constexpr uint64_t kFrameUs = 1000000 / kFps;

// What a session's receiver got: each text parsed, a null text as a null
// value.
class TextLog {
 public:
  static void On(const char* json, void* user);

  std::vector<Json::Value> Texts() const;
  size_t Count() const;
  bool AllParsed() const;
  // The index of the first text from `from` on that satisfies `match`, or -1
  // after the time-out.
  int WaitFor(const std::function<bool(const Json::Value&)>& match, uint32_t timeoutMs, size_t from = 0) const;
  int WaitForNull(uint32_t timeoutMs, size_t from = 0) const;
  int WaitForStatus(const std::string& status, uint32_t timeoutMs, size_t from = 0) const;
  // The "status" members in order.
  std::vector<std::string> Statuses() const;

 private:
  mutable std::mutex m_lock;
  mutable std::condition_variable m_cond;
  std::vector<Json::Value> m_texts;
  bool m_allParsed = true;
};

// The pictures a player hands out as BMP files, read back: the channel
// number, the counter and the background colour the simulator drew, with
// the picture's size, its frame time and when it came.
struct ShownPicture {
  devsim::PictureReading reading;
  int width = 0;
  int height = 0;
  uint64_t timeUs = 0;
  std::chrono::steady_clock::time_point at;
};

// Pictures in the order they came, each picture shown again (a player
// refreshes the one it shows) counted once.
std::vector<ShownPicture> Distinct(std::vector<ShownPicture> pictures);

class PictureLog {
 public:
  static void On(const QVPlayPictureInfo* picture, void* user);
  // Takes the pictures the player shows from now on; the player's answer.
  int Watch(void* player);

  std::vector<ShownPicture> Pictures() const;
  size_t Count() const;
  // Waits until at least `count` pictures came.
  bool WaitForCount(size_t count, uint32_t timeoutMs) const;

 private:
  mutable std::mutex m_lock;
  mutable std::condition_variable m_cond;
  std::vector<ShownPicture> m_pictures;
};

// Four channels (main 176x144, sub 128x96, 25 fps, a key frame every
// second), admin/admin1 with every right, viewer/viewer1 who may play back
// and download channel 0 only. Recordings (UTC) on every channel:
// 2024-05-01 and 2024-05-03 at 08:00:00+10 s (type 1), 09:00:00+6 s
// (type 2) and 23:59:50+20 s (type 4, into the next day); channel 2 also
// 2024-05-20 12:00:00+5 s (type 8); every channel 2024-06-10
// 10:00:00+300 s (type 1). Playbacks send from a data request until the
// player refuses a frame, as devices do (the simulator's default), but as
// fast as the socket takes them, so that the player sets the pace at every
// speed. The device's playback capability and reverse
// playback bit are given; `extra` is appended.
std::string SessionSimConfig(int playbackCapability = 2, bool reversePlayback = true, const std::string& extra = "");

// Stops a session when the test leaves, however it leaves: declared after
// the logs the session delivers to, it stops the session before they go.
class StopOnExit {
 public:
  explicit StopOnExit(std::function<int()> stop) : m_stop(std::move(stop)) {}
  ~StopOnExit() { Now(); }
  StopOnExit(const StopOnExit&) = delete;
  StopOnExit& operator=(const StopOnExit&) = delete;
  // Stops it now (once); the stop's result.
  int Now() { return m_stop ? std::exchange(m_stop, nullptr)() : 0; }

 private:
  std::function<int()> m_stop;
};

using recordtest::Utc;
// "yyyy-mm-dd hh:mm:ss" of a UTC second count.
std::string TimeText(int64_t utcSeconds);
// Starts of recordings of SessionSimConfig that several tests play.
inline const int64_t kMay1At8 = Utc(2024, 5, 1, 8, 0, 0);       // channels 0-3, 10 s
inline const int64_t kJune10At10 = Utc(2024, 6, 10, 10, 0, 0);  // 300 s on every channel

// A simulator of SessionSimConfig and a device object logged in as admin,
// with the protocol timers divided by 10.
class SessionSimTest : public ::testing::Test {
 protected:
  void StartSim(const std::string& config = SessionSimConfig());
  // A second device object logged in to the same simulator.
  void Login(CQVDevice& other, wraptest::WrapperRecorder& rec, const std::string& user = "admin",
             const std::string& password = "admin1");

  // A receiver that outlives every session of the test's devices.
  TextLog& NewLog() { return logs.emplace_back(); }
  // The file texts of a day search of a channel on the day that begins at
  // `dayBegin` (UTC seconds); the search stays open so that its files can
  // be downloaded.
  std::vector<Json::Value> SearchDay(CQVDevice& on, uint32_t channel, int64_t dayBegin, bool detailInfo = false);
  // Downloads [from, to) of the channel of a file a search found into
  // `path`; true once the download closed.
  bool DownloadByTime(int32_t index, const std::string& path, int64_t from, int64_t to);
  // [from, to) of the first recording a day search of the channel finds on
  // the day that begins at `day`, downloaded into `path` (its name decides
  // the container); false when nothing was found or the download failed.
  bool DownloadSpan(uint32_t channel, int64_t day, int64_t from, int64_t to, const std::string& path);

  qvnettest::TimeScale scale{10};
  std::unique_ptr<devsim::DevSimServer> sim;
  std::list<TextLog> logs;             // outlive the device
  wraptest::WrapperRecorder loginRec;  // outlives the device
  CQVDevice device;
};

}  // namespace sessiontest
