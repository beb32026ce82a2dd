// The times of alarms as the alarm list shows and logs them, made from the
// device's date-time record: the local time, its text in the list and its
// stored form in the alarm log (UTC). Each conversion of a local time goes
// through the C library's zone lookups (to the instant, and again to UTC);
// the alarms of one drain mostly share a few seconds, so each distinct
// record is converted once and its results (texts included) shared by every
// alarm that carries it. Kept for one drain (the zone may change between
// drains). Interface thread only.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include "alarm/types/QVAlarmTime.h"
#include "core/DateTimeRecord.h"

class QVAlarmTimes {
 public:
  // The times of the record, converted at its first use.
  const QVAlarmTime& of(const DateTime& time);
  // Forgets every conversion.
  void clear() { m_times.clear(); }
  int size() const { return m_times.size(); }

  // One conversion, as every alarm's time is converted.
  static QVAlarmTime convert(const DateTime& time);

 private:
  QHash<quint64, QVAlarmTime> m_times;  // by the record's fields packed
};
