/*
 * Compares squared distances from the middle to tell the centre, the gap and the ring apart, then
 * picks the ring's sector from the sine of the angle to the horizontal; the frame cutting is plain
 * integer arithmetic.
 */
#include "preview/ptz/PtzDiscGeometry.h"

#include <cmath>

namespace ptzdisc {
namespace {

// Sines of 0.375 and 1.125 radians: the sector borders the disc picture was
// drawn for (about 21.5 and 64.5 degrees from the horizontal).
const double kS1 = std::sin(0.375);
const double kS2 = std::sin(1.125);
constexpr double kCentreRadius2 = 400.0;  // 20 pixels
constexpr double kRingInset = 25.0;

}  // namespace

int directionAt(const QPoint& point, int width, int height) {
  const double cx = width / 2.0;
  const double cy = height / 2.0;
  const double x = point.x();
  const double y = point.y();
  const double dx = std::fabs(x - cx);
  const double dy = std::fabs(y - cy);
  const double d2 = dx * dx + dy * dy;
  if (d2 < kCentreRadius2) return kCentre;
  // Squared radii for a square disc: 144 x 144 gives 47 * 47 = 2209 and 72 * 72 = 5184, a ring 25
  // pixels wide.
  const double inner = (cx - kRingInset) * (cy - kRingInset);
  const double outer = double(width) * double(height) / 4.0;
  if (!(inner < d2 && d2 < outer)) return kNone;

  // d2 is at least 400 here, so the root is never zero. On a 144 x 144 disc, point (120, 30) has
  // dx 48, dy 42 and s about 0.66, between 0.37 and 0.90, and lies above and right of the middle:
  // kUpRight.
  const double s = dy / std::sqrt(d2);
  const bool diagonal = kS1 < s && s < kS2;
  if (x > cx && s < kS1) return kRight;
  if (y < cy && x > cx && diagonal) return kUpRight;
  if (y < cy && s > kS2) return kUp;
  if (y < cy && x < cx && diagonal) return kUpLeft;
  if (x < cx && s < kS1) return kLeft;
  if (y > cy && x < cx && diagonal) return kDownLeft;
  if (y > cy && s > kS2) return kDown;
  if (y > cy && x > cx && diagonal) return kDownRight;
  return kNone;
}

QStringList frameSlices(int width, int height, int frameSize) {
  QStringList slices;
  if (frameSize <= 0) return slices;
  // Whole frames count, a remainder is dropped. In a 1440 x 144 picture with frames of 144, frame
  // 3 gets the slice "0 864 0 432".
  const int rows = height / frameSize;
  const int columns = width / frameSize;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      slices << QStringLiteral("%1 %2 %3 %4")
                    .arg(frameSize * r)
                    .arg(width - frameSize * (c + 1))
                    .arg(height - frameSize * (r + 1))
                    .arg(frameSize * c);
  return slices;
}

}  // namespace ptzdisc
