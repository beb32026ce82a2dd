// The group tree model's editing: groups and group channels added, renamed,
// moved and deleted with their rows, the removal of a deleted device's
// channels and nodes, and the device updates (channel counts, states).
#include <QSet>

#include "core/CoreLog.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/DeviceModelServices.h"
#include "device/models/DeviceTexts.h"
#include "device/models/qvTransaction.h"
#include "device/models/qvTreeModel.h"
#include "device/models/qvgroupChTable.h"
#include "device/models/qvgroupTable.h"
#include "events/CustomEvents.h"

namespace {

constexpr int kNotRemovedText = 753;

}  // namespace

void qvTreeModel::notifyFailure() const { QVNotice::show(QVNoticeType::Failure, coreText(kFailedText)); }

// Takes a node out of its parent. With destroy the parent's deleteAt disposes of it; without it
// the node is detached and left to the caller, as delGroup needs. Several early returns leave the
// node in place, so a caller can look at its parent to learn the outcome.
void qvTreeModel::delChild(qvItemData* node, bool destroy) {
  if (!node) return;
  auto* parentNode = qobject_cast<qvItemData*>(node->parent());
  if (!parentNode) return;
  const int row = parentNode->indexOf(node);
  if (row < 0) return;
  // Children of the root have no index of their parent: never removed here.
  if (parentNode == m_root) return;
  // Rows are announced only if the parent is part of the shown tree. Below a detached group, views
  // know nothing of the node and it is removed silently.
  const bool shown = isInTree(parentNode);
  const QModelIndex parentIndex = shown ? currentIndex(parentNode) : QModelIndex();
  // An invalid index would mean the root to Qt, so views would be told of the wrong rows; nothing
  // is removed then.
  if (shown && !parentIndex.isValid()) return;
  if (shown) beginRemoveRows(parentIndex, row, row);
  if (destroy) {
    parentNode->deleteAt(row);
  } else if (parentNode->removeOne(node)) {
    node->setParent(nullptr);
  } else {
    QVNotice::show(QVNoticeType::Failure, coreText(kNotRemovedText));
  }
  if (shown) endRemoveRows();
}

// ---- Groups ----------------------------------------------------------------------------

bool qvTreeModel::addGroup(qvGroupData* group, bool write) {
  if (!group) return false;
  // The table is written first, so a failed write leaves the map and the tree as they were.
  if (write && !qvgroupTable(nullptr, m_db).addGroup(*group)) return false;
  // The group enters the map before its parent is looked up. A group that names itself as parent
  // therefore finds itself, and the test below keeps it from becoming its own child. With an
  // unknown parent it stays in the map without a place in the tree.
  m_groupMap.insert(group->m_ID, group);
  if (qvGroupData* parent = m_groupMap.value(group->m_parentID)) {
    if (parent != group) addChild(parent, group);
  }
  if (QVOperationLogApi* log = opLog()) log->AddGroupOperation(group);
  return true;
}

bool qvTreeModel::modGroup(qvGroupData* group) {
  if (!group) return false;
  // Stores the fields the group already holds; the caller has changed them before. Only a
  // successful write is logged.
  const bool ok = qvgroupTable(nullptr, m_db).modGroup(*group);
  if (ok) {
    if (QVOperationLogApi* log = opLog()) log->ModifyGroupOperation(group);
  }
  return ok;
}

bool qvTreeModel::delGroup(quint64 id) {
  // The row goes first. If that fails, the user is told and the group stays in memory.
  if (!qvgroupTable(nullptr, m_db).delGroup(id)) {
    notifyFailure();
    return false;
  }
  delGroup(id, false);
  return true;
}

// Removes the group from memory without touching the table. The bool is not read; it only tells
// this overload from the one that deletes the row.
void qvTreeModel::delGroup(quint64 id, bool) {
  qvGroupData* group = m_groupMap.value(id);
  if (!group) return;
  if (QVOperationLogApi* log = opLog()) log->DelGroupOperation(group);
  // Channels still below the group leave the channel map with it.
  std::function<void(qvItemData*)> forget = [&](qvItemData* node) {
    // Walks all descendants before the group is deleted, because deleting it takes its children
    // along and would leave dead pointers in the maps and check lists.
    for (qvItemData* child : node->children()) {
      if (auto* channel = qobject_cast<qvChannelData*>(child)) {
        unmapChannel(channel);
        m_playbackChecks.removeAll(channel);
        m_localPlaybackChecks.removeAll(channel);
        m_faceChecks.removeAll(channel);
      } else if (auto* sub = qobject_cast<qvGroupData*>(child)) {
        m_groupMap.remove(sub->m_ID);
      }
      forget(child);
    }
  };
  forget(group);
  if (group->parent()) {
    // Detached rather than destroyed, since the pointer is still needed to see whether the removal
    // worked; the group is deleted at the end of this method.
    delChild(group, false);
    if (group->parent()) return;  // not removed (notice shown)
  }
  m_groupMap.remove(id);
  delete group;
}

// Deletes a group with everything below it. The nodes are collected first, their rows deleted in
// one transaction, and memory is changed only after that has succeeded.
bool qvTreeModel::delGroupCascade(quint64 id) {
  qvGroupData* group = m_groupMap.value(id);
  // The top group is refused both by its id and by its type.
  if (!group || id == kTopGroupId || group->getTreeItemType() == qvItemData::TopGroupItem) return false;
  // Depth first, children before their parent.
  QList<qvItemData*> order;
  // For a group G holding channel c and a subgroup S with channel d, the order is c, d, S, G.
  std::function<void(qvItemData*)> collect = [&](qvItemData* node) {
    for (qvItemData* child : node->children()) collect(child);
    order << node;
  };
  collect(group);
  QList<quint64> channelIds;
  QList<quint64> groupIds;
  for (qvItemData* node : qAsConst(order)) {
    if (qobject_cast<qvChannelData*>(node))
      channelIds << node->m_ID;
    else if (qobject_cast<qvGroupData*>(node))
      groupIds << node->m_ID;
  }
  // One transaction for both tables, so no channel rows are lost while their groups remain. The
  // groups are tried only if the channels could be deleted.
  const bool ok = sendTransaction(m_db, [&channelIds, &groupIds](qvDataBase& db) {
    return qvgroupChTable::delChannels(channelIds, &db) && qvgroupTable::delGroups(groupIds, &db);
  });
  if (!ok) {
    notifyFailure();
    return false;
  }
  // Sent before the nodes go, so directly connected receivers can still find the channels by id.
  if (!channelIds.isEmpty()) emit deleteItemForhotSpotDeleted(channelIds);
  // The child-first order matters here: deleting a parent first would also delete its children,
  // and later entries of the list would point to freed nodes. When a group's turn comes, it is
  // already empty.
  for (qvItemData* node : qAsConst(order)) {
    if (auto* channel = qobject_cast<qvChannelData*>(node))
      dropChannel(channel);
    else
      delGroup(node->m_ID, false);
  }
  return true;
}

// ---- Group channels ----------------------------------------------------------------------

bool qvTreeModel::addChannel(qvChannelData* channel, bool writeTable) {
  if (!channel) return false;
  qvGroupData* group = m_groupMap.value(channel->m_groupID);
  // The group must be known before anything is written, as the channel could not be placed
  // otherwise.
  if (!group) return false;
  if (writeTable && !qvgroupChTable(nullptr, m_db).addChannel(*channel)) return false;
  // The map holds one channel per id, so an id of 0 or one already present is refused; inserting
  // it would push the earlier channel out of the map.
  if (channel->m_ID == 0 || m_channelMap.contains(channel->m_ID)) return false;
  addChild(group, channel);
  mapChannel(channel);
  if (QVOperationLogApi* log = opLog()) log->AddGroupChannelOperation(channel);
  return true;
}

void qvTreeModel::addChannel(const QList<qvChannelData*>& channels) {
  for (qvChannelData* channel : channels) {
    // Channels that are null or whose group is unknown are passed over and the rest still go in.
    // The table is not written for these.
    if (!channel || !m_groupMap.contains(channel->m_groupID)) continue;
    addChannel(channel, false);
  }
}

void qvTreeModel::addGroupChannels(const QList<qvChannelData*>& channels, QObject* receiver) {
  if (channels.isEmpty()) return;
  // Every account gets all rights on the new channels, in the same
  // transaction: a channel is stored with its rights or not at all.
  std::shared_ptr<QVChannelRightRowsApi> rights = ServiceRegistry::instance().findShared<QVChannelRightRowsApi>();
  // Stays empty without a rights service; the channels are then stored without the extra step.
  qvgroupChTable::RowsOfNewChannels further;
  if (rights) {
    // The shared pointer is captured by value, which keeps the service alive until the function
    // has run.
    further = [rights](qvDataBase& db, const QList<qvChannelData*>& added) {
      return rights->insertChannelRights(db, added);
    };
  }
  // Concerns the table alone: the channels enter the tree and the maps through addChannel, not
  // here.
  qvgroupChTable(nullptr, m_db).addChannels(channels, further, receiver);
}

bool qvTreeModel::modChannel(qvChannelData* channel) {
  return channel && qvgroupChTable(nullptr, m_db).modChannel(*channel);
}

// The id map and the per-device index must hold the same channels, so both are changed together
// here and in unmapChannel.
void qvTreeModel::mapChannel(qvChannelData* channel) {
  m_channelMap.insert(channel->m_ID, channel);
  m_channelsByDevice.add(channel);
}

void qvTreeModel::unmapChannel(qvChannelData* channel) {
  m_channelMap.remove(channel->m_ID);
  m_channelsByDevice.remove(channel);
}

// The one way a single channel leaves memory: logged, taken out of both maps and the four lists,
// then removed from the tree. The pointer must not be used after the call, so callers read the id
// or stop the recording beforehand.
void qvTreeModel::dropChannel(qvChannelData* channel) {
  if (QVOperationLogApi* log = opLog()) log->DelGroupChannelOperation(channel);
  unmapChannel(channel);
  m_playbackChecks.removeAll(channel);
  m_localPlaybackChecks.removeAll(channel);
  m_faceChecks.removeAll(channel);
  m_streamChannels.removeAll(channel);
  // A channel in a group goes through delChild so that views hear of the row; one without a parent
  // has no row and is deleted directly.
  if (channel->parent()) {
    delChild(channel, true);
  } else {
    delete channel;
  }
}

bool qvTreeModel::delChannel(quint64 id) { return delChannels({id}, nullptr); }

bool qvTreeModel::delChannels(const QList<quint64>& ids, QObject* receiver) {
  const bool ok = qvgroupChTable(nullptr, m_db).delChannelsNow(ids);
  // The receiver hears the result in both cases, before the failure notice or any change to the
  // tree.
  qvgroupTable::notifyUI(EVT_GROUP_CHANNELS_RESULT, 2, ok, receiver);
  if (!ok) {
    notifyFailure();
    return false;
  }
  emit deleteItemForhotSpotDeleted(ids);
  for (quint64 id : ids) {
    // Looked up by id each time, so an id that is unknown or listed twice is simply skipped: the
    // first drop has already unmapped the channel.
    if (qvChannelData* channel = m_channelMap.value(id)) dropChannel(channel);
  }
  return true;
}

// ---- Moves -------------------------------------------------------------------------------

bool qvTreeModel::regroup(qvItemData* source, quint64 newParent) {
  if (auto* group = qobject_cast<qvGroupData*>(source)) {
    // The new parent id is set first because the table writes the object as it stands. If the
    // write fails, the old id is put back: a group moved from 5 to 9 has 5 again, in line with its
    // row.
    const quint64 old = group->m_parentID;
    group->m_parentID = newParent;
    if (qvgroupTable(nullptr, m_db).modGroup(*group)) {
      if (QVOperationLogApi* log = opLog()) log->ModifyGroupOperation(group);
      return true;
    }
    group->m_parentID = old;
    return false;
  }
  // The same for a channel with its group id, but without a log entry. Any other node type ends in
  // false.
  if (auto* channel = qobject_cast<qvChannelData*>(source)) {
    const quint64 old = channel->m_groupID;
    channel->m_groupID = newParent;
    if (qvgroupChTable(nullptr, m_db).modChannel(*channel)) return true;
    channel->m_groupID = old;
  }
  return false;
}

// The position counts the target's rows as they are before the move, which is how Qt's
// beginMoveRows expects it. Stored parent ids are not touched; callers run regroup first.
void qvTreeModel::moveNode(qvItemData* source, qvItemData* target, int position) {
  auto* oldParent = qobject_cast<qvItemData*>(source->parent());
  if (!oldParent || !target) return;
  const int row = oldParent->indexOf(source);
  if (row < 0) return;
  const QModelIndex from = oldParent == m_root ? QModelIndex() : currentIndex(oldParent);
  const QModelIndex to = target == m_root ? QModelIndex() : currentIndex(target);
  // A move within one parent to its own place or just behind it is none.
  if (oldParent == target && (position == row || position == row + 1)) return;
  // Qt returns false for a move it does not allow, and the nodes must then stay where they are.
  if (!beginMoveRows(from, row, row, to, position)) return;
  oldParent->removeAt(row);
  // Taking the source out shifts the rows behind it. Moving a from row 0 to position 3 among a, b,
  // c, d leaves b, c, d, so the position becomes 2 and the result is b, c, a, d.
  if (oldParent == target && position > row) --position;
  target->insertChild(source, position);
  endMoveRows();
}

void qvTreeModel::dragInModRes(const QModelIndex& from, const QModelIndex& to) {
  qvItemData* source = objectPointFromIndex(from);
  qvItemData* target = objectPointFromIndex(to);
  if (!source || !target || !source->parent()) return;
  if (target->getTreeItemType() == qvItemData::ChannelItem) return;
  const int type = source->getTreeItemType();
  if (type != qvItemData::GroupItem && type != qvItemData::ChannelItem) return;
  // A group never goes below itself.
  for (QObject* step = target; step; step = step->parent())
    if (step == source) return;
  // The tree changes only after the new parent has been stored; a failed write leaves the node in
  // its place.
  if (!regroup(source, target->m_ID)) return;
  moveNode(source, target, target->searchInsertPos(source));
}

// The target decides the place: a group dropped on a group is handled by dragInModRes, a channel
// dropped on a group becomes its first child, and a channel dropped on a channel goes right behind
// it.
void qvTreeModel::dragItemRes(const QModelIndex& from, const QModelIndex& to) {
  qvItemData* source = objectPointFromIndex(from);
  qvItemData* target = objectPointFromIndex(to);
  if (!source || !target || !source->parent()) return;
  const int sourceType = source->getTreeItemType();
  const bool onChannel = target->getTreeItemType() == qvItemData::ChannelItem;
  if (sourceType == qvItemData::GroupItem && !onChannel) {
    dragInModRes(from, to);
    return;
  }
  // A group dropped on a channel ends here, as does a channel dropped on itself.
  if (sourceType != qvItemData::ChannelItem || source == target) return;
  if (!onChannel) {
    // Already the first child: returning now saves a needless write.
    if (source->parent() == target && target->indexOf(source) == 0) return;
    if (!regroup(source, target->m_ID)) return;
    moveNode(source, target, 0);
    return;
  }
  auto* targetParent = qobject_cast<qvItemData*>(target->parent());
  if (!targetParent) return;
  // With the target in row 2 the channel goes to position 3. If it already stands there, the next
  // test returns without writing.
  const int after = targetParent->indexOf(target) + 1;
  if (source->parent() == targetParent && targetParent->indexOf(source) == after) return;
  if (!regroup(source, static_cast<qvChannelData*>(target)->m_groupID)) return;
  moveNode(source, targetParent, after);
}

// ---- Device updates ------------------------------------------------------------------------

QMap<int, bool> qvTreeModel::updateChannels(quint64 deviceId, int count) {
  // Maps the numbers of the channels that stay to true; numbers that are not in it belong to no
  // remaining channel.
  QMap<int, bool> remaining;
  QList<qvChannelData*> channels;
  getChsForDev(deviceId, channels, -1);
  // Channel numbers start at 0, so with a count of 4 the numbers 0 to 3 stay and 4 and above are
  // collected here. They are dropped after the loop, once the signal has gone out.
  QList<quint64> gone;
  for (qvChannelData* channel : qAsConst(channels)) {
    // A count of 0 says nothing about the channels: every one stays.
    if (count <= 0 || channel->m_no < quint64(count)) {
      remaining.insert(int(channel->m_no), true);
      continue;
    }
    gone << channel->m_ID;
  }
  if (gone.isEmpty()) return remaining;
  // Their rows were deleted with the device's other channel changes.
  emit deleteItemForhotSpotDeleted(gone);
  for (quint64 id : qAsConst(gone)) {
    if (qvChannelData* channel = m_channelMap.value(id)) {
      // Must come before the drop, which deletes the channel.
      if (QVLocalRecordApi* records = localRecord()) records->stopRecordForDelChannel(channel);
      dropChannel(channel);
    }
  }
  return remaining;
}

// Brings the channels' status in line with the device, either from each channel's own state or
// from the device's connection state. A nonzero keepStatus leaves the status and the icon alone
// and passes on just the channel and record states.
void qvTreeModel::updateChStates(DeviceIteminfo* dev, int chNo, bool perChannel, int keepStatus) {
  if (!dev) return;
  QList<qvChannelData*> channels;
  getChsForDev(dev->m_ID, channels, chNo);
  for (qvChannelData* channel : qAsConst(channels)) {
    const int n = int(channel->m_no);
    const int rec = dev->m_paramWrap ? dev->m_paramWrap->getRecordState(n) : 0;
    if (perChannel) {
      const int st = dev->getChState(n);
      // State 2 gives DevLogin and passes 0, state 6 gives ChSleep and also passes 0, and any
      // other state gives ChOffline and passes 2.
      if (st == 2) {
        if (!keepStatus) channel->syncStatusWithDevice(qvChannelData::DevLogin);
        channel->synChnAndRecordStatus(0, rec);
      } else if (st == 6) {
        if (!keepStatus) channel->syncStatusWithDevice(qvChannelData::ChSleep);
        channel->synChnAndRecordStatus(0, rec);
      } else {
        if (!keepStatus) channel->syncStatusWithDevice(qvChannelData::ChOffline);
        channel->synChnAndRecordStatus(2, rec);
      }
    } else {
      if (!keepStatus) channel->syncStatusWithDevice(dev->m_connState);
      channel->synChnAndRecordStatus(dev->m_connState, rec);
    }
    if (!keepStatus) updateItemIcon(channel);
  }
}

void qvTreeModel::updateChStatesForRealDev(DeviceIteminfo* dev, int chNo, bool perChannel) {
  if (!dev) return;
  QList<qvChannelData*> channels;
  getChsForRealDev(dev->m_ID, channels, chNo);
  // Differs from updateChStates: the channel status is not set, state 6 passes 2 like all states
  // but 2, and the icon is refreshed in any case.
  for (qvChannelData* channel : qAsConst(channels)) {
    const int n = int(channel->m_no);
    const int rec = dev->m_paramWrap ? dev->m_paramWrap->getRecordState(n) : 0;
    if (perChannel)
      channel->synChnAndRecordStatus(dev->getChState(n) == 2 ? 0 : 2, rec);
    else
      channel->synChnAndRecordStatus(dev->m_connState, rec);
    updateItemIcon(channel);
  }
}

void qvTreeModel::updateGrpIconStatusForDev(DeviceIteminfo* dev) {
  if (!dev) return;
  // The group is found by the device's own group id; without such a group nothing changes.
  qvGroupData* group = m_groupMap.value(dev->m_groupID);
  if (!group) return;
  // The connection state changes before the device's other fields do.
  group->m_status = dev->m_connState == 0 ? 0 : 1;
  updateItemIcon(group);
}

void qvTreeModel::openPreviewForChLogin(DeviceIteminfo* dev) {
  if (!dev) return;
  QList<qvChannelData*> channels;
  getChsForDev(dev->m_ID, channels, -1);
  for (qvChannelData* channel : qAsConst(channels)) emit openChannelPreview(channel);
}

QList<quint64> qvTreeModel::channelIdsFor(quint64 deviceId, const QList<quint64>& groupIds) const {
  const QSet<quint64> groups(groupIds.begin(), groupIds.end());
  QList<quint64> ids;
  for (qvChannelData* channel : m_channelMap) {
    // A channel is listed once even if both its device and its group match, because the map is
    // walked and not the groups.
    if (channel->m_deviceID == deviceId || groups.contains(channel->m_groupID)) ids << channel->m_ID;
  }
  return ids;
}

void qvTreeModel::delChnByDevID(quint64 deviceId, QList<quint64>& ids) {
  dropChannelsWhere(ids, [deviceId](const qvChannelData* channel) { return channel->m_deviceID == deviceId; });
}

void qvTreeModel::delChnByGroupID(QList<quint64>& ids, const QList<quint64>& groupIds) {
  const QSet<quint64> groups(groupIds.begin(), groupIds.end());
  dropChannelsWhere(ids, [&groups](const qvChannelData* channel) { return groups.contains(channel->m_groupID); });
}

void qvTreeModel::dropChannelsWhere(QList<quint64>& ids, const std::function<bool(const qvChannelData*)>& taken) {
  // The signal names the channels collected before (the rows are the caller's).
  emit deleteItemForhotSpotDeleted(ids);
  // A copy of the values, because dropChannel removes entries from the map, which must not happen
  // while it is being walked.
  const QList<qvChannelData*> channels = m_channelMap.values();
  for (qvChannelData* channel : channels) {
    if (!taken(channel)) continue;
    // The recording is stopped and the id noted before the drop, since the channel is gone
    // afterwards.
    if (QVLocalRecordApi* records = localRecord()) records->stopRecordForDelChannel(channel);
    ids << channel->m_ID;
    dropChannel(channel);
  }
  // The dropped channels no longer count in their groups, so the checks for the current strategy
  // are built again.
  updateTreeForLocalRecordStategyID(m_curLocalRecordStrategyID);
}

// Takes the groups out of the shown tree but leaves them alive and in the group map.
void qvTreeModel::detachGroups(const QList<quint64>& groupIds) {
  const QSet<quint64> ids(groupIds.begin(), groupIds.end());
  for (quint64 id : groupIds) {
    qvGroupData* group = m_groupMap.value(id);
    if (!group || !isInTree(group)) continue;
    auto* parentGroup = qobject_cast<qvGroupData*>(group->parent());
    // With ids 5 and 6 and group 6 below 5, only 5 is detached and 6 stays attached to it, so the
    // branch keeps its shape.
    if (parentGroup && ids.contains(parentGroup->m_ID)) continue;  // goes with its parent
    delChild(group, false);
  }
}

void qvTreeModel::Synctogroup(quint64 deviceId) {
  // Runs backwards so that removing an entry does not shift those still to be visited. The entry
  // leaves the list before its channel is destroyed.
  for (int i = m_deviceChannelList.size() - 1; i >= 0; --i) {
    qvChannelData* channel = m_deviceChannelList.at(i);
    if (channel->m_deviceID != deviceId) continue;
    m_deviceChannelList.removeAt(i);
    delChild(channel, true);
  }
  qvGroupData* node = m_deviceNodeMap.take(deviceId);
  if (!node) return;
  auto* parentNode = qobject_cast<qvItemData*>(node->parent());
  const int row = parentNode ? parentNode->indexOf(node) : -1;
  // A node without a parent has no row to announce and is deleted directly.
  if (row < 0) {
    delete node;
    return;
  }
  // The rows are announced here because delChild refuses children of the root, where this node may
  // stand. The root is given to Qt as an invalid index.
  beginRemoveRows(parentNode == m_root ? QModelIndex() : currentIndex(parentNode), row, row);
  parentNode->deleteAt(row);
  endRemoveRows();
}

void qvTreeModel::updateChannelInMap(const QList<quint64>& ids) {
  for (quint64 id : ids) {
    // Sets the flag only; channels missing from the list keep theirs, and unknown ids are skipped.
    if (qvChannelData* channel = m_channelMap.value(id)) channel->m_onMap = true;
  }
}
