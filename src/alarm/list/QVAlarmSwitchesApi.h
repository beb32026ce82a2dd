// The operator's two alarm switches as the alarm list reads them before it
// schedules a sound or opens the pop-up video; the alarm distributor holds
// them and registers itself under this interface.
#pragma once

class QVAlarmSwitchesApi {
 public:
  virtual ~QVAlarmSwitchesApi() = default;
  // The sound switch is on and an audio output exists.
  virtual bool getAlarmSoundSwitch() const = 0;
  virtual bool getAlarmPopupSwitch() const = 0;
};
