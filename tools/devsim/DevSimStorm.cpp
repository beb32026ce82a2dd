#include "devsim/DevSimStorm.h"

#include <algorithm>
#include <chrono>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimLog.h"
#include "devsim/DevSimReports.h"

namespace devsim {

namespace {
// How often the storm wakes to send what is due.
constexpr uint32_t kStormStepMs = 5;
}  // namespace

StormAlarm StormAlarmAt(uint64_t n, uint32_t channels) {
  channels = std::max<uint32_t>(channels, 1);
  StormAlarm alarm;
  alarm.subType = kStormSubTypes[n % kStormKinds];
  const uint64_t pass = n / kStormKinds;
  alarm.channel = static_cast<uint32_t>(pass % channels);
  alarm.value = (pass / channels) % 2 == 0 ? 1 : 0;
  return alarm;
}

AlarmStorm::AlarmStorm(DevSimCore& core) : m_core(core) {}

AlarmStorm::~AlarmStorm() { Stop(); }

bool AlarmStorm::Start(uint32_t rate, uint32_t seconds, uint32_t delayMs) {
  if (rate == 0 || rate > kStormMaxRate || seconds == 0 || seconds > kStormMaxSeconds) return false;
  Stop();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = false;
  }
  m_sent = 0;
  m_running = true;
  m_thread = std::thread([this, rate, seconds, delayMs] { Run(rate, seconds, delayMs); });
  return true;
}

void AlarmStorm::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
  m_running = false;
}

void AlarmStorm::Run(uint32_t rate, uint32_t seconds, uint32_t delayMs) {
  const uint64_t start = SteadyNowMs() + delayMs;
  const uint64_t total = static_cast<uint64_t>(rate) * seconds;
  const uint32_t channels = static_cast<uint32_t>(m_core.Config().channels.size());
  uint64_t n = 0;
  while (n < total && !m_core.Stopping()) {
    const uint64_t now = SteadyNowMs();
    // What is due by now, paced from the start.
    const uint64_t due = now < start ? 0 : std::min(total, (now - start) * rate / 1000 + 1);
    for (; n < due; ++n) {
      const StormAlarm alarm = StormAlarmAt(n, channels);
      m_core.SetAlarmState(alarm.subType, alarm.channel, alarm.value);
      m_core.PushToMains(kMsgTypeAlarmPushed, alarm.subType,
                         BuildAlarmRecord(m_core.Config(), m_core.StateCopy(), alarm.subType, alarm.channel,
                                          alarm.value, 0),
                         true);
      m_sent = n + 1;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_wake.wait_for(lock, std::chrono::milliseconds(kStormStepMs), [this] { return m_stop; })) break;
  }
  m_running = false;
}

}  // namespace devsim
