// The map canvas's arithmetic as tables: fit rates, the zoom commands'
// slider values, the four output-rectangle cases with the view window they
// ask for, the source rectangle, the view window's resize and move
// (setInputParam) and its drag on the overview, the drag of the map, and an
// object's placement with its inverse. Values without a finite result (an
// unreadable picture has no size) never become integers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "emap/canvas/QVEmapGeometry.h"
#include "emap/canvas/QVEmapViewWindow.h"

namespace qvtest {
namespace {

using G = QVEmapGeometry;
const QSizeF kArea(210, 180);

void expectRect(const QRectF& actual, const QRectF& expected) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
  EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
  EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
  EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(EmapGeometryTest, FitRates) {
  const struct {
    double w, h;
    QSizeF picture;
    double fit;
  } cases[] = {
      {600, 400, {3000, 2000}, 0.2},      // both ways the same
      {1600, 900, {4000, 3000}, 0.3},     // the height decides
      {1600, 900, {400, 100}, 4.0},       // the width decides
      {600, 400, {0, 0}, 0},              // an unreadable picture
      {600, 400, {100, 0}, 0},
      {0, 0, {400, 300}, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(G::fitRate(c.w, c.h, c.picture), c.fit) << c.picture.width();
}

TEST(EmapGeometryTest, ZoomStepsAndTheirIntegers) {
  EXPECT_EQ(G::zoomInValue(1.0), 107);
  EXPECT_EQ(G::zoomInValue(0.33), 35);
  // A step too small to change the integer moves by 4 instead.
  EXPECT_EQ(G::zoomInValue(0.05), 9);
  EXPECT_EQ(G::zoomOutValue(1.0), 93);
  EXPECT_EQ(G::zoomOutValue(0.33), 30);  // the slider clamps it to 33
  EXPECT_EQ(G::wheelValue(1.0, 120), 110);
  EXPECT_EQ(G::wheelValue(1.0, -120), 90);
  EXPECT_EQ(G::wheelValue(1.0, 0), 90);
  EXPECT_EQ(G::fitValue(0.2), 20);
  EXPECT_EQ(G::fitValue(1.999), 199);
  // Values without a finite result.
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(G::toInt(inf), 0);
  EXPECT_EQ(G::toInt(-inf, 7), 7);
  EXPECT_EQ(G::toInt(nan), 0);
  EXPECT_EQ(G::fitValue(inf), 0);
  EXPECT_EQ(G::zoomInValue(nan), 4);  // 0 == 0: the minimum step, which the slider clamps
  EXPECT_EQ(G::toInt(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(G::toInt(-2.7), -2);
}

TEST(EmapGeometryTest, TheFourOutputRectangleCases) {
  const QSizeF canvas(600, 400);
  const struct {
    const char* name;
    QSizeF picture;
    double zoom;
    QRectF rect;
    double windowW, windowH;
  } cases[] = {
      {"whole picture fits: centred, window the whole area", {400, 300}, 1.0, {100, 50, 400, 300}, 0, 0},
      {"wider and higher: fills the room", {400, 300}, 2.0, {0, 0, 600, 400}, 600 * 210 / 800.0, 400 * 180 / 600.0},
      {"narrower but higher: centred across, canvas high", {200, 600}, 1.0, {200, 0, 200, 400}, 630, 120},
      {"lower but wider: centred down, canvas wide", {1200, 200}, 1.0, {0, 100, 600, 200}, 105, 360},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QVEmapOutput out = G::outputRect(600, 400, canvas, c.picture, c.zoom, kArea);
    expectRect(out.rect, c.rect);
    EXPECT_NEAR(out.windowWidth, c.windowW, 1e-9);
    EXPECT_NEAR(out.windowHeight, c.windowH, 1e-9);
  }
  // An unreadable picture: nothing to draw, the whole area.
  const QVEmapOutput empty = G::outputRect(600, 400, canvas, QSizeF(0, 0), 1.0, kArea);
  expectRect(empty.rect, QRectF(300, 200, 0, 0));
  EXPECT_EQ(empty.windowWidth, 0);
}

TEST(EmapGeometryTest, SourceRectangle) {
  const QSizeF picture(2100, 1800);
  expectRect(G::sourceRect(QRectF(0, 0, 210, 180), kArea, picture), QRectF(0, 0, 2100, 1800));
  expectRect(G::sourceRect(QRectF(21, 18, 105, 90), kArea, picture), QRectF(210, 180, 1050, 900));
  // The panel's rectangle of a fresh overview is not the whole area.
  expectRect(G::sourceRect(QRectF(0, 0, 230, 180), kArea, picture), QRectF(0, 0, 2300, 1800));
}

TEST(EmapGeometryTest, SetInputParamCases) {
  const struct {
    const char* name;
    QRectF start;
    double w, h, dx, dy;
    QRectF result;
  } cases[] = {
      {"both near 0: the whole area, the move ignored", {150, 20, 50, 40}, 0, 0, 5, 5, {0, 0, 210, 180}},
      {"one size 0: nothing changes", {150, 20, 50, 40}, 0, 40, 5, 5, {150, 20, 50, 40}},
      {"wider: pushed back inside", {150, 20, 50, 40}, 80, 40, 0, 0, {129, 20, 80, 40}},
      {"209 wide: the whole width", {150, 20, 50, 40}, 209, 40, 0, 0, {0, 20, 210, 40}},
      {"210 wide: the same", {150, 20, 50, 40}, 210, 40, 0, 0, {0, 20, 210, 40}},
      {"higher: pushed back up", {10, 120, 50, 40}, 50, 100, 0, 0, {10, 79, 50, 100}},
      {"179 high: the whole height", {10, 120, 50, 40}, 50, 179, 0, 0, {10, 0, 50, 180}},
      {"narrower: the corner stays", {40, 30, 100, 80}, 60, 50, 0, 0, {40, 30, 60, 50}},
      {"left past the edge stops at 0", {2, 10, 50, 40}, 50, 40, -3, 0, {0, 10, 50, 40}},
      {"right past the edge stops at the edge", {2, 10, 50, 40}, 50, 40, 200, 0, {159, 10, 50, 40}},
      {"arrow steps", {30, 30, 50, 40}, 50, 40, 3, -3, {33, 27, 50, 40}},
      {"down past the edge", {30, 130, 50, 40}, 50, 40, 0, 20, {30, 139, 50, 40}},
      {"up past the edge", {30, 2, 50, 40}, 50, 40, 0, -5, {30, 0, 50, 40}},
      {"a tiny move is none", {30, 30, 50, 40}, 50, 40, 1e-10, -1e-10, {30, 30, 50, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QVEmapViewWindow window;
    window.setRect(c.start);
    window.setInputParam(c.w, c.h, c.dx, c.dy);
    expectRect(window.rect(), c.result);
  }
}

TEST(EmapGeometryTest, DraggingTheViewWindowStopsAtAnEdgeOnThatAxisOnly) {
  QVEmapViewWindow window;
  window.setRect(QRectF(150, 50, 50, 40));
  QPoint last(170, 60);
  // Right by 15 would cross the right edge (150 + 15 + 50 > 210): only the
  // vertical step is taken.
  EXPECT_TRUE(window.dragTo(QPoint(185, 70), last));
  expectRect(window.rect(), QRectF(150, 60, 50, 40));
  EXPECT_EQ(last, QPoint(185, 70));
  // Left by 5: taken.
  EXPECT_TRUE(window.dragTo(QPoint(180, 70), last));
  expectRect(window.rect(), QRectF(145, 60, 50, 40));
  // A point outside the window does nothing.
  EXPECT_FALSE(window.dragTo(QPoint(20, 20), last));
  expectRect(window.rect(), QRectF(145, 60, 50, 40));
  EXPECT_EQ(last, QPoint(180, 70));
  // Borders count as inside.
  EXPECT_TRUE(window.contains(QPoint(145, 60)));
  EXPECT_TRUE(window.contains(QPoint(195, 100)));
  EXPECT_FALSE(window.contains(QPoint(196, 100)));
}

TEST(EmapGeometryTest, DragStepsOfTheMap) {
  const struct {
    QPoint from, to;
    QSizeF window, canvas;
    QPointF step;
  } cases[] = {
      {{100, 100}, {130, 100}, {105, 60}, {600, 400}, {-5.25, 0}},  // right 30: the window goes left
      {{100, 100}, {100, 60}, {105, 60}, {600, 400}, {0, 6}},       // up 40: the window goes down
      {{10, 10}, {10, 10}, {105, 60}, {600, 400}, {0, 0}},
      {{10, 10}, {20, 20}, {105, 60}, {0, 0}, {0, 0}},              // no canvas size: no step
  };
  for (const auto& c : cases) {
    const QPointF step = G::dragStep(c.from, c.to, c.window, c.canvas);
    EXPECT_DOUBLE_EQ(step.x(), c.step.x());
    EXPECT_DOUBLE_EQ(step.y(), c.step.y());
  }
}

TEST(EmapGeometryTest, ObjectPlacementAndItsInverse) {
  const QRectF window(10, 20, 105, 90);
  const QRectF output(0, 0, 600, 400);
  const struct {
    QPointF map;
    QPoint topLeft;
  } cases[] = {
      {{62.5, 65}, {280, 180}},
      {{10, 20}, {-20, -20}},          // the window's corner
      {{200, 170}, {1065, 646}},       // outside the window: outside the canvas
      {{0, 0}, {-77, -108}},           // truncated toward zero
  };
  for (const auto& c : cases) {
    const auto at = G::objectTopLeft(c.map, window, output);
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, c.topLeft) << c.map.x();
  }
  // A centred picture: the output rectangle's corner counts.
  EXPECT_EQ(*G::objectTopLeft(QPointF(10, 20), window, QRectF(100, 50, 400, 300)), QPoint(80, 30));

  // The inverse: the canvas point 20 right and below the corner gives the
  // map point back, for every point of a grid.
  for (double x = 10; x < 115; x += 7.5)
    for (double y = 20; y < 110; y += 4.5) {
      const QPoint corner = *G::objectTopLeft(QPointF(x, y), window, output);
      const auto back = G::mapPointOf(QPointF(corner.x() + 20, corner.y() + 20), window, output, true);
      ASSERT_TRUE(back);
      // The corner was cut to a whole pixel: back within one pixel's map units.
      EXPECT_NEAR(back->x(), x, window.width() / output.width() + 1e-9);
      EXPECT_NEAR(back->y(), y, window.height() / output.height() + 1e-9);
    }
  // Truncation of the offsets only when asked.
  const QPointF cut = *G::mapPointOf(QPointF(300.9, 200.9), window, output, true);
  const QPointF exact = *G::mapPointOf(QPointF(300.9, 200.9), window, output, false);
  EXPECT_DOUBLE_EQ(cut.x(), 10 + 300 * 105 / 600.0);
  EXPECT_DOUBLE_EQ(exact.x(), 10 + 300.9 * 105 / 600.0);
  EXPECT_DOUBLE_EQ(exact.y(), 20 + 200.9 * 90 / 400.0);
  // No output rectangle (no picture) or no window: no point, no integer.
  EXPECT_FALSE(G::mapPointOf(QPointF(5, 5), window, QRectF(300, 200, 0, 0), false));
  EXPECT_FALSE(G::objectTopLeft(QPointF(5, 5), QRectF(0, 0, 0, 0), output));
  EXPECT_EQ(*G::objectTopLeft(QPointF(105, 90), QRectF(0, 0, 210, 180), QRectF(300, 200, 0, 0)), QPoint(280, 180));
}

}  // namespace
}  // namespace qvtest
