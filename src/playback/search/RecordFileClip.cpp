#include "playback/search/RecordFileClip.h"

#include <QDateTime>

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

namespace {

// "yyyy-MM-dd hh:mm:ss" at text[at], digit by digit. The device's time
// stands as written: no local zone is asked (a time in the hour a clock
// change skips would not exist there, and asking the zone for every file of
// a search costs more than the rest of the reply's handling).
bool readDateTime(const QString& text, int at, DateTime& out) {
  static const char kPattern[] = "dddd-dd-dd dd:dd:dd";
  int fields[6] = {};
  int field = 0;
  for (int i = 0; i < 19; ++i) {
    const QChar c = text.at(at + i);
    if (kPattern[i] == 'd') {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
      fields[field] = fields[field] * 10 + (c.unicode() - '0');
    } else {
      if (c != QLatin1Char(kPattern[i])) return false;
      ++field;
    }
  }
  if (!QDate::isValid(fields[0], fields[1], fields[2]) || !QTime::isValid(fields[3], fields[4], fields[5])) return false;
  out = DateTime{};
  out.year = static_cast<uint16_t>(fields[0]);
  out.month = static_cast<uint8_t>(fields[1]);
  out.day = static_cast<uint8_t>(fields[2]);
  out.hour = static_cast<uint8_t>(fields[3]);
  out.minute = static_cast<uint8_t>(fields[4]);
  out.second = static_cast<uint8_t>(fields[5]);
  return true;
}

}  // namespace

bool parseRecordTimes(const QString& text, DateTime& begin, DateTime& end) {
  const QString t = text.trimmed();
  if (t.size() != 41 || t.midRef(19, 3) != QLatin1String(" - ")) return false;
  DateTime b{}, e{};
  if (!readDateTime(t, 0, b) || !readDateTime(t, 22, e)) return false;
  begin = b;
  end = e;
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
