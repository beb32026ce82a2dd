/*
 * Builds the request of a record search around one moment and turns a reply object into a record
 * entry for the time line. The request may cross midnight; the cut to the moment's own day comes
 * when a reply is read, where readRecord clips the file to what clipSpan returns. Nothing is kept
 * between calls, so request and replies need the same moment.
 */
#include "playback/fisheye/NearTimeSearch.h"

#include <algorithm>

#include "playback/records/RecordTypes.h"
#include "wrapper/qt/DevRequests.h"

namespace neartime {

const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

QByteArray requestText(quint32 channel, const QDateTime& moment) {
  const QString format = QLatin1String(kTimeFormat);
  return devrequest::recordSearchDay(qint64(channel), qint64(kAllTypes), devrequest::streamName(0),
                                     moment.addSecs(-kHalfSpanSecs).toString(format),
                                     moment.addSecs(kHalfSpanSecs).toString(format))
      .compact();
}

SearchSpan clipSpan(const QDateTime& moment) {
  const QDate day = moment.date();
  const QDateTime from = moment.addSecs(-kHalfSpanSecs);
  const QDateTime to = moment.addSecs(kHalfSpanSecs);
  SearchSpan span;
  span.day = day;
  // A moment at 00:02:00 would start at 23:57:00 of the day before, so its span runs from 00:00:00
  // to 00:07:00.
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
  // The caller's record is written only here; a false return leaves it untouched.
  out = file;
  return true;
}

}  // namespace neartime
