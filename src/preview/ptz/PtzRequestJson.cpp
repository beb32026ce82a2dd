#include "preview/ptz/PtzRequestJson.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ptzjson {
namespace {

const char* const kNormal[] = {"up",         "up right",  "right",      "down right", "auto scan",
                               "down",       "down left", "left",       "up left",    "zoom in",
                               "zoom out",   "focus near", "focus far", "iris open",  "iris close"};

QString flagText(bool start) { return start ? QStringLiteral("start") : QStringLiteral("stop"); }

QByteArray compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

}  // namespace

const char* normalOperation(int type) {
  if (type < 1 || type > 15) return nullptr;
  return kNormal[type - 1];
}

QByteArray normal(quint64 channel, int type, bool start, int speed) {
  const char* operation = normalOperation(type);
  if (operation == nullptr) return QByteArray();
  QJsonObject object;
  object.insert(QStringLiteral("ptz type"), QStringLiteral("normal"));
  object.insert(QStringLiteral("channel"), double(channel));
  object.insert(QStringLiteral("operation"), QLatin1String(operation));
  object.insert(QStringLiteral("flag"), flagText(start));
  object.insert(QStringLiteral("speed"), speed);
  return compact(object);
}

QByteArray preset(quint64 channel, int row, int type) {
  QString operation;
  switch (type) {
    case 16: operation = QStringLiteral("set"); break;
    case 17: operation = QStringLiteral("clear"); break;
    case 18: operation = QStringLiteral("call"); break;
    default: return QByteArray();
  }
  QJsonObject object;
  object.insert(QStringLiteral("ptz type"), QStringLiteral("preset"));
  object.insert(QStringLiteral("channel"), double(channel));
  object.insert(QStringLiteral("operation"), operation);
  object.insert(QStringLiteral("index"), row);
  return compact(object);
}

QByteArray cruise(quint64 channel, int intervals, bool start, int speed) {
  QJsonObject object;
  object.insert(QStringLiteral("ptz type"), QStringLiteral("cruise"));
  object.insert(QStringLiteral("channel"), double(channel));
  object.insert(QStringLiteral("flag"), flagText(start));
  object.insert(QStringLiteral("line speed"), speed);
  object.insert(QStringLiteral("speed"), speed);
  object.insert(QStringLiteral("time"), intervals);
  object.insert(QStringLiteral("no"), 1);
  return compact(object);
}

}  // namespace ptzjson
