#include "preview/fisheye/FisheyeRequestJson.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "preview/ptz/PtzRequestJson.h"

namespace fisheyejson {

namespace {

QString streamName(quint64 type) {
  switch (type) {
    case 0:
      return QStringLiteral("main stream");
    case 1:
      return QStringLiteral("sub stream");
    case 2:
      return QStringLiteral("mobile stream");
    default:
      return QString();
  }
}

const char* mouseFlag(MouseAction action) {
  switch (action) {
    case MouseAction::Press:
      return "mouse lbutton down";
    case MouseAction::Release:
      return "mouse lbutton up";
    case MouseAction::LeftDoubleClick:
      return "mouse lbutton dbclick";
    case MouseAction::RightDoubleClick:
      return "mouse rbutton dbclick";
    case MouseAction::Move:
      return "mouse move";
    case MouseAction::Wheel:
      return "mouse wheel";
    case MouseAction::OtherDoubleClick:
      break;
  }
  return nullptr;
}

}  // namespace

QByteArray preview(quint64 channel, quint64 streamType) {
  QJsonObject request;
  request.insert(QStringLiteral("channel"), qint64(channel));
  request.insert(QStringLiteral("stream type"), streamName(streamType));
  request.insert(QStringLiteral("auto connect"), true);
  return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

QByteArray mouse(MouseAction action, QPoint point, QSize widget, int delta) {
  if (widget.isEmpty()) return QByteArray();
  QJsonObject request;
  if (const char* flag = mouseFlag(action)) request.insert(QStringLiteral("mouse flag"), QLatin1String(flag));
  // Single-precision fractions, as the player reads them.
  request.insert(QStringLiteral("mouse x"), double(float(point.x()) / float(widget.width())));
  request.insert(QStringLiteral("mouse y"), double(float(point.y()) / float(widget.height())));
  if (action == MouseAction::Wheel) request.insert(QStringLiteral("mouse delta"), delta);
  return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

QByteArray ptz(int type, bool start, int speed) {
  const char* operation = ptzjson::normalOperation(type);
  if (!operation) return QByteArray();
  QJsonObject request;
  request.insert(QStringLiteral("flag"), start ? QStringLiteral("start") : QStringLiteral("stop"));
  request.insert(QStringLiteral("speed"), speed);
  request.insert(QStringLiteral("operation"), QLatin1String(operation));
  return QJsonDocument(request).toJson(QJsonDocument::Indented);
}

}  // namespace fisheyejson
