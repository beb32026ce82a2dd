// One alarm a device reported, as it waits in the alarm distributor's cache
// until the next drain hands it to the alarm list. Copied by value.
#pragma once

#include <QtGlobal>

#include "alarm/AlarmType.h"
#include "core/DateTimeRecord.h"

struct AlarmCache {
  ALARM_TYPE type = ALARM_MOTION;  // mapped, not folded
  quint64 channel = 0;             // channel number on the device; 0 for disk alarms
  qint32 status = 0;               // 1 started, 0 ended (other values carry no text)
  DateTime time{};                 // as the device reported it
};
