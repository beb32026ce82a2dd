// The picture of one channel: a field of the channel's colour with two rows
// of large seven-segment digits, the channel number (top row) and the frame
// counter (bottom row), three digits each. The layout scales with the
// picture, so a test can read both numbers back from a decoded picture.
//
// Layout, in units u = min(width / 24, height / 20) pixels: each digit is
// 4u x 7u with segments u thick, digits 5u apart; the channel row starts at
// (2u, 2u), the counter row at (2u, 11u); the area x 18u-22u, y 2u-14u is
// plain background. Digits are white on dark colours, black on light ones.
#pragma once

#include <cstdint>
#include <vector>

#include "devsim/DevSimConfig.h"

namespace devsim {

struct YuvColour {
  uint8_t y = 0, u = 128, v = 128;
};

// BT.601, limited range (what the encoders are told the pictures are).
YuvColour RgbToYuv(Rgb rgb);

struct I420Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> y, u, v;  // strides width and width / 2

  void Allocate(int w, int h);
};

void DrawChannelPicture(I420Picture& pic, Rgb colour, uint32_t channel, uint32_t counter);

struct PicturePlanes {
  const uint8_t* y = nullptr;
  const uint8_t* u = nullptr;
  const uint8_t* v = nullptr;
  int yStride = 0, uStride = 0, vStride = 0;
  int width = 0, height = 0;  // 4:2:0 chroma
};

struct PictureReading {
  bool ok = false;      // both rows held readable digits
  int channel = -1;
  int counter = -1;
  YuvColour background;  // mean colour of the plain area
};

PictureReading ReadChannelPicture(const PicturePlanes& planes);
// The counter only, from a sparse look at the background (a few hundred
// pixels in all, for readers that look at every picture); -1 when unreadable.
int ReadChannelCounter(const PicturePlanes& planes);

// Whether two colours agree within tol on each component.
bool ColoursClose(YuvColour a, YuvColour b, int tol);

}  // namespace devsim
