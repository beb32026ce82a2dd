// An alarm's time, converted once from the device's date-time record: the
// local time, its text in the alarm list and its stored form in the alarm
// log (UTC).
#pragma once

#include <QDateTime>
#include <QString>

struct QVAlarmTime {
  QDateTime local;  // invalid for a record that is no valid date and time
  QString text;     // "yyyy-MM-dd hh:mm:ss"; empty for an invalid time
  QString stored;   // the alarm log's form; empty for an invalid time
};
