/*
 * Turns mouse and wheel events over a fisheye picture into the request bytes for the player.
 * Positions go out as fractions of the video size, so they do not depend on how large the picture
 * is shown. Press and move store their position in the caller's MousePoints, which must be kept
 * between calls because the other events reuse it. An empty result means there is nothing to send.
 */
#include "playback/window/capture/PlaybackFisheyeMouse.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include "wrapper/qt/DevRequests.h"

namespace playbackfisheye {

namespace {

using devrequest::FishMouse;

FishMouse doubleClickKind(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return FishMouse::LeftDoubleClick;
    case Qt::RightButton:
      return FishMouse::RightDoubleClick;
    default:
      return FishMouse::Other;  // an empty flag: the player ignores it
  }
}

// The wheel's turn in eighths of a degree along its main direction.
int wheelDelta(const QWheelEvent* wheel) {
  const QPoint angle = wheel->angleDelta();
  // The sign is kept: (-240, 120) gives -240. On a tie the vertical turn wins.
  return qAbs(angle.x()) > qAbs(angle.y()) ? angle.x() : angle.y();
}

}  // namespace

QByteArray mouseRequest(const QEvent* event, MousePoints& points, QSize video) {
  // An empty size would make the divisions below divide by zero.
  if (!event || video.isEmpty()) return QByteArray();
  FishMouse kind = FishMouse::None;
  // Release, double click and wheel keep this last known position.
  QPoint at = points.last;
  int delta = 0;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      kind = FishMouse::Press;
      at = static_cast<const QMouseEvent*>(event)->localPos().toPoint();
      points.press = points.last = at;
      break;
    case QEvent::MouseButtonRelease:
      // The player's code for a release is "mouse lbutton up".
      kind = FishMouse::Release;
      break;
    case QEvent::MouseButtonDblClick:
      kind = doubleClickKind(static_cast<const QMouseEvent*>(event)->button());
      break;
    case QEvent::MouseMove:
      kind = FishMouse::Move;
      at = static_cast<const QMouseEvent*>(event)->localPos().toPoint();
      points.last = at;
      break;
    case QEvent::Wheel:
      kind = FishMouse::Wheel;
      delta = wheelDelta(static_cast<const QWheelEvent*>(event));
      break;
    default:
      return QByteArray();
  }
  // In a 640x480 video, a move to (320, 120) is sent as 0.5 and 0.25.
  return devrequest::fisheyeMouse(kind, double(at.x()) / double(video.width()), double(at.y()) / double(video.height()),
                                  delta)
      .indented();
}

}  // namespace playbackfisheye
