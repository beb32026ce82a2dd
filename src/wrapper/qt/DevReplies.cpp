/*
 * Turns reply texts into plain structs, with defaults standing in for whatever is missing or of
 * the wrong type. Several readers parse through object(), which makes a null pointer, broken JSON
 * and an empty object look alike; deviceMessage and colourBlock parse for themselves because they
 * tell some of these apart.
 */
#include "wrapper/qt/DevReplies.h"

#include <QJsonDocument>
#include <QVariant>

namespace devreply {

namespace {

// A missing member, a text or a fraction reads as 0.
int intOf(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toInt(); }

}  // namespace

QJsonObject object(const QByteArray& text) {
  const QJsonDocument doc = QJsonDocument::fromJson(text);
  return doc.isObject() ? doc.object() : QJsonObject();
}

QJsonObject object(const char* text) { return text ? object(QByteArray(text)) : QJsonObject(); }

QJsonArray array(const char* text) { return text ? QJsonDocument::fromJson(QByteArray(text)).array() : QJsonArray(); }

QString status(const QJsonObject& reply) { return reply.value(QLatin1String("status")).toString(); }

// Going through QVariant lets both 3 and "3" give 3; QJsonValue::toInt alone would give 0 for the
// text.
int statusCode(const QByteArray& text) { return object(text).value(QLatin1String("status")).toVariant().toInt(); }

StatusReport statusReport(const char* text) {
  const QJsonObject o = object(text);
  StatusReport report;
  report.any = !o.isEmpty();
  report.hasStatus = o.contains(QLatin1String("status"));
  report.status = status(o);
  report.percent = o.value(QLatin1String("percent")).toInt(0);
  return report;
}

DeviceInfo deviceInfo(const char* text) {
  const QJsonObject o = object(text);
  DeviceInfo info;
  info.valid = !o.isEmpty();
  info.deviceType = o.value(QLatin1String("DeviceType")).toString();
  info.p2pUid = o.value(QLatin1String("P2pUID")).toString();
  return info;
}

QJsonObject ftpUpgradeMessage(int status) {
  return QJsonObject{{QLatin1String("msgType"), QLatin1String("getFtpUpgradeInfo")},
                     {QLatin1String("data"), QJsonObject{{QLatin1String("NewFtpUpgradeFile"), status}}}};
}

int ftpUpgradeStatus(const QJsonObject& message) {
  // -1 marks another kind of message; an offer without the number gives 0.
  if (message.value(QLatin1String("msgType")).toString() != QLatin1String("getFtpUpgradeInfo")) return -1;
  return message.value(QLatin1String("data")).toObject().value(QLatin1String("NewFtpUpgradeFile")).toInt();
}

DeviceMessage deviceMessage(const char* text) {
  DeviceMessage message;
  if (!text) return message;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
  message.wellFormed = error.error == QJsonParseError::NoError;
  message.isObject = doc.isObject();
  message.root = doc.object();
  // value() gives undefined for a missing member and null for an explicit one; both count as
  // absent.
  const auto present = [&message](const char* key) {
    const QJsonValue v = message.root.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
  };
  message.hasType = present("msgType");
  message.type = message.root.value(QLatin1String("msgType")).toString();
  message.data = message.root.value(QLatin1String("data")).toObject();
  message.messageId = message.data.value(QLatin1String("MsgId")).toString();
  // hasStatus can be true with an empty status: {"status": 5} is present, yet toString() gives no
  // text for a number.
  message.hasStatus = present("status");
  message.status = status(message.root);
  return message;
}

ConversionReport conversionReport(const char* text) {
  const QJsonObject o = object(text);
  return {!o.isEmpty(), o.value(QLatin1String("progress")).toInt(0)};
}

FileTimes fileTimes(const QByteArray& text) {
  const QJsonObject o = object(text);
  FileTimes times;
  times.any = !o.isEmpty();
  // A null "end time" must count as no text, so that callers can turn to the milliseconds.
  times.hasTexts = o.contains(QLatin1String("end time")) && !o.value(QLatin1String("end time")).isNull();
  times.begin = o.value(QLatin1String("begin time")).toString();
  times.end = o.value(QLatin1String("end time")).toString();
  times.beginMs = o.value(QLatin1String("begin time millisecond")).toDouble();
  times.endMs = o.value(QLatin1String("end time millisecond")).toDouble();
  return times;
}

ColourBlock colourBlock(const QByteArray& text) {
  const QJsonDocument doc = QJsonDocument::fromJson(text);
  ColourBlock block;
  // An empty object {} is valid here and gives all zeros, whereas the readers built on object()
  // cannot tell it from broken text.
  if (!doc.isObject()) return block;
  const QJsonObject o = doc.object();
  block.valid = true;
  block.chroma = intOf(o, "Chroma");
  block.brightness = intOf(o, "Brightness");
  block.contrast = intOf(o, "contrast");
  block.saturation = intOf(o, "saturation");
  block.displayRule = intOf(o, "DisplayRule");
  block.showDefault = intOf(o, "ShowDefault");
  block.sharpness = intOf(o, "Sharpness");
  block.colourMode = intOf(o, "ColorMode");
  block.gamma = intOf(o, "Gamma");
  return block;
}

}  // namespace devreply
