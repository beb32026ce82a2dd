#include "alarm/log/QVAlarmLog.h"

QVAlarmLog::QVAlarmLog(QObject* parent) : QVLogBaseClass(parent) {}

bool QVAlarmLog::subTypeOf(int alarmType, AlarmSubType& out) {
  // Alarm types are 0 to 14; the sub-type by type (unlogged types hold a
  // filler that is never returned).
  constexpr int kAlarmTypes = 15;
  if (alarmType < 0 || alarmType >= kAlarmTypes || ((kLoggedAlarmTypes >> alarmType) & 1u) == 0) return false;
  static constexpr AlarmSubType kByType[kAlarmTypes] = {
      kMotion, kAlarmInput, kVideoLoss, kAllTypes,    kAllTypes,   kIntelArea,  kIntelLine, kIntelObject,
      kPir,    kAllTypes,   kIntel248,  kIntel249,    kIntelCross, kDevice259,  kSound};
  out = kByType[alarmType];
  return true;
}
