// What the core calls on the services above it. Their classes belong to the
// subsystems above the core (users, device management, alarms, local
// recording, e-map, common widgets, face recognition, application frame);
// each implements its interface here and registers it with the service
// registry (ServiceRegistry.h) from its subsystem's setup function. The core
// reaches them by interface (Model_ServiceLocator::service<...>() and the
// locator's getters of these interfaces); one nobody registered is null and
// skipped.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/DateTimeRecord.h"
#include "core/services/QVNoticeType.h"
#include "core/tree/QVTreeModelBase.h"

class DeviceIteminfo;
class QAbstractItemDelegate;
class QObject;
class QSqlQuery;
class QWidget;
class qvChannelData;
class qvDataBase;
class qvGroupData;

// ---- Made by the service locator ------------------------------------------------

class QVAccountModelApi {
 public:
  virtual ~QVAccountModelApi() = default;
  // Loads the super user, then the sub-users.
  virtual void InitData() = 0;
};

class QVDeviceListApi {
 public:
  virtual ~QVDeviceListApi() = default;
  // Posts the load of every TDevice row; event 1030, op 3, to the receiver.
  virtual void InitData(QObject* receiver) = 0;
  // One device object per loaded row.
  virtual void InitListParam() = 0;
  // Logs in every configured device not yet connected.
  virtual void LoginAllDevice() = 0;
  // The device object of a TDevice ID (the model's device map), or null.
  virtual DeviceIteminfo* deviceById(quint64 deviceId) const = 0;
  // The model's device map: TDevice ID -> device object.
  virtual QMap<quint64, DeviceIteminfo*> deviceMap() const = 0;
  // Tells the device table's views that the device's connection changed.
  virtual void sendDevConnectStatus(quint64 deviceId) = 0;
};

class QVEmapApi {
 public:
  virtual ~QVEmapApi() = default;
  // Posts the loads of all e-maps (event 1048) and all e-map objects (1049).
  virtual void init(QObject* receiver) = 0;
  virtual void createList() = 0;
  virtual void initChMap() = 0;
};

class QVRecordPlanApi {
 public:
  virtual ~QVRecordPlanApi() = default;
  // Posts the loads of the strategies and the channel plans (event 1045).
  virtual void init(QObject* receiver) = 0;
  virtual QList<QVChannelRecordPlan> planList() const = 0;
};

class QVChannelAlarmApi {
 public:
  virtual ~QVChannelAlarmApi() = default;
  // Queues the load of the per-channel alarm linkage (no event back).
  virtual void readAlarmConfig() = 0;
};

// The alarm distributor: hands device alarms on to the alarm pages, the
// live view's alarm pictures and the linkage.
class QVAlarmDistributorApi {
 public:
  virtual ~QVAlarmDistributorApi() = default;
  virtual void distributeAlarm(DeviceIteminfo* dev, int msg, quint64 ch, int state, DateTime time) = 0;
  virtual void updatePreviewDrawPic(DeviceIteminfo* dev, int msg, quint64 ch, int state, DateTime time) = 0;
  virtual void distributeHDDAlarm(DeviceIteminfo* dev, int type, int state, DateTime time) = 0;
  virtual void videoLossRsp(DeviceIteminfo* dev, int ch, bool lost) = 0;
};

class QVUserRightApi {
 public:
  virtual ~QVUserRightApi() = default;
  virtual bool isPermissionChannelLocalRecordSchedule(qvChannelData* channel) const = 0;
  // Whether the operator may steer PTZ on the channel; refused unless the
  // rights object says otherwise.
  virtual bool isPermissionChannelPTZCtrl(qvChannelData*) const { return false; }
  // Live view, snapshots and manual recordings of a channel.
  virtual bool isPermissionChannelLiveview(qvChannelData*) const { return false; }
  virtual bool isPermissionChannelCapture(qvChannelData*) const { return false; }
  virtual bool isPermissionChannelRecord(qvChannelData*) const { return false; }
  // Playback of the channel's recordings.
  virtual bool isPermissionChannelPlayback(qvChannelData*) const { return false; }
  // Download of the channel's recordings.
  virtual bool isPermissionChannelDownRecord(qvChannelData*) const { return false; }
  // Local playback of the channel's local recordings.
  virtual bool isPermissionChannelLocalplayBack(qvChannelData*) const { return false; }
};

// The notice service: every outcome the operator is told of as a toast
// (pages and the core reach it through QVNotice, which names the type).
class QVNoticeApi {
 public:
  virtual ~QVNoticeApi() = default;
  // Shows the text as a short toast of the type, with its title.
  virtual void notify(QVNoticeType type, const QString& text) = 0;
  // Shows a file's path as a link, with the success or failure look of
  // what wrote it; a service that cannot link shows the path as plain text.
  virtual void notifyFile(QVSavedFile kind, const QString& path, bool ok) {
    notify(ok ? QVNoticeType::Success : QVNoticeType::Failure, path);
  }
  // A device offers face alarms: the face alarm display may open.
  virtual void supportFaceAlarmResp() = 0;
};

// The face operation service: face alarm reports and the face group list of
// a device (its replies reach it as events, through its object).
class QVFaceOperateApi {
 public:
  virtual ~QVFaceOperateApi() = default;
  // Decodes a face alarm report of the device and shows it.
  virtual void ParseFaceAlarmData(const char* data, int length, DeviceIteminfo* dev) = 0;
  // Asks the device for its face groups.
  virtual void getFaceGroupInfo(DeviceIteminfo* dev) = 0;
};

// The face alarm cache as the close sequence ends it, in either login mode.
class QVFaceCacheApi {
 public:
  virtual ~QVFaceCacheApi() = default;
  // Removes the cached alarm entries and their folder, then stops the
  // store's thread.
  virtual void deleteFaceCache() = 0;
  // Whether the store's thread still runs (the closing splash waits for it).
  virtual bool storeRunning() const = 0;
};

// The picture playback service (remote playback) as the device objects reach
// it: they send its object their picture playback replies (event 1034), which
// it reads in its event handler.
class QVPictureReplyApi {
 public:
  virtual ~QVPictureReplyApi() = default;
};

// ---- Installed ready-made -----------------------------------------------------------

class QVMainWindowApi {
 public:
  virtual ~QVMainWindowApi() = default;
  // The receiver of event 1039.
  virtual QObject* windowObject() = 0;
  // Opens (or raises) a page; 0 is the live view.
  virtual void openSubWindow(int page) = 0;
  // Closes the program as after the operator confirmed the close: the
  // close sequence runs without a second question.
  virtual void closeConfirmed() {}
};

// A modal busy dialog (mode 1: no close button). Deleting it closes it,
// also while exec() runs.
class QVWaitingDialogApi {
 public:
  virtual ~QVWaitingDialogApi() = default;
  virtual void Start() = 0;  // starts the animation
  virtual void Stop() = 0;   // stops it (once)
  virtual int exec() = 0;    // runs modally until closed or deleted
};

// Makes busy dialogs (the common widgets).
class QVWaitingDialogMakerApi {
 public:
  virtual ~QVWaitingDialogMakerApi() = default;
  // Null when no dialog can be shown (no widget application).
  virtual std::unique_ptr<QVWaitingDialogApi> createWaitingDialog(QWidget* parent) = 0;
};

// What the firmware dialog shows: the widget's device variant (true) or
// client variant, and either one message or four labels.
struct QVUpgradeDialogText {
  bool deviceVariant = false;
  QString info;        // shown alone when not empty
  QStringList labels;  // the four labels otherwise
};

// The firmware offer dialog of device management.
class QVUpgradeDialogApi {
 public:
  virtual ~QVUpgradeDialogApi() = default;
  // Runs the dialog modally; accepting it calls the device's upgradeDevice.
  virtual void showUpgradeDialog(DeviceIteminfo* dev, const QVUpgradeDialogText& text) = 0;
};

// The urgent-alarm popup.
class QVUrgentAlarmApi {
 public:
  virtual ~QVUrgentAlarmApi() = default;
  // Shows the popup with one more entry of four texts (time, device, kind,
  // detail).
  virtual void urgentAlarm(const QStringList& texts) = 0;
};

// The add-device dialog's rule: P2P flag and login type of an address or
// P2P identifier.
class QVLoginTypeApi {
 public:
  virtual ~QVLoginTypeApi() = default;
  virtual void setDeviceLoginType(bool& isP2P, int& loginType, int& port, QString& text, const QString& address) = 0;
};

// The repair of tables that older versions wrote (before the services load).
class QVTableRepairApi {
 public:
  virtual ~QVTableRepairApi() = default;
  // On the database thread, with its query.
  virtual void repairTables(QSqlQuery* query) = 0;
};

// The rows that hang off a device row, written by the tables of their
// subsystems inside the device table's jobs, on the database thread with the
// job's connection (so they may be used from that thread).

// Groups and group channels (device management).
class QVGroupRowsApi {
 public:
  virtual ~QVGroupRowsApi() = default;
  // Inserts the group; on success its ID is the new row id.
  virtual bool addGroup(qvDataBase& db, qvGroupData& group) = 0;
  // Inserts the channels of the device's group; each gets its row id, the
  // group ID and the device ID. True only when every insert succeeded.
  virtual bool addChannels(quint64 deviceId, quint64 groupId, qvDataBase& db,
                           const QList<qvChannelData*>& channels) = 0;
  virtual bool delGroups(qvDataBase& db, const QList<quint64>& groupIds) = 0;
  virtual bool delChannels(qvDataBase& db, const QList<quint64>& channelIds) = 0;
};

// The default alarm linkage rows of new channels (alarms).
class QVChannelAlarmRowsApi {
 public:
  virtual ~QVChannelAlarmRowsApi() = default;
  virtual bool addAlarmConfig(qvDataBase& db, const QList<qvChannelData*>& channels) = 0;
};

// Full rights on new channels for every account (users).
class QVChannelRightRowsApi {
 public:
  virtual ~QVChannelRightRowsApi() = default;
  virtual bool insertChannelRights(qvDataBase& db, const QList<qvChannelData*>& channels) = 0;
};

// ---- Neighbours of device management, installed ready-made ------------------------
// What device management tells the subsystems beside it when channels and
// devices come and go. Each method does nothing until its subsystem
// overrides it; one nobody installed is skipped.

// Alarm linkage (alarms and logs): running linkage and cached alarms.
class QVAlarmLinkageApi {
 public:
  virtual ~QVAlarmLinkageApi() = default;
  // A group channel is about to be deleted: its linkage stops.
  virtual void processDelGroupChannel(qvChannelData* /*channel*/) {}
  // A device is being deleted: the linkage of all its channels stops.
  virtual void processDelRealDev(DeviceIteminfo* /*dev*/) {}
  // Drops the device's cached, unprocessed alarms.
  virtual void removeAlarmDev(DeviceIteminfo* /*dev*/) {}
};

// The operation log (alarms and logs): entries of device, group and group
// channel changes.
class QVOperationLogApi {
 public:
  virtual ~QVOperationLogApi() = default;
  virtual void AddDeviceOperation(DeviceIteminfo* /*dev*/) {}
  virtual void ModifyDeviceOperation(DeviceIteminfo* /*dev*/) {}
  virtual void DelDeviceOperation(DeviceIteminfo* /*dev*/) {}
  virtual void AddGroupOperation(qvGroupData* /*group*/) {}
  virtual void ModifyGroupOperation(qvGroupData* /*group*/) {}
  virtual void DelGroupOperation(qvGroupData* /*group*/) {}
  virtual void AddGroupChannelOperation(qvChannelData* /*channel*/) {}
  virtual void ModifyGroupChannelOperation(qvChannelData* /*channel*/) {}
  virtual void DelGroupChannelOperation(qvChannelData* /*channel*/) {}
  // Live view of the channel started and stopped (the live-view cells).
  virtual void StartNetworkPreviewOperation(qvChannelData* /*channel*/) {}
  virtual void StopNetworkPreviewOperation(qvChannelData* /*channel*/) {}
};

// The log front end (alarms and logs): every entry the subsystems write to
// the operation and system logs. An entry names only what happened and to
// which object; the front end adds the current user, the time and the names,
// and writes nothing in device-login mode. Installed by the alarms and logs
// subsystem under this interface and under QVOperationLogApi; each method
// does nothing until then.
class QVLogApi : public QVOperationLogApi {
 public:
  // A PTZ control (direction, cruise, preset call) on the channel.
  virtual void PtzCtr(qvChannelData* /*channel*/) {}
  // An operator account added, modified or deleted by the current user.
  virtual void AddUserAccountOperation() {}
  virtual void ModifyUserAccountOperation() {}
  virtual void DelUserAccountOperation() {}
  // The current user logged in, or is about to log off.
  virtual void UserLogin() {}
  virtual void UserLogoff() {}
  // The client locked, and unlocked again.
  virtual void Lock() {}
  virtual void Unlock() {}
  // Brings the log tables up to date on the database thread, queued behind
  // what waits there, the long index builds of a large log included (the
  // start-up runs it behind its splash); progress, when set, gets their
  // estimated whole percent (0 to 100) on the database thread, nothing when
  // there is nothing to build. Once per database.
  virtual void prepareTables(std::function<void(int percent)> /*progress*/) {}
};

// The local-record engine and its models (local recording).
class QVLocalRecordApi {
 public:
  virtual ~QVLocalRecordApi() = default;
  // Stops the channel's local recording and drops it from the engine's models.
  virtual void stopRecordForDelChannel(qvChannelData* /*channel*/) {}
  // Adds the channel to the record-state model with the status (10: ready).
  virtual void InsertNewRow(qvChannelData* /*channel*/, int /*status*/) {}
  // Refills the record-state and recording-list models from the tree.
  virtual void reloadScheduleModels() {}
  // The close step: every local recording stops (its times written, the
  // started channels saved for the next start) and the record worker ends;
  // done runs later on the main thread, with false when a recording could
  // not be stopped cleanly. Returns false (done is not called) when there
  // is no local recording to stop.
  virtual bool stopAllRecordings(std::function<void(bool stopped)> /*done*/) { return false; }
};

// The rights check marks of the group tree (device management), on which the
// account dialog shows and edits one channel right at a time. Each method
// does nothing until device management installs its own; a tree without
// channels answers empty.
class QVChannelRightTreeApi {
 public:
  virtual ~QVChannelRightTreeApi() = default;
  // While set, no row of the group tree can be checked (in every view).
  virtual void setItemDisable(bool /*disable*/) {}
  // Checks the rights mark of every channel (the rows above follow).
  virtual void allChannelCheck() {}
  // The TGroupChannel IDs of the tree's channels, ascending.
  virtual QList<quint64> channelIds() const { return {}; }
  // Sets a channel's rights mark (0 or 2), the rows above following; false
  // when the tree holds no such channel.
  virtual bool setChannelMark(quint64 /*channelId*/, int /*state*/) { return false; }
  // The channel's rights mark (a Qt::CheckState), or -1 when there is none.
  virtual int channelMark(quint64 /*channelId*/) const { return -1; }
};

// The local-record marks of the group tree (device management, role 365),
// on which the record schedule page ticks the channels of a strategy. Each
// method does nothing until device management installs its own.
class QVLocalRecordTreeApi {
 public:
  virtual ~QVLocalRecordTreeApi() = default;
  // Remembers the strategy the tree shows and ticks exactly the channels
  // that hold it.
  virtual void showStrategy(quint64 /*strategyId*/) {}
  // Every channel that holds the strategy stops its local recording and
  // holds none; no channel stays ticked.
  virtual void releaseStrategy(quint64 /*strategyId*/) {}
  // Gives the shown strategy to the ticked channels and takes it from the
  // unticked ones: holding gets every ticked channel by ID, leaving the IDs
  // of the channels whose strategy changed.
  virtual void applyStrategy(QList<quint64>& /*leaving*/, QMap<quint64, qvChannelData*>& /*holding*/) {}
  // After a change of user: the tree's marks and the record-state rows
  // follow the new user's rights.
  virtual void followRights() {}
  // The channel of a TGroupChannel ID, or null.
  virtual qvChannelData* channel(quint64 /*channelId*/) const { return nullptr; }
  // Every channel of the tree, by ID.
  virtual QList<qvChannelData*> channels() const { return {}; }
};

// The remote-playback check marks of the group tree (device management), on
// which the playback page's channel tree checks the channels to search.
// Each method does nothing until device management installs its own.
class QVPlaybackChecksApi {
 public:
  virtual ~QVPlaybackChecksApi() = default;
  // The checked channels, in the order they were checked.
  virtual QList<qvChannelData*> playbackCheckList() const { return {}; }
  // Clears the remote-playback and the picture-playback check marks.
  virtual void resetPlaybackChecks() {}
  // The delegate that draws and toggles the check marks (mode 1: remote
  // playback, 2: local playback); null without device management.
  virtual QAbstractItemDelegate* makePlaybackDelegate(int /*mode*/, QObject* /*parent*/) { return nullptr; }
  // The device whose channels carry picture-playback marks (the marks keep
  // to one device), null without one.
  virtual DeviceIteminfo* getSelPicDev() const { return nullptr; }
  // The channel numbers with picture-playback marks.
  virtual QList<int> getPicChNoList() const { return {}; }
  // The channels ticked for local playback (role 366), in ticking order.
  virtual QList<qvChannelData*> localPlaybackCheckList() const { return {}; }
  // Unticks every channel of the local-playback check list.
  virtual void resetLocalPlaybackChecks() {}
};
