// The linkage of one alarm strategy for one alarm type (a TAlarmConfig row):
// what the alarm sets off, for how long, the sound file and the number of
// pictures.
#pragma once

#include <QString>
#include <QtGlobal>

struct QVAlarmConfig {
  QVAlarmConfig() = default;
  QVAlarmConfig(quint64 strategyId, int alarmType) : StrategyID(strategyId), AlarmType(alarmType) {}

  quint64 ID = 0;  // 0 until stored
  quint64 StrategyID = 0;
  int AlarmType = 0;
  bool TriggerCapture = false;
  int CapturePicCount = 0;
  bool TriggerRecord = false;
  int TriggerRecordTime = 1;
  bool TriggerPopup = false;
  int TriggerPopupTime = 1;
  bool TriggerSound = false;
  QString SoundFilePath;
};
