/*
 * Converts between picture pixels, canvas pixels and map units, holding no state of its own. The
 * zoom fixes the output rectangle and the size of the view window; the window in turn selects the
 * source rectangle. Objects are placed through the same window and output rectangle, and
 * mapPointOf undoes objectTopLeft apart from the 20 pixel offset.
 */
#include "emap/canvas/QVEmapGeometry.h"

#include <cmath>
#include <limits>

namespace {

bool geometryHasSize(const QRectF& rect) {
  return std::isfinite(rect.width()) && std::isfinite(rect.height()) && rect.width() > 0 && rect.height() > 0;
}

// A position a hair below a whole pixel is that pixel: an object moved to a
// canvas point and placed again from its map point must land where it was
// left, not one pixel short through the rounding of the way there and back.
double snapped(double value) {
  const double whole = std::round(value);
  return std::abs(value - whole) < 1e-6 ? whole : value;
}

}  // namespace

int QVEmapGeometry::toInt(double value, int otherwise) {
  if (!std::isfinite(value)) return otherwise;
  const double cut = std::trunc(value);
  // Clamped before the cast, because converting a double outside the range of int is undefined
  // behaviour.
  if (cut >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (cut <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return int(cut);
}

double QVEmapGeometry::fitRate(double width, double height, const QSizeF& picture) {
  // Written as negated comparisons so that a NaN size is turned away too.
  if (!(picture.width() > 0) || !(picture.height() > 0)) return 0;
  const double fit = std::min(width / picture.width(), height / picture.height());
  return std::isfinite(fit) ? fit : 0;
}

QVEmapOutput QVEmapGeometry::outputRect(double width, double height, const QSizeF& canvasSize, const QSizeF& picture,
                                        double zoom, const QSizeF& area) {
  const double sw = picture.width() * zoom;
  const double sh = picture.height() * zoom;
  QVEmapOutput out;
  if (width >= sw && height >= sh) {
    out.rect = QRectF((width - sw) / 2, (height - sh) / 2, sw, sh);
    return out;  // the whole picture shows: the window is the whole area
  }
  // An axis on which the scaled picture overflows is filled from 0; an axis with room to spare is
  // centred.
  if (sw > width && sh > height)
    out.rect = QRectF(0, 0, width, height);
  else if (width >= sw)
    out.rect = QRectF((width - sw) / 2, 0, sw, canvasSize.height());
  else
    out.rect = QRectF(0, (height - sh) / 2, canvasSize.width(), sh);
  // sw and sh are above 0 here: one of them exceeds the room.
  out.windowWidth = width * area.width() / sw;
  // May exceed the area when only the other axis overflows: a room of 800 x 600 and a scaled
  // picture of 1000 x 500 over 210 x 180 give a window of 168 x 216. QVEmapViewWindow then takes
  // the full height of 180.
  out.windowHeight = height * area.height() / sh;
  return out;
}

QRectF QVEmapGeometry::sourceRect(const QRectF& window, const QSizeF& area, const QSizeF& picture) {
  const QRectF whole(0, 0, area.width(), area.height());
  // The 1 is added because qFuzzyCompare does not work against 0, the usual corner of an unmoved
  // window.
  if (qFuzzyCompare(window.x() + 1, whole.x() + 1) && qFuzzyCompare(window.y() + 1, whole.y() + 1) &&
      qFuzzyCompare(window.width(), whole.width()) && qFuzzyCompare(window.height(), whole.height()))
    return QRectF(QPointF(0, 0), picture);
  const double sx = picture.width() / area.width();
  const double sy = picture.height() / area.height();
  return QRectF(window.x() * sx, window.y() * sy, window.width() * sx, window.height() * sy);
}

int QVEmapGeometry::zoomInValue(double zoom) {
  const int value = toInt(zoom * 1.07 * 100);
  // At small zooms the 7 % step is lost in the cut to an integer: 0.10 gives 10 both before and
  // after, so 14 is returned to keep the slider moving. At 0.33 the step survives, 33 to 35.
  return value == toInt(zoom * 100) ? value + 4 : value;
}

int QVEmapGeometry::zoomOutValue(double zoom) { return toInt(zoom / 1.07 * 100); }

int QVEmapGeometry::wheelValue(double zoom, int delta) {
  return delta > 0 ? toInt(zoom * 1.1 * 100) : toInt(zoom / 1.1 * 100);
}

// Cut, not rounded, so the picture still fits: a fit of 0.876 gives 87, where 88 would overflow
// the room.
int QVEmapGeometry::fitValue(double fit) { return toInt(fit * 100); }

QPointF QVEmapGeometry::dragStep(const QPoint& last, const QPoint& now, const QSizeF& window,
                                 const QSizeF& canvasSize) {
  if (!(canvasSize.width() > 0) || !(canvasSize.height() > 0)) return {};
  // Last minus now, since the window moves against the mouse: 100 pixels to the right on a canvas
  // 1000 wide, with a window of 105 units, gives -10.5.
  const int dx = last.x() - now.x();
  const int dy = last.y() - now.y();
  return QPointF(dx * window.width() / canvasSize.width(), dy * window.height() / canvasSize.height());
}

std::optional<QPoint> QVEmapGeometry::objectTopLeft(const QPointF& mapPoint, const QRectF& window,
                                                    const QRectF& output) {
  if (!geometryHasSize(window) || !std::isfinite(output.width()) || !std::isfinite(output.height())) return std::nullopt;
  // Example: window x 21 and width 105, output x 0 and width 1000; map x 73.5 lies at canvas pixel
  // 500, so the widget's left edge is 480.
  const double x = (mapPoint.x() - window.x()) * output.width() / window.width() - kObjectOffset + output.x();
  const double y = (mapPoint.y() - window.y()) * output.height() / window.height() - kObjectOffset + output.y();
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return QPoint(toInt(snapped(x)), toInt(snapped(y)));
}

// Takes the canvas position of the point itself, not the widget's corner, so a caller that has the
// corner must add kObjectOffset first.
std::optional<QPointF> QVEmapGeometry::mapPointOf(const QPointF& canvasPoint, const QRectF& window,
                                                  const QRectF& output, bool truncate) {
  if (!geometryHasSize(output)) return std::nullopt;
  double ox = canvasPoint.x() - output.x();
  double oy = canvasPoint.y() - output.y();
  if (truncate) {
    ox = std::trunc(ox);
    oy = std::trunc(oy);
  }
  const QPointF point(ox * window.width() / output.width() + window.x(),
                      oy * window.height() / output.height() + window.y());
  if (!std::isfinite(point.x()) || !std::isfinite(point.y())) return std::nullopt;
  return point;
}
