/*
 * Serves a tree of item nodes to Qt views: each index carries its node's pointer, and a node keeps
 * the last index made for it, which parent() and indexFromObject() hand back. Start-up has a fixed
 * order: InitData starts both loads, copyGroupData and copyChannelData turn the arrived rows into
 * nodes, and initModel hangs these under the root. The group map, the channel map and the parent
 * index carry the nodes from the copies to initModel. initDeviceModel adds separate nodes, one per
 * configured device with its channels, directly under the root.
 */
#include "device/models/qvTreeModel.h"

#include <QColor>
#include <QSet>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/qvgroupChTable.h"
#include "device/models/qvgroupTable.h"

const char* const qvTreeModel::kNoCheckBox = "UnShowCheckBox";

namespace {
// Roles whose answer is the node's icon (besides the decoration role).
constexpr int kIconRoles[] = {qvTreeModel::PreviewIconRole, qvTreeModel::LocalRecordIconRole,
                              qvTreeModel::EmapIconRole};
}  // namespace

qvTreeModel::qvTreeModel(QObject* parent, DataBaseWrap* db) : QVTreeModelBase(parent), m_db(db) {
  qRegisterMetaType<qvChannelData*>();  // openChannelPreview's argument, also across threads
  m_root = new qvGroupData();
  m_root->setTreeItemType(qvItemData::RootItem);
  // The import job ends on the database thread; its objects are placed here.
  connect(this, &qvTreeModel::importDBEnd, this, &qvTreeModel::impModelData, Qt::QueuedConnection);
}

qvTreeModel::~qvTreeModel() {
  // Loaded nodes never attached to the tree belong to nobody else: gather
  // them before the tree (and with it every attached node) goes.
  QList<QObject*> detached;
  // Only nodes without a parent are gathered. A channel under a detached group goes with that
  // group, so listing it as well would delete it twice.
  for (qvChannelData* channel : qAsConst(m_channelMap)) {
    if (!channel->parent()) detached.append(channel);
  }
  for (qvGroupData* group : qAsConst(m_groupMap)) {
    if (group && !group->parent()) detached.append(group);
  }
  m_channelMap.clear();
  m_channelsByDevice.clear();
  m_groupMap.clear();
  delete m_root;
  m_root = nullptr;
  qDeleteAll(detached);
}

// An invalid parent stands for the root, while a parent index of another model yields no node and
// therefore no child. The index made is stored in the child because parent() later answers from
// that stored copy instead of searching for the row.
QModelIndex qvTreeModel::index(int row, int column, const QModelIndex& parent) const {
  qvItemData* parentNode = parent.isValid() ? objectPointFromIndex(parent) : m_root;
  if (!parentNode) return QModelIndex();
  qvItemData* child = parentNode->childAt(row);
  if (!child) return QModelIndex();
  const QModelIndex made = createIndex(row, column, child);
  child->setModelIndex(made);
  return made;
}

QModelIndex qvTreeModel::parent(const QModelIndex& index) const {
  const qvItemData* node = objectPointFromIndex(index);
  if (!node) return QModelIndex();
  // For a node directly below the root this is the root's own stored index, which neither index()
  // nor currentIndex() ever sets.
  if (const auto* parentNode = qobject_cast<const qvItemData*>(node->parent())) return parentNode->getModelIndex();
  return QModelIndex();
}

int qvTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return m_root->childCount();
  const qvItemData* node = objectPointFromIndex(parent);
  return node ? node->childCount() : 0;
}

int qvTreeModel::columnCount(const QModelIndex& /*parent*/) const { return 1; }

// Which nodes have a check box depends on the mode: the three playback modes give one to channels
// only, face and rights modes to all but the top group, and alarm and local-record modes to every
// node. A node without one answers with the kNoCheckBox text in place of a state.
QVariant qvTreeModel::data(const QModelIndex& index, int role) const {
  qvItemData* node = objectPointFromIndex(index);
  if (!node || index.column() != 0) return QVariant();
  const int type = node->getTreeItemType();
  const bool channel = type == qvItemData::ChannelItem;
  const bool top = type == qvItemData::TopGroupItem;
  const QString noBox = QString::fromLatin1(kNoCheckBox);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return node->itemName();
    case Qt::ForegroundRole:
      return QColor(node->color());
    case DropLineRole:
      // The views write m_dropLineIndex as a plain index that does not follow row changes, so row,
      // node pointer and model must all match. The stored pointer is compared but not followed.
      if (m_dropLineIndex.isValid() && m_dropLineIndex.row() == index.row() &&
          m_dropLineIndex.internalPointer() == index.internalPointer() && m_dropLineIndex.model() == this)
        return m_dropLineTop;
      return QVariant();
    case HoverTopGroupRole:
      if (m_hoverIndex.isValid() && m_hoverIndex.row() == index.row() &&
          m_hoverIndex.internalPointer() == index.internalPointer() && m_hoverIndex.model() == this)
        return m_hoverTopGroup;
      return QVariant();
    case RemotePlaybackRole:
      return channel ? QVariant(int(node->m_remotePlaybackMark)) : QVariant(noBox);
    case FaceIdRole:
      return top ? QVariant(noBox) : QVariant(node->m_faceCheckState);
    case UserRightsRole:
      return top ? QVariant(noBox) : QVariant(node->m_rightsCheckState);
    case AlarmConfigRole:
      return node->m_alarmConfigCheckState;
    case LocalRecordRole:
      return node->m_localRecordCheckState;
    case LocalPlaybackRole:
      return channel ? QVariant(int(node->m_localPlaybackMark)) : QVariant(noBox);
    case PicturePlaybackRole:
      return channel ? QVariant(int(node->m_picturePlaybackMark)) : QVariant(noBox);
    default:
      break;
  }
  if (role == Qt::DecorationRole || std::find(std::begin(kIconRoles), std::end(kIconRoles), role) != std::end(kIconRoles)) {
    return node->icon(role);
  }
  return QVariant();
}

Qt::ItemFlags qvTreeModel::flags(const QModelIndex& index) const {
  // An invalid index has no flags, so empty space in a view is no drop target. While m_itemDisable
  // is set, every row loses selection, dragging and checking alike.
  if (!index.isValid() || m_itemDisable) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsUserCheckable |
         Qt::ItemIsEnabled;
}

QVariant qvTreeModel::headerData(int /*section*/, Qt::Orientation /*orientation*/, int /*role*/) const {
  return QVariant();
}

qvItemData* qvTreeModel::getRoot() const { return m_root; }

qvItemData* qvTreeModel::objectPointFromIndex(const QModelIndex& index) const {
  // The model check protects the cast below: an index from a proxy or another model carries a
  // pointer of some other type.
  if (!index.isValid() || index.model() != this) return nullptr;
  return static_cast<qvItemData*>(index.internalPointer());
}

int qvTreeModel::objectTypeFromIndex(const QModelIndex& index) const {
  const qvItemData* node = objectPointFromIndex(index);
  return node ? node->getTreeItemType() : qvItemData::RootItem;
}

QModelIndex qvTreeModel::indexFromObject(const qvItemData* node) const {
  return node ? node->getModelIndex() : QModelIndex();
}

void qvTreeModel::getChsForDev(quint64 deviceId, QList<qvChannelData*>& out, int chNo) const {
  m_channelsByDevice.find(deviceId, chNo, out);
}

void qvTreeModel::getChsForRealDev(quint64 deviceId, QList<qvChannelData*>& out, int chNo) const {
  for (qvChannelData* channel : m_deviceChannelList) {
    // The test for -1 has to stand apart from the comparison, since -1 cast to quint64 is a huge
    // number that matches no real channel.
    if (channel->m_deviceID == deviceId && (chNo == -1 || channel->m_no == static_cast<quint64>(chNo)))
      out.append(channel);
  }
}

// Walks depth first. A channel whose group or device cannot be found is left out, and without a
// device list service the result is empty. The name texts are written into the nodes themselves,
// so they are refreshed on every call.
QList<qvChannelData*> qvTreeModel::getAllChannel(qvItemData* node) {
  QList<qvChannelData*> out;
  if (!node) return out;
  QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi();
  for (qvItemData* child : node->children()) {
    if (auto* channel = qobject_cast<qvChannelData*>(child)) {
      qvGroupData* group = m_groupMap.value(channel->m_groupID);
      DeviceIteminfo* dev = devices ? devices->deviceById(channel->m_deviceID) : nullptr;
      if (group && dev) {
        channel->m_text2 = group->itemName();
        channel->m_text3 = dev->m_name;
        out.append(channel);
      }
    }
    out += getAllChannel(child);
  }
  return out;
}

void qvTreeModel::getAllGroupID(quint64 id) {
  QSet<quint64> visited;
  getAllGroupID(id, visited);
}

// With group 3 under 5 and 5 under 3, a start at 3 enters 5 and descends; there 3 is already
// visited and is skipped, so the walk ends with both IDs in the set.
void qvTreeModel::getAllGroupID(quint64 id, QSet<quint64>& visited) {
  // A parent ID loop (a damaged file) must not recurse forever.
  if (visited.contains(id)) return;
  visited.insert(id);
  for (qvGroupData* group : qAsConst(m_groupMap)) {
    if (!group || group->m_parentID != id || group->m_ID == id) continue;
    if (visited.contains(group->m_ID)) continue;
    m_groupIdSet.insert(group->m_ID, group->m_ID);
    getAllGroupID(group->m_ID, visited);
  }
  m_groupIdSet.insert(id, id);
}

// Rebuilds m_streamChannels on each call, so channelsWithStream() reflects the latest walk only.
// The node itself is examined as well when it is a channel; a null node gives an empty list and
// false.
bool qvTreeModel::hasSteramForCurGroup(qvItemData* node) {
  m_streamChannels.clear();
  std::function<void(qvItemData*)> walk = [&](qvItemData* n) {
    for (qvItemData* child : n->children()) walk(child);
    auto* channel = qobject_cast<qvChannelData*>(n);
    if (!channel) return;
    if (DeviceIteminfo* dev = channel->getDevice()) {
      bool inUse = false;
      dev->delChannel(channel->m_no, inUse);
      if (inUse) m_streamChannels.append(channel);
    }
  };
  if (node) walk(node);
  return !m_streamChannels.isEmpty();
}

void qvTreeModel::updateItemIcon(qvItemData* node) {
  // A node outside the tree has no row to announce. currentIndex also refreshes the index stored
  // in the node before the views are told.
  if (node && isInTree(node)) nodeChanged(currentIndex(node));
}

void qvTreeModel::updateChannelhotSpot(qvChannelData* channel) {
  if (channel && channel->getModelIndex().isValid()) updateItemIcon(channel);
}

void qvTreeModel::announce(qvItemData* node) { updateItemIcon(node); }

void qvTreeModel::InitData(QObject* receiver) {
  // Fresh lists: a load still running for an earlier call keeps its own.
  m_loadedGroups = std::make_shared<QList<QVGroupRow>>();
  m_parentIndex.clear();
  qvgroupTable(nullptr, m_db).getGroup(m_loadedGroups, receiver);
  m_loadedChannels = std::make_shared<QList<QVChannelRow>>();
  qvgroupChTable(nullptr, m_db).getChannel(m_loadedChannels, receiver);
}

void qvTreeModel::setLoadedRows(const QList<QVGroupRow>& groups, const QList<QVChannelRow>& channels) {
  m_loadedGroups = std::make_shared<QList<QVGroupRow>>(groups);
  m_loadedChannels = std::make_shared<QList<QVChannelRow>>(channels);
}

// The caller must pass the same map that initModel reads later, because the parent index built
// here is matched against that map's keys.
void qvTreeModel::copyGroupData(QMap<quint64, qvGroupData*>& groups, bool copy) {
  // The loaded rows become nodes of the map (the copy flag only says that
  // the loaded records are not kept themselves; rows are never kept). A
  // group already in the map takes the row's name and parent.
  Q_UNUSED(copy);
  for (const QVGroupRow& row : qAsConst(*m_loadedGroups)) {
    qvGroupData* group = groups.value(row.id);
    if (!group) {
      group = new qvGroupData();
      group->m_ID = row.id;
      groups.insert(row.id, group);
    }
    group->m_parentID = row.parentId;
    group->setTreeItemName(row.name);
  }
  // The rows are used up here, so a second call without a new load changes no names or parents and
  // merely rebuilds the parent index.
  m_loadedGroups->clear();
  m_parentIndex.clear();
  for (qvGroupData* group : qAsConst(groups)) {
    // Each group goes behind all siblings whose names are not greater, so equal names stay in ID
    // order: groups 2 "A", 3 "B" and 4 "A" end up as 2, 4, 3.
    QList<qvGroupData*>& siblings = m_parentIndex[group->m_parentID];
    int position = 0;
    while (position < siblings.size() && !(group->itemName() < siblings.at(position)->itemName())) ++position;
    siblings.insert(position, group);
  }
}

void qvTreeModel::copyChannelData() {
  // Unlike groups, channels that already have a node are skipped whole, so a repeated load does
  // not overwrite their name, group or device.
  for (const QVChannelRow& row : qAsConst(*m_loadedChannels)) {
    if (m_channelMap.contains(row.id)) continue;  // already a node
    auto* channel = new qvChannelData();
    channel->m_ID = row.id;
    channel->setTreeItemName(row.name);
    channel->m_groupID = row.groupId;
    channel->m_deviceID = row.deviceId;
    channel->m_no = row.no;
    channel->m_streamType = row.streamType;
    channel->m_reserve2 = row.reserve2;
    // This comes last because the channel's ID and device ID, which the two indexes are keyed by,
    // must be set by then.
    mapChannel(channel);
  }
  m_loadedChannels->clear();
}

// The cast through qint64 keeps a negative strategy ID sign-extended: -1 becomes quint64(-1), the
// value the current-strategy members start with.
void qvTreeModel::initTreeForRecordStategyIDs(const QList<QVChannelRecordPlan>& plans) {
  QList<QVLocalRecordPlan> rows;
  rows.reserve(plans.size());
  for (const QVChannelRecordPlan& plan : plans)
    rows.append({plan.channelId, quint64(qint64(plan.strategyId)), plan.isChecked, plan.isStart});
  initTreeForRecordStategyIDs(rows);
}

// Needs the top group in the map; without it nothing is built and the model stays uninitialised.
// The top group must hang under the root first, because insertGroupAndChsData fetches it from
// there.
void qvTreeModel::initModel() {
  qvGroupData* top = m_groupMap.value(kTopGroupId);
  if (!top) return;
  top->setTreeItemType(qvItemData::TopGroupItem);
  top->m_status = 0;
  InitRootChild(top);
  insertGroupAndChsData(m_groupMap);
  m_notInitialised = false;
}

void qvTreeModel::InitRootChild(qvGroupData* node) {
  beginResetModel();
  // A single existing child gives way to the new node, so building again does not leave two top
  // groups side by side. The reset makes the views drop the indexes they hold.
  if (m_root->childCount() == 1) {
    m_root->removeLastChild();
    m_root->appendChild(node);
  } else if (m_root->childCount() == 0) {
    m_root->appendChild(node);
  }
  endResetModel();
}

void qvTreeModel::insertGroupAndChsData(QMap<quint64, qvGroupData*>& groups) {
  // Each group's channels in channel-ID order, gathered in one pass.
  m_channelsByGroup.clear();
  for (qvChannelData* channel : qAsConst(m_channelMap)) m_channelsByGroup[channel->m_groupID].append(channel);
  QList<quint64> keys = groups.keys();
  keys.removeAll(kTopGroupId);
  qvItemData* top = m_root->childAt(0);
  // Each group is attached once, either to the top group or by its parent's turn. Keys run in
  // ascending order, so with 5 under 7 under 1, group 5 first collects its own children unseen;
  // then 7 joins the top group and takes 5 in with that whole subtree. A group whose parent is not
  // in the map stays detached and is freed by the destructor.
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
  // Both indexes hold bare node pointers that serve this build only; emptied, they cannot outlive
  // a node deleted later.
  m_parentIndex.clear();
  m_channelsByGroup.clear();
}

void qvTreeModel::insertChannelData(qvGroupData* group) {
  for (qvChannelData* channel : m_channelsByGroup.value(group->m_ID)) addChild(group, channel);
}

// Climbs the QObject parents up to the root. The root itself counts as in the tree, a null node
// does not.
bool qvTreeModel::isInTree(const qvItemData* node) const {
  for (const QObject* step = node; step; step = step->parent()) {
    if (step == m_root) return true;
  }
  return false;
}

// Works the row out from the parent's child list, because the index stored in a node can be out of
// date once siblings have been inserted before it. The root and a node without a parent give an
// invalid index.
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
  // The position must be found before the insertion is announced, since the same row number goes
  // to the views and to insertChild.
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

void qvTreeModel::addDeviceChild(const QList<qvItemData*>& children, qvItemData* parent) {
  if (!parent) parent = m_root;
  if (children.isEmpty()) return;
  const bool shown = isInTree(parent);
  // The announced rows start at 0, which is right only for a parent without children: four
  // children become rows 0 to 3.
  if (shown) beginInsertRows(parent == m_root ? QModelIndex() : currentIndex(parent), 0, children.size() - 1);
  parent->insertChild(children);
  if (shown) endInsertRows();
}

void qvTreeModel::initDeviceModel() {
  QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi();
  if (!devices) return;
  const QMap<quint64, DeviceIteminfo*> byId = devices->deviceMap();
  for (DeviceIteminfo* dev : byId) {
    // Devices that already have a node are passed over, so repeated calls add only the new ones.
    if (!dev || m_deviceNodeMap.contains(dev->m_ID)) continue;
    auto* node = new qvGroupData();
    node->m_ID = dev->m_ID;
    node->m_parentID = 0;
    node->setTreeItemName(dev->m_name);
    m_deviceNodeMap.insert(dev->m_ID, node);
    const int position = m_root->searchInsertPos(node);
    beginInsertRows(QModelIndex(), position, position);
    m_root->insertChild(node, position);
    endInsertRows();
    // The group channels of this device lend their online state to the new nodes. When two of them
    // share a number, say channels 12 and 30 both with number 2, the one with the lower ID
    // decides.
    QList<qvChannelData*> lenders;
    getChsForDev(dev->m_ID, lenders, -1);
    for (quint32 n = 0; n < dev->m_channelNum; ++n) {
      auto* channel = new qvChannelData();
      channel->m_deviceID = dev->m_ID;
      channel->m_no = n;
      channel->m_streamType = 1;
      channel->setTreeItemName(Model_ServiceLocator::getChName(channel));
      channel->m_text3 = dev->m_name;
      for (qvChannelData* lender : qAsConst(lenders)) {
        if (lender->m_no == n) {
          channel->m_online = lender->m_online;
          break;
        }
      }
      // These nodes are listed here and never entered in the channel map, so a lookup by channel
      // ID does not find them.
      m_deviceChannelList.append(channel);
      m_workList.append(channel);
    }
    // The device node is already in the tree and still childless, so all its channels appear in
    // one insertion. The work list is emptied afterwards, or the next device would be given these
    // channels too.
    if (!m_workList.isEmpty()) {
      addDeviceChild(m_workList, node);
      m_workList.clear();
    }
  }
}

