/*
 * Plays the group tree for the core's tests without building any tree. Start-up calls are noted in
 * the list given to the constructor, and InitData posts one good and one failed load result. The
 * channels form a real little store: addChannel takes them in, updateChannels trims them,
 * channelsOf and getChsForDev look them up, and the destructor deletes what is left.
 */
#include "core/TreeStandIn.h"

#include <algorithm>

#include "core/tree/qvTreeNodes.h"
#include "events/CustomEvents.h"

namespace qvtest {

namespace {
constexpr int kLoad = 3;
}

TreeStandIn::~TreeStandIn() { qDeleteAll(channels); }

void TreeStandIn::record(const QString& call) {
  // Without a list the call is simply not noted.
  if (m_calls) *m_calls << call;
}

void TreeStandIn::InitData(QObject* receiver) {
  record(QStringLiteral("tree.InitData"));
  qvPostDataBaseEvent(EVT_GROUPS_LOADED, kLoad, true, receiver);
  qvPostDataBaseEvent(EVT_GROUP_CHANNELS_RESULT, kLoad, false, receiver);  // a failed load is still handled
}

void TreeStandIn::copyGroupData(QMap<quint64, qvGroupData*>& groups, bool copy) {
  // Compares addresses, not contents: passing the tree's own map with true gives
  // "tree.copyGroupData(own,1)".
  record(QStringLiteral("tree.copyGroupData(%1,%2)").arg(&groups == &m_groupMap ? "own" : "other").arg(copy));
}

void TreeStandIn::copyChannelData() { record(QStringLiteral("tree.copyChannelData")); }

void TreeStandIn::initTreeForRecordStategyIDs(const QList<QVChannelRecordPlan>& plans) {
  record(QStringLiteral("tree.initTreeForRecordStategyIDs"));
  plansTaken = plans;
}

void TreeStandIn::initModel() { record(QStringLiteral("tree.initModel")); }

void TreeStandIn::updateChStates(DeviceIteminfo*, int chNo, bool online, int) {
  // Channel -1 stands for the whole device, and only then does online choose the counter.
  if (chNo != -1)
    ++chStateUpdates;
  else if (online)
    ++onlineUpdates;
  else
    ++offlineUpdates;
}

QList<qvChannelData*> TreeStandIn::channelsOf(quint64 deviceId) const {
  QList<qvChannelData*> out;
  for (qvChannelData* channel : channels)
    if (channel->m_deviceID == deviceId) out << channel;
  std::sort(out.begin(), out.end(), [](qvChannelData* a, qvChannelData* b) { return a->m_no < b->m_no; });
  return out;
}

void TreeStandIn::getChsForDev(quint64 deviceId, QList<qvChannelData*>& out, int chNo) const {
  // Matches are appended; out is not emptied first. With chNo -1 the device's channels are all
  // taken.
  for (qvChannelData* channel : channelsOf(deviceId))
    if (chNo == -1 || channel->m_no == quint64(chNo)) out << channel;
}

QMap<int, bool> TreeStandIn::updateChannels(quint64 deviceId, int count) {
  QMap<int, bool> remaining;
  for (auto it = channels.begin(); it != channels.end();) {
    qvChannelData* channel = *it;
    // With count 4 and channels 0 to 7, channels 4 to 7 are deleted and the result holds 0 to 3.
    // Other devices' channels stay.
    if (channel->m_deviceID == deviceId && channel->m_no >= quint64(count)) {
      delete channel;
      it = channels.erase(it);
      continue;
    }
    if (channel->m_deviceID == deviceId) remaining.insert(int(channel->m_no), true);
    ++it;
  }
  return remaining;
}

bool TreeStandIn::addChannel(qvChannelData* channel, bool) {
  // A refused channel still belongs to the caller; an accepted one belongs to this tree.
  if (refuseChannels) return false;
  channels.append(channel);
  return true;
}

}  // namespace qvtest
