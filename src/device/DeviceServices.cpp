/*
 * Connects the device models, tables and dialogs to the interfaces through which the rest of the
 * program reaches them. Small adapters forward calls to the group tables or the group tree and
 * hold no rows or checks of their own. The registration function installs ready objects for the
 * services and leaves makers for the models, which take a parent. Since the tree comes from such a
 * maker, the playback adapter looks it up anew whenever it needs it and gives an empty answer
 * without it.
 */
#include "device/DeviceServices.h"

#include <memory>

#include "core/services/QVGroupChannelStoreApi.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "device/login/DeviceLoginTypeRule.h"
#include "device/models/QVEquipmentModel.h"
#include "device/dialogs/QVDeviceUpgradeDialogs.h"
#include "device/groups/QVLocalPlayBackModelDelege.h"
#include "device/groups/QVPlayBackModelDelege.h"
#include "device/models/QVChannelRightTree.h"
#include "device/models/QVLocalRecordTree.h"
#include "device/models/qvTreeModel.h"
#include "device/models/qvgroupChTable.h"
#include "device/models/qvgroupTable.h"
#include "device/search/QVLanSearchWrapper.h"
#include "device/search/QVOnlineDevicesModel.h"

namespace {

// The rows of a device's group and its channels, by the group tables.
class GroupRows : public QVGroupRowsApi {
 public:
  // The interface takes the connection first and as a reference, the table last and as a pointer,
  // so a table function called from here gets a non-null one.
  bool addGroup(qvDataBase& db, qvGroupData& group) override { return qvgroupTable::addGroup(group, &db); }
  bool addChannels(quint64 deviceId, quint64 groupId, qvDataBase& db, const QList<qvChannelData*>& channels) override {
    return qvgroupChTable::addChannels(deviceId, groupId, &db, channels);
  }
  bool delGroups(qvDataBase& db, const QList<quint64>& groupIds) override {
    return qvgroupTable::delGroups(groupIds, &db);
  }
  bool delChannels(qvDataBase& db, const QList<quint64>& channelIds) override {
    return qvgroupChTable::delChannels(channelIds, &db);
  }
};

// One group channel's row written back through a table object of the database.
class GroupChannelStore : public QVGroupChannelStoreApi {
 public:
  explicit GroupChannelStore(DataBaseWrap* db) : m_db(db) {}
  // The table object lives for this one call only, so nothing kept in it carries over to the next.
  bool modChannel(const qvChannelData& channel) override { return qvgroupChTable(nullptr, m_db).modChannel(channel); }

 private:
  // Not owned: it has to outlive this store, and it is null when the caller of
  // registerDeviceServices gives none.
  DataBaseWrap* m_db;
};

// The group tree's remote-playback checks for the playback page.
class PlaybackChecks : public QVPlaybackChecksApi {
 public:
  QList<qvChannelData*> playbackCheckList() const override {
    qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
    return tree != nullptr ? tree->getPlaybackCheckLs() : QList<qvChannelData*>();
  }
  void resetPlaybackChecks() override {
    if (qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>()) {
      // The tree resets ordinary and image playback checks separately, so both calls are needed;
      // local playback checks have their own reset below.
      tree->resetPlaybackCheckLs();
      tree->resetImagePlaybackCheckLs();
    }
  }
  QAbstractItemDelegate* makePlaybackDelegate(int mode, QObject* parent) override {
    // Local mode has its own delegate class, which takes no mode; any other value is passed on as
    // it is to the general one.
    if (mode == QVPlayBackModelDelege::kLocalPlaybackMode) return new QVLocalPlayBackModelDelege(parent);
    return new QVPlayBackModelDelege(mode, parent);
  }
  DeviceIteminfo* getSelPicDev() const override {
    qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
    // Null without a tree, so a caller has to test the result before using it.
    return tree != nullptr ? tree->getSelPicDev() : nullptr;
  }
  QList<int> getPicChNoList() const override {
    QList<int> out;
    // The tree fills the list passed to it; without a tree the list stays empty.
    if (qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>()) tree->getPicChNoList(out);
    return out;
  }
  QList<qvChannelData*> localPlaybackCheckList() const override {
    qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
    return tree != nullptr ? tree->getLocalPlaybackCheckLs() : QList<qvChannelData*>();
  }
  void resetLocalPlaybackChecks() override {
    if (qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>()) tree->resetLocalPlaybackCheckLs();
  }
};

}  // namespace

std::shared_ptr<QVGroupRowsApi> makeGroupRows() { return std::make_shared<GroupRows>(); }

void registerDeviceServices(ServiceRegistry& registry, DataBaseWrap* db) {
  // The lambda keeps a copy of the pointer, not a reference to the parameter, so it can still run
  // after this function has returned. The database must exist until then.
  registry.addMaker<QVTreeModelBase, QVGroupTreeLookupApi>(ServiceStage::AccountModels,
                                     [db](QObject* parent) { return new qvTreeModel(parent, db); });
  registry.addMaker<QVDeviceListApi>(ServiceStage::AccountModels,
                                     [db](QObject* parent) { return new QVEquipmentModel(parent, db); });
  registry.install<QVGroupRowsApi>(makeGroupRows());
  registry.install<QVPlaybackChecksApi>(std::make_shared<PlaybackChecks>());
  registry.install<QVChannelRightTreeApi>(std::make_shared<QVChannelRightTree>());
  registry.install<QVLocalRecordTreeApi>(std::make_shared<QVLocalRecordTree>());
  registry.install<QVGroupChannelStoreApi>(std::make_shared<GroupChannelStore>(db));
  registry.install<QVLoginTypeApi>(std::make_shared<DeviceLoginTypeRule>());
  registry.install<QVUpgradeDialogApi>(std::make_shared<QVDeviceUpgradeDialogs>());
  // The registry's own LAN search result model (the search tab shows the
  // process-wide one of QVOnlineDevicesModel::getOnlineDeviceModel).
  registry.addMaker<QVOnlineDevicesModel>(ServiceStage::AccountModels,
                                          [](QObject* parent) { return new QVOnlineDevicesModel(parent); });
  // The LAN search of devices through the wrapper (the search tab's).
  registry.install<QVLanSearchApi>(std::make_shared<QVLanSearchWrapper>());
}
