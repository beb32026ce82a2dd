#include "playback/fisheye/NearTimeSearch.h"

#include <QJsonDocument>
#include <algorithm>

#include "playback/records/RecordTypes.h"

namespace neartime {

const char kStreamType[] = "main stream";
const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

QByteArray requestText(quint32 channel, const QDateTime& moment) {
  const QString format = QLatin1String(kTimeFormat);
  QJsonObject json;
  json.insert(QStringLiteral("channel"), static_cast<qint64>(channel));
  json.insert(QStringLiteral("record type"), static_cast<double>(kAllTypes));
  json.insert(QStringLiteral("stream type"), QLatin1String(kStreamType));
  json.insert(QStringLiteral("end time"), moment.addSecs(kHalfSpanSecs).toString(format));
  json.insert(QStringLiteral("begin time"), moment.addSecs(-kHalfSpanSecs).toString(format));
  return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

SearchSpan clipSpan(const QDateTime& moment) {
  const QDate day = moment.date();
  const QDateTime from = moment.addSecs(-kHalfSpanSecs);
  const QDateTime to = moment.addSecs(kHalfSpanSecs);
  SearchSpan span;
  span.day = day;
  span.start = from.date() < day ? QTime(0, 0, 0) : from.time();
  span.end = to.date() > day ? QTime(23, 59, 59) : to.time();
  return span;
}

bool readRecord(const QJsonObject& reply, const QDateTime& moment, _recfile_info_t& out) {
  _recfile_info_t file;
  if (!parseRecordTimes(reply.value(QStringLiteral("time")).toString(), file.detail.begin, file.detail.end))
    return false;
  file.detail.StructSize = 28;
  // The type is read as a 32-bit value: the all-types value may arrive as -1
  // (through a 64-bit integer: a negative double has no unsigned value).
  file.detail.recordType = static_cast<uint32_t>(static_cast<qint64>(reply.value(QStringLiteral("type")).toDouble()));
  file.detail.fileSize = static_cast<uint32_t>(reply.value(QStringLiteral("size")).toDouble());
  if (!clipRecordToSpan(file.detail, clipSpan(moment))) return false;
  file.nFileIndex = reply.value(QStringLiteral("index")).toInt();
  file.fillColor = RecordTypes::fillColor(file.detail.recordType, false);
  out = file;
  return true;
}

}  // namespace neartime
