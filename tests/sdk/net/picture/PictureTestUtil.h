// Helpers of the picture session tests: picture files checked with ffprobe
// and ffmpeg (the codec, the size, and the simulator's channel picture read
// back from the decoded pixels), recorders of the sessions' callbacks, and
// request items built by hand.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/DevSimConfig.h"
#include "sdk/net/NetTestSupport.h"
#include "sdk/net/QVNet.h"

namespace picturetest {

using namespace qvnet;

// The longest a picture test waits for a session's result or a file.
constexpr uint32_t kPictureWaitMs = 20000;
// Simulator settings: three channels, the last one offline (it has no pictures).
inline constexpr char kThreeChannelsOneOffline[] = "[device]\nchannels = 3\n[channel 2]\nonline = 0\n";

// ffprobe names the codec ("mjpeg", "png") and size; ffmpeg decodes the
// picture, whose channel number, counter and colour are then read back. A
// counter below 0 is not checked.
::testing::AssertionResult ShowsChannel(const std::string& path, const std::string& codec,
                                        const devsim::DevSimConfig& cfg, uint32_t channel, int counter,
                                        const devsim::StreamProfile& size);
// ShowsChannel on bytes written to a file first.
::testing::AssertionResult BytesShowChannel(const std::vector<uint8_t>& bytes, const std::string& path,
                                            const std::string& codec, const devsim::DevSimConfig& cfg,
                                            uint32_t channel, int counter, const devsim::StreamProfile& size);

// Names of the entries of a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// Waits for a condition that the callbacks of a session change.
// The condition runs with the recorder's lock held: it reads the members,
// never the locking accessors. Callbacks notify with the lock held, since a
// waiter that sees its condition may free the recorder at once.
class Waitable {
 protected:
  bool WaitFor(const std::function<bool()>& done, uint32_t timeoutMs) const;
  mutable std::mutex m_lock;
  mutable std::condition_variable m_cond;
};

// A thumbnail callback as the test keeps it.
struct ThumbResult {
  bool end = false;            // the null result that ends the session
  std::vector<uint8_t> answer; // the answer record (112 or 40 bytes)
  bool hasFrame = false;
  uint32_t result = 0;
  std::string path;
};

class ThumbRecorder : public Waitable {
 public:
  static void OnPlayback(const ThumbnailsDecode* result, void* user);
  static void OnChannel(const QVNetChannelThumbnailResult* result, void* user);
  std::vector<ThumbResult> Results() const;
  bool WaitForEnd(uint32_t timeoutMs) const;

 private:
  void Add(ThumbResult r);
  std::vector<ThumbResult> m_results;
};

struct PictureSeen {
  std::vector<uint8_t> data;
  uint32_t kind = 0;
  int kindArgument = 0;
  uint64_t time = 0;
};

class PictureRecorder : public Waitable {
 public:
  static void OnPicture(const QVNetPictureFrame* picture, void* user, int reserved, int kind);
  static void OnStatus(uintptr_t code, void* user);
  std::vector<PictureSeen> Pictures() const;
  std::vector<uint32_t> Codes() const;
  bool WaitForCode(uint32_t code, uint32_t timeoutMs) const;

 private:
  std::vector<PictureSeen> m_pictures;
  std::vector<uint32_t> m_codes;
};

// The callbacks of a picture query (28-byte records, then null) or delete.
class QueryRecorder : public Waitable {
 public:
  static void OnItem(const void* item, void* user);
  static void OnResult(uint32_t ackFlag, const void* payload, void* user);
  std::vector<std::vector<uint8_t>> Items() const;
  bool Ended() const;
  bool WaitForEnd(uint32_t timeoutMs) const;
  bool WaitForResult(uint32_t timeoutMs, uint32_t& ackFlag, uint32_t& count) const;

 private:
  std::vector<std::vector<uint8_t>> m_items;
  bool m_end = false;
  bool m_hasResult = false;
  uint32_t m_ack = 0;
  uint32_t m_count = 0;
};

class TimingRecorder : public Waitable {
 public:
  static void OnAnswer(const void* answer, void* user);
  size_t Calls() const;
  bool WaitForCalls(size_t count, uint32_t timeoutMs) const;
  // The answers; an empty one stands for null.
  std::vector<std::vector<uint8_t>> Answers() const;

 private:
  std::vector<std::vector<uint8_t>> m_answers;
};

// A 48-byte record search item naming a channel where the device keeps it
// (offset 32), with its begin at `second` past 2024-05-01 08:00:00.
NewRecordDetailRsp PlaybackItem(uint32_t channel, uint32_t second);
// A 56-byte channel snapshot item (the channel at offset 4).
SnapPicForP2PReq ChannelItem(uint32_t channel);
// DateTime fields of a UTC time.
DateTime DateTimeOf(int64_t seconds);

}  // namespace picturetest
