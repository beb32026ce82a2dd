/*
 * Keeps the groups and channels as a tree of nodes behind an invisible root and presents them to
 * Qt views. InitData queues two database loads that fill row lists; after their events
 * copyGroupData and copyChannelData turn the rows into nodes in two ID maps, and initModel links
 * the nodes into the tree. Later changes go through addChild and deleteChild, which notify the
 * views only for nodes in the attached tree. An index carries its node's pointer, and the node
 * keeps the last index made for it.
 */
#include "device/qvTreeModel.h"

#include <QColor>

#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvTreeNodes.h"
#include "device/qvgroupChTable.h"
#include "device/qvgroupTable.h"

namespace {
// Roles whose answer is the node's icon (besides the decoration role).
constexpr int kIconRoles[] = {360, 367, 368};
}  // namespace

qvTreeModel::qvTreeModel(QObject* parent, DataBaseWrap* db) : qvTreeModelBase(parent), m_db(db) {
  qRegisterMetaType<qvChannelData*>();  // openChannelPreview's argument, also across threads
  m_root = new qvGroupData();
  m_root->setTreeItemType(qvItemData::RootItem);
}

// Attached nodes are deleted with the tree, so parents must be tested while it still exists;
// afterwards the map pointers would dangle. A node that has any parent is left out, since that
// parent deletes it.
qvTreeModel::~qvTreeModel() {
  // Loaded nodes never attached to the tree belong to nobody else: gather
  // them before the tree (and with it every attached node) goes.
  QList<QObject*> detached;
  for (qvChannelData* channel : qAsConst(m_channelMap)) {
    if (!channel->parent()) detached.append(channel);
  }
  for (qvGroupData* group : qAsConst(m_groupMap)) {
    if (group && !group->parent()) detached.append(group);
  }
  m_channelMap.clear();
  m_groupMap.clear();
  delete m_root;
  m_root = nullptr;
  qDeleteAll(detached);
}

QModelIndex qvTreeModel::index(int row, int column, const QModelIndex& parent) const {
  qvItemData* parentNode = parent.isValid() ? objectPointFromIndex(parent) : m_root;
  if (!parentNode) return QModelIndex();
  qvItemData* child = parentNode->childAt(row);
  if (!child) return QModelIndex();
  const QModelIndex made = createIndex(row, column, child);
  // Stored in the node because parent() and indexFromObject() answer from it without searching for
  // the row.
  child->setModelIndex(made);
  return made;
}

QModelIndex qvTreeModel::parent(const QModelIndex& index) const {
  const qvItemData* node = objectPointFromIndex(index);
  if (!node) return QModelIndex();
  if (const auto* parentNode = qobject_cast<const qvItemData*>(node->parent())) return parentNode->getModelIndex();
  return QModelIndex();
}

int qvTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return m_root->childCount();
  const qvItemData* node = objectPointFromIndex(parent);
  return node ? node->childCount() : 0;
}

int qvTreeModel::columnCount(const QModelIndex& /*parent*/) const { return 1; }

QVariant qvTreeModel::data(const QModelIndex& index, int role) const {
  qvItemData* node = objectPointFromIndex(index);
  if (!node || index.column() != 0) return QVariant();
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return node->itemName();
  if (role == Qt::DecorationRole || std::find(std::begin(kIconRoles), std::end(kIconRoles), role) != std::end(kIconRoles)) {
    return node->icon(role);
  }
  if (role == Qt::ForegroundRole) return QColor(node->color());
  return QVariant();
}

QVariant qvTreeModel::headerData(int /*section*/, Qt::Orientation /*orientation*/, int /*role*/) const {
  return QVariant();
}

qvItemData* qvTreeModel::getRoot() const { return m_root; }

qvItemData* qvTreeModel::objectPointFromIndex(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return nullptr;
  // Both places that make an index pass createIndex a qvItemData pointer; the cast back from void*
  // must name that same type.
  return static_cast<qvItemData*>(index.internalPointer());
}

int qvTreeModel::objectTypeFromIndex(const QModelIndex& index) const {
  const qvItemData* node = objectPointFromIndex(index);
  return node ? node->getTreeItemType() : qvItemData::RootItem;
}

QModelIndex qvTreeModel::indexFromObject(const qvItemData* node) const {
  return node ? node->getModelIndex() : QModelIndex();
}

// Walks the whole map, whose key order gives the channel-ID order. Callers get a list of their
// own, so updateChannels can remove channels from the map while going through it.
void qvTreeModel::getChsForDev(quint64 deviceId, QList<qvChannelData*>& out, int chNo) const {
  for (qvChannelData* channel : m_channelMap) {
    if (channel->m_deviceID == deviceId && (chNo == -1 || channel->m_no == static_cast<quint64>(chNo))) {
      out.append(channel);
    }
  }
}

void qvTreeModel::InitData(QObject* receiver) {
  // Fresh lists: a load still running for an earlier call keeps its own.
  m_loadedGroups = std::make_shared<QList<qvGroupRow>>();
  m_parentIndex.clear();
  // The table objects here are temporaries: the queued jobs hold only the list and the receiver.
  qvgroupTable(nullptr, m_db).getGroup(m_loadedGroups, receiver);
  m_loadedChannels = std::make_shared<QList<qvChannelRow>>();
  qvgroupChTable(nullptr, m_db).getChannel(m_loadedChannels, receiver);
}

void qvTreeModel::setLoadedRows(const QList<qvGroupRow>& groups, const QList<qvChannelRow>& channels) {
  m_loadedGroups = std::make_shared<QList<qvGroupRow>>(groups);
  m_loadedChannels = std::make_shared<QList<qvChannelRow>>(channels);
}

// Also rebuilds m_parentIndex from every group in the map, not only the rows just loaded.
// initModel uses that index up, so this has to run before it.
void qvTreeModel::copyGroupData(QMap<quint64, qvGroupData*>& groups, bool copy) {
  // The loaded rows become nodes of the map (the copy flag only says that
  // the loaded records are not kept themselves; rows are never kept). A
  // group already in the map takes the row's name and parent.
  Q_UNUSED(copy);
  for (const qvGroupRow& row : qAsConst(*m_loadedGroups)) {
    qvGroupData* group = groups.value(row.id);
    if (!group) {
      group = new qvGroupData();
      group->m_ID = row.id;
      groups.insert(row.id, group);
    }
    group->m_parentID = row.parentId;
    group->setTreeItemName(row.name);
  }
  m_loadedGroups->clear();
  m_parentIndex.clear();
  for (qvGroupData* group : qAsConst(groups)) {
    QList<qvGroupData*>& siblings = m_parentIndex[group->m_parentID];
    // Sorted insert by name: with siblings A and C, B passes A, stops at C and goes in at position
    // 1. Equal names are passed as well, and the map runs in ID order, so they stay in ID order.
    int position = 0;
    while (position < siblings.size() && !(group->itemName() < siblings.at(position)->itemName())) ++position;
    siblings.insert(position, group);
  }
}

// Unlike a group, a channel already in the map keeps its old name and group. New nodes have no
// parent until they are put into the tree.
void qvTreeModel::copyChannelData() {
  for (const qvChannelRow& row : qAsConst(*m_loadedChannels)) {
    if (m_channelMap.contains(row.id)) continue;  // already a node
    auto* channel = new qvChannelData();
    channel->m_ID = row.id;
    channel->setTreeItemName(row.name);
    channel->m_groupID = row.groupId;
    channel->m_deviceID = row.deviceId;
    channel->m_no = row.no;
    channel->m_streamType = row.streamType;
    channel->m_reserve2 = row.reserve2;
    m_channelMap.insert(row.id, channel);
  }
  m_loadedChannels->clear();
}

// Plans for channels not in the map are skipped, so the channels have to be copied first.
void qvTreeModel::initTreeForRecordStategyIDs(const QList<qvChannelRecordPlan>& plans) {
  for (const qvChannelRecordPlan& plan : plans) {
    if (qvChannelData* channel = m_channelMap.value(plan.channelId)) channel->m_localRecordStrategyID = plan.strategyId;
  }
}

// Without group 1 nothing is built and the model stays uninitialised. The top group must hang
// under the root before insertGroupAndChsData runs, because that takes it from the root's first
// child.
void qvTreeModel::initModel() {
  qvGroupData* top = m_groupMap.value(kTopGroupId);
  if (!top) return;
  top->setTreeItemType(qvItemData::TopGroupItem);
  top->m_status = 0;
  InitRootChild(top);
  insertGroupAndChsData(m_groupMap);
  m_notInitialised = false;
}

// A full reset, since the whole top node is exchanged: a repeated call takes the present one out
// before the new one goes in.
void qvTreeModel::InitRootChild(qvGroupData* node) {
  beginResetModel();
  if (m_root->childCount() == 1) {
    m_root->removeLastChild();
    m_root->appendChild(node);
  } else if (m_root->childCount() == 0) {
    m_root->appendChild(node);
  }
  endResetModel();
}

// Keys run in ID order, so a child may be handled before its parent. Say group 3 is under the top,
// 2 under 3 and 4 under 2: key 2 puts 4 under the still detached 2, then key 3 attaches 3 to the
// top and brings in 2 together with 4. A group whose parent is not in the map stays detached until
// the destructor frees it.
void qvTreeModel::insertGroupAndChsData(QMap<quint64, qvGroupData*>& groups) {
  // Each group's channels in channel-ID order, gathered in one pass.
  m_channelsByGroup.clear();
  for (qvChannelData* channel : qAsConst(m_channelMap)) m_channelsByGroup[channel->m_groupID].append(channel);
  QList<quint64> keys = groups.keys();
  keys.removeAll(kTopGroupId);
  qvItemData* top = m_root->childAt(0);
  for (quint64 key : qAsConst(keys)) {
    qvGroupData* group = groups.value(key);
    if (!group) continue;
    if (group->m_parentID == kTopGroupId && top) {
      addChild(top, group);
      insertChannelData(group);
    }
    for (qvGroupData* child : m_parentIndex.value(key)) {
      addChild(group, child);
      insertChannelData(child);
    }
  }
  m_parentIndex.clear();
  m_channelsByGroup.clear();
}

void qvTreeModel::insertChannelData(qvGroupData* group) {
  for (qvChannelData* channel : m_channelsByGroup.value(group->m_ID)) addChild(group, channel);
}

bool qvTreeModel::isInTree(const qvItemData* node) const {
  for (const QObject* step = node; step; step = step->parent()) {
    if (step == m_root) return true;
  }
  return false;
}

// Looks the row up anew, because a stored index may carry an outdated row after siblings were
// inserted or removed. The root, or a node without a place in its parent, gives the invalid index.
QModelIndex qvTreeModel::currentIndex(qvItemData* node) const {
  if (node == m_root) return QModelIndex();
  const auto* parentNode = qobject_cast<const qvItemData*>(node->parent());
  const int row = parentNode ? parentNode->indexOf(node) : -1;
  if (row < 0) return QModelIndex();
  const QModelIndex made = createIndex(row, 0, node);
  node->setModelIndex(made);
  return made;
}

void qvTreeModel::addChild(qvItemData* parent, qvItemData* node) {
  if (!parent) parent = m_root->childAt(0);
  if (!parent || !node) return;
  const int position = parent->searchInsertPos(node);
  // A subtree not yet attached to the tree is invisible to the views: it
  // grows without notifications and appears when it is attached.
  if (!isInTree(parent)) {
    parent->insertChild(node, position);
    return;
  }
  beginInsertRows(currentIndex(parent), position, position);
  parent->insertChild(node, position);
  endInsertRows();
}

// A node without a parent is simply deleted. Otherwise the removal is announced and finished first
// and the node freed last, so views handling the removal can still refer to it.
void qvTreeModel::deleteChild(qvItemData* node) {
  auto* parentNode = qobject_cast<qvItemData*>(node->parent());
  const int row = parentNode ? parentNode->indexOf(node) : -1;
  if (row < 0) {
    delete node;
    return;
  }
  const bool shown = isInTree(parentNode);
  if (shown) beginRemoveRows(currentIndex(parentNode), row, row);
  parentNode->removeAt(row);
  if (shown) endRemoveRows();
  delete node;
}

void qvTreeModel::updateChStates(DeviceIteminfo* dev, int chNo, bool online, int type) {
  if (!dev) return;
  QList<qvChannelData*> channels;
  getChsForDev(dev->m_ID, channels, chNo);
  for (qvChannelData* channel : qAsConst(channels)) {
    dev->showChannelState(channel, online, type);
    // A detached channel still takes the state; only the redraw is skipped.
    if (isInTree(channel)) nodeChanged(currentIndex(channel));
  }
}

void qvTreeModel::updateGrpIconStatusForDev(DeviceIteminfo* dev) {
  if (!dev) return;
  qvGroupData* group = m_groupMap.value(dev->m_groupID);
  if (!group) return;
  // The connection state changes before the device's other fields do.
  group->m_status = dev->m_connState == 0 ? 0 : 1;
  if (isInTree(group)) nodeChanged(currentIndex(group));
}

void qvTreeModel::openPreviewForChLogin(DeviceIteminfo* dev) {
  if (!dev) return;
  QList<qvChannelData*> channels;
  getChsForDev(dev->m_ID, channels, -1);
  for (qvChannelData* channel : qAsConst(channels)) emit openChannelPreview(channel);
}

// Numbers are compared from 0: with count 4 and channels 0 to 5, channels 4 and 5 are dropped and
// 0 to 3 returned. A negative count is taken as 0 and drops them all.
QMap<int, bool> qvTreeModel::updateChannels(quint64 deviceId, int count) {
  QMap<int, bool> remaining;
  QList<qvChannelData*> channels;
  getChsForDev(deviceId, channels, -1);
  for (qvChannelData* channel : qAsConst(channels)) {
    if (channel->m_no < quint64(qMax(count, 0))) {
      remaining.insert(int(channel->m_no), true);
      continue;
    }
    // Out of the map first, since deleteChild frees the channel and its ID could not be read
    // afterwards.
    m_channelMap.remove(channel->m_ID);
    deleteChild(channel);
  }
  return remaining;
}

// The group is checked before the write, so no row is stored for an unknown group. The write
// precedes the ID check because it gives a new channel its ID; with writeTable false the ID has to
// be set already.
bool qvTreeModel::addChannel(qvChannelData* channel, bool writeTable) {
  if (!channel) return false;
  qvGroupData* group = m_groupMap.value(channel->m_groupID);
  if (!group) return false;
  if (writeTable && !qvgroupChTable(nullptr, m_db).addChannel({channel})) return false;
  if (channel->m_ID == 0 || m_channelMap.contains(channel->m_ID)) return false;
  m_channelMap.insert(channel->m_ID, channel);
  addChild(group, channel);
  return true;
}
