// The tab strip's arithmetic and the window arithmetic of the shell, as
// tables: how many tabs fit, where a dropped tab goes, when a dragged tab
// swaps, where a size preset and a new sub-window go.
#include <gtest/gtest.h>

#include "app/shell/ShellGeometry.h"
#include "app/shell/TabStripMath.h"

namespace {

constexpr int kTab = 56;
constexpr int kGap = 3;
constexpr int kDropDown = 24;

// n tabs of the default width from x0 on.
QVector<TabStripMath::Edges> strip(int n, int x0 = 200) {
  QVector<TabStripMath::Edges> edges;
  for (int i = 0; i < n; ++i) edges.append({x0 + i * (kTab + kGap), x0 + i * (kTab + kGap) + kTab - 1});
  return edges;
}

TEST(TabStripMath, VisibleCount) {
  struct Case {
    int available, tabs, count;
    bool dropDown;
  } cases[] = {
      {300, 0, 0, false},
      {300, 5, 5, false},   // 5 x 59 = 295 fits
      {294, 5, 4, true},    // one pixel short: (294 - 24) / 59 = 4
      {300, 7, 4, true},    // (300 - 24) / 59 = 4
      {319, 7, 5, true},    // (319 - 24) / 59 = 5
      {413, 7, 7, false},   // exactly 7 x 59
      {20, 3, 0, true},     // narrower than the drop-down button: no tab
  };
  for (const Case& c : cases) {
    const TabStripMath::Visible v = TabStripMath::visibleCount(c.available, kTab, kGap, c.tabs, kDropDown);
    EXPECT_EQ(v.count, c.count) << c.available << " px, " << c.tabs << " tabs";
    EXPECT_EQ(v.dropDown, c.dropDown) << c.available << " px, " << c.tabs << " tabs";
  }
}

TEST(TabStripMath, DropIndex) {
  // Tabs at 200..255, 259..314, 318..373, 377..432, 436..491 (middles 228, 287, ...).
  const auto five = strip(5);
  struct Case {
    int visible;
    bool fixed;
    int x, index;
  } cases[] = {
      {5, true, 150, 1},   // left of the home tab: after it
      {5, false, 150, 0},  // a sub-window's strip: in front
      {5, true, 210, 1},   // on the home tab
      {5, false, 210, 0},  // on the first tab, left half
      {5, false, 240, 1},  // on the first tab, right half
      {5, true, 270, 1},   // tab 1, left half
      {5, true, 290, 2},   // tab 1, right half (middle 287)
      {5, true, 287, 1},   // exactly the middle stays left
      {5, true, 316, 2},   // in the gap after tab 1 counts as tab 1's right half
      {5, true, 600, 5},   // beyond the last visible tab
      {3, true, 400, 3},   // beyond the last visible of three
      {0, true, 400, 0},   // no visible tab
  };
  for (const Case& c : cases)
    EXPECT_EQ(TabStripMath::dropIndex(five, c.visible, kGap, c.fixed, c.x), c.index)
        << "x " << c.x << " visible " << c.visible << " fixed " << c.fixed;
  EXPECT_EQ(TabStripMath::dropIndex({}, 0, kGap, true, 300), 0);
}

TEST(TabStripMath, TabAtPoint) {
  const auto three = strip(3);
  EXPECT_EQ(TabStripMath::tabAt(three, 3, kGap, 199), -1);
  EXPECT_EQ(TabStripMath::tabAt(three, 3, kGap, 200), 0);
  EXPECT_EQ(TabStripMath::tabAt(three, 3, kGap, 258), 0);  // the gap belongs to the tab before it
  EXPECT_EQ(TabStripMath::tabAt(three, 3, kGap, 259), 1);
  EXPECT_EQ(TabStripMath::tabAt(three, 2, kGap, 330), -1);  // tab 2 is hidden
}

TEST(TabStripMath, ReorderWhenPastTheNeighboursMiddle) {
  const auto four = strip(4);  // tab 2: 318..373, middle 346; tab 0 middle 228
  struct Case {
    int current, x, lastX, left, right, target;
  } cases[] = {
      // Dragging tab 1 right over tab 2.
      {1, 330, 320, 286, 342, -1},  // its right edge short of the middle
      {1, 340, 330, 291, 347, 2},   // just past it
      {1, 340, 340, 291, 347, -1},  // not moving counts as moving left: no swap to the right
      {1, 300, 290, 250, 306, -1},  // still over itself
      // Dragging tab 2 left over tab 0 and tab 1.
      {2, 300, 310, 290, 346, -1},  // over tab 1 (middle 287), its left edge right of it
      {2, 300, 310, 286, 342, 1},   // left edge left of the middle
      {2, 300, 300, 286, 342, -1},  // no movement
      {2, 210, 220, 200, 256, 0},   // over tab 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(TabStripMath::reorderTarget(four, 4, kGap, c.current, c.x, c.lastX, c.left, c.right), c.target)
        << "current " << c.current << " x " << c.x << " from " << c.lastX;
}

TEST(ShellGeometry, PresetCorners) {
  struct Case {
    QSize screen, preset;
    qint64 threshold;
    QPoint corner;
  } cases[] = {
      {{1280, 720}, {1024, 768}, 786433, {128, 24}},  // more area than the preset: centred by |difference| / 2
      {{1024, 768}, {1024, 768}, 786433, {0, 0}},
      {{800, 600}, {1024, 768}, 786433, {0, 0}},
      {{1920, 1080}, {1280, 800}, 1024001, {320, 140}},
      {{1920, 1080}, {1920, 1280}, 2457601, {0, 0}},   // 1920 x 1080 < 1920 x 1280
      {{2560, 1440}, {1920, 1280}, 2457601, {320, 80}},
      {{1025, 767}, {1024, 768}, 786433, {0, 0}},      // 786175 pixels: at most the preset's area
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShellGeometry::presetCorner(c.screen, c.preset, c.threshold), c.corner)
        << c.screen.width() << "x" << c.screen.height();
}

TEST(ShellGeometry, NewWindowCornerStaysOnTheScreen) {
  const QRect screen(0, 0, 1920, 1080);  // usable up to 1916, 1076
  EXPECT_EQ(ShellGeometry::clampCorner({100, 100}, screen), QPoint(100, 100));
  EXPECT_EQ(ShellGeometry::clampCorner({1917, 50}, screen), QPoint(1916, 50));
  EXPECT_EQ(ShellGeometry::clampCorner({2500, 2000}, screen), QPoint(1916, 1076));
  EXPECT_EQ(ShellGeometry::clampCorner({1000, 1077}, screen), QPoint(1000, 1076));
}

}  // namespace
