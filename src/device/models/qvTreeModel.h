// The process-wide group tree model. Under an invisible root (item type 4)
// it holds two trees: the group tree (the top group, ID 1, with the groups
// below it by parent ID and, under each group, its channels) and the
// device-channel list (one node per configured device with one node per
// device channel, built on demand for the channel pickers). Groups and
// channels are loaded at start-up on the database thread (events 1031 and
// 1032), turned into nodes on the main thread and put into the tree by
// initModel. Every node keeps seven check states, one per check mode, read
// and written through their roles. Main thread only.
//
// Changes that write the database do so first, in one transaction; the
// maps and the tree change only once it has been committed (otherwise a
// notice says the operation failed).
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <functional>
#include <memory>

#include "core/services/QVGroupTreeLookupApi.h"
#include "core/tree/QVTreeModelBase.h"
#include "device/models/QVChannelsByDevice.h"
#include "device/models/QVGroupRows.h"

class DataBaseWrap;
class qvDataBase;
class DeviceIteminfo;
class qvChannelData;
class qvGroupData;
class qvItemData;

// One channel's alarm strategy, as the alarm configuration loads it.
struct QVChannelAlarmStrategy {
  quint64 ChannelID = 0;
  quint64 StrategyID = 0;
};

// One TLocalRecordSchedule row.
struct QVLocalRecordPlan {
  quint64 ChannelID = 0;
  quint64 StrategyID = 0;
  bool IsChecked = false;
  bool IsStart = false;
};

class qvTreeModel : public QVTreeModelBase, public QVGroupTreeLookupApi {
  Q_OBJECT

 public:
  static constexpr quint64 kTopGroupId = 1;
  // Item-data roles of the views and delegates.
  enum Role {
    DropLineRole = 357,
    HoverTopGroupRole = 358,
    RemotePlaybackRole = 359,
    PreviewIconRole = 360,
    FaceIdRole = 361,
    UserRightsRole = 362,
    AlarmConfigRole = 363,
    OnlineGroupIconRole = 364,
    LocalRecordRole = 365,
    LocalPlaybackRole = 366,
    LocalRecordIconRole = 367,
    EmapIconRole = 368,
    PicturePlaybackRole = 369,
  };
  // What a node without a check box in a check mode answers.
  static const char* const kNoCheckBox;

  // db null: the process-wide database.
  explicit qvTreeModel(QObject* parent = nullptr, DataBaseWrap* db = nullptr);
  ~qvTreeModel() override;

  // ---- Qt model ---------------------------------------------------------------
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The check modes (roles 359, 361, 362, 363, 365, 366, 369).
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // ---- Lookups ------------------------------------------------------------------
  qvItemData* getRoot() const override;
  qvItemData* objectPointFromIndex(const QModelIndex& index) const override;
  // The node's item type; 4 for an invalid index.
  int objectTypeFromIndex(const QModelIndex& index) const override;
  QModelIndex indexFromObject(const qvItemData* node) const;
  qvGroupData* getGroupByGrpID(quint64 id) const { return m_groupMap.value(id); }
  qvChannelData* getChForID(quint64 id) const override { return m_channelMap.value(id); }
  QMap<quint64, qvChannelData*> getmChannel() const { return m_channelMap; }
  QList<qvGroupData*> getAllGroup() const { return m_groupMap.values(); }
  // Appends the device's group channels in channel-ID order: all for -1,
  // else only number chNo (through the index by device).
  void getChsForDev(quint64 deviceId, QList<qvChannelData*>& out, int chNo) const override;
  // The same over the device-channel list, in list order.
  void getChsForRealDev(quint64 deviceId, QList<qvChannelData*>& out, int chNo) const;
  QList<qvChannelData*> deviceChannelList() const override { return m_deviceChannelList; }
  // The channels below a node whose group and device both exist, with their
  // group and device names filled in.
  QList<qvChannelData*> getAllChannel(qvItemData* node) override;
  // Enters the group and every group below it in the group-ID set (which
  // the caller empties first); a loop of parent IDs ends the walk.
  void getAllGroupID(quint64 id);
  QMap<quint64, quint64>& groupIdSet() { return m_groupIdSet; }
  // Whether a channel below the node belongs to a device with an open live
  // view or remote playback (those channels: channelsWithStream()).
  bool hasSteramForCurGroup(qvItemData* node);
  QList<qvChannelData*> channelsWithStream() const { return m_streamChannels; }
  void updateItemIcon(qvItemData* node);
  void updateChannelhotSpot(qvChannelData* channel);
  bool isInitialised() const { return !m_notInitialised; }

  // ---- Loading --------------------------------------------------------------------
  void InitData(QObject* receiver) override;
  void copyGroupData(QMap<quint64, qvGroupData*>& groups, bool copy) override;
  void copyChannelData() override;
  void initTreeForRecordStategyIDs(const QList<QVChannelRecordPlan>& plans) override;
  void initModel() override;
  // Builds the device-channel list's nodes of the devices that have none.
  void initDeviceModel() override;
  // Feeds loaded rows without the database (the loads do the same).
  void setLoadedRows(const QList<QVGroupRow>& groups, const QList<QVChannelRow>& channels);
  // Inserts a node under parent (null: the top group) at its sorted place.
  void addChild(qvItemData* parent, qvItemData* node);
  // Gives a childless node (null: the root) its children in one step.
  void addDeviceChild(const QList<qvItemData*>& children, qvItemData* parent);

  // ---- Editing ----------------------------------------------------------------------
  // write: stores the group first (its ID comes from the insert).
  bool addGroup(qvGroupData* group, bool write);
  bool modGroup(qvGroupData* group);
  // Deletes the group's row, then the node; false (and a notice) when the
  // row could not be deleted.
  bool delGroup(quint64 id);
  // The node only (the row goes elsewhere).
  void delGroup(quint64 id, bool);
  // Deletes a group with everything below it: the rows of its channels
  // (with their rights, alarm and schedule rows) and of its subgroups and
  // itself go in one transaction, and only then the nodes, each child before
  // its parent. The top group is never deleted. False (a notice for a failed
  // transaction) when nothing changed.
  bool delGroupCascade(quint64 id);
  bool addChannel(qvChannelData* channel, bool writeTable) override;
  // Channels already stored: placed under their groups; others are skipped.
  void addChannel(const QList<qvChannelData*>& channels);
  bool modChannel(qvChannelData* channel);
  // Deletes the channel's rows, then its node; false (and a notice) when
  // the rows could not be deleted.
  bool delChannel(quint64 id);
  // The same for several channels in one transaction; event 1032, op 2,
  // to the receiver.
  bool delChannels(const QList<quint64>& ids, QObject* receiver);
  void sendDelChForEmapSig(const QList<quint64>& ids) { emit deleteItemForhotSpotDeleted(ids); }
  // Takes a node out of its parent's rows; destroy deletes it with its subtree.
  void delChild(qvItemData* node, bool destroy);
  void addGroupChannels(const QList<qvChannelData*>& channels, QObject* receiver) override;

  // ---- Device list import ----------------------------------------------------------
  // Takes the imported objects (keys: their IDs in the file; each object
  // still carries the file's IDs, which link groups, devices and channels)
  // and writes them in one transaction on the database thread: groups from
  // the top group down (without recursion), then the devices with their new
  // group IDs, then the channels with their new group and device IDs, their
  // alarm linkage and rights. Any failure rolls everything back. After the
  // commit impModelData places what was written. The maps are swapped with
  // the model's (the caller gets empty maps back). False, and nothing taken,
  // while an import is still running.
  bool importDev(QMap<quint64, qvGroupData*>& groups, QMap<quint64, DeviceIteminfo*>& devices,
                 QMap<quint64, qvChannelData*>& channels);
  bool importRunning() const { return m_importRunning; }
  // Empties the import maps and the ID maps without deleting anything.
  void clearImportData();

  // ---- Device updates -------------------------------------------------------------------
  QMap<int, bool> updateChannels(quint64 deviceId, int count) override;
  // perChannel: each channel's own state, else the device's connection
  // state; keepStatus (non-zero): preview statuses and icons stay.
  void updateChStates(DeviceIteminfo* dev, int chNo, bool perChannel, int keepStatus) override;
  void updateChStatesForRealDev(DeviceIteminfo* dev, int chNo, bool perChannel) override;
  void updateGrpIconStatusForDev(DeviceIteminfo* dev) override;
  void openPreviewForChLogin(DeviceIteminfo* dev) override;
  // The tree part of a device deletion (the rows are deleted by the caller).
  void delChnByDevID(quint64 deviceId, QList<quint64>& ids);
  void delChnByGroupID(QList<quint64>& ids, const QList<quint64>& groupIds);
  void Synctogroup(quint64 deviceId);
  // Takes the groups (and with them their subtrees) out of the views' rows
  // in one removal each, before their channels and they themselves go.
  void detachGroups(const QList<quint64>& groupIds);
  void updateChannelInMap(const QList<quint64>& ids);
  // The IDs of the group channels a device deletion removes: those of the
  // device and those of the groups (without changing anything).
  QList<quint64> channelIdsFor(quint64 deviceId, const QList<quint64>& groupIds) const;

  // ---- Check modes -----------------------------------------------------------------------
  QList<qvChannelData*> getPlaybackCheckLs() const { return m_playbackChecks; }
  void resetPlaybackCheckLs();
  void removePbCkChannel(quint64 deviceID, int chNo) override;
  void resetImagePlaybackCheckLs();
  DeviceIteminfo* getSelPicDev() const;
  void getPicChNoList(QList<int>& out) const;
  QList<qvChannelData*> getLocalPlaybackCheckLs() const { return m_localPlaybackChecks; }
  void resetLocalPlaybackCheckLs();
  QList<qvChannelData*> getFaceCheckLs() const { return m_faceChecks; }
  void AllChannelCheck();
  void SetItemDisable(bool disable) { m_itemDisable = disable; }
  void ClearInitTree();
  void initTreeForAlarmCOnfigStategyIDs(const QList<QVChannelAlarmStrategy>& list);
  void updateTreeForLocalRecordStategyID(quint64 id);
  void delTreeForLocalRecordStategyID(quint64 id);
  void SaveCurRecordStategy(QList<quint64>& changed, QMap<quint64, qvChannelData*>& assigned);
  void initTreeForRecordStategyIDs(const QList<QVLocalRecordPlan>& plans);
  void AddOrDelChnForPermission();

  // Written by the tree views while the user drags or hovers.
  bool m_dropLineTop = false;
  bool m_hoverTopGroup = false;
  QModelIndex m_dropLineIndex;
  QModelIndex m_hoverIndex;
  // The strategy a channel checked in alarm-configuration mode gets.
  quint64 m_curAlarmStrategyID = quint64(-1);
  quint64 m_curLocalRecordStrategyID = quint64(-1);

 signals:
  // A channel of a device that has just logged in: its live view, when one
  // is open, starts again.
  void openChannelPreview(qvChannelData* channel);
  void SendCkBoxChangeToPB(qvChannelData* channel);
  void UpdataImagePlayView();
  void UpdataConfig();
  void localPbMonthSearchReq(qvChannelData* channel, bool checked);
  void deleteItemForhotSpotDeleted(QList<quint64> ids);
  // Database thread: the import job has ended (ok: committed).
  void importDBEnd(bool ok);
  // Main thread, after impModelData: what the import placed (all zero when
  // it was rolled back).
  void importFinished(bool ok, int devices, int groups, int channels);

 public slots:
  void dragInModRes(const QModelIndex& from, const QModelIndex& to);
  void dragItemRes(const QModelIndex& from, const QModelIndex& to);
  // Main thread: places the written objects (or frees them all after a
  // rollback) and ends the import.
  void impModelData(bool ok);

 private:
  void InitRootChild(qvGroupData* node);
  void insertGroupAndChsData(QMap<quint64, qvGroupData*>& groups);
  void insertChannelData(qvGroupData* group);
  bool isInTree(const qvItemData* node) const;
  // The node's index from its place in its parent (stored in the node too).
  QModelIndex currentIndex(qvItemData* node) const;
  void announce(qvItemData* node);
  // The tree part of deleting one group channel.
  void dropChannel(qvChannelData* channel);
  // A channel into or out of the channel map and the index by device.
  void mapChannel(qvChannelData* channel);
  void unmapChannel(qvChannelData* channel);
  // Drops every group channel taken, appending its ID to ids.
  void dropChannelsWhere(QList<quint64>& ids, const std::function<bool(const qvChannelData*)>& taken);
  void getAllGroupID(quint64 id, QSet<quint64>& visited);
  // Moves source under target at position (rows announced).
  void moveNode(qvItemData* source, qvItemData* target, int position);
  // Writes the new parent group of a group or channel; restored on failure.
  bool regroup(qvItemData* source, quint64 newParent);
  void notifyFailure() const;
  // Check-mode propagation.
  bool setRemotePlayback(qvChannelData* node, uint value);
  bool setLocalPlayback(qvItemData* node, int value);
  bool setPicturePlayback(qvItemData* node, uint value);
  bool setFaceId(qvItemData* node, int value);
  void updateItemChildChkStateForFD(qvItemData* node);
  void updateItemParentChkStateForFD(qvItemData* node);
  void updateChildChkStateForRights(qvItemData* node);
  void updateParentChkStateForRights(qvItemData* node);
  void updateChildChkStateForAlarmConfigs(qvItemData* node, bool assign);
  void updateParentChkStateForAlarmConfigs(qvItemData* node);
  void updateChildChkStateForLocalRecord(qvItemData* node, bool);
  void updateParentChkStateForLocalRecord(qvItemData* node);
  bool maySchedule(qvChannelData* channel) const;
  qvItemData* topGroup() const;

  // Database thread: the body of the import transaction.
  bool writeImport(qvDataBase& db);

  DataBaseWrap* m_db;
  bool m_itemDisable = false;
  // The running import: its objects by file ID and, filled on the database
  // thread, what was written in the order it was written. The main thread
  // leaves them alone until importDBEnd has come.
  bool m_importRunning = false;
  QMap<quint64, qvGroupData*> m_importGroups;
  QMap<quint64, DeviceIteminfo*> m_importDevices;
  QMap<quint64, qvChannelData*> m_importChannels;
  // File group ID -> new group ID and new ID of the device it belongs to.
  QMap<quint64, QPair<quint64, quint64>> m_importIdMap;
  QList<qvGroupData*> m_importedGroups;
  QList<DeviceIteminfo*> m_importedDevices;
  QList<qvChannelData*> m_importedChannels;
  bool m_notInitialised = true;
  // Filled on the database thread by the loads, taken by the copies.
  std::shared_ptr<QList<QVGroupRow>> m_loadedGroups = std::make_shared<QList<QVGroupRow>>();
  std::shared_ptr<QList<QVChannelRow>> m_loadedChannels = std::make_shared<QList<QVChannelRow>>();
  QMap<quint64, qvChannelData*> m_channelMap;
  QVChannelsByDevice m_channelsByDevice;  // the channel map's channels by device
  QMap<quint64, qvGroupData*> m_deviceNodeMap;
  QList<qvChannelData*> m_deviceChannelList;
  QList<qvItemData*> m_workList;
  QMap<quint64, quint64> m_groupIdSet;
  qvGroupData* m_root = nullptr;
  // Parent ID -> its child groups sorted by name; lives from copyGroupData
  // to initModel.
  QHash<quint64, QList<qvGroupData*>> m_parentIndex;
  QHash<quint64, QList<qvChannelData*>> m_channelsByGroup;
  QList<qvChannelData*> m_playbackChecks;
  QList<qvChannelData*> m_faceChecks;
  QList<qvChannelData*> m_localPlaybackChecks;
  QList<qvChannelData*> m_streamChannels;
};
