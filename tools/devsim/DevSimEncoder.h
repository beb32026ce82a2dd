// The video of one channel stream: a loop of pictures (counter 0 .. N-1,
// N = gop x loop_gops) encoded once with libx264 or libx265 through
// libavcodec: no B-frames, a key frame (IDR with its parameter sets) every
// gop frames, every start code four bytes long; with a V-frame interval,
// H.264 loops also hold "V" frames (DevSimRefFrames.h). Loops are kept in a
// process-wide cache, so instances with the same profile share one encoding.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devsim/DevSimConfig.h"

namespace devsim {

struct EncodedFrame {
  bool key = false;
  uint16_t refDistance = 0;   // a "V" frame: pictures back to its key frame
  std::vector<uint8_t> data;  // one access unit, Annex B
};

struct LoopKey {
  StreamProfile profile;
  Rgb colour;
  uint32_t channel = 0;
  uint32_t frames = 0;  // loop length, a multiple of the GOP

  std::string Text() const;
};

struct EncodedLoop {
  LoopKey key;
  std::vector<EncodedFrame> frames;
};

// Encodes the loop or returns the cached one; null with a reason on failure.
// Concurrent calls for the same key wait for one encoding.
std::shared_ptr<const EncodedLoop> GetEncodedLoop(const LoopKey& key, std::string& error);

// Rewrites every start code of an Annex B stream to 00 00 00 01.
std::vector<uint8_t> WithLongStartCodes(const uint8_t* data, size_t size);

}  // namespace devsim
