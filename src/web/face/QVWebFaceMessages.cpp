/*
 * Translates between the pages' JSON and the device's without keeping any state: a request is
 * unwrapped into a device message, while link states and replies are wrapped in the pages'
 * envelope. Where a function returns false, its out parameter is left untouched.
 */
#include "web/face/QVWebFaceMessages.h"

#include <QJsonDocument>
#include <QJsonValue>

#include "web/relay/QVWebReplies.h"

bool QVWebFaceMessages::deviceMessage(const QJsonObject& request, QByteArray& out) {
  const QJsonValue data = request.value(QStringLiteral("Data"));
  if (!data.isObject()) return false;
  const QJsonObject body = data.toObject();
  const QJsonValue inner = body.value(QStringLiteral("data"));
  // An empty object still passes; only a missing or non-object value is turned down.
  if (!inner.isObject()) return false;
  const QJsonValue type = body.value(QStringLiteral("msgType"));
  const QJsonObject message{{QStringLiteral("msgType"), type.isString() ? type.toString() : QString()},
                            {QStringLiteral("data"), inner}};
  // QJsonObject keeps its keys sorted, so the text has "data" before "msgType" whatever the order
  // above.
  out = QJsonDocument(message).toJson(QJsonDocument::Compact);
  return true;
}

QJsonObject QVWebFaceMessages::linkState(const QJsonObject& status) {
  const QJsonValue state = status.value(QStringLiteral("status"));
  // A missing status, one that is no text, or "Success" with a capital all count as not connected.
  const bool connected = state.isString() && state.toString() == QLatin1String("success");
  return QJsonObject{{QStringLiteral("MainType"), static_cast<int>(QVWebReplies::kAlarmParamLink)},
                     {QStringLiteral("SubType"), 0},
                     {QStringLiteral("Data"), QJsonObject{{QStringLiteral("ConStatus"), connected}}}};
}

bool QVWebFaceMessages::reply(const QByteArray& text, QJsonObject& out) {
  QJsonValue value;
  if (!QVWebReplies::parse(text, value)) return false;
  out = QJsonObject{{QStringLiteral("MainType"), static_cast<int>(QVWebReplies::kAlarmParamData)},
                    {QStringLiteral("SubType"), 0},
                    {QStringLiteral("Data"), value}};
  return true;
}
