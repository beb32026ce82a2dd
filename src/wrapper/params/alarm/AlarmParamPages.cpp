// The parameter pages of one family by key, the alarm pages: motion, PIR,
// sensor and abnormal-event alarms, video block and lens shade, alarm output
// and e-mail schedules, alarm-to-PTZ linkage, floodlight and sound alarms.
// Pages whose schema says everything are the engine's page itself; the
// others are classes of this folder with their hooks.
#include "wrapper/param/SchemaPage.h"
#include "wrapper/params/ParamPageFamilies.h"
#include "wrapper/params/alarm/AlarmAbnormity.h"
#include "wrapper/params/alarm/AlarmBlock.h"
#include "wrapper/params/alarm/AlarmIO.h"
#include "wrapper/params/alarm/AlarmNewIO.h"
#include "wrapper/params/alarm/AlarmPtz.h"
#include "wrapper/params/alarm/EmailPlan.h"

namespace qvwrapper {

std::vector<ParamPageRow> AlarmParamPages() {
  return {
      {516, "AlarmMotion", &NewSchemaPage<516>},
      {517, "AlarmAbnormity", &NewParamPage<AlarmAbnormity>},
      {518, "AlarmIO", &NewParamPage<AlarmIO>},
      {578, "EmailPlan", &NewParamPage<EmailPlan>},
      {582, "AlarmBlock", &NewParamPage<AlarmBlock>},
      {592, "LensShade", &NewSchemaPage<592>},
      {716, "AlarmPlan", &NewSchemaPage<716>},
      {723, "AlarmPIR", &NewSchemaPage<723>},
      {808, "AlarmNewIO", &NewParamPage<AlarmNewIO>},
      {814, "AlarmPtz", &NewParamPage<AlarmPtz>},
      {818, "IOAlarmManage", &NewSchemaPage<818>},
      {838, "FloodLight", &NewSchemaPage<838>},
      {861, "SoundAlarm", &NewSchemaPage<861>},
  };
}

}  // namespace qvwrapper
