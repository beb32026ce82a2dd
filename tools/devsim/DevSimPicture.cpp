/*
 * Draws a channel's picture into an I420 buffer and reads the numbers back from decoded planes.
 * Both directions share one set of unit-based positions and segment tables, so a change to the
 * layout must keep them in step. Drawing fills the background, then paints the lit segments in a
 * contrasting ink. Reading measures the plain area, derives the ink from it with the same rule,
 * and compares each segment's brightness with the midpoint of the two.
 */
#include "devsim/DevSimPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace devsim {
namespace {

constexpr int kDigits = 3;
constexpr int kRowChannelY = 2;   // units
constexpr int kRowCounterY = 11;
constexpr int kRowX = 2;
constexpr int kDigitPitch = 5;

// Segments a-g as bits 0-6.
constexpr uint8_t kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

struct Rect {
  int x0, y0, x1, y1;  // units
};
// Bars run over the corners so the digits look whole; readers sample the
// middle of each bar only.
constexpr Rect kSegmentRects[7] = {
    {0, 0, 4, 1},  // a
    {3, 0, 4, 4},  // b
    {3, 3, 4, 7},  // c
    {0, 6, 4, 7},  // d
    {0, 3, 1, 7},  // e
    {0, 0, 1, 4},  // f
    {0, 3, 4, 4},  // g
};
// Sample centres in half units.
constexpr int kSegmentCentre2[7][2] = {{4, 1}, {7, 4}, {7, 10}, {4, 13}, {1, 10}, {1, 4}, {4, 7}};

// Drawing and reading must both take the unit from here. A 1920x1080 picture gives min(80, 54) =
// 54 pixels.
int Unit(int w, int h) { return std::max(2, std::min(w / 24, h / 20)); }

// Bounding before rounding keeps the narrowing to a byte from wrapping.
uint8_t Clamp(double v) { return static_cast<uint8_t>(std::lround(std::min(255.0, std::max(0.0, v)))); }

void FillRect(I420Picture& p, int x0, int y0, int x1, int y1, YuvColour c) {
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(p.width, x1);
  y1 = std::min(p.height, y1);
  for (int y = y0; y < y1; ++y) std::fill(p.y.begin() + y * p.width + x0, p.y.begin() + y * p.width + x1, c.y);
  const int cw = p.width / 2;
  // Chroma edges round outwards so partly covered 2x2 blocks take the colour too: luma rows 3 and
  // 4 touch chroma rows 1 and 2.
  for (int y = y0 / 2; y < (y1 + 1) / 2; ++y)
    for (int x = x0 / 2; x < (x1 + 1) / 2; ++x) {
      p.u[y * cw + x] = c.u;
      p.v[y * cw + x] = c.v;
    }
}

// Paints only lit segments, so the background must be drawn first. Leading zeros are kept: 42
// yields the digits 0, 4, 2.
void DrawNumber(I420Picture& p, int unit, int rowY, uint32_t value, YuvColour ink) {
  for (int i = 0; i < kDigits; ++i) {
    const int digit = static_cast<int>(value / static_cast<uint32_t>(std::pow(10, kDigits - 1 - i)) % 10);
    const int dx = (kRowX + i * kDigitPitch) * unit;
    const int dy = rowY * unit;
    for (int s = 0; s < 7; ++s) {
      if (!(kDigitSegments[digit] & (1 << s))) continue;
      const Rect& r = kSegmentRects[s];
      FillRect(p, dx + r.x0 * unit, dy + r.y0 * unit, dx + r.x1 * unit, dy + r.y1 * unit, ink);
    }
  }
}

double MeanLuma(const PicturePlanes& p, int cx, int cy, int half) {
  long sum = 0, n = 0;
  for (int y = std::max(0, cy - half); y <= std::min(p.height - 1, cy + half); ++y)
    for (int x = std::max(0, cx - half); x <= std::min(p.width - 1, cx + half); ++x) {
      sum += p.y[y * p.yStride + x];
      ++n;
    }
  return n ? static_cast<double>(sum) / n : 0.0;
}

int ReadNumber(const PicturePlanes& p, int unit, int rowY, double bgY, double inkY) {
  const double mid = (bgY + inkY) / 2;
  int value = 0;
  for (int i = 0; i < kDigits; ++i) {
    const int dx = (kRowX + i * kDigitPitch) * unit;
    const int dy = rowY * unit;
    uint8_t bits = 0;
    for (int s = 0; s < 7; ++s) {
      // Centres are in half units, hence the division by 2: with a unit of 54, segment a is
      // sampled 108 right and 27 down, 13 pixels to each side, well within its bar.
      const double m =
          MeanLuma(p, dx + kSegmentCentre2[s][0] * unit / 2, dy + kSegmentCentre2[s][1] * unit / 2, unit / 4);
      const bool on = inkY > bgY ? m > mid : m < mid;
      if (on) bits |= static_cast<uint8_t>(1 << s);
    }
    const uint8_t* hit = std::find(std::begin(kDigitSegments), std::end(kDigitSegments), bits);
    // A pattern that is no digit makes the whole number unreadable; 0x5B, for instance, is found
    // at index 2 and reads as 2.
    if (hit == std::end(kDigitSegments)) return -1;
    value = value * 10 + static_cast<int>(hit - kDigitSegments);
  }
  return value;
}

// The split lies midway between the two inks, so ink and background differ by at least 110 luma
// steps.
YuvColour InkFor(YuvColour background) { return background.y < 126 ? YuvColour{235, 128, 128} : YuvColour{16, 128, 128}; }

}  // namespace

YuvColour RgbToYuv(Rgb c) {
  const double r = c.r, g = c.g, b = c.b;
  return {Clamp(16 + 0.257 * r + 0.504 * g + 0.098 * b), Clamp(128 - 0.148 * r - 0.291 * g + 0.439 * b),
          Clamp(128 + 0.439 * r - 0.368 * g - 0.071 * b)};
}

void I420Picture::Allocate(int w, int h) {
  width = w;
  height = h;
  y.assign(static_cast<size_t>(w) * h, 0);
  u.assign(static_cast<size_t>(w / 2) * (h / 2), 128);
  v.assign(static_cast<size_t>(w / 2) * (h / 2), 128);
}

void DrawChannelPicture(I420Picture& pic, Rgb colour, uint32_t channel, uint32_t counter) {
  const YuvColour bg = RgbToYuv(colour);
  FillRect(pic, 0, 0, pic.width, pic.height, bg);
  const int unit = Unit(pic.width, pic.height);
  const YuvColour ink = InkFor(bg);
  // Three digits leave only the remainder: a channel or counter of 1005 shows as 005.
  DrawNumber(pic, unit, kRowChannelY, channel % 1000, ink);
  DrawNumber(pic, unit, kRowCounterY, counter % 1000, ink);
}

PictureReading ReadChannelPicture(const PicturePlanes& p) {
  PictureReading out;
  // The minimum size keeps the plain area inside the picture even at the smallest unit of 2, where
  // it ends at x 44 and y 28.
  if (!p.y || !p.u || !p.v || p.width < 48 || p.height < 32) return out;
  const int unit = Unit(p.width, p.height);
  // Mean colour of the plain area, chroma at half resolution.
  long sy = 0, su = 0, sv = 0, ny = 0, nc = 0;
  for (int y = 2 * unit; y < 14 * unit; ++y)
    for (int x = 18 * unit; x < 22 * unit; ++x) {
      sy += p.y[y * p.yStride + x];
      ++ny;
    }
  // The same area as for luma with its coordinates halved: x 18u-22u becomes 9u-11u.
  for (int y = unit; y < 7 * unit; ++y)
    for (int x = 9 * unit; x < 11 * unit; ++x) {
      su += p.u[y * p.uStride + x];
      sv += p.v[y * p.vStride + x];
      ++nc;
    }
  out.background = {static_cast<uint8_t>(sy / ny), static_cast<uint8_t>(su / nc), static_cast<uint8_t>(sv / nc)};
  const double inkY = InkFor(out.background).y;
  out.channel = ReadNumber(p, unit, kRowChannelY, out.background.y, inkY);
  out.counter = ReadNumber(p, unit, kRowCounterY, out.background.y, inkY);
  out.ok = out.channel >= 0 && out.counter >= 0;
  return out;
}

int ReadChannelCounter(const PicturePlanes& p) {
  if (!p.y || p.width < 48 || p.height < 32) return -1;
  const int unit = Unit(p.width, p.height);
  // The plain area's luma on a grid of one sample per unit.
  long sy = 0, ny = 0;
  for (int y = 2 * unit; y < 14 * unit; y += unit)
    for (int x = 18 * unit; x < 22 * unit; x += unit) {
      sy += p.y[y * p.yStride + x];
      ++ny;
    }
  const uint8_t backgroundY = static_cast<uint8_t>(sy / ny);
  // InkFor looks at luma only, so neutral chroma does here and the u and v planes may be null.
  return ReadNumber(p, unit, kRowCounterY, backgroundY, InkFor(YuvColour{backgroundY, 128, 128}).y);
}

bool ColoursClose(YuvColour a, YuvColour b, int tol) {
  return std::abs(a.y - b.y) <= tol && std::abs(a.u - b.u) <= tol && std::abs(a.v - b.v) <= tol;
}

}  // namespace devsim
