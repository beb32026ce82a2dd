#include "playback/search/RecordFileClip.h"

#include <QDateTime>
#include <QRegularExpression>

bool isValidSearchSpan(const SearchSpan& span) {
  return span.day.isValid() && span.start.isValid() && span.end.isValid() && span.start <= span.end;
}

DateTime toDateTime(const QDateTime& t) {
  DateTime d{};
  d.year = static_cast<uint16_t>(t.date().year());
  d.month = static_cast<uint8_t>(t.date().month());
  d.day = static_cast<uint8_t>(t.date().day());
  d.hour = static_cast<uint8_t>(t.time().hour());
  d.minute = static_cast<uint8_t>(t.time().minute());
  d.second = static_cast<uint8_t>(t.time().second());
  return d;
}

QDateTime toQDateTime(const DateTime& t) {
  return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC);
}

bool parseRecordTimes(const QString& text, DateTime& begin, DateTime& end) {
  static const QRegularExpression pattern(
      QStringLiteral("^(\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}) - (\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2})$"));
  const QRegularExpressionMatch m = pattern.match(text.trimmed());
  if (!m.hasMatch()) return false;
  const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
  QDateTime b = QDateTime::fromString(m.captured(1), format);
  QDateTime e = QDateTime::fromString(m.captured(2), format);
  if (!b.isValid() || !e.isValid()) return false;
  b.setTimeSpec(Qt::UTC);
  e.setTimeSpec(Qt::UTC);
  begin = toDateTime(b);
  end = toDateTime(e);
  return true;
}

bool clipRecordToSpan(RecordDetailRsp& rec, const SearchSpan& span) {
  if (!isValidSearchSpan(span)) return false;
  const QDateTime fileBegin = toQDateTime(rec.begin);
  const QDateTime fileEnd = toQDateTime(rec.end);
  if (!fileBegin.isValid() || !fileEnd.isValid()) return false;
  // UTC on both sides: the clip is calendar arithmetic, untouched by
  // daylight-saving gaps of the local zone.
  const QDateTime spanBegin(span.day, span.start, Qt::UTC);
  const QDateTime spanEnd(span.day, span.end, Qt::UTC);
  const QDateTime begin = std::max(fileBegin, spanBegin);
  const QDateTime end = std::min(fileEnd, spanEnd);
  if (!(begin < end)) return false;
  rec.begin = toDateTime(begin);
  rec.end = toDateTime(end);
  return true;
}
