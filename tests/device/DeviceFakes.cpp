/*
 * Records what the tree and the device list ask of their neighbours, and replaces the channels'
 * state timers by ones a test moves by hand. ScopedDeviceServices installs one DeviceNeighbours
 * object under four interfaces, so the calls land in its lists as short texts in call order.
 * ManualStateTimers hands out ManualTimer objects, which enter themselves in a shared list that
 * advance() and active() go through.
 */
#include "DeviceFakes.h"

#include <algorithm>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvTreeNodes.h"
#include "device/DeviceServices.h"
#include "device/models/QVEquipmentModel.h"
#include "device/models/qvTreeModel.h"

namespace qvtest {

namespace {
QString entry(const char* what, quint64 id) { return QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(id); }
}  // namespace

void DeviceNeighbours::AddDeviceOperation(DeviceIteminfo* dev) { log << entry("AddDevice", dev->m_ID); }
void DeviceNeighbours::ModifyDeviceOperation(DeviceIteminfo* dev) { log << entry("ModDevice", dev->m_ID); }
void DeviceNeighbours::DelDeviceOperation(DeviceIteminfo* dev) { log << entry("DelDevice", dev->m_ID); }
void DeviceNeighbours::AddGroupOperation(qvGroupData* group) { log << entry("AddGroup", group->m_ID); }
void DeviceNeighbours::ModifyGroupOperation(qvGroupData* group) { log << entry("ModGroup", group->m_ID); }
void DeviceNeighbours::DelGroupOperation(qvGroupData* group) { log << entry("DelGroup", group->m_ID); }
void DeviceNeighbours::AddGroupChannelOperation(qvChannelData* c) { log << entry("AddChannel", c->m_ID); }
void DeviceNeighbours::DelGroupChannelOperation(qvChannelData* c) { log << entry("DelChannel", c->m_ID); }
void DeviceNeighbours::processDelRealDev(DeviceIteminfo* dev) { alarms << entry("DelDev", dev->m_ID); }
void DeviceNeighbours::removeAlarmDev(DeviceIteminfo* dev) { alarms << entry("RemoveAlarms", dev->m_ID); }
void DeviceNeighbours::stopRecordForDelChannel(qvChannelData* c) {
  records << entry("Stop", c->m_ID);
  if (localRecord) localRecord->stopRecordForDelChannel(c);
}
void DeviceNeighbours::InsertNewRow(qvChannelData* c, int status) {
  records << QStringLiteral("Insert %1/%2").arg(c->m_ID).arg(status);
  if (localRecord) localRecord->InsertNewRow(c, status);
}
void DeviceNeighbours::reloadScheduleModels() {
  ++reloads;
  if (localRecord) localRecord->reloadScheduleModels();
}
// With allRights set even a null channel passes; without it a null channel is refused before its
// ID is read.
bool DeviceNeighbours::isPermissionChannelLocalRecordSchedule(qvChannelData* channel) const {
  return allRights || (channel && schedulable.contains(channel->m_ID));
}

// The notice service is installed by itself because it is a separate object held by the
// neighbours, not one of their interfaces. A tree or device list given here must outlive this
// object, as the registry gets plain pointers to them.
ScopedDeviceServices::ScopedDeviceServices(qvTreeModel* tree, QVEquipmentModel* devices) {
  m_registry.install<QVNoticeApi>(neighbours->noticeService);
  m_registry.installPart<QVOperationLogApi>(neighbours);
  m_registry.installPart<QVAlarmLinkageApi>(neighbours);
  m_registry.installPart<QVLocalRecordApi>(neighbours);
  m_registry.installPart<QVUserRightApi>(neighbours);
  m_registry.install<QVGroupRowsApi>(makeGroupRows());
  // The models stay their owners' (no deleter); the tree and the device
  // list go at the end even when another installed them.
  if (tree)
    ServiceRegistry::instance().install<QVTreeModelBase>(std::shared_ptr<qvTreeModel>(tree, [](qvTreeModel*) {}));
  if (devices)
    ServiceRegistry::instance().install<QVDeviceListApi>(
        std::shared_ptr<QVEquipmentModel>(devices, [](QVEquipmentModel*) {}));
  m_registry.removeAtEnd<QVDeviceListApi>();
  m_registry.removeAtEnd<QVTreeModelBase>();
}

namespace {

class ManualTimer;
// Holds the timers without owning them: the constructor adds each one and the destructor takes it
// out, so no entry outlives its timer.
std::vector<ManualTimer*>& liveTimers() {
  static std::vector<ManualTimer*> timers;
  return timers;
}

class ManualTimer : public QVStateTimer {
 public:
  ManualTimer(int ms, std::function<void()> onTimeout) : m_ms(ms), m_onTimeout(std::move(onTimeout)) {
    liveTimers().push_back(this);
  }
  ~ManualTimer() override {
    auto& timers = liveTimers();
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
  }
  // Starting a running timer again begins its whole interval anew.
  void start() override {
    m_active = true;
    m_elapsed = 0;
  }
  void stop() override { m_active = false; }
  bool isActive() const override { return m_active; }
  // Fires at most once per call and drops the time left over: a 1000 ms timer advanced by 600
  // twice fires on the second call, at 1200. It is marked inactive before the callback, so that a
  // callback which calls start() leaves it running.
  void advance(int ms) {
    if (!m_active) return;
    m_elapsed += ms;
    if (m_elapsed < m_ms) return;
    m_active = false;
    m_onTimeout();
  }

 private:
  int m_ms;
  std::function<void()> m_onTimeout;
  bool m_active = false;
  int m_elapsed = 0;
};

}  // namespace

// The maker is shared by all channels, so only one ManualStateTimers should live at a time: the
// first to end clears the maker for both.
ManualStateTimers::ManualStateTimers() {
  qvChannelData::setStateTimerMaker([](int ms, std::function<void()> onTimeout) -> std::unique_ptr<QVStateTimer> {
    return std::make_unique<ManualTimer>(ms, std::move(onTimeout));
  });
}

ManualStateTimers::~ManualStateTimers() { qvChannelData::setStateTimerMaker(nullptr); }

void ManualStateTimers::advance(int ms) {
  // The loop runs over a copy because timeouts may change the live list. Each timer is looked up
  // by address before it is used, and one made during this round does not move until the next
  // call.
  const std::vector<ManualTimer*> timers = liveTimers();  // a timeout may end a timer
  for (ManualTimer* timer : timers) {
    if (std::find(liveTimers().begin(), liveTimers().end(), timer) != liveTimers().end()) timer->advance(ms);
  }
}

int ManualStateTimers::active() const {
  return int(std::count_if(liveTimers().begin(), liveTimers().end(), [](ManualTimer* t) { return t->isActive(); }));
}

QString noticeText(int id) { return coreText(id); }

}  // namespace qvtest
