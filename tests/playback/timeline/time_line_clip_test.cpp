// The arithmetic of a clip selection: points clamped into the clip area,
// the rows a drag covers, the rows reported, and the rectangles drawn.
#include <gtest/gtest.h>

#include "playback/timeline/TimeLineClip.h"

namespace {

using TimeLineClip::area;
using TimeLineClip::clampPoint;
using TimeLineClip::coveredRows;
using TimeLineClip::cutRows;
using TimeLineClip::handleRect;
using TimeLineClip::moveBarRect;
using TimeLineClip::rowRects;

TEST(TimeLineClip, PointsAreClampedIntoTheArea) {
  const int width = 1400;  // area (120, 30)-(1317, 125)
  EXPECT_EQ(area(width), QRect(QPoint(120, 30), QPoint(1317, 125)));
  const std::pair<QPoint, QPoint> cases[] = {
      {{500, 60}, {500, 60}},    // strictly inside: unchanged
      {{1390, 60}, {1317, 60}},  // past the right end
      {{50, 60}, {120, 60}},     // over the row labels
      {{500, 10}, {500, 30}},    // in the header
      {{500, 129}, {500, 125}},  // below the fourth row's bar
      {{120, 60}, {120, 60}},    // on the edge: clamped onto itself
      {{2000, 300}, {1317, 125}},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(clampPoint(in, width), out) << in.x() << "," << in.y();
}

TEST(TimeLineClip, RowsCoveredAndReported) {
  const std::pair<int, quint8> covered[] = {{0, 0x00},  {24, 0x00}, {30, 0x01}, {40, 0x01}, {49, 0x01},
                                            {50, 0x03}, {110, 0x0F}, {125, 0x1F}, {400, 0xFF}};
  for (const auto& [y, mask] : covered) EXPECT_EQ(coveredRows(y), mask) << y;
  EXPECT_EQ(cutRows(coveredRows(110), 0x05), 0x05) << "records in windows 0 and 2";
  EXPECT_EQ(cutRows(coveredRows(40), 0x05), 0x01);
  EXPECT_EQ(cutRows(coveredRows(125), 0xFF), 0x0F) << "at most rows 0 to 3";
}

TEST(TimeLineClip, RectanglesOnTheCoveredRowsWithRecords) {
  const QVector<QRect> expected{QRect(300, 30, 200, 25), QRect(300, 80, 200, 25)};
  EXPECT_EQ(rowRects({300, 40}, {500, 110}, 0x0F, 0x05), expected);
  EXPECT_EQ(rowRects({500, 40}, {300, 110}, 0x0F, 0x05), expected) << "right to left: the same";
  EXPECT_TRUE(rowRects({300, 40}, {300, 110}, 0x0F, 0x05).isEmpty()) << "no width";
  EXPECT_TRUE(rowRects({300, 40}, {500, 110}, 0x0F, 0x00).isEmpty()) << "no records";
  EXPECT_EQ(rowRects({300, 40}, {500, 40}, 0x01, 0x05).size(), 1);
  EXPECT_EQ(handleRect({500, 110}), QRect(QPoint(496, 25), QPoint(504, 29)));
  EXPECT_EQ(moveBarRect({300, 40}, {500, 110}), QRect(QPoint(499, 30), QPoint(501, 129)));
  EXPECT_EQ(moveBarRect({500, 40}, {300, 110}), QRect(QPoint(499, 30), QPoint(501, 129))) << "the right-hand edge";
}

}  // namespace
