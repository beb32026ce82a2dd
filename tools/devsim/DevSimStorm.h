// An alarm storm: N alarms a second of mixed kinds across the device's
// channels, for a bounded time, pushed to the connections subscribed to
// alarms as the device's alarm records. Started by the configuration
// ([reports] storm_rate, storm_seconds, storm_delay_ms) or by the control
// command "storm". The n-th alarm of a storm is fixed (StormAlarmAt), so a
// test knows what was sent from the count alone.
#pragma once

#include <cstdint>

#include "devsim/DevSimPacedRun.h"

namespace devsim {

class DevSimCore;

// The kinds a storm sends, in turn: motion, alarm input, video loss, PIR,
// the intelligent kinds, report 259 and the sound alarm.
constexpr uint16_t kStormSubTypes[] = {191, 192, 189, 187, 218, 215, 216, 248, 249, 250, 259, 861};
constexpr uint32_t kStormKinds = sizeof(kStormSubTypes) / sizeof(kStormSubTypes[0]);
// At most this many alarms a second, and this long.
constexpr uint32_t kStormMaxRate = 100000;
constexpr uint32_t kStormMaxSeconds = 3600;

struct StormAlarm {
  uint16_t subType = 0;
  uint32_t channel = 0;
  int32_t value = 0;  // 1 started, 0 ended
};
// The n-th alarm (from 0) of a storm on a device of `channels` channels: the
// kinds in turn, then the next channel; each kind and channel starts on its
// first pass and ends on its second.
StormAlarm StormAlarmAt(uint64_t n, uint32_t channels);

class AlarmStorm {
 public:
  explicit AlarmStorm(DevSimCore& core);
  ~AlarmStorm();
  AlarmStorm(const AlarmStorm&) = delete;
  AlarmStorm& operator=(const AlarmStorm&) = delete;

  // A storm of rate alarms a second for seconds, from delayMs on (a running
  // one ends first); false when the rate or the time is out of range.
  bool Start(uint32_t rate, uint32_t seconds, uint32_t delayMs);
  void Stop();
  bool Running() const { return m_run.Running(); }
  // Alarms pushed by the last (or the running) storm.
  uint64_t Sent() const { return m_run.Sent(); }

 private:
  DevSimCore& m_core;
  PacedRun m_run;
};

}  // namespace devsim
