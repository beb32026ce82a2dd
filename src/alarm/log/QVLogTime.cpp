#include "alarm/log/QVLogTime.h"

#include <cstdio>
#include <limits>

namespace {
const QString& logTimeFormat() {
  static const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
  return format;
}

// The number of the digits at [from, from + count) of a stored text, or -1.
int digitsAt(const QString& text, int from, int count) {
  int value = 0;
  for (int i = from; i < from + count; ++i) {
    const ushort c = text.at(i).unicode();
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A stored text read at its fixed places; false when it is not one.
bool readStored(const QString& text, QDateTime& utc) {
  if (text.size() != 19 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-') ||
      text.at(10) != QLatin1Char(' ') || text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':'))
    return false;
  const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
  const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
  if (!date.isValid() || !time.isValid()) return false;
  utc = QDateTime(date, time, Qt::UTC);
  return true;
}

// Offsets of local time change on quarter hours of UTC: the offset of one
// quarter hour, once it is the same at both its ends, holds for all of it.
// A search or a backup reads many rows of each; asking the C library for
// every row re-reads the zone file each time.
constexpr qint64 kOffsetSpanS = 900;

int localOffsetS(qint64 utcS) {
  thread_local qint64 cachedSpan = std::numeric_limits<qint64>::min();
  thread_local int cachedOffset = 0;
  const qint64 span = utcS >= 0 ? utcS / kOffsetSpanS : (utcS - kOffsetSpanS + 1) / kOffsetSpanS;
  if (span == cachedSpan) return cachedOffset;
  const auto offsetAt = [](qint64 s) { return QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toLocalTime().offsetFromUtc(); };
  const int first = offsetAt(span * kOffsetSpanS);
  if (first != offsetAt(span * kOffsetSpanS + kOffsetSpanS - 1)) return offsetAt(utcS);
  cachedSpan = span;
  cachedOffset = first;
  return first;
}
}  // namespace

namespace qvLogTime {

QString stored(const QDateTime& time) {
  if (!time.isValid()) return QString();
  return time.toUTC().toString(logTimeFormat());
}

QString shown(const QString& storedText) {
  QDateTime time;
  if (!readStored(storedText, time)) {
    time = QDateTime::fromString(storedText, logTimeFormat());
    if (!time.isValid()) return storedText;
    time.setTimeSpec(Qt::UTC);
    return time.toLocalTime().toString(logTimeFormat());
  }
  const qint64 utcS = time.toSecsSinceEpoch();
  const QDateTime local = QDateTime::fromSecsSinceEpoch(utcS + localOffsetS(utcS), Qt::UTC);
  const QDate d = local.date();
  const QTime t = local.time();
  if (d.year() < 0 || d.year() > 9999) return local.toString(logTimeFormat());
  char text[24];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                t.second());
  return QString::fromLatin1(text);
}

}  // namespace qvLogTime
