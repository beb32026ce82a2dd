// The client's own alarm types. Devices report alarms by message type; the
// alarm distributor maps those to these types (DevMsgDistributor), and
// everything after it (alarm list, linkage, pop-ups, alarm log) speaks in
// them. The values are stored in the database and never change.
#pragma once

#include <QString>

enum ALARM_TYPE : int {
  ALARM_MOTION = 0,            // motion detection (message 191)
  ALARM_IO = 1,                // alarm input (192)
  ALARM_VIDEO_LOSS = 2,        // video loss (189)
  ALARM_HDD = 3,               // disk report (213)
  ALARM_INTELLIGENT = 4,       // the folded value of the intelligent kinds; never mapped
  ALARM_INTEL_AREA = 5,        // intelligent kind (218)
  ALARM_INTEL_LINE = 6,        // intelligent kind (215)
  ALARM_INTEL_OBJECT = 7,      // intelligent kind (216)
  ALARM_PIR = 8,               // passive infrared (187)
  ALARM_RESERVED = 9,          // never produced
  ALARM_INTEL_248 = 10,        // intelligent kind (248)
  ALARM_INTEL_249 = 11,        // intelligent kind (249)
  ALARM_INTEL_CROSS = 12,      // intelligent kind (250)
  ALARM_DEVICE_259 = 13,       // device message 259
  ALARM_SOUND = 14,            // sound level alarm (861)
};

// What belongs to each alarm type: its folded type, the bit of the
// intelligent linkage row and the texts the alarm list shows.
namespace qvAlarmType {

constexpr int kCount = 15;

// The type the alarm list's filter, the linkage lookup and the sound work
// on: the six intelligent kinds fold into ALARM_INTELLIGENT, every other
// type stays as it is.
ALARM_TYPE folded(ALARM_TYPE type);
// The bit (0 to 5) of an intelligent kind in the IntelligentBit set of the
// linkage row of ALARM_INTELLIGENT; -1 for every other type.
int intelligentBit(ALARM_TYPE type);

// The kind of alarm, and the texts of its start and end (empty for the
// disk, the folded intelligent type and the reserved type, and for types
// outside 0 to 14).
QString kindText(ALARM_TYPE type);
QString startText(ALARM_TYPE type);
QString endText(ALARM_TYPE type);
// The name an IP camera's intelligent kind goes by; empty for the others.
QString ipCameraText(ALARM_TYPE type);

}  // namespace qvAlarmType
