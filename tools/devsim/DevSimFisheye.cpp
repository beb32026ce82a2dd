/*
 * Paints the fisheye test picture and maps pixels seen later back to its quadrants.
 * DrawFisheyePicture asks SceneAt for the colour at each sample point, and SceneAt inverts the
 * lens formula to find the direction seen there. NearestFisheyeQuadrant shares the colour table
 * with it.
 */
#include "devsim/DevSimFisheye.h"

#include <cmath>
#include <cstdlib>

namespace devsim {

const Rgb kFisheyeQuadrants[4] = {{220, 40, 40}, {40, 200, 60}, {50, 70, 230}, {230, 210, 40}};

int NearestFisheyeQuadrant(int r, int g, int b) {
  int best = -1;
  int bestDistance = 1 << 20;
  for (int q = 0; q < 4; ++q) {
    const Rgb& c = kFisheyeQuadrants[q];
    const int d = std::abs(r - c.r) + std::abs(g - c.g) + std::abs(b - c.b);
    if (d < bestDistance) bestDistance = d, best = q;
  }
  // (200, 60, 50) is 50 away from red and gives 0; white is 285 from yellow, its nearest, and
  // gives -1.
  return bestDistance < 120 ? best : -1;
}

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLineDegrees = 1.2;  // half width of the grid lines

bool OnLine(double degrees, double period) {
  return std::fabs(degrees - period * std::round(degrees / period)) < kLineDegrees;
}

// The scene at a point of the picture (u right, v up, 1 at the circle).
YuvColour SceneAt(double u, double v) {
  const double r = std::sqrt(u * u + v * v);
  if (r >= 1) return RgbToYuv(Rgb{0, 0, 0});
  const double a = 1.2 * std::asin(r * 0.966) * 180 / kPi;
  double p = std::atan2(u, v) * 180 / kPi;
  if (p < 0) p += 360;
  // Spokes start beyond 8 degrees, since nearer the axis they would merge into a white blot.
  if (OnLine(a, 15) || (a > 8 && OnLine(p, 30))) return RgbToYuv(Rgb{255, 255, 255});
  // Adding 360 to a tiny negative angle can round to 360, and % 4 turns that index 4 into 0.
  return RgbToYuv(kFisheyeQuadrants[(int)(p / 90) % 4]);
}

}  // namespace

void DrawFisheyePicture(I420Picture& pic) {
  const int w = pic.width, h = pic.height;
  auto at = [&](double x, double y) { return SceneAt(2 * x / w - 1, 1 - 2 * y / h); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pic.y[(size_t)y * w + x] = at(x + 0.5, y + 0.5).y;
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      // One chroma sample covers 2 x 2 pixels, whose common centre is at 2x + 1, 2y + 1.
      const YuvColour c = at(2 * x + 1.0, 2 * y + 1.0);
      pic.u[(size_t)y * (w / 2) + x] = c.u;
      pic.v[(size_t)y * (w / 2) + x] = c.v;
    }
}

}  // namespace devsim
