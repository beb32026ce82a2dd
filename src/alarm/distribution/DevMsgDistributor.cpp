/*
 * Turns device messages into typed alarms, collects them per device and delivers them in batches
 * from a single-shot timer. Both distribute methods end in cache, which numbers each alarm and
 * arms the timer; processAlarmCache takes the whole cache, sorts it by those numbers and passes
 * one batch to its consumers. Video loss and preview overlays go to the live view directly,
 * without waiting for a drain. The device vector and its index by device ID describe each other
 * and have to change together.
 */
#include "alarm/distribution/DevMsgDistributor.h"

#include <algorithm>

#include <QAudioDeviceInfo>
#include <QLoggingCategory>
#include <QTimer>

#include "alarm/list/QVAlarmTimes.h"
#include "alarm/list/alarm_modelitem.h"
#include "alarm/list/alarm_tablemodel.h"
#include "alarm/log/QVLog.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVLiveAlarmViewApi.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "settings/QVSessionState.h"

namespace {

Q_LOGGING_CATEGORY(lcDistributor, "qv.alarm.distributor")

constexpr int kVideoLossMessage = 189;

bool drainAccountMode() { return QVSessionState::loginType() == QVSessionState::kAccountLogin; }

bool noAudioOutput() { return QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty(); }

}  // namespace

// The audio outputs are counted at this moment, so one plugged in later does not turn the sounds
// on.
DevMsgDistributor::DevMsgDistributor(QObject* parent) : DevMsgDistributor(noAudioOutput(), parent) {}

DevMsgDistributor::DevMsgDistributor(bool noAudioOut, QObject* parent)
    : QObject(parent), m_cacheTimer(new QTimer(this)), m_noAudioOut(noAudioOut) {
  m_cacheTimer->setSingleShot(true);
  // Precise: a coarse timer may fire up to 5 % late, past the half second.
  m_cacheTimer->setTimerType(Qt::PreciseTimer);
  connect(m_cacheTimer, &QTimer::timeout, this, &DevMsgDistributor::processAlarmCache);
  if (m_noAudioOut) qCInfo(lcDistributor) << "no audio output: alarm sounds stay silent";
}

bool DevMsgDistributor::setAlarmType(int messageType, ALARM_TYPE& out) {
  switch (messageType) {
    case 191: out = ALARM_MOTION; return true;
    case 192: out = ALARM_IO; return true;
    case 189: out = ALARM_VIDEO_LOSS; return true;
    case 213: out = ALARM_HDD; return true;
    case 218: out = ALARM_INTEL_AREA; return true;
    case 215: out = ALARM_INTEL_LINE; return true;
    case 216: out = ALARM_INTEL_OBJECT; return true;
    case 187: out = ALARM_PIR; return true;
    case 248: out = ALARM_INTEL_248; return true;
    case 249: out = ALARM_INTEL_249; return true;
    case 250: out = ALARM_INTEL_CROSS; return true;
    case 259: out = ALARM_DEVICE_259; return true;
    case 861: out = ALARM_SOUND; return true;
    default: return false;
  }
}

void DevMsgDistributor::distributeAlarm(DeviceIteminfo* dev, int msg, quint64 ch, int state, DateTime time) {
  ALARM_TYPE type;
  if (!dev || !setAlarmType(msg, type)) return;
  if (msg == kVideoLossMessage) {
    // A digital channel's video loss is the camera's connection state, no alarm.
    if (dev->m_paramWrap && dev->m_paramWrap->isDigtalChannel(ch)) return;
    // Told before caching, so the live view does not wait for the drain. Message 189 with state 1
    // reports the video as lost, with state 0 as back; both are cached as ALARM_VIDEO_LOSS as
    // well.
    videoLossRsp(dev, static_cast<int>(ch), state != 0);
  }
  cache(dev, {type, ch, state, time});
}

// The type is a device message number here, not an ALARM_TYPE: 213 becomes ALARM_HDD.
void DevMsgDistributor::distributeHDDAlarm(DeviceIteminfo* dev, int type, int state, DateTime time) {
  ALARM_TYPE mapped;
  if (!dev || !setAlarmType(type, mapped)) return;
  cache(dev, {mapped, 0, state, time});
}

void DevMsgDistributor::videoLossRsp(DeviceIteminfo* dev, int ch, bool lost) {
  if (!dev) return;
  if (QVLiveAlarmViewApi* live = Model_ServiceLocator::service<QVLiveAlarmViewApi>())
    live->videoLostForVideoScreen(dev->m_ID, ch, lost);
}

void DevMsgDistributor::updatePreviewDrawPic(DeviceIteminfo* dev, int msg, quint64 ch, int state, DateTime) {
  if (!dev) return;
  QList<qvChannelData*> channels;
  // Brings the unsigned channel back to a signed number: with all 64 bits set it becomes -1, which
  // stands for all channels of the device.
  const int number = static_cast<int>(static_cast<qint64>(ch));
  // In account login the nodes come from the group tree, otherwise from the device itself. Without
  // a group tree the list stays empty and nothing is updated.
  if (!drainAccountMode())
    dev->getChsForDev(channels, number);
  else if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree())
    tree->getChsForDev(dev->m_ID, channels, number);
  QVLiveAlarmViewApi* live = Model_ServiceLocator::service<QVLiveAlarmViewApi>();
  for (qvChannelData* channel : channels) {
    // One entry per active alarm type: repeated starts without their end
    // must not grow the list.
    if (state == 0 || !channel->m_alarms.contains(msg)) channel->updateAlarmList(msg, state != 0);
    // The live cell hears every report, including a repeated start that the channel's list has
    // skipped.
    if (live) live->updatePreviewPic(channel, msg, state);
  }
}

// Empties the device's entry instead of erasing it, since erasing would shift the positions that
// m_pendingIndex holds for the entries behind it. An entry that meanwhile belongs to another
// object with the same ID is left alone.
void DevMsgDistributor::removeAlarmDev(DeviceIteminfo* dev) {
  if (!dev) return;
  const auto it = m_pendingIndex.constFind(dev->m_ID);
  if (it == m_pendingIndex.constEnd()) return;
  // The entry stays until the drain, empty.
  PendingDevice& entry = m_pendingDevs[it.value()];
  if (entry.device == dev) {
    entry.alarms.clear();
    entry.arrivals.clear();
  }
}

void DevMsgDistributor::processDelGroupChannel(qvChannelData* channel) {
  if (alarm_tablemodel* list = alarm_tablemodel::getATModel()) list->processDelGroupChannel(channel);
}

void DevMsgDistributor::processDelRealDev(DeviceIteminfo* dev) {
  if (alarm_tablemodel* list = alarm_tablemodel::getATModel()) list->processDelRealDev(dev);
}

void DevMsgDistributor::cache(DeviceIteminfo* dev, const AlarmCache& alarm) {
  const auto it = m_pendingIndex.constFind(dev->m_ID);
  PendingDevice* entry = nullptr;
  if (it == m_pendingIndex.constEnd()) {
    // The size before the push is the position the new entry gets, so the index is written first.
    m_pendingIndex.insert(dev->m_ID, m_pendingDevs.size());
    m_pendingDevs.push_back({dev->m_ID, dev, {}, {}});
    entry = &m_pendingDevs.back();
  } else {
    entry = &m_pendingDevs[it.value()];
    // Another object under the same ID: the former one's alarms are void.
    if (entry->device != dev) {
      // This branch is also taken when the former object was deleted, because its guarded pointer
      // then reads as null.
      entry->device = dev;
      entry->alarms.clear();
      entry->arrivals.clear();
    }
  }
  entry->alarms.push_back(alarm);
  // The two vectors run in parallel, so each insertion or removal has to touch both. The counter
  // is shared by all devices, which lets the drain restore the order across them.
  entry->arrivals.push_back(m_arrivals++);
  // Checked after the push: the 20,001st alarm goes in and the oldest goes out, leaving 20,000.
  if (entry->alarms.size() > static_cast<size_t>(kMaxCachedPerDevice)) {
    entry->alarms.erase(entry->alarms.begin());
    entry->arrivals.erase(entry->arrivals.begin());
    // Warns at drops 1, 1001, 2001 and so on, counted over all devices, so a flood of alarms does
    // not become a flood of log lines. The number printed already includes this drop.
    if (m_dropped++ % 1000 == 0)
      qCWarning(lcDistributor) << "device" << dev->m_ID << "reports faster than its alarms are drained:" << m_dropped
                               << "dropped so far";
  }
  scheduleDrain();
}

void DevMsgDistributor::scheduleDrain() {
  if (m_cacheTimer->isActive()) return;
  // A drain 120 ms ago leaves 380 ms to wait; one 800 ms ago gives a negative rest, raised to 0.
  // Before the first drain the full period counts as elapsed, so the timer fires on the next turn
  // of the event loop.
  const qint64 since = m_sinceDrain.isValid() ? m_sinceDrain.elapsed() : kDrainMs;
  m_cacheTimer->start(static_cast<int>(qMax<qint64>(0, kDrainMs - since)));
}

int DevMsgDistributor::pendingAlarms() const {
  size_t count = 0;
  for (const PendingDevice& entry : m_pendingDevs) count += entry.alarms.size();
  return static_cast<int>(count);
}

bool DevMsgDistributor::drainScheduled() const { return m_cacheTimer->isActive(); }

int DevMsgDistributor::drainDueInMs() const { return m_cacheTimer->isActive() ? m_cacheTimer->remainingTime() : -1; }

void DevMsgDistributor::processAlarmCache() {
  // Also callable directly as a slot; stopping the timer keeps a drain already scheduled from
  // following at once.
  m_cacheTimer->stop();
  if (m_pendingDevs.empty()) return;
  QElapsedTimer took;
  took.start();
  // Started only when there is something to drain, so an empty call does not hold back the next
  // alarm.
  m_sinceDrain.start();
  std::vector<PendingDevice> pending;
  // Swapped out before any consumer runs, so alarms cached meanwhile open new entries for the next
  // drain. The index goes with it, since its positions refer to the old vector.
  pending.swap(m_pendingDevs);
  m_pendingIndex.clear();

  // Every device's alarms merged into arrival order, oldest first: each
  // goes on top of the list, so the newest ends there.
  struct Arrival {
    quint64 number;
    DeviceIteminfo* device;
    // Points into the pending vector, which has to stay unchanged until the batch is built.
    const AlarmCache* alarm;
  };
  std::vector<Arrival> arrivals;
  for (const PendingDevice& entry : pending) {
    DeviceIteminfo* device = entry.device.data();
    if (!device) continue;  // deleted since: its alarms go with it
    for (size_t i = 0; i < entry.alarms.size(); ++i) arrivals.push_back({entry.arrivals[i], device, &entry.alarms[i]});
  }
  // Arrival numbers are unique, so an unstable sort still gives one fixed order.
  std::sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) { return a.number < b.number; });
  // Each alarm made one value once (its channel looked up, its time
  // converted, shared by the alarms of the same device time), then the
  // batch handed to both of its consumers.
  QVAlarmTimes times;
  QVector<QVAlarmEvent> batch;
  batch.reserve(int(arrivals.size()));
  for (const Arrival& arrival : arrivals) batch << alarm_modelitem::eventOf(arrival.device, *arrival.alarm, &times);
  // Counts what the alarm list took: without a list, drained reports 0 even if the log received
  // the batch.
  int handed = 0;
  if (alarm_tablemodel* list = alarm_tablemodel::getATModel()) {
    list->addAlarms(batch);
    handed = batch.size();
  }
  if (drainAccountMode())
    if (QVLog* log = QVLog::instance()) m_logged += log->addAlarms(batch);
  emit drained(handed, took.nsecsElapsed());
}
