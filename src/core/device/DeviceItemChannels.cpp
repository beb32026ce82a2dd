// A device's channels: their states, the channel objects that follow the
// reported count, and the forwarding of channel and alarm signals.
#include <QPointer>

#include "core/capability/DigitalChannel.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceItemLog.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/QVDeviceChannelRows.h"
#include "core/services/ChannelLabelText.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeNodes.h"
#include "wrapper/qt/devBase.h"

namespace {

constexpr int kDiskAlarmKindText = 71;

int diskStatusText(int status) {
  switch (status) {
    case 0: return 102;
    case 2: return 103;
    case 3: return 78;
    case 4: return 98;
    case 5: return 26;
    default: return 78;
  }
}

}  // namespace

int DeviceIteminfo::getChState(int chNo) const {
  const int connectedState = m_connected ? 2 : -1;
  if (m_devType == 3 || m_devType == 6) return m_paramWrap ? m_paramWrap->getChState(chNo) : -1;
  if (m_devType == 4) return connectedState;
  const uint channels = m_devInfo.value(QStringLiteral("ChannelNum")).toVariant().toUInt();
  const uint analog = m_devInfo.value(QStringLiteral("AnalogChNum")).toVariant().toUInt();
  if (chNo >= 0 && IsDigtalChannel(m_devType, channels, analog, quint64(chNo)))
    return m_paramWrap ? m_paramWrap->getChState(chNo) : -1;
  return connectedState;
}

void DeviceIteminfo::updateChannelsStates(int chNo, int type, bool fromDevice) {
  QList<qvChannelData*> channels;
  getChsForDev(channels, chNo);
  for (qvChannelData* channel : channels) {
    if (fromDevice) {
      showChannelState(channel, true, type);
      continue;
    }
    if (type == 0) channel->syncStatusWithDevice(m_connState);
    channel->synChnAndRecordStatus(m_connState, m_paramWrap ? m_paramWrap->getRecordState(int(channel->m_no)) : -1);
  }
  if (m_connState == 0 && deviceLoginMode()) {
    qCDebug(lcDeviceItem) << "open all video begin";
    emit openPreviewForDevLogin(chNo);
  }
}

void DeviceIteminfo::showChannelState(qvChannelData* channel, bool online, int type) const {
  const int n = int(channel->m_no);
  const int rec = m_paramWrap ? m_paramWrap->getRecordState(n) : -1;
  // Device states: 2 online, 6 asleep, anything else offline.
  const int state = online ? getChState(n) : 0;
  const int shown = state == 2 ? 0 : (state == 6 ? 3 : 2);
  if (type == 0) channel->syncStatusWithDevice(shown);
  channel->synChnAndRecordStatus(state == 2 || state == 6 ? 0 : 2, rec);
}

QString DeviceIteminfo::channelLabel(quint64 no) const { return channelLabelText(no, m_analogChNum); }

void DeviceIteminfo::renameGroupChannels() {
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  if (tree == nullptr) return;
  QList<qvChannelData*> channels;
  tree->getChsForDev(m_ID, channels, -1);
  for (qvChannelData* channel : channels)
    channel->setTreeItemName(QStringLiteral("%1_%2").arg(channelLabel(channel->m_no), m_name));
}

void DeviceIteminfo::updateGroupChannels(int count) {
  if (count < 0) return;
  if (deviceLoginMode()) {
    addOwnChannels(count);
    return;
  }
  // A count of 0 says nothing about the channels (a device that has not
  // counted them yet): the stored channels stay.
  if (count == 0) return;
  applyGroupChannelCount(quint32(count));
}

void DeviceIteminfo::addOwnChannels(int count) {
  m_channelNum = quint32(count);
  for (int n = 0; n < count; ++n) {
    auto* channel = new qvChannelData(this);
    channel->m_deviceID = m_ID;
    channel->m_no = quint64(n);
    channel->m_streamType = 1;
    channel->setTreeItemName(channelLabel(channel->m_no));
    m_channels.append(channel);
  }
}

// The rows first, in one transaction on the database thread; the tree
// follows only what was stored, when the answer comes back. The main thread
// never waits for the commit.
void DeviceIteminfo::applyGroupChannelCount(quint32 count) {
  QList<qvChannelData*> candidates;
  for (quint32 n = 0; n < count; ++n) {
    auto* channel = new qvChannelData;
    channel->m_groupID = m_groupID;
    channel->m_deviceID = m_ID;
    channel->m_no = n;
    channel->m_streamType = 1;
    channel->setTreeItemName(QStringLiteral("%1_%2").arg(channelLabel(n), m_name));
    candidates << channel;
  }
  ++m_channelRowWrites;
  // The answer may come after this object is gone (device deleted): then
  // it only frees the candidates.
  QPointer<DeviceIteminfo> self(this);
  QVDeviceChannelRows::postChannelCount(
      m_db, m_ID, m_groupID, count, candidates,
      [self, count](const QVDeviceChannelRows::Result& result, const QList<qvChannelData*>& written) {
        if (self.isNull()) {
          qDeleteAll(written);
          return;
        }
        self->channelRowsWritten(count, result.ok, result.removedIds, written);
      });
}

void DeviceIteminfo::channelRowsWritten(quint32 count, bool ok, const QList<quint64>& removedIds,
                                        const QList<qvChannelData*>& candidates) {
  --m_channelRowWrites;
  if (!ok) {
    // The stored count stays, so the next login tries again.
    qDeleteAll(candidates);
    emit channelRowsApplied(false);
    return;
  }
  const quint32 old = m_channelNum;
  m_channelNum = count;
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  if (tree && (!removedIds.isEmpty() || count < old)) tree->updateChannels(m_ID, int(count));
  int added = 0;
  for (qvChannelData* channel : candidates) {
    if (channel->m_ID != 0 && tree && tree->addChannel(channel, false)) {
      ++added;
      // The login showed the states of the channels the tree had then;
      // a channel that joins later shows its own.
      if (m_connected && m_connState == 0) tree->updateChStates(this, int(channel->m_no), true, 0);
      continue;
    }
    delete channel;
  }
  if (added > 0 && tree) tree->updateGrpIconStatusForDev(this);
  qCInfo(lcDeviceItem) << "device" << m_ID << "channels" << old << "->" << count << "added" << added << "removed"
                       << removedIds.size();
  // The device row's count follows (its owner stores it on a change).
  if (count != old) emit updateChannelNumAndDevType(this, true);
  emit channelRowsApplied(true);
}

void DeviceIteminfo::delChannel(quint64 chNo, bool& inUse) {
  if (m_dev == nullptr) return;
  if (inUse) emit DevLogout(m_ID, int(chNo));
  m_dev->delChannel(inUse);
}

// ---- Forwarding of the status model's signals ------------------------------------------

void DeviceIteminfo::forwardChState(int chNo, int type) {
  if (deviceLoginMode()) {
    updateChannelsStates(chNo, type, true);
    return;
  }
  if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree()) {
    tree->updateChStates(this, chNo, true, type);
    if (type == 0) tree->updateChStatesForRealDev(this, chNo, true);
  }
}

void DeviceIteminfo::addChAlaram(quint64 ChNo, int msg, int state, DateTime AlarmTime) {
  if (QVAlarmDistributorApi* alarms = Model_ServiceLocator::alarmDistributorApi())
    alarms->distributeAlarm(this, msg, ChNo, state, AlarmTime);
}

void DeviceIteminfo::forwardPreviewAlarm(quint64 ch, int msg, int state, DateTime time) {
  if (QVAlarmDistributorApi* alarms = Model_ServiceLocator::alarmDistributorApi())
    alarms->updatePreviewDrawPic(this, msg, ch, state, time);
}

void DeviceIteminfo::forwardHddAlarm(int type, int state, DateTime time) {
  if (!deviceLoginMode()) return;
  if (QVAlarmDistributorApi* alarms = Model_ServiceLocator::alarmDistributorApi())
    alarms->distributeHDDAlarm(this, type, state, time);
}

void DeviceIteminfo::forwardVideoLoss(bool lost, int ch) {
  if (QVAlarmDistributorApi* alarms = Model_ServiceLocator::alarmDistributorApi()) alarms->videoLossRsp(this, ch, lost);
}

void DeviceIteminfo::addHddAlarm(QJsonObject Data) {
  const int status = Data.value(QStringLiteral("HddStatus")).toVariant().toInt();
  if (deviceLoginMode()) return;
  if (QVUrgentAlarmApi* urgent = Model_ServiceLocator::service<QVUrgentAlarmApi>())
    urgent->urgentAlarm({Data.value(QStringLiteral("AlarmTime")).toVariant().toString(), m_name,
                         coreText(kDiskAlarmKindText), coreText(diskStatusText(status))});
}
