// The direction disc's geometry without a widget: the direction of points
// round a 144 x 144 disc (sectors, centre, dead zone, outside, boundaries)
// and the frame slices of the disc picture.
#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>

#include "preview/ptz/PtzDiscGeometry.h"

namespace {

// A point at `radius` from the middle of a 144 x 144 disc, `degrees`
// anticlockwise from the right axis, rounded to whole pixels as a mouse
// position is.
QPoint polar(double radius, double degrees) {
  const double a = degrees * M_PI / 180.0;
  return QPoint(int(std::lround(72 + radius * std::cos(a))), int(std::lround(72 - radius * std::sin(a))));
}

}  // namespace

TEST(PtzDiscGeometry, PointsFallInTheirSectorsTheCentreOrNowhere) {
  using namespace ptzdisc;
  const struct {
    QPoint point;
    int direction;
  } cases[] = {
      {{72, 72}, kCentre},          {{72 + 19, 72}, kCentre},      {{72 + 20, 72 + 20}, kNone},
      {{72, 40}, kNone},            {{140, 72}, kRight},           {{4, 72}, kLeft},
      {{72, 4}, kUp},               {{72, 140}, kDown},            {polar(60, 45), kUpRight},
      {polar(60, 135), kUpLeft},    {polar(60, 225), kDownLeft},   {polar(60, 315), kDownRight},
      {polar(60, 70), kUp},         {polar(60, 20), kRight},       {polar(60, 200), kLeft},
      {polar(60, 250), kDown},      {polar(60, 110), kUp},         {polar(60, 160), kLeft},
      // The sector borders sit at about 21.5 and 64.5 degrees, not 22.5/67.5.
      {polar(60, 22.5), kUpRight},  {polar(60, 66), kUp},          {polar(60, 64), kUpRight},
      // Just inside and outside the ring (radius 47 to 72 on this disc).
      {{72 + 48, 72}, kRight},      {{72 + 46, 72}, kNone},        {{72 + 71, 72}, kRight},
      {{144, 72}, kNone},           {{0, 0}, kNone},               {{143, 143}, kNone},
      {{-5, 72}, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.point.x() << ", " << c.point.y() << ")");
    EXPECT_EQ(directionAt(c.point, 144, 144), c.direction);
  }
}

TEST(PtzDiscGeometry, EveryPointOfTheRingHasOneOfTheEightDirections) {
  // Round the whole ring, in steps of one degree: each point is a sector
  // (never the centre), and the sectors come in clockwise order.
  int last = -1;
  int changes = 0;
  for (int degree = 0; degree < 360; ++degree) {
    const int direction = ptzdisc::directionAt(polar(60, degree), 144, 144);
    ASSERT_NE(direction, ptzdisc::kCentre) << degree;
    if (direction == ptzdisc::kNone) continue;  // a boundary pixel
    if (direction != last) ++changes;
    last = direction;
  }
  EXPECT_EQ(changes, 9);  // right at 0 degrees, round through all eight, back to right
}

TEST(PtzDiscGeometry, FramesAreCutRowByRowWithTheirBorderWidths) {
  const QStringList grid = ptzdisc::frameSlices(720, 288, 144);
  ASSERT_EQ(grid.size(), 10);
  EXPECT_EQ(grid.at(0), "0 576 144 0");
  EXPECT_EQ(grid.at(1), "0 432 144 144");
  EXPECT_EQ(grid.at(4), "0 0 144 576");
  EXPECT_EQ(grid.at(5), "144 576 0 0");
  EXPECT_EQ(grid.at(9), "144 0 0 576");

  const QStringList row = ptzdisc::frameSlices(1440, 144, 144);
  ASSERT_EQ(row.size(), 10);
  EXPECT_EQ(row.at(0), "0 1296 0 0");
  EXPECT_EQ(row.at(3), "0 864 0 432");
  EXPECT_EQ(row.at(9), "0 0 0 1296");

  // A picture smaller than a frame, or no frame size, has no frames; a
  // remainder that is not a whole frame is left out.
  EXPECT_TRUE(ptzdisc::frameSlices(100, 100, 144).isEmpty());
  EXPECT_TRUE(ptzdisc::frameSlices(720, 288, 0).isEmpty());
  EXPECT_EQ(ptzdisc::frameSlices(300, 150, 144).size(), 2);
}
