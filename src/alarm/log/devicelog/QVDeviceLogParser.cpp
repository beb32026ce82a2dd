#include "alarm/log/devicelog/QVDeviceLogParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <climits>
#include <cstring>

namespace {

constexpr qint64 kIntelligentMainType = 7;
constexpr qint64 kAlarmMainType = 2;
constexpr int kYearsOfShortDates = 2000;

// A number of any kind read as an integer: a fraction is cut, anything
// beyond 64 bits or of another kind reads as 0.
qint64 deviceLogNumber(const QJsonValue& value) {
  if (!value.isDouble()) return 0;
  const double d = value.toDouble();
  if (!(d > -9.0e18 && d < 9.0e18)) return 0;
  return static_cast<qint64>(d);
}

// A number, or a text that reads as one ("Total" is converted, whatever its kind).
int deviceLogInt(const QJsonValue& value) {
  if (value.isString()) return value.toString().trimmed().toInt();
  const qint64 n = deviceLogNumber(value);
  return n < INT_MIN || n > INT_MAX ? 0 : static_cast<int>(n);
}

QString twoDigits(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// "%04d-%02d-%02d %02d:%02d:%02d" of the fields of a time object.
QString deviceLogTimeText(const QJsonObject& t) {
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(deviceLogNumber(t.value(QLatin1String("year"))), 4, 10, QLatin1Char('0'))
      .arg(twoDigits(deviceLogNumber(t.value(QLatin1String("month")))))
      .arg(twoDigits(deviceLogNumber(t.value(QLatin1String("day")))))
      .arg(twoDigits(deviceLogNumber(t.value(QLatin1String("hour")))))
      .arg(twoDigits(deviceLogNumber(t.value(QLatin1String("minute")))))
      .arg(twoDigits(deviceLogNumber(t.value(QLatin1String("second")))));
}

// "[yyyy-MM-dd] hh:mm:ss-hh:mm:ss": the start's date (years after 2000)
// and the span of the day.
QString intelligentSpan(const QJsonObject& info) {
  const QJsonObject start = info.value(QLatin1String("StartTime")).toObject();
  const QJsonObject end = info.value(QLatin1String("EndTime")).toObject();
  const auto n = [](const QJsonObject& o, const char* key) { return deviceLogNumber(o.value(QLatin1String(key))); };
  return QStringLiteral("[%1-%2-%3] %4:%5:%6-%7:%8:%9")
      .arg(n(start, "year") + kYearsOfShortDates, 4, 10, QLatin1Char('0'))
      .arg(twoDigits(n(start, "month")))
      .arg(twoDigits(n(start, "day")))
      .arg(twoDigits(n(start, "hour")))
      .arg(twoDigits(n(start, "minute")))
      .arg(twoDigits(n(start, "second")))
      .arg(twoDigits(n(end, "hour")))
      .arg(twoDigits(n(end, "minute")))
      .arg(twoDigits(n(end, "second")));
}

void readIntelligent(const QJsonObject& subInfo, QVDeviceLogEntry& entry) {
  entry.channel = deviceLogNumber(subInfo.value(QLatin1String("ChnID")));
  entry.intelligentType = deviceLogNumber(subInfo.value(QLatin1String("IntelligentType")));
  if (entry.form != QVDeviceLogEntry::Form::JsonQuery) return;
  const QJsonObject info = subInfo.value(QLatin1String("IntelligentInfo")).toObject();
  entry.time = intelligentSpan(info);
  entry.stranger = deviceLogNumber(info.value(QLatin1String("bStranger")));
  entry.faceName = info.value(QLatin1String("FaceName")).toString();
  entry.hasGroupName = info.contains(QLatin1String("GroupName"));
  entry.groupName = info.value(QLatin1String("GroupName")).toString();
  entry.behaviourType = deviceLogNumber(info.value(QLatin1String("type")));
}

QVDeviceLogEntry readEntry(const QJsonObject& o, QVDeviceLogEntry::Form form) {
  QVDeviceLogEntry entry;
  entry.form = form;
  entry.mainType = deviceLogNumber(o.value(QLatin1String("MainType")));
  entry.operation = deviceLogNumber(o.value(QLatin1String("Operation")));
  const QJsonObject subInfo = o.value(QLatin1String("SubInfo")).toObject();
  if (form == QVDeviceLogEntry::Form::JsonQuery) {
    entry.time = deviceLogTimeText(o.value(QLatin1String("time")).toObject().value(QLatin1String("time")).toObject());
    if (entry.mainType == kAlarmMainType) entry.channel = deviceLogNumber(subInfo.value(QLatin1String("ChnID")));
  } else {
    entry.time = o.value(QLatin1String("time")).toString();
    if (entry.mainType == kAlarmMainType)
      entry.channel = deviceLogNumber(o.value(QLatin1String("LogInfo")).toObject().value(QLatin1String("ChnID")));
  }
  if (entry.mainType == kIntelligentMainType) readIntelligent(subInfo, entry);
  return entry;
}

}  // namespace

QVDeviceLogChunk QVDeviceLogParser::parseChunk(const char* data, qsizetype length) {
  QVDeviceLogChunk chunk;
  if (data == nullptr || length <= 0 || length > kMaxChunkBytes) return chunk;
  // The text ends at its first NUL, if it has one.
  const void* nul = std::memchr(data, 0, static_cast<size_t>(length));
  const qsizetype used = nul ? static_cast<const char*>(nul) - data : length;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(data, static_cast<int>(used)), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return chunk;
  chunk.parsed = true;
  const QJsonObject body = document.object().value(QLatin1String("data")).toObject();
  chunk.total = deviceLogInt(body.value(QLatin1String("Total")));
  chunk.last = deviceLogNumber(body.value(QLatin1String("SendOver"))) == 1;
  for (const QJsonValue& value : body.value(QLatin1String("logInfo")).toArray())
    chunk.entries.append(readEntry(value.toObject(), QVDeviceLogEntry::Form::JsonQuery));
  return chunk;
}

QList<QVDeviceLogEntry> QVDeviceLogParser::parseLogPageReply(const QByteArray& text) {
  QList<QVDeviceLogEntry> entries;
  if (text.size() > kMaxChunkBytes) return entries;
  const QJsonDocument document = QJsonDocument::fromJson(text);
  if (!document.isObject()) return entries;
  for (const QJsonValue& value : document.object().value(QLatin1String("logArr")).toArray())
    entries.append(readEntry(value.toObject(), QVDeviceLogEntry::Form::LogPage));
  return entries;
}
