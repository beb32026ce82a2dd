/*
 * Runs a timed series of alarms, each computed from its running number alone, so the same number
 * and channel count give the same alarm. Each step updates the alarm state and then pushes the
 * record to the main connections.
 */
#include "devsim/DevSimStorm.h"

#include <algorithm>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimLog.h"
#include "devsim/DevSimReports.h"

namespace devsim {

StormAlarm StormAlarmAt(uint64_t n, uint32_t channels) {
  // At least one channel is assumed, which avoids dividing by zero below.
  channels = std::max<uint32_t>(channels, 1);
  StormAlarm alarm;
  alarm.subType = kStormSubTypes[n % kStormKinds];
  // One pass covers all kinds on one channel. With 2 channels, passes 0 and 1 set value 1 on
  // channels 0 and 1, and passes 2 and 3 set 0.
  const uint64_t pass = n / kStormKinds;
  alarm.channel = static_cast<uint32_t>(pass % channels);
  alarm.value = (pass / channels) % 2 == 0 ? 1 : 0;
  return alarm;
}

AlarmStorm::AlarmStorm(DevSimCore& core) : m_core(core) {}

AlarmStorm::~AlarmStorm() { Stop(); }

bool AlarmStorm::Start(uint32_t rate, uint32_t seconds, uint32_t delayMs) {
  if (rate == 0 || rate > kStormMaxRate || seconds == 0 || seconds > kStormMaxSeconds) return false;
  const uint32_t channels = static_cast<uint32_t>(m_core.Config().channels.size());
  m_run.Start(
      rate, seconds, delayMs, [this] { return m_core.Stopping(); },
      [this, channels](uint64_t n) {
        const StormAlarm alarm = StormAlarmAt(n, channels);
        // The state is set first, so the copy used for the record already holds this alarm.
        m_core.SetAlarmState(alarm.subType, alarm.channel, alarm.value);
        m_core.PushToMains(kMsgTypeAlarmPushed, alarm.subType,
                           BuildAlarmRecord(m_core.Config(), m_core.StateCopy(), alarm.subType, alarm.channel,
                                            alarm.value, 0),
                           true);
      });
  return true;
}

void AlarmStorm::Stop() { m_run.Stop(); }

}  // namespace devsim
