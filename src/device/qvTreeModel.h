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

#include "core/qvTreeModelBase.h"
#include "device/qvGroupRows.h"

class DataBaseWrap;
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
  void getChsForDev(quint64 deviceId, QList<qvChannelData*>& out, int chNo) const;
  bool isInitialised() const { return !m_notInitialised; }

  void InitData(QObject* receiver) override;
  void copyGroupData(QMap<quint64, qvGroupData*>& groups, bool copy) override;
  void copyChannelData() override;
  void initTreeForRecordStategyIDs(const QList<qvChannelRecordPlan>& plans) override;
  void initModel() override;

  // Feeds loaded rows without the database (the loads do the same).
  void setLoadedRows(const QList<qvGroupRow>& groups, const QList<qvChannelRow>& channels);
  // Inserts a node under parent (null: the top group) at its sorted place.
  void addChild(qvItemData* parent, qvItemData* node);

 private:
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
