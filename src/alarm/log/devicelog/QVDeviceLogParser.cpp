#include "alarm/log/devicelog/QVDeviceLogParser.h"

#include <json/json.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr qint64 kIntelligentMainType = 7;
constexpr qint64 kAlarmMainType = 2;
constexpr int kYearsOfShortDates = 2000;

// A number of any kind read as an integer: a fraction is cut, anything
// beyond 64 bits or of another kind reads as 0.
qint64 deviceLogNumber(const Json::Value& value) {
  if (!value.isNumeric()) return 0;
  const double d = value.asDouble();
  if (!(d > -9.0e18 && d < 9.0e18)) return 0;
  return static_cast<qint64>(d);
}

// A number, or a text that reads as one ("Total" is converted, whatever its kind).
int deviceLogInt(const Json::Value& value) {
  if (value.isString()) return QString::fromStdString(value.asString()).trimmed().toInt();
  const qint64 n = deviceLogNumber(value);
  return n < INT_MIN || n > INT_MAX ? 0 : static_cast<int>(n);
}

// A member of an object; null for a missing member or a value that is no object.
const Json::Value& member(const Json::Value& object, const char* key) {
  static const Json::Value kNull;
  if (!object.isObject()) return kNull;
  const Json::Value* found = object.find(key, key + std::strlen(key));
  return found ? *found : kNull;
}

// A text member; empty for one of another kind.
QString memberText(const Json::Value& object, const char* key) {
  const Json::Value& value = member(object, key);
  return value.isString() ? QString::fromStdString(value.asString()) : QString();
}

qint64 memberNumber(const Json::Value& object, const char* key) { return deviceLogNumber(member(object, key)); }

// The document's root object, or null. Qt's own JSON reader is not used
// here: it leaks the first of two members of one name whose value is an
// object or array, which a device's reply must not be able to cause. The
// last of such members counts, as before.
Json::Value readObject(const char* begin, const char* end) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  builder["allowComments"] = false;
  builder["strictRoot"] = true;
  builder["allowSpecialFloats"] = false;
  builder["failIfExtra"] = true;
  builder["allowTrailingCommas"] = false;
  builder["allowDroppedNullPlaceholders"] = false;
  builder["allowSingleQuotes"] = false;
  builder["allowNumericKeys"] = false;
  builder["stackLimit"] = 1000;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(begin, end, &root, &errors) || !root.isObject()) return Json::Value();
  return root;
}

QString twoDigits(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// "%04d-%02d-%02d %02d:%02d:%02d" of the fields of a time object.
QString deviceLogTimeText(const Json::Value& t) {
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(memberNumber(t, "year"), 4, 10, QLatin1Char('0'))
      .arg(twoDigits(memberNumber(t, "month")))
      .arg(twoDigits(memberNumber(t, "day")))
      .arg(twoDigits(memberNumber(t, "hour")))
      .arg(twoDigits(memberNumber(t, "minute")))
      .arg(twoDigits(memberNumber(t, "second")));
}

// "[yyyy-MM-dd] hh:mm:ss-hh:mm:ss": the start's date (years after 2000)
// and the span of the day.
QString intelligentSpan(const Json::Value& info) {
  const Json::Value& start = member(info, "StartTime");
  const Json::Value& end = member(info, "EndTime");
  const auto n = memberNumber;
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

void readIntelligent(const Json::Value& subInfo, QVDeviceLogEntry& entry) {
  entry.channel = memberNumber(subInfo, "ChnID");
  entry.intelligentType = memberNumber(subInfo, "IntelligentType");
  if (entry.form != QVDeviceLogEntry::Form::JsonQuery) return;
  const Json::Value& info = member(subInfo, "IntelligentInfo");
  entry.time = intelligentSpan(info);
  entry.stranger = memberNumber(info, "bStranger");
  entry.faceName = memberText(info, "FaceName");
  entry.hasGroupName = info.isObject() && info.isMember("GroupName");
  entry.groupName = memberText(info, "GroupName");
  entry.behaviourType = memberNumber(info, "type");
}

QVDeviceLogEntry readEntry(const Json::Value& o, QVDeviceLogEntry::Form form) {
  QVDeviceLogEntry entry;
  entry.form = form;
  entry.mainType = memberNumber(o, "MainType");
  entry.operation = memberNumber(o, "Operation");
  const Json::Value& subInfo = member(o, "SubInfo");
  if (form == QVDeviceLogEntry::Form::JsonQuery) {
    entry.time = deviceLogTimeText(member(member(o, "time"), "time"));
    if (entry.mainType == kAlarmMainType) entry.channel = memberNumber(subInfo, "ChnID");
  } else {
    entry.time = memberText(o, "time");
    if (entry.mainType == kAlarmMainType)
      entry.channel = memberNumber(member(o, "LogInfo"), "ChnID");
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
  const Json::Value document = readObject(data, data + used);
  if (!document.isObject()) return chunk;
  chunk.parsed = true;
  const Json::Value& body = member(document, "data");
  chunk.total = deviceLogInt(member(body, "Total"));
  chunk.last = memberNumber(body, "SendOver") == 1;
  const Json::Value& list = member(body, "logInfo");
  if (list.isArray())
    for (const Json::Value& value : list) chunk.entries.append(readEntry(value, QVDeviceLogEntry::Form::JsonQuery));
  return chunk;
}

QList<QVDeviceLogEntry> QVDeviceLogParser::parseLogPageReply(const QByteArray& text) {
  QList<QVDeviceLogEntry> entries;
  if (text.size() > kMaxChunkBytes) return entries;
  const Json::Value document = readObject(text.constData(), text.constData() + text.size());
  const Json::Value& list = member(document, "logArr");
  if (list.isArray())
    for (const Json::Value& value : list) entries.append(readEntry(value, QVDeviceLogEntry::Form::LogPage));
  return entries;
}
