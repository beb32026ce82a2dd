// Where the flow layout puts its items: rows as words in a paragraph, the
// gaps, the line height, the height the items need, and items that do not
// fit on any line.
#include <gtest/gtest.h>

#include "widgets/flow/QVFlowGeometry.h"

namespace {

// Gives count items of one size and one pair of gaps; cases that need differing items list them by
// hand.
QVector<QVFlowItem> same(int count, QSize size, int hGap, int vGap) {
  return QVector<QVFlowItem>(count, QVFlowItem{size, hGap, vGap});
}

// Each case gives the expected rectangles and the total height. In the first, margins of 10 leave
// 280 of 300 pixels: two tiles and a gap take 218, a third would need 336, so it starts a line at
// 10 + 40 + 18 = 68, and the height is 68 + 40 + 10 = 118.
TEST(FlowGeometry, Rows) {
  struct Case {
    const char* what;
    QRect rect;
    int margin;
    QVector<QVFlowItem> items;
    QVector<QRect> rects;
    // Counts both margins but not the rectangle's own offset: the case that starts at y 40 also
    // expects 118.
    int height;
  };
  const Case cases[] = {
      {"three tiles in 300 pixels wrap after two",
       QRect(0, 0, 300, 0),
       10,
       same(3, QSize(100, 40), 18, 18),
       {QRect(10, 10, 100, 40), QRect(128, 10, 100, 40), QRect(10, 68, 100, 40)},
       118},
      {"empty: the top and bottom margins", QRect(0, 0, 300, 0), 10, {}, {}, 20},
      {"an item that ends exactly at the edge stays on the line",
       QRect(0, 0, 300, 0),
       0,
       same(2, QSize(150, 20), 0, 5),
       {QRect(0, 0, 150, 20), QRect(150, 0, 150, 20)},
       20},
      {"one pixel more wraps",
       QRect(0, 0, 299, 0),
       0,
       same(2, QSize(150, 20), 0, 5),
       {QRect(0, 0, 150, 20), QRect(0, 25, 150, 20)},
       45},
      {"an item wider than the area gets a line of its own",
       QRect(0, 0, 100, 0),
       0,
       {{QSize(150, 20), 4, 6}, {QSize(50, 30), 4, 6}, {QSize(40, 10), 4, 6}},
       {QRect(0, 0, 150, 20), QRect(0, 26, 50, 30), QRect(54, 26, 40, 10)},
       56},
      {"the line height is the tallest item's",
       QRect(0, 0, 200, 0),
       0,
       {{QSize(60, 10), 2, 3}, {QSize(60, 50), 2, 3}, {QSize(60, 20), 2, 3}, {QSize(60, 10), 2, 3}},
       {QRect(0, 0, 60, 10), QRect(62, 0, 60, 50), QRect(124, 0, 60, 20), QRect(0, 53, 60, 10)},
       63},
      {"the gap below a line is the one of the item that starts the next",
       QRect(0, 0, 100, 0),
       0,
       {{QSize(60, 10), 0, 1}, {QSize(60, 10), 0, 7}},
       {QRect(0, 0, 60, 10), QRect(0, 17, 60, 10)},
       27},
      {"a rectangle away from the origin",
       QRect(30, 40, 300, 500),
       10,
       same(3, QSize(100, 40), 18, 18),
       {QRect(40, 50, 100, 40), QRect(158, 50, 100, 40), QRect(40, 108, 100, 40)},
       118},
      {"items of no height never wrap",
       QRect(0, 0, 100, 0),
       0,
       same(3, QSize(60, 0), 0, 0),
       {QRect(0, 0, 60, 0), QRect(60, 0, 60, 0), QRect(120, 0, 60, 0)},
       0},
  };
  for (const Case& c : cases) {
    // One margin serves all four sides here, so a mix-up of sides would not show; UnequalMargins
    // covers that.
    const QVFlowPlacement placement = flowPlacement(c.rect, QMargins(c.margin, c.margin, c.margin, c.margin), c.items);
    EXPECT_EQ(placement.rects, c.rects) << c.what;
    EXPECT_EQ(placement.height, c.height) << c.what;
  }
}

// Four different margins show which side each one is used for. The first item starts at left 5 and
// top 7, the second at 7 + 10 + 2 = 19.
TEST(FlowGeometry, UnequalMargins) {
  const QVFlowPlacement placement =
      flowPlacement(QRect(0, 0, 200, 0), QMargins(5, 7, 11, 13), same(2, QSize(100, 10), 0, 2));
  // 200 - 5 - 11 leaves 184: the second item wraps.
  EXPECT_EQ(placement.rects, (QVector<QRect>{QRect(5, 7, 100, 10), QRect(5, 19, 100, 10)}));
  // The second line's top, its height and the bottom margin, 42 in all.
  EXPECT_EQ(placement.height, 19 + 10 + 13);
}

}  // namespace
