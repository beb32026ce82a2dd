/*
 * Converts a device's time record to local time, text and stored form, reusing the result for
 * records with equal fields.
 */
#include "alarm/list/QVAlarmTimes.h"

#include "alarm/log/QVLogTime.h"

namespace {

// Each field below the year has its own eight bits, so records with different in-range fields get
// different keys.
quint64 packedTime(const DateTime& t) {
  return quint64(t.year) << 40 | quint64(t.month) << 32 | quint64(t.day) << 24 | quint64(t.hour) << 16 |
         quint64(t.minute) << 8 | quint64(t.second);
}

}  // namespace

QVAlarmTime QVAlarmTimes::convert(const DateTime& t) {
  QVAlarmTime out;
  const QDate date(t.year, t.month, t.day);
  const QTime time(t.hour, t.minute, t.second);
  // An impossible date such as 30 February leaves the local time unset.
  if (date.isValid() && time.isValid()) out.local = QDateTime(date, time);
  out.text = out.local.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  out.stored = qvLogTime::stored(out.local);
  return out;
}

const QVAlarmTime& QVAlarmTimes::of(const DateTime& time) {
  const quint64 key = packedTime(time);
  auto it = m_times.find(key);
  if (it == m_times.end()) it = m_times.insert(key, convert(time));
  return it.value();
}
