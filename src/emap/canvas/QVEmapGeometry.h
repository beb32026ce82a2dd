// The arithmetic of the map canvas, kept apart from its widgets: the fit
// rate, where the shown part of the picture is drawn (the output rectangle)
// and which part it is (the source rectangle), the zoom steps the slider is
// set to, the map units a drag moves the view window by, and where an
// object's widget goes for its map point and back.
//
// Three spaces meet here: picture pixels, canvas pixels and map units, the
// pixels of the overview's picture area (210 x 180) over which the whole
// picture is stretched. Every value turned into an integer is checked to be
// finite first: an unreadable picture has no size, so rates and scaled sizes
// derived from it would otherwise be infinite or not a number.
#pragma once

#include <QPoint>
#include <QRectF>
#include <QSizeF>
#include <optional>

// Where the picture is drawn, and the view window size the overview is to
// take (both 0: the whole picture area).
struct QVEmapOutput {
  QRectF rect;
  double windowWidth = 0;
  double windowHeight = 0;
};

class QVEmapGeometry {
 public:
  // int() of the formulas: truncation toward zero, clamped to int; a value
  // without a finite result gives `otherwise`.
  static int toInt(double value, int otherwise = 0);

  // The zoom at which the whole picture just fits W x H; 0 for a picture
  // without size.
  static double fitRate(double width, double height, const QSizeF& picture);

  // The output rectangle for the room W x H (a canvas of canvasSize), the
  // picture scaled by zoom, and the view window size that goes with it.
  static QVEmapOutput outputRect(double width, double height, const QSizeF& canvasSize, const QSizeF& picture,
                                 double zoom, const QSizeF& area);

  // The part of the picture the view window covers; the whole picture when
  // the window is the whole area.
  static QRectF sourceRect(const QRectF& window, const QSizeF& area, const QSizeF& picture);

  // Slider values (zoom x 100) of the zoom commands.
  static int zoomInValue(double zoom);
  static int zoomOutValue(double zoom);
  static int wheelValue(double zoom, int delta);
  static int fitValue(double fit);

  // The view window's move, in map units, for a drag of the map from last
  // to now on a canvas of canvasSize: the picture follows the mouse.
  static QPointF dragStep(const QPoint& last, const QPoint& now, const QSizeF& window, const QSizeF& canvasSize);

  // Top-left corner of an object's widget for its map point: the point lies
  // 20 pixels right of and below it (a value within 1e-6 of a whole pixel
  // counts as that pixel before it is cut). None when window or output
  // rectangle has no size.
  static std::optional<QPoint> objectTopLeft(const QPointF& mapPoint, const QRectF& window, const QRectF& output);
  // The map point of a canvas point; truncate: the offsets from the output
  // rectangle are first cut to whole pixels (an object moved by mouse).
  // None when the output rectangle has no size.
  static std::optional<QPointF> mapPointOf(const QPointF& canvasPoint, const QRectF& window, const QRectF& output,
                                           bool truncate);

  static constexpr int kObjectOffset = 20;
};
