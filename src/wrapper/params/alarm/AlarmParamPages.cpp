// The parameter pages of one family by key, the alarm pages: motion, PIR,
// sensor and abnormal-event alarms, video block and lens shade, alarm output
// and e-mail schedules, alarm-to-PTZ linkage, floodlight and sound alarms. A
// page's class lives in this folder; until it exists its key is served by the
// base page (kNotBuilt).
#include "wrapper/params/ParamPageFamilies.h"

namespace qvwrapper {

std::vector<ParamPageRow> AlarmParamPages() {
  return {
      {516, "AlarmMotion", kNotBuilt},
      {517, "AlarmAbnormity", kNotBuilt},
      {518, "AlarmIO", kNotBuilt},
      {578, "EmailPlan", kNotBuilt},
      {582, "AlarmBlock", kNotBuilt},
      {592, "LensShade", kNotBuilt},
      {716, "AlarmPlan", kNotBuilt},
      {723, "AlarmPIR", kNotBuilt},
      {808, "AlarmNewIO", kNotBuilt},
      {814, "AlarmPtz", kNotBuilt},
      {818, "IOAlarmManage", kNotBuilt},
      {838, "FloodLight", kNotBuilt},
      {861, "SoundAlarm", kNotBuilt},
  };
}

}  // namespace qvwrapper
