// The group tree model's check modes: setData for the seven check roles, how
// a change spreads to children and ancestors, the playback check lists with
// their limit, and the strategy assignments of the alarm-configuration and
// local-record pages.
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/DeviceModelServices.h"
#include "device/models/qvTreeModel.h"
#include "settings/GlobalArg.h"

namespace {

// Text numbers for the notices shown when a check is refused. A refused check returns before the
// node's state is written.
constexpr int kTooManyText = 285;
constexpr int kOtherGroupText = 750;
constexpr int kSubgroupsText = 751;
constexpr int kOtherDeviceText = 752;
// The Qt states as plain ints, since the nodes keep their states as numbers: 0 is unchecked, 1
// partial, 2 checked.
constexpr int kChecked = Qt::Checked;
constexpr int kPartial = Qt::PartiallyChecked;
constexpr int kRecordReady = 10;

// The limit on channels checked for playback at one time; without a pointer from the global
// settings it is 16.
int playbackWindows() {
  const int* windows = GlobalArg::supportPlayBackWnd();
  return windows ? *windows : 16;
}

// Used by the downward spreads to skip children of other types, which keep their state.
bool isGroupOrChannel(const qvItemData* node) {
  const int type = node->getTreeItemType();
  return type == qvItemData::GroupItem || type == qvItemData::ChannelItem;
}

// 0 without checked or partial children, 1 when fewer than all are
// checked, else 2.
int fromCounts(int counted, int checked, int partial) {
  // With 3 counted children, 1 checked gives partial and 3 checked gives checked. With 2 counted,
  // none checked and 1 partial, 0 < 2 gives partial, so a half-checked subgroup still shows on its
  // parent.
  if (checked == 0 && partial == 0) return Qt::Unchecked;
  return checked < counted ? kPartial : kChecked;
}

// A parent's state in a mode from its children's (0 without children).
int fromChildren(const qvItemData* parent, int qvItemData::*state) {
  // The member pointer picks the state field, so the rights and alarm modes share this count.
  // Children in states 2 and 1 give one checked of two, hence partial.
  int checked = 0, partial = 0;
  for (const qvItemData* child : parent->children()) {
    if (child->*state == kChecked) ++checked;
    if (child->*state == kPartial) ++partial;
  }
  return parent->childCount() ? fromCounts(parent->childCount(), checked, partial) : 0;
}

}  // namespace

// The top group is looked for only as the root's first child. Null means the tree has none yet,
// and the page operations then return without changing anything.
qvItemData* qvTreeModel::topGroup() const {
  qvItemData* top = m_root->childAt(0);
  return top && top->getTreeItemType() == qvItemData::TopGroupItem ? top : nullptr;
}

// Without a user-right service no channel may be scheduled.
bool qvTreeModel::maySchedule(qvChannelData* channel) const {
  QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
  return rights && rights->isPermissionChannelLocalRecordSchedule(channel);
}

// Each role has its own state field on the node, so the modes do not disturb each other. The
// rights, alarm and local-record roles spread a change down first and then up; the playback and
// face roles have their own setters, which can refuse a check by returning false.
bool qvTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // An invalid index has row -1 and ends here. The model test matters because the index is turned
  // into a node pointer next, which makes sense only for this model's own indexes.
  if (index.row() < 0 || index.column() != 0 || index.model() != this) return false;
  qvItemData* node = objectPointFromIndex(index);
  if (!node) return false;
  const int v = value.toInt();
  auto* channel = qobject_cast<qvChannelData*>(node);
  switch (role) {
    case RemotePlaybackRole:
      if (!channel) return false;
      return setRemotePlayback(channel, value.toUInt());
    case PicturePlaybackRole:
      return setPicturePlayback(node, value.toUInt());
    case LocalPlaybackRole:
      return setLocalPlayback(node, v);
    case UserRightsRole:
      // The top group takes no state in this mode; the call still counts as handled.
      if (node->getTreeItemType() == qvItemData::TopGroupItem) return true;
      node->m_rightsCheckState = v;
      // The children must take the new state before the ancestors are recomputed, because each
      // ancestor's state is counted from its children. A group without children changes only
      // itself.
      if (node->childCount() > 0) updateChildChkStateForRights(node);
      if (node->childCount() > 0 || channel) updateParentChkStateForRights(node);
      return true;
    case AlarmConfigRole:
      node->m_alarmConfigCheckState = v;
      if (node->childCount() > 0) {
        updateChildChkStateForAlarmConfigs(node, true);
      } else if (channel) {
        // A channel is assigned at once: checked gives it the strategy being edited, any other
        // value gives it -1 for none. For a group, the spread above does the same for the channels
        // below it.
        channel->m_alarmStrategyID = v == kChecked ? qint64(m_curAlarmStrategyID) : -1;
      }
      if (node->childCount() > 0 || channel) updateParentChkStateForAlarmConfigs(node);
      return true;
    case LocalRecordRole:
      // This role changes check states only. The channels' strategy ids follow later, when
      // SaveCurRecordStategy reads these states.
      node->m_localRecordCheckState = v;
      if (node->childCount() > 0) updateChildChkStateForLocalRecord(node, true);
      if (node->childCount() > 0 || channel) updateParentChkStateForLocalRecord(node);
      return true;
    case FaceIdRole:
      return setFaceId(node, v);
    default:
      return false;
  }
}

bool qvTreeModel::setRemotePlayback(qvChannelData* node, uint value) {
  // The limit is tested before the mark and the list change. With 16 windows and 16 channels in
  // the list, a further check shows the notice and leaves both as they were. Unchecking is not
  // limited.
  if (value == uint(kChecked) && m_playbackChecks.size() >= playbackWindows()) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTooManyText));
    return false;
  }
  node->m_remotePlaybackMark = quint16(value);
  if (value == uint(kChecked)) {
    // A channel may stand in the list once, since unchecking removes a single entry and the list's
    // size is compared with the limit.
    if (!m_playbackChecks.contains(node)) m_playbackChecks.append(node);
  } else {
    m_playbackChecks.removeOne(node);
  }
  announce(node);
  // Sent after the mark and the list are updated, so a directly connected receiver sees the new
  // state.
  emit SendCkBoxChangeToPB(node);
  return true;
}

bool qvTreeModel::setPicturePlayback(qvItemData* node, uint value) {
  auto* channel = qobject_cast<qvChannelData*>(node);
  // Nodes that are not channels, and channels without a device, are refused, because the device id
  // is needed for the comparison below.
  DeviceIteminfo* dev = channel ? channel->getDevice() : nullptr;
  if (!dev) return false;
  node->m_picturePlaybackMark = quint16(value);
  // Picture playback works on one device at a time. If channels of device 5 are marked and one of
  // device 7 is set, the marks of device 5 go back to 0 while those of device 7 stay. getSelPicDev
  // relies on this.
  for (qvChannelData* other : qAsConst(m_channelMap)) {
    DeviceIteminfo* otherDev = other->getDevice();
    // A channel whose device is gone counts as another device's.
    if (!otherDev || otherDev->m_ID != dev->m_ID) other->m_picturePlaybackMark = 0;
  }
  emit UpdataImagePlayView();
  return true;
}

bool qvTreeModel::setLocalPlayback(qvItemData* node, int value) {
  auto* channel = qobject_cast<qvChannelData*>(node);
  if (!channel) return false;
  if (value == kChecked) {
    // Local playback has its own list but shares the window limit with remote playback; the two
    // lists are counted separately.
    if (m_localPlaybackChecks.size() >= playbackWindows()) {
      QVNotice::show(QVNoticeType::Failure, coreText(kTooManyText));
      return false;
    }
    if (!m_localPlaybackChecks.contains(channel)) m_localPlaybackChecks.append(channel);
    // The request is sent before the channel's mark is written, so the flag, not the mark, tells a
    // directly connected receiver whether the channel was checked.
    emit localPbMonthSearchReq(channel, true);
  } else {
    m_localPlaybackChecks.removeOne(channel);
    emit localPbMonthSearchReq(channel, false);
  }
  node->m_localPlaybackMark = quint16(value);
  announce(node);
  return true;
}

// Face checks are kept within one group and one device. The tests come first and return false with
// a notice; only then are the list, the node's state and its relatives changed.
bool qvTreeModel::setFaceId(qvItemData* node, int value) {
  const int type = node->getTreeItemType();
  if (type == qvItemData::TopGroupItem) return true;
  if (type == qvItemData::GroupItem) {
    // These two tests guard checking only; a group can be unchecked whatever the other groups
    // hold.
    if (value == kChecked) {
      for (qvGroupData* other : qAsConst(m_groupMap)) {
        // A partial group counts as taken too, since it has checked channels of its own.
        if (other && other != node && (other->m_faceCheckState == kPartial || other->m_faceCheckState == kChecked)) {
          QVNotice::show(QVNoticeType::Failure, coreText(kOtherGroupText));
          return false;
        }
      }
      for (qvItemData* child : node->children()) {
        if (child->getTreeItemType() == qvItemData::GroupItem) {
          QVNotice::show(QVNoticeType::Failure, coreText(kSubgroupsText));
          return false;
        }
      }
    }
  } else if (auto* channel = qobject_cast<qvChannelData*>(node)) {
    // A channel must match the device and the group of those already chosen. With one chosen from
    // device 3 in group 10, another from device 3 in group 11 is refused.
    for (qvChannelData* chosen : qAsConst(m_faceChecks)) {
      if (chosen->m_deviceID != channel->m_deviceID || chosen->m_groupID != channel->m_groupID) {
        QVNotice::show(QVNoticeType::Failure, coreText(kOtherDeviceText));
        return false;
      }
    }
    if (value == kChecked) {
      if (!m_faceChecks.contains(channel)) m_faceChecks.append(channel);
    } else {
      m_faceChecks.removeOne(channel);
    }
  }
  // The state has to be stored before the child spread, which reads it from the node to decide
  // between checking and unchecking.
  node->m_faceCheckState = value;
  announce(node);
  if (node->childCount() > 0)
    updateItemChildChkStateForFD(node);
  else if (type == qvItemData::ChannelItem)
    updateItemParentChkStateForFD(node);
  return true;
}

// The first channel among the children decides the device. For children of devices 3, 3 and 8,
// checking the group checks the first two and leaves the third alone, so the chosen channels stay
// on one device.
void qvTreeModel::updateItemChildChkStateForFD(qvItemData* node) {
  bool chosen = false;
  quint64 deviceId = 0;
  for (qvItemData* child : node->children()) {
    auto* channel = qobject_cast<qvChannelData*>(child);
    if (!channel) continue;
    if (!chosen) {
      chosen = true;
      deviceId = channel->m_deviceID;
    }
    if (channel->m_deviceID != deviceId) continue;
    if (node->m_faceCheckState == kChecked) {
      channel->m_faceCheckState = kChecked;
      // A channel checked singly before its group is in the list already and must not enter twice.
      if (!m_faceChecks.contains(channel)) m_faceChecks.append(channel);
    } else {
      channel->m_faceCheckState = Qt::Unchecked;
      m_faceChecks.removeOne(channel);
    }
    announce(channel);
  }
}

// Recomputes the direct parent alone and goes no higher. One checked of four children makes it
// partial, four of four checked.
void qvTreeModel::updateItemParentChkStateForFD(qvItemData* node) {
  auto* parent = qobject_cast<qvItemData*>(node->parent());
  if (!parent || parent == m_root) return;
  int checked = 0;
  for (qvItemData* child : parent->children())
    if (child->m_faceCheckState == kChecked) ++checked;
  parent->m_faceCheckState = fromCounts(parent->childCount(), checked, 0);
  announce(parent);
}

void qvTreeModel::updateChildChkStateForRights(qvItemData* node) {
  for (qvItemData* child : node->children()) {
    if (!isGroupOrChannel(child)) continue;
    // The state is copied one level at a time: a subgroup takes it here and hands it on in the
    // recursion, so it reaches all depths.
    child->m_rightsCheckState = node->m_rightsCheckState;
    announce(child);
    if (child->getTreeItemType() == qvItemData::GroupItem) updateChildChkStateForRights(child);
  }
}

void qvTreeModel::updateParentChkStateForRights(qvItemData* node) {
  // Climbs from the direct parent and stops below the top group, which has no state in this mode.
  // Going upward matters: each group is counted after the group beneath it has its new state.
  for (auto* parent = qobject_cast<qvItemData*>(node->parent()); parent && parent != m_root;
       parent = qobject_cast<qvItemData*>(parent->parent())) {
    if (parent->getTreeItemType() == qvItemData::TopGroupItem) break;
    parent->m_rightsCheckState = fromChildren(parent, &qvItemData::m_rightsCheckState);
  }
}

// With assign the channels' strategy ids follow the state; without it only the shown checks
// change, as ClearInitTree needs.
void qvTreeModel::updateChildChkStateForAlarmConfigs(qvItemData* node, bool assign) {
  for (qvItemData* child : node->children()) {
    if (!isGroupOrChannel(child)) continue;
    child->m_alarmConfigCheckState = node->m_alarmConfigCheckState;
    if (child->getTreeItemType() == qvItemData::GroupItem) {
      updateChildChkStateForAlarmConfigs(child, assign);
    } else if (assign) {
      // A partial state matches neither line, so the channels' strategy ids then stay as they are.
      if (node->m_alarmConfigCheckState == Qt::Unchecked) child->m_alarmStrategyID = -1;
      if (node->m_alarmConfigCheckState == kChecked) child->m_alarmStrategyID = qint64(m_curAlarmStrategyID);
    }
  }
}

void qvTreeModel::updateParentChkStateForAlarmConfigs(qvItemData* node) {
  // Unlike the rights mode, this climb does not stop at the top group, so the top group's state is
  // recomputed as well.
  for (auto* parent = qobject_cast<qvItemData*>(node->parent()); parent;
       parent = qobject_cast<qvItemData*>(parent->parent())) {
    parent->m_alarmConfigCheckState = fromChildren(parent, &qvItemData::m_alarmConfigCheckState);
  }
}

void qvTreeModel::updateChildChkStateForLocalRecord(qvItemData* node, bool flag) {
  for (qvItemData* child : node->children()) {
    if (!isGroupOrChannel(child)) continue;
    child->m_localRecordCheckState = node->m_localRecordCheckState;
    if (child->getTreeItemType() == qvItemData::GroupItem) updateChildChkStateForLocalRecord(child, flag);
  }
}

// Channels the user may not schedule are left out of the count, as they could otherwise keep a
// group partial for good. With three channels, one of them barred and the other two checked, 2 of
// 2 count and the group is checked.
void qvTreeModel::updateParentChkStateForLocalRecord(qvItemData* node) {
  for (auto* parent = qobject_cast<qvItemData*>(node->parent()); parent;
       parent = qobject_cast<qvItemData*>(parent->parent())) {
    int counted = 0, checked = 0, partial = 0;
    for (qvItemData* child : parent->children()) {
      if (child->m_localRecordCheckState == kPartial) ++partial;
      auto* channel = qobject_cast<qvChannelData*>(child);
      const bool counts = child->getTreeItemType() == qvItemData::GroupItem || (channel && maySchedule(channel));
      if (!counts) continue;
      ++counted;
      if (child->m_localRecordCheckState == kChecked) ++checked;
    }
    parent->m_localRecordCheckState = fromCounts(counted, checked, partial);
  }
}

// ---- Operations of the pages -----------------------------------------------------------------

void qvTreeModel::resetPlaybackCheckLs() {
  // The list is what tells which channels carry a mark, so the marks are cleared before it is
  // emptied. No signal is sent.
  for (qvChannelData* channel : qAsConst(m_playbackChecks)) channel->m_remotePlaybackMark = 0;
  m_playbackChecks.clear();
}

void qvTreeModel::removePbCkChannel(quint64 deviceID, int chNo) {
  for (int i = 0; i < m_playbackChecks.size(); ++i) {
    qvChannelData* channel = m_playbackChecks.at(i);
    // A chNo of -1 accepts any channel number of the device.
    if (channel->m_deviceID == deviceID && (chNo == -1 || channel->m_no == quint64(chNo))) {
      m_playbackChecks.removeAt(i);
      return;
    }
  }
}

void qvTreeModel::resetImagePlaybackCheckLs() {
  // This mode keeps no list of checked channels, so the whole channel map is walked.
  for (qvChannelData* channel : qAsConst(m_channelMap)) channel->m_picturePlaybackMark = 0;
}

DeviceIteminfo* qvTreeModel::getSelPicDev() const {
  // The first marked channel is enough, as setPicturePlayback keeps the marks on one device. Null
  // means nothing is marked.
  for (qvChannelData* channel : m_channelMap)
    if (channel->m_picturePlaybackMark == kChecked) return channel->getDevice();
  return nullptr;
}

void qvTreeModel::getPicChNoList(QList<int>& out) const {
  // The numbers are appended; the caller's earlier entries stay in the list.
  for (qvChannelData* channel : m_channelMap)
    if (channel->m_picturePlaybackMark == kChecked) out << int(channel->m_no);
}

void qvTreeModel::resetLocalPlaybackCheckLs() {
  for (qvChannelData* channel : qAsConst(m_localPlaybackChecks)) channel->m_localPlaybackMark = 0;
  m_localPlaybackChecks.clear();
}

void qvTreeModel::AllChannelCheck() {
  for (qvChannelData* channel : qAsConst(m_channelMap)) {
    // Set directly as well, so that a channel without a valid index is checked too. For the others
    // setData repeats it and brings their groups up to date.
    channel->m_rightsCheckState = kChecked;
    const QModelIndex index = currentIndex(channel);
    if (index.isValid()) setData(index, kChecked, UserRightsRole);
  }
}

void qvTreeModel::ClearInitTree() {
  qvItemData* top = topGroup();
  if (!top) return;
  top->m_alarmConfigCheckState = Qt::Unchecked;
  // Clears the checks but passes false, so the channels keep their assigned strategy ids.
  updateChildChkStateForAlarmConfigs(top, false);
}

void qvTreeModel::initTreeForAlarmCOnfigStategyIDs(const QList<QVChannelAlarmStrategy>& list) {
  for (const QVChannelAlarmStrategy& entry : list) {
    // Entries for unknown channels are skipped. Check states are not touched here.
    if (qvChannelData* channel = m_channelMap.value(entry.ChannelID)) channel->m_alarmStrategyID = qint64(entry.StrategyID);
  }
}

void qvTreeModel::updateTreeForLocalRecordStategyID(quint64 id) {
  qvItemData* top = topGroup();
  if (!top) return;
  // All checks are cleared first, then the channels of the given strategy are checked through
  // setData, which also sets their groups. With id 4 and channels on strategies 4, 4 and 7 in one
  // group, the first two are checked and the group is partial, provided the user may schedule all
  // three.
  top->m_localRecordCheckState = Qt::Unchecked;
  updateChildChkStateForLocalRecord(top, false);
  m_curLocalRecordStrategyID = id;
  // -1 is no strategy: it shows no channel checked.
  for (qvChannelData* channel : qAsConst(m_channelMap)) {
    // The -1 test must come first: widened to quint64, -1 becomes the largest value and would
    // match an id passed as -1.
    if (channel->m_localRecordStrategyID == -1 || quint64(qint64(channel->m_localRecordStrategyID)) != id) continue;
    const QModelIndex index = currentIndex(channel);
    if (index.isValid()) setData(index, kChecked, LocalRecordRole);
  }
}

void qvTreeModel::delTreeForLocalRecordStategyID(quint64 id) {
  qvItemData* top = topGroup();
  if (!top) return;
  for (qvChannelData* channel : qAsConst(m_channelMap)) {
    if (channel->m_localRecordStrategyID == -1 || quint64(qint64(channel->m_localRecordStrategyID)) != id) continue;
    // Recording is stopped while the channel still carries its strategy id; the id is cleared
    // after that.
    if (QVLocalRecordApi* records = localRecord()) records->stopRecordForDelChannel(channel);
    channel->m_localRecordStrategyID = -1;
  }
  top->m_localRecordCheckState = Qt::Unchecked;
  updateChildChkStateForLocalRecord(top, false);
}

// Turns the check states into assignments. With strategy 4 current, a checked channel on 7 goes
// into both results, a checked one on -1 into assigned only, an unchecked one on 4 into changed
// and back to -1, and an unchecked one on 7 is left alone.
void qvTreeModel::SaveCurRecordStategy(QList<quint64>& changed, QMap<quint64, qvChannelData*>& assigned) {
  const int current = int(m_curLocalRecordStrategyID);
  for (qvChannelData* channel : qAsConst(m_channelMap)) {
    if (channel->m_localRecordCheckState == kChecked) {
      // Tests the old id, so it must run before the new one is written below.
      if (channel->m_localRecordStrategyID != -1) changed << channel->m_ID;
      assigned.insert(channel->m_ID, channel);
      if (maySchedule(channel)) {
        if (QVLocalRecordApi* records = localRecord()) records->InsertNewRow(channel, kRecordReady);
      }
      channel->m_localRecordStrategyID = current;
    } else if (current != -1 && channel->m_localRecordStrategyID == current) {
      changed << channel->m_ID;
      channel->m_localRecordStrategyID = -1;
      if (QVLocalRecordApi* records = localRecord()) records->stopRecordForDelChannel(channel);
    }
  }
}

void qvTreeModel::initTreeForRecordStategyIDs(const QList<QVLocalRecordPlan>& plans) {
  for (const QVLocalRecordPlan& plan : plans) {
    qvChannelData* channel = m_channelMap.value(plan.ChannelID);
    if (!channel) continue;
    // The strategy id is taken over regardless of the user's rights, but the check and the start
    // flag are set only if the user may schedule the channel.
    const bool may = maySchedule(channel);
    channel->m_localRecordStrategyID = int(plan.StrategyID);
    channel->m_localRecordPlanCheck = plan.IsChecked && may ? kChecked : Qt::Unchecked;
    channel->m_localRecordEnabled = plan.IsStart && may;
  }
  // Reloaded once, after all the plans are on their channels.
  if (QVLocalRecordApi* records = localRecord()) records->reloadScheduleModels();
}

void qvTreeModel::AddOrDelChnForPermission() {
  for (qvChannelData* channel : qAsConst(m_channelMap)) {
    const QModelIndex index = currentIndex(channel);
    // Setting the state a channel already has looks idle, but it makes its groups be counted again
    // with the rights as they are now.
    if (index.isValid()) setData(index, channel->m_localRecordCheckState, LocalRecordRole);
    QVLocalRecordApi* records = localRecord();
    if (!records) continue;
    // A row is kept only for a channel that has a strategy and that the user may schedule; for any
    // other the recording is stopped.
    if (channel->m_localRecordStrategyID != -1 && maySchedule(channel))
      records->InsertNewRow(channel, kRecordReady);
    else
      records->stopRecordForDelChannel(channel);
  }
}
