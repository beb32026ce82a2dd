/*
 * Builds the request texts for a fisheye session by mapping plain arguments onto devrequest
 * objects and serialising them. Input that cannot be expressed, such as a widget without area or
 * an unknown PTZ type, gives an empty array, which the window's handlers take as nothing to send.
 */
#include "preview/fisheye/FisheyeRequestJson.h"

#include "preview/ptz/PtzRequestJson.h"
#include "wrapper/qt/DevRequests.h"

namespace fisheyejson {

namespace {

devrequest::FishMouse mouseKind(MouseAction action) {
  using devrequest::FishMouse;
  switch (action) {
    case MouseAction::Press: return FishMouse::Press;
    case MouseAction::Release: return FishMouse::Release;
    case MouseAction::LeftDoubleClick: return FishMouse::LeftDoubleClick;
    case MouseAction::RightDoubleClick: return FishMouse::RightDoubleClick;
    case MouseAction::Move: return FishMouse::Move;
    case MouseAction::Wheel: return FishMouse::Wheel;
    case MouseAction::OtherDoubleClick: break;
  }
  return FishMouse::None;
}

}  // namespace

QByteArray preview(quint64 channel, quint64 streamType) {
  // The comparison is made while the value is still unsigned, so a huge number cannot wrap into 0
  // to 2 through the cast.
  const int type = streamType <= 2 ? int(streamType) : -1;
  return devrequest::livePreview(qint64(channel), type, true).compact();
}

QByteArray mouse(MouseAction action, QPoint point, QSize widget, int delta) {
  if (widget.isEmpty()) return QByteArray();
  // Single-precision fractions, as the player reads them.
  const double x = double(float(point.x()) / float(widget.width()));
  // For a 400 by 200 widget the point (100, 50) becomes 0.25 and 0.25; a point outside the widget
  // is not clamped.
  const double y = double(float(point.y()) / float(widget.height()));
  return devrequest::fisheyeMouse(mouseKind(action), x, y, delta).compact();
}

QByteArray ptz(int type, bool start, int speed) {
  const char* operation = ptzjson::normalOperation(type);
  if (!operation) return QByteArray();
  return devrequest::fisheyePtz(QLatin1String(operation), start, speed).indented();
}

}  // namespace fisheyejson
