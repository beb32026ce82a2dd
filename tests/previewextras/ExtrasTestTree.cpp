/*
 * Gives tests a small channel tree, device list and set of user rights through the process-wide
 * service registry for as long as a TreeScope lives. The scope must exist before the code under
 * test asks the registry for these services. One TestTree object is both the item model and the
 * channel lookup, so nodes, indexes and IDs agree. Groups are added inside a model reset together
 * with their channels and, if wanted, a device; afterwards single channels can be refused for live
 * view or dropped from the lookup without touching the tree.
 */
#include "previewextras/ExtrasTestTree.h"

#include <QMimeData>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "widgets/views/TreeDragRecords.h"

namespace extrastest {

// Nodes below an invisible root; an index's internal pointer is its node.
class TestTree : public QVTreeModelBase, public QVGroupTreeLookupApi {
 public:
  // Nodes are QObject children of the node above and the root is a child of the model, so deleting
  // the model frees them all. appendChild is still needed, as the row lookups go through the
  // node's own child list.
  TestTree() : m_root(new qvItemData(this)), m_top(new qvGroupData(m_root)) {
    m_root->setTreeItemType(qvItemData::RootItem);
    m_top->setTreeItemType(qvItemData::TopGroupItem);
    m_top->m_name = QStringLiteral("Top");
    m_top->m_ID = 1;
    m_root->appendChild(m_top);
  }

  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    // An invalid parent means the hidden root, so the top group is row 0 at the outermost level.
    const qvItemData* above = parent.isValid() ? node(parent) : m_root;
    if (!above || row < 0 || row >= above->childCount() || column != 0) return {};
    return createIndex(row, column, above->childAt(row));
  }
  QModelIndex parent(const QModelIndex& child) const override {
    const qvItemData* item = node(child);
    auto* above = item ? qobject_cast<qvItemData*>(item->parent()) : nullptr;
    // The top group reports no parent, which keeps the root out of the indexes that views get to
    // see.
    if (!above || above == m_root) return {};
    auto* aboveAbove = qobject_cast<qvItemData*>(above->parent());
    // An index needs the parent's row among its own siblings, not the row of the child that was
    // asked about.
    return createIndex(aboveAbove ? aboveAbove->indexOf(above) : 0, 0, above);
  }
  int rowCount(const QModelIndex& parent) const override {
    const qvItemData* above = parent.isValid() ? node(parent) : m_root;
    return above ? above->childCount() : 0;
  }
  int columnCount(const QModelIndex&) const override { return 1; }
  QVariant data(const QModelIndex& index, int role) const override {
    const qvItemData* item = node(index);
    return item && role == Qt::DisplayRole ? QVariant(item->itemName()) : QVariant();
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
  }
  qvItemData* getRoot() const override { return m_root; }
  qvItemData* objectPointFromIndex(const QModelIndex& index) const override {
    // The model is compared first because another model's internal pointer, a proxy's for example,
    // is not a node and must not be cast to one.
    return index.isValid() && index.model() == this ? node(index) : nullptr;
  }
  // The calls below that do nothing complete the interface; nodes beyond the top group come from
  // TreeScope::addGroup.
  void InitData(QObject*) override {}
  void copyGroupData(QMap<quint64, qvGroupData*>&, bool) override {}
  void copyChannelData() override {}
  void initTreeForRecordStategyIDs(const QList<QVChannelRecordPlan>&) override {}
  void initModel() override {}
  void updateChStates(DeviceIteminfo*, int, bool, int) override {}
  void updateGrpIconStatusForDev(DeviceIteminfo*) override {}
  void openPreviewForChLogin(DeviceIteminfo*) override {}
  void getChsForDev(quint64, QList<qvChannelData*>&, int) const override {}
  QMap<int, bool> updateChannels(quint64, int) override { return {}; }
  bool addChannel(qvChannelData*, bool) override { return false; }

  // The lookups: channels whose device exists, in tree order.
  QList<qvChannelData*> getAllChannel(qvItemData* below) override {
    QList<qvChannelData*> out;
    if (!below) return out;
    for (qvItemData* child : below->children()) {
      if (auto* channel = qobject_cast<qvChannelData*>(child)) {
        // Both conditions matter: a channel may have been added without a device, and one that was
        // forgotten is still in the tree but no longer in byId.
        if (channel->getDevice() && byId.contains(channel->m_ID)) out.append(channel);
      } else {
        out += getAllChannel(child);
      }
    }
    return out;
  }
  int objectTypeFromIndex(const QModelIndex& index) const override {
    const qvItemData* item = objectPointFromIndex(index);
    // 4 stands for no node, as for an invalid index or one of another model.
    return item ? item->getTreeItemType() : 4;
  }
  // QMap::value gives null for an unknown or forgotten ID and adds no entry.
  qvChannelData* getChForID(quint64 id) const override { return byId.value(id); }

  QModelIndex indexOf(qvItemData* item) const {
    auto* above = item ? qobject_cast<qvItemData*>(item->parent()) : nullptr;
    // Null and the root both end here, since the root's parent is the model and not a node.
    if (!above) return {};
    return createIndex(above->indexOf(item), 0, item);
  }

  // The reset functions of the item model are protected; these two let TreeScope call them around
  // its changes.
  void beginAdding() { beginResetModel(); }
  void endAdding() { endResetModel(); }

  qvItemData* m_root;
  qvGroupData* m_top;
  // Borrowed pointers: the tree owns the channels, and removing an entry here deletes nothing.
  QMap<quint64, qvChannelData*> byId;

 private:
  // Unchecked cast: the index must be this model's own or invalid, in which case the pointer is
  // null.
  static qvItemData* node(const QModelIndex& index) { return static_cast<qvItemData*>(index.internalPointer()); }
};

class TestDevices : public QVDeviceListApi {
 public:
  void InitData(QObject*) override {}
  void InitListParam() override {}
  void LoginAllDevice() override {}
  DeviceIteminfo* deviceById(quint64 id) const override { return devices.value(id); }
  QMap<quint64, DeviceIteminfo*> deviceMap() const override { return devices; }
  void sendDevConnectStatus(quint64) override {}
  QMap<quint64, DeviceIteminfo*> devices;
  // Keeps the devices alive; the map above only points at them.
  std::vector<std::unique_ptr<DeviceIteminfo>> owned;
};

class TestRights : public QVUserRightApi {
 public:
  bool isPermissionChannelLocalRecordSchedule(qvChannelData*) const override { return true; }
  bool isPermissionChannelLiveview(qvChannelData* channel) const override { return !refused.contains(channel); }
  // Everything is allowed until a channel is put in here, and then only its live view is refused.
  QSet<qvChannelData*> refused;
};

TreeScope::TreeScope()
    : m_tree(std::make_shared<TestTree>()),
      m_devices(std::make_shared<TestDevices>()),
      m_rights(std::make_shared<TestRights>()) {
  ServiceRegistry& registry = ServiceRegistry::instance();
  // The same object is installed under two interfaces, so a channel found by the lookup also has a
  // valid index in the model.
  registry.install<QVTreeModelBase>(std::static_pointer_cast<QVTreeModelBase>(m_tree));
  registry.install<QVGroupTreeLookupApi>(std::static_pointer_cast<QVGroupTreeLookupApi>(m_tree));
  registry.install<QVDeviceListApi>(m_devices);
  registry.install<QVUserRightApi>(m_rights);
}

TreeScope::~TreeScope() {
  ServiceRegistry& registry = ServiceRegistry::instance();
  registry.remove<QVUserRightApi>();
  registry.remove<QVDeviceListApi>();
  registry.remove<QVGroupTreeLookupApi>();
  registry.remove<QVTreeModelBase>();
}

qvGroupData* TreeScope::addGroup(const QString& name, int channels, quint64 firstId, int vendor) {
  m_tree->beginAdding();
  auto* group = new qvGroupData(m_tree->m_top);
  group->setTreeItemType(qvItemData::GroupItem);
  group->m_name = name;
  // The count is taken before the group is appended: the first group gets ID 100 and device ID
  // 1100, the second 101 and 1101.
  group->m_ID = 100 + quint64(m_tree->m_top->childCount());
  m_tree->m_top->appendChild(group);
  const quint64 deviceId = 1000 + group->m_ID;
  // A negative vendor adds no device; the channels still carry the device ID, but it leads nowhere
  // in this list.
  if (vendor >= 0) {
    auto device = std::make_unique<DeviceIteminfo>(true);
    device->m_ID = deviceId;
    device->m_name = name;
    device->m_factoryType = vendor;
    // The raw pointer is stored before the move, after which device would be null.
    m_devices->devices.insert(deviceId, device.get());
    m_devices->owned.push_back(std::move(device));
  }
  for (int n = 0; n < channels; ++n) {
    auto* channel = new qvChannelData(group);
    channel->setTreeItemType(qvItemData::ChannelItem);
    channel->m_name = QStringLiteral("%1 %2").arg(name).arg(n + 1);
    // IDs run on from firstId: 20 with three channels gives 20, 21 and 22. Ranges of different
    // groups must not overlap, as a repeated ID would replace the earlier channel in byId.
    channel->m_ID = firstId + quint64(n);
    channel->m_deviceID = deviceId;
    channel->m_groupID = group->m_ID;
    channel->m_no = quint64(n);
    group->appendChild(channel);
    m_tree->byId.insert(channel->m_ID, channel);
  }
  m_tree->endAdding();
  return group;
}

// n counts from 0, while the channel names count from 1.
qvChannelData* TreeScope::channel(qvGroupData* group, int n) const {
  return qobject_cast<qvChannelData*>(group->childAt(n));
}

qvChannelData* TreeScope::channelById(quint64 id) const { return m_tree->byId.value(id); }

QModelIndex TreeScope::indexOf(qvItemData* node) const { return m_tree->indexOf(node); }

// The caller owns the returned data.
QMimeData* TreeScope::dragOf(qvItemData* node) const { return makeGroupTreeData(m_tree->indexOf(node)); }

void TreeScope::refuse(qvChannelData* channel) { m_rights->refused.insert(channel); }

// The node stays in its group and keeps its index, but lookups by ID return null and getAllChannel
// skips it.
void TreeScope::forget(qvChannelData* channel) { m_tree->byId.remove(channel->m_ID); }

}  // namespace extrastest
