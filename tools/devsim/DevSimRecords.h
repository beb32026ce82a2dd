// The recordings of a simulated device and their frames. A recording is a
// span of one channel's own stream: frame k of it shows picture k of the
// channel's loop (so every recording begins with a key frame), carries
// FrameNo k + 1 and Time = begin + k frame intervals. Its frames and sizes
// are therefore the same every time they are asked for, which lets a
// resumed download or a repeated playback be checked byte for byte.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "devsim/DevSimConfig.h"
#include "devsim/DevSimEncoder.h"

namespace devsim {

class DevSimCore;

constexpr int64_t kDayS = 86400;

struct Recording {
  uint32_t id = 0;  // from 1, in catalogue order
  uint32_t channel = 0;
  int64_t beginS = 0;  // UTC seconds since 1970
  uint32_t seconds = 0;
  uint32_t type = kRecordTypeSchedule;

  int64_t EndS() const { return beginS + seconds; }
  uint64_t BeginUs() const { return static_cast<uint64_t>(beginS) * 1000000u; }
  uint64_t EndUs() const { return static_cast<uint64_t>(EndS()) * 1000000u; }
};

// Every recording of the configuration, by channel and then by begin time.
std::vector<Recording> BuildCatalogue(const DevSimConfig& cfg);

// The record-type filter of searches, playbacks and downloads: 0 and all
// bits set take every recording, otherwise a recording matches when its
// type shares a bit with the filter.
bool RecordTypeMatches(uint32_t type, uint32_t filter);

// A run of frames of one recording: frames first .. end-1.
struct FrameRun {
  const Recording* recording = nullptr;
  uint32_t first = 0;
  uint32_t end = 0;
};

// The frames of one channel stream (main, or sub for types 1 and 2).
class RecordFrames {
 public:
  RecordFrames(std::shared_ptr<const EncodedLoop> loop, const StreamProfile& profile, uint32_t channel);

  uint32_t FrameCount(const Recording& r) const;
  uint64_t TimeUs(const Recording& r, uint32_t k) const;
  bool IsKey(uint32_t k) const;
  // Header and payload of frame k, as a device sends it.
  std::vector<uint8_t> Frame(const Recording& r, uint32_t k) const;
  // Bytes of every frame of the recording (headers included).
  uint64_t Bytes(const Recording& r) const;
  // The runs that play [fromUs, toUs): in each recording that overlaps it,
  // from the last key frame at or before fromUs (or the recording's first
  // frame) to the last frame before toUs.
  std::vector<FrameRun> Plan(const std::vector<const Recording*>& recordings, uint64_t fromUs, uint64_t toUs) const;

 private:
  std::shared_ptr<const EncodedLoop> m_loop;
  StreamProfile m_profile;
  uint32_t m_channel;
};

// The catalogue of a running simulator and the faults armed on its record
// streams.
class RecordStore {
 public:
  explicit RecordStore(const DevSimConfig& cfg);

  const std::vector<Recording>& All() const { return m_all; }
  // Recordings of a channel matching the filter that overlap [fromS, toS).
  std::vector<const Recording*> Overlapping(uint32_t channel, int64_t fromS, int64_t toS, uint32_t filter) const;
  const Recording* ById(uint32_t id) const;

  // The next `count` playbacks or downloads end mid-frame after `frames`
  // whole frames (the "cut-after" command).
  void ArmCut(uint32_t frames, uint32_t count);
  // For a stream that begins now: true with the frame count when it is to be cut.
  bool TakeCut(uint32_t& frames);

 private:
  std::vector<Recording> m_all;
  std::mutex m_mutex;
  uint32_t m_cutFrames = 0;
  uint32_t m_cutCount = 0;
};

// The frames of `channel`/`streamType` in [fromUs, toUs) of every recording
// that matches the filter, as a download of that span sends them (for tests).
std::vector<std::vector<uint8_t>> RecordedFrames(DevSimCore& core, uint32_t channel, uint8_t streamType,
                                                 uint64_t fromUs, uint64_t toUs, uint32_t filter);

}  // namespace devsim
