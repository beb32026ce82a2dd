// The process-wide group tree model: an invisible root (item type 4), the
// top group (ID 1, item type 1) with the groups below it by parent ID and,
// under each group, its channels. Groups and channels are loaded at start-up
// on the database thread (events 1031 and 1032), turned into nodes on the
// main thread and put into the tree by initModel. Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <memory>

#include "core/tree/qvTreeModelBase.h"
#include "device/qvGroupRows.h"

class DataBaseWrap;
class DeviceIteminfo;
class qvChannelData;
class qvGroupData;
class qvItemData;

class qvTreeModel : public qvTreeModelBase {
  Q_OBJECT

 public:
  static constexpr quint64 kTopGroupId = 1;

  // db null: the process-wide database.
  explicit qvTreeModel(QObject* parent = nullptr, DataBaseWrap* db = nullptr);
  ~qvTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  qvItemData* getRoot() const override;
  qvItemData* objectPointFromIndex(const QModelIndex& index) const override;
  // The node's item type; 4 for an invalid index.
  int objectTypeFromIndex(const QModelIndex& index) const;
  QModelIndex indexFromObject(const qvItemData* node) const;
  qvGroupData* getGroupByGrpID(quint64 id) const { return m_groupMap.value(id); }
  qvChannelData* getChForID(quint64 id) const { return m_channelMap.value(id); }
  // Appends the device's group channels in channel-ID order: all for -1,
  // else only number chNo.
  void getChsForDev(quint64 deviceId, QList<qvChannelData*>& out, int chNo) const override;
  bool isInitialised() const { return !m_notInitialised; }

  void InitData(QObject* receiver) override;
  void copyGroupData(QMap<quint64, qvGroupData*>& groups, bool copy) override;
  void copyChannelData() override;
  void initTreeForRecordStategyIDs(const QList<qvChannelRecordPlan>& plans) override;
  void initModel() override;

  // ---- What the device objects change ---------------------------------------
  // Shows the device's channel states (all channels for chNo -1) on its
  // group channels and redraws them; offline shows them offline.
  void updateChStates(DeviceIteminfo* dev, int chNo, bool online, int type) override;
  // The device's group node online (connection state 0: logged in) or
  // offline.
  void updateGrpIconStatusForDev(DeviceIteminfo* dev) override;
  // Asks the live view (openChannelPreview) to restart each channel of the
  // device that is open in a cell; the live view knows which are.
  void openPreviewForChLogin(DeviceIteminfo* dev) override;
  // Drops from the tree the device's channels numbered count or more (their
  // rows are deleted with the device's other channel rows, in one
  // transaction, before) and returns the numbers that remain (value true).
  QMap<int, bool> updateChannels(quint64 deviceId, int count) override;
  // Inserts a channel under its group at its sorted place, first writing
  // its TGroupChannel row when writeTable is set. False: not taken (no row,
  // no such group, or already in the tree); the caller keeps the channel.
  bool addChannel(qvChannelData* channel, bool writeTable) override;

  // Feeds loaded rows without the database (the loads do the same).
  void setLoadedRows(const QList<qvGroupRow>& groups, const QList<qvChannelRow>& channels);
  // Inserts a node under parent (null: the top group) at its sorted place.
  void addChild(qvItemData* parent, qvItemData* node);

 signals:
  // A channel of a device that has just logged in: its live view, when one
  // is open, starts again.
  void openChannelPreview(qvChannelData* channel);

 private:
  // Takes the node out of its parent (with the views told) and deletes it.
  void deleteChild(qvItemData* node);
  void InitRootChild(qvGroupData* node);
  void insertGroupAndChsData(QMap<quint64, qvGroupData*>& groups);
  void insertChannelData(qvGroupData* group);
  bool isInTree(const qvItemData* node) const;
  // The node's index from its place in its parent (stored in the node too).
  QModelIndex currentIndex(qvItemData* node) const;

  DataBaseWrap* m_db;
  bool m_notInitialised = true;
  // Filled on the database thread by the loads, taken by the copies.
  std::shared_ptr<QList<qvGroupRow>> m_loadedGroups = std::make_shared<QList<qvGroupRow>>();
  std::shared_ptr<QList<qvChannelRow>> m_loadedChannels = std::make_shared<QList<qvChannelRow>>();
  QMap<quint64, qvChannelData*> m_channelMap;
  // Parent ID -> its child groups sorted by name; lives from copyGroupData
  // to initModel.
  QHash<quint64, QList<qvGroupData*>> m_parentIndex;
  QHash<quint64, QList<qvChannelData*>> m_channelsByGroup;
  qvGroupData* m_root = nullptr;
};
