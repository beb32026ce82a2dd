// One urgent alarm of the pop-up: four texts, copied by value.
#pragma once

#include <QString>

struct EagerAlarm {
  QString alarmTime;  // "yyyy-MM-dd hh:mm:ss"
  QString devName;
  QString alarmType;  // the kind of urgent alarm
  QString alarmInfo;  // its detail
};
