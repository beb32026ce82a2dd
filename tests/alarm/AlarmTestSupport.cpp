/*
 * Supplies the alarm tests with alarms around a fixed base time, one-shot timers on a clock moved
 * by hand, and a setting that fills the service registry. ManualTimers and its timers point at
 * each other: a timer takes itself off the clock's list when destroyed, and a clock that goes
 * first cuts the link in those left.
 */
#include "alarm/AlarmTestSupport.h"

#include <algorithm>

#include "alarm/list/alarm_tablemodel.h"
#include "alarm/log/QVLog.h"
#include "core/TreeStandIn.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"

namespace qvtest {

QDateTime alarmTimeOf(int seconds) {
  return QDateTime(QDate(2026, 12, 17), QTime(10, 20, 30)).addSecs(seconds);
}

DateTime deviceTime(int year, int month, int day, int hour, int minute, int second) {
  const auto byte = [](int value) { return static_cast<uint8_t>(value); };
  // Brace initialisation refuses to narrow an int, hence the casts; a value above 255 would wrap
  // in the byte fields.
  return DateTime{static_cast<uint16_t>(year), byte(month), byte(day), byte(hour), byte(minute), byte(second), 0};
}

AlarmCache alarmOf(ALARM_TYPE type, quint64 channel, int status, int seconds) {
  // Goes through QDateTime so that seconds carry over: 40 gives 10:21:10, not second 70.
  const QDateTime t = alarmTimeOf(seconds);
  AlarmCache alarm;
  alarm.type = type;
  alarm.channel = channel;
  alarm.status = status;
  alarm.time = deviceTime(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                          t.time().second());
  return alarm;
}

class ManualTimers::Timer : public QVOneShotTimer {
 public:
  Timer(ManualTimers* clock, std::function<void()> onTimeout) : m_clock(clock), m_onTimeout(std::move(onTimeout)) {
    clock->m_timers.push_back(this);
  }
  ~Timer() override {
    if (!m_clock) return;
    auto& timers = m_clock->m_timers;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
  }
  void start(int ms) override {
    m_active = true;
    // The deadline is a point on the clock, so starting a running timer again replaces its
    // countdown.
    m_deadline = (m_clock ? m_clock->m_now : 0) + ms;
  }
  void stop() override { m_active = false; }
  bool isActive() const override { return m_active; }

  ManualTimers* m_clock;
  std::function<void()> m_onTimeout;
  qint64 m_deadline = 0;
  bool m_active = false;
};

ManualTimers::~ManualTimers() {
  for (Timer* timer : m_timers) timer->m_clock = nullptr;
}

std::unique_ptr<QVOneShotTimer> ManualTimers::make(std::function<void()> onTimeout) {
  return std::make_unique<Timer>(this, std::move(onTimeout));
}

// Fires the earliest due timer, then searches again, as a callback may start, create or destroy
// timers. The clock stands at the deadline during the callback: with a timer that restarts itself
// for 100 ms, advance(250) from 0 fires at 100 and 200 and ends at 250. A callback must not keep
// restarting with 0, or the loop does not end.
void ManualTimers::advance(qint64 ms) {
  const qint64 target = m_now + ms;
  for (;;) {
    Timer* next = nullptr;
    for (Timer* timer : m_timers)
      if (timer->m_active && timer->m_deadline <= target && (!next || timer->m_deadline < next->m_deadline))
        next = timer;
    if (!next) break;
    m_now = next->m_deadline;
    next->m_active = false;
    // A copy, because the callback may destroy the timer that holds the original.
    const std::function<void()> callback = next->m_onTimeout;
    callback();
  }
  m_now = target;
}

AlarmSetting::AlarmSetting(int loginMode) : mode(loginMode), device(std::make_unique<DeviceIteminfo>()) {
  device->m_ID = kDeviceId;
  device->m_name = QStringLiteral("Depot");
  device->m_groupID = kGroupId;
  // This local hides the member of the same name, which gets the raw pointer while the registry
  // shares the ownership.
  auto tree = std::make_shared<TreeStandIn>();
  this->tree = tree.get();
  registry.install<QVTreeModelBase>(std::shared_ptr<QVTreeModelBase>(tree, tree.get()));
  for (int n = 0; n < kChannels; ++n) {
    if (loginMode == 0) {
      addChannel(100 + quint64(n), quint64(n), QStringLiteral("Gate %1").arg(n + 1));
    } else {
      auto* channel = new qvChannelData(device.get());
      channel->m_deviceID = kDeviceId;
      channel->m_no = quint64(n);
      channel->setTreeItemName(QStringLiteral("CH%1").arg(n + 1));
      device->m_channels << channel;
    }
  }
  user.ID = 1;
  user.Type = 0;
  user.Name = QStringLiteral("admin");
  Model_ServiceLocator::setCurUser(&user);
  log = std::make_shared<QVLog>(db.wrap());
  registry.install<QVLogApi, QVOperationLogApi>(log);
  list = std::make_shared<alarm_tablemodel>();
  registry.install<alarm_tablemodel>(list);
  registry.install<QVAlarmLinkageActions>(linkage);
  registry.install<QVUrgentAlarmApi>(urgent);
  registry.install<QVAlarmSwitchesApi>(switches);
}

// The current user is a pointer to the member user, so it is withdrawn before that member is
// destroyed.
AlarmSetting::~AlarmSetting() { Model_ServiceLocator::setCurUser(nullptr); }

qvChannelData* AlarmSetting::addChannel(quint64 id, quint64 number, const QString& name) {
  auto* channel = new qvChannelData;
  channel->m_ID = id;
  channel->m_groupID = kGroupId;
  channel->m_deviceID = kDeviceId;
  channel->m_no = number;
  channel->setTreeItemName(name);
  tree->channels << channel;
  return channel;
}

}  // namespace qvtest
