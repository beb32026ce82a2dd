// Media frames as a device sends them: the 40-byte frame header and its
// payload, cut into packs of 1400 bytes (pack size class 0) or 8192 bytes
// (class 1), each behind a 12-byte pack header.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "devsim/DevSimConfig.h"
#include "devsim/DevSimEncoder.h"

namespace devsim {

// The wall clock in microseconds, as frame headers carry it.
inline uint64_t WallNowUs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
}

// Video encode types the simulator sends.
constexpr uint8_t kEncodeH264 = 1;
constexpr uint8_t kEncodeH265 = 8;

// fisheye: the frame carries the fisheye flag (VideoFlags bit 13).
std::vector<uint8_t> BuildVideoFrame(const EncodedFrame& frame, const StreamProfile& profile, uint32_t channel,
                                     uint32_t frameNo, uint64_t timeUs, bool fisheye = false);
std::vector<uint8_t> BuildAudioFrame(const std::vector<uint8_t>& payload, AudioCodec codec, uint32_t channel,
                                     uint32_t frameNo, uint64_t timeUs);

// Broken packs on command.
enum class PackFault {
  None,
  PackNoOutOfRange,  // the first pack's PackNo equals PackNum
  OversizePack,      // the first pack declares and carries 8193 data bytes
  MissingFrameTag,   // the frame header's tag is not "QVFm"
};

// All packs of one frame, back to back.
std::vector<uint8_t> CutIntoPacks(const std::vector<uint8_t>& frame, uint32_t packBytes, PackFault fault);

}  // namespace devsim
