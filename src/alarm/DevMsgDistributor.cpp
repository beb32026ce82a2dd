/*
 * Translates a device's numeric message type into the client's alarm type through one switch, with
 * the return value telling whether a mapping exists.
 */
#include "alarm/DevMsgDistributor.h"

bool DevMsgDistributor::setAlarmType(int messageType, ALARM_TYPE& out) {
  switch (messageType) {
    case 191: out = ALARM_MOTION; return true;
    case 192: out = ALARM_IO; return true;
    case 189: out = ALARM_VIDEO_LOSS; return true;
    case 213: out = ALARM_HDD; return true;
    case 218: out = ALARM_INTEL_AREA; return true;
    case 215: out = ALARM_INTEL_LINE; return true;
    case 216: out = ALARM_INTEL_OBJECT; return true;
    case 187: out = ALARM_PIR; return true;
    case 248: out = ALARM_INTEL_248; return true;
    case 249: out = ALARM_INTEL_249; return true;
    case 250: out = ALARM_INTEL_CROSS; return true;
    case 259: out = ALARM_DEVICE_259; return true;
    case 861: out = ALARM_SOUND; return true;
    // Callers must test the result before reading out, since nothing is assigned on this path.
    default: return false;
  }
}
