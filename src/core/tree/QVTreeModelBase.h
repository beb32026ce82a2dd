// What the core asks of the group tree model, whose class belongs to the
// device management (above the core): the nodes and proxies find their
// nodes, the group map and redraws through it, the service registry drives
// its start-up loads, and the device objects show their channels on it.
// Device management registers it with the service registry under this
// class (the locator's groupTree()).
#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QMap>

class DeviceIteminfo;
class qvChannelData;
class qvItemData;
class qvGroupData;

// One channel's local-record plan (a TLocalRecordSchedule row), as the
// record plan holder loads it: its strategy (-1 none), whether it is ticked
// in the record-state table and whether its recording was started.
struct QVChannelRecordPlan {
  quint64 channelId = 0;
  int strategyId = -1;
  bool isChecked = false;
  bool isStart = false;
};

class QVTreeModelBase : public QAbstractItemModel {
  Q_OBJECT

 public:
  using QAbstractItemModel::QAbstractItemModel;

  // The invisible root (item type 4).
  virtual qvItemData* getRoot() const = 0;
  // The node of an index of this model, or null.
  virtual qvItemData* objectPointFromIndex(const QModelIndex& index) const = 0;

  // Start-up: posts the loads of all groups (event 1031) and then of all
  // group channels (event 1032) to the receiver.
  virtual void InitData(QObject* receiver) = 0;
  // Takes the loaded groups into the given map (copy set: the loaded nodes
  // themselves become the map's nodes).
  virtual void copyGroupData(QMap<quint64, qvGroupData*>& groups, bool copy) = 0;
  virtual void copyChannelData() = 0;
  virtual void initTreeForRecordStategyIDs(const QList<QVChannelRecordPlan>& plans) = 0;
  // Builds the tree from the taken groups and channels.
  virtual void initModel() = 0;

  // ---- What the device objects change ---------------------------------------
  // Shows the device's channel states (all channels for chNo -1) on its
  // group channels: perChannel each channel's own state, else the device's
  // connection state; keepStatus (non-zero) leaves preview statuses and icons.
  virtual void updateChStates(DeviceIteminfo* dev, int chNo, bool perChannel, int keepStatus) = 0;
  // The same for the nodes of the per-device channel list; nothing while the
  // model keeps no such list.
  virtual void updateChStatesForRealDev(DeviceIteminfo* /*dev*/, int /*chNo*/, bool /*online*/) {}
  // The device's group node online or offline.
  virtual void updateGrpIconStatusForDev(DeviceIteminfo* dev) = 0;
  // Restarts the live views of the device's channels that were open.
  virtual void openPreviewForChLogin(DeviceIteminfo* dev) = 0;
  // Appends the device's group channels: all for -1, else only number chNo.
  virtual void getChsForDev(quint64 deviceId, QList<qvChannelData*>& out, int chNo) const = 0;
  // Drops from the tree (memory only) the device's channels numbered count
  // or more, whose rows are already deleted; returns the numbers that remain.
  virtual QMap<int, bool> updateChannels(quint64 deviceId, int count) = 0;
  // Takes a channel whose row exists (or, with writeTable, writes it first)
  // into the tree; false: not taken, the caller keeps and deletes it.
  virtual bool addChannel(qvChannelData* channel, bool writeTable) = 0;
  // The check mark of a node in the current check mode (read and written
  // through data/setData; 2 checked, 0 clears it).
  static constexpr int kCheckMarkRole = 359;
  // The device-channel list of the channel pickers: one node per channel of
  // every configured device. Empty until the model builds it.
  virtual QList<qvChannelData*> deviceChannelList() const { return {}; }
  // Builds the device-channel list's nodes of the devices that have none.
  virtual void initDeviceModel() {}
  // Takes the channel (chNo -1: the first of the device) out of the remote
  // playback check list.
  virtual void removePbCkChannel(quint64 /*deviceId*/, int /*chNo*/) {}
  // Stores new channels of a group (TGroupChannel rows) on the database
  // thread without waiting; the finished insertion is reported to the
  // receiver. A model without the group channel table logs and stores
  // nothing.
  virtual void addGroupChannels(const QList<qvChannelData*>& channels, QObject* receiver);

  // The node's index in this model, found from the root down through its
  // parents, so that rows inserted or removed since the node was last shown
  // cannot give a stale index; invalid when the node is not in the tree.
  QModelIndex indexOfNode(const qvItemData* node) const;

  // TGroup ID -> group node.
  QMap<quint64, qvGroupData*>& groupMap() { return m_groupMap; }
  // Redraws the rows of many nodes with one notification per parent (the
  // rows from the first to the last of them), so that views and proxies
  // are not stirred once per node; nodes not in the tree are skipped.
  void nodesChanged(const QList<const qvItemData*>& nodes);
  // Redraws one node's row (an index of another model, or none, is ignored).
  void nodeChanged(const QModelIndex& index) {
    if (index.isValid() && index.model() == this) emit dataChanged(index, index, {});
  }

 protected:
  QMap<quint64, qvGroupData*> m_groupMap;
};
