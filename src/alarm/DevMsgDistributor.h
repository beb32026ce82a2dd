// The alarm distributor: takes every alarm the device objects report and
// hands it on to the alarm list, the live view's alarm pictures and the
// linkage. For now it holds its mapping of device message types to the
// client's alarm types, which both of its entry points apply.
#pragma once

#include "alarm/AlarmType.h"

class DevMsgDistributor {
 public:
  // The alarm type of a device message type: true, with out set, for the
  // thirteen message types that are alarms of the client (191, 192, 189,
  // 213, 218, 215, 216, 187, 248, 249, 250, 259, 861); false, out untouched,
  // for every other (among them 251, which the device model splits first,
  // and 207).
  static bool setAlarmType(int messageType, ALARM_TYPE& out);
};
