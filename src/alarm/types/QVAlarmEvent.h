// One alarm of a drain as the distributor hands it on: the same value goes
// to the alarm list, which makes its row, and to the alarm log, which makes
// its own statement, so that neither needs the other. The device and the
// channel node are alive for the drain only; whoever keeps the alarm copies
// what it needs out of them.
#pragma once

#include "alarm/types/AlarmCache.h"
#include "alarm/types/QVAlarmTime.h"

class DeviceIteminfo;
class qvChannelData;

struct QVAlarmEvent {
  DeviceIteminfo* device = nullptr;
  AlarmCache alarm;
  // The channel node the alarm names (the lowest group-channel ID of the
  // device's number); null for a disk alarm or a number the device lacks.
  qvChannelData* channel = nullptr;
  QVAlarmTime time;
};
