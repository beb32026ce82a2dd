// Where a frame drawn on the processor goes when the view's surface takes
// it as it is (X shared memory for windows, memory for tests): 32-bit
// pixels, blue, green, red and a fourth byte in memory order (libyuv's
// ARGB; an X11 TrueColor visual of depth 24 little-endian).
#pragma once

#include <cstdint>
#include <vector>

class QVCpuFrameTarget {
 public:
  virtual ~QVCpuFrameTarget() = default;
  // A buffer for a frame of width x height, rows stride bytes apart; its
  // content is undefined. False when none can be had (the view then draws
  // its frame another way).
  virtual bool Begin(int width, int height, uint8_t** pixels, int* stride) = 0;
  // Shows the frame begun last.
  virtual void Present() = 0;
  // The frame presented last as RGBA rows, top row first.
  virtual bool ReadBack(std::vector<uint8_t>& rgba, int* width, int* height) = 0;
};
