#include "playback/window/capture/PlaybackFisheyeMouse.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QWheelEvent>

namespace playbackfisheye {

namespace {

QString doubleClickFlag(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return QStringLiteral("mouse lbutton dbclick");
    case Qt::RightButton:
      return QStringLiteral("mouse rbutton dbclick");
    default:
      return QString();  // the player ignores it
  }
}

// The wheel's turn in eighths of a degree along its main direction.
int wheelDelta(const QWheelEvent* wheel) {
  const QPoint angle = wheel->angleDelta();
  return qAbs(angle.x()) > qAbs(angle.y()) ? angle.x() : angle.y();
}

}  // namespace

QByteArray mouseRequest(const QEvent* event, MousePoints& points, QSize video) {
  if (!event || video.isEmpty()) return QByteArray();
  QString flag;
  QPoint at = points.last;
  QJsonObject request;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      flag = QStringLiteral("mouse lbutton down");
      at = static_cast<const QMouseEvent*>(event)->localPos().toPoint();
      points.press = points.last = at;
      break;
    case QEvent::MouseButtonRelease:
      // The player's code for a release is "mouse lbutton up".
      flag = QStringLiteral("mouse lbutton up");
      break;
    case QEvent::MouseButtonDblClick:
      flag = doubleClickFlag(static_cast<const QMouseEvent*>(event)->button());
      break;
    case QEvent::MouseMove:
      flag = QStringLiteral("mouse move");
      at = static_cast<const QMouseEvent*>(event)->localPos().toPoint();
      points.last = at;
      break;
    case QEvent::Wheel:
      flag = QStringLiteral("mouse wheel");
      request.insert(QStringLiteral("mouse delta"), wheelDelta(static_cast<const QWheelEvent*>(event)));
      break;
    default:
      return QByteArray();
  }
  request.insert(QStringLiteral("mouse flag"), flag);
  request.insert(QStringLiteral("mouse x"), double(at.x()) / double(video.width()));
  request.insert(QStringLiteral("mouse y"), double(at.y()) / double(video.height()));
  return QJsonDocument(request).toJson(QJsonDocument::Indented);
}

}  // namespace playbackfisheye
