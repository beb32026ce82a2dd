// One configured device: its TDevice row (DeviceRecord) and everything that
// exists only while the program runs: the SDK device object through which
// it is reached, its capability and status model, the login and connection
// state, the device information of the last login, its face sessions, its
// firmware check, and in device-login mode its own channel objects. It
// receives every event of its device (login status, reports, replies) and
// tells the pages through its signals. Main thread only.
//
// Everything that runs for the device (the SDK object with its sessions,
// each held by a DevSessionHandle, the executor's queued commands, the
// remote test of the firmware check, the timers) ends with logout and, at
// the latest, with the object. Pages read the fields and change them
// through the setters below.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/capability/DevReportRecords.h"
#include "core/device/DeviceRecord.h"
#include "core/device/qvUpgrade.h"
#include "wrapper/qt/DevSessionHandle.h"

class DataBaseWrap;
class QDevDataEvent;
class QTimer;
class QVDevParamWrap;
class QVWaitingDialogApi;
class QWidget;
class devBase;
class qvChannelData;

// The rights the device grants to the account the client logged in with.
struct DevRemoteRightInfo {
  quint32 PreviewChannel = 0;
  quint32 PlayBackChannel = 0;
  quint32 BackupChannel = 0;
  quint32 PtzControlChannel = 0;
  bool UserPreview = false;
  bool UserPlayBack = false;
  bool UserBackup = false;
  bool UserPtzControl = false;
  quint32 PreviewChannelEx[8] = {};
  quint32 PlayBackChannelEx[8] = {};
  quint32 BackupChannelEx[8] = {};
  quint32 PtzControlChannelEx[8] = {};
};

class DeviceIteminfo : public QObject, public DeviceRecord {
  Q_OBJECT

 public:
  // The factory-default password that device-login mode refuses.
  static constexpr const char* kFactoryPassword = "58213796";
  static constexpr int kWaitDialogMs = 30000;
  static constexpr int kStatusQueryDelayMs = 3000;

  // createConnection: make the status model and its connections now (the
  // objects that the table loader makes on the database thread call
  // CreateConnection once they live on the main thread).
  explicit DeviceIteminfo(bool createConnection = false, QObject* parent = nullptr);
  // Ends whatever a missing logout left running, and unregisters from the
  // device message worker.
  ~DeviceIteminfo() override;

  void CreateConnection();
  // A new device object (no parent, its connection objects made) holding
  // this one's TDevice fields, its row links (group, database) and the
  // values the pages show for it (channel counts, ID server, check mark),
  // not its login state: what an editor changes instead of the live device.
  DeviceIteminfo* storedCopy() const;

  // ---- Table order and small queries ----------------------------------------
  static int Sortline;
  static QStringList s_devtype;     // P2P type list, by m_loginType
  static QStringList s_vendertype;  // OEM type list, by m_oemIndex
  static bool b_supportFaceAlarm;
  static bool AscendingtoData(const DeviceIteminfo* a, const DeviceIteminfo* b);
  static bool DescendingtoData(const DeviceIteminfo* a, const DeviceIteminfo* b);

  bool isP2pLogin() const { return m_loginType >= 2 && m_loginType <= 5; }
  bool isIPCDevice() const { return m_devType == 4; }
  bool isSupportVideoZoom() const { return m_factoryType == 0 || m_factoryType == 3; }
  void getChsForDev(QList<qvChannelData*>& out, int chNo) const;
  qvChannelData* getDevRemoteChannel(int index) const;

  // ---- Login, logout, events -------------------------------------------------
  void login(bool queryInfo);
  void logout();
  // The login JSON text handed to the SDK (holds the password: never logged).
  QByteArray loginJson() const;
  bool isConflict(const QString& p2pId, bool& changed);
  bool IsDefaultPwd() const;
  bool isNeedCloseAutoLogin() const;
  // The connection status code of a status text; false for an unknown text.
  static bool statusCode(const QString& text, int& code);

  // ---- Channels ---------------------------------------------------------------
  int getChState(int chNo) const;
  void updateChannelsStates(int chNo, int type, bool fromDevice);
  // Shows the device's current state of the channel's number on a channel
  // node (its preview status only for type 0); offline: the channel is
  // shown offline whatever the device reported.
  void showChannelState(qvChannelData* channel, bool online, int type) const;
  // Account mode: the group channel rows follow count on the database
  // thread and the tree follows when they are written (channelRowsApplied);
  // device-login mode: the own channels at once.
  void updateGroupChannels(int count);
  // Writes of group channel rows whose answer has not come yet.
  bool channelRowsPending() const { return m_channelRowWrites > 0; }
  void delChannel(quint64 chNo, bool& inUse);

  // ---- Rights, firmware, face ---------------------------------------------------
  DevRemoteRightInfo getDevRemoteRights() const;
  void recvUpgradeInfo(QJsonObject obj);
  bool ishasUpgrade();
  void upgradeDev(bool);
  void upgradeDevice(bool ftp);
  bool sendFaceParam(const char* data, int length);
  // The firmware check's state as the title bar's upgrade button reads and
  // ends it: whether the check at login is still open, the offer it stored,
  // and whether the device upgrades over FTP.
  bool upgradeAutoCheck() const { return m_upgrade.m_autoCheck; }
  void endUpgradeAutoCheck() { m_upgrade.m_autoCheck = false; }
  QJsonObject upgradeOffer() const { return m_upgrade.m_offer; }
  void storeUpgradeOffer(const QJsonObject& offer) { m_upgrade.m_offer = offer; }
  bool upgradesOverFtp() const { return m_upgrade.m_ftp; }

  // ---- Sessions ----------------------------------------------------------------------
  // The session through which the stored-picture pages send their requests:
  // the face parameter session when the device has one, else its own
  // picture session; an empty handle while there is none.
  const DevSessionHandle& pictureSession() const;
  // Takes over a picture session (opened at login when the device offers
  // stored pictures); the one held before is stopped.
  void adoptPictureSession(DevSessionHandle session);

  // ---- Setters of the pages ----------------------------------------------------------
  // The stored fields as an editor or an import filled them in; a record
  // with a P2P identifier marks the device as having one.
  const DeviceRecord& record() const { return *this; }
  void setRecord(const DeviceRecord& record);
  void setAnalogChannelCount(quint32 count) { m_analogChNum = count; }
  void setIdServerAddress(const QString& address) { m_idServerAddr = address; }
  void setCheckState(int state) { m_checkState = state; }
  void setConnected(bool connected) { m_connected = connected; }
  // The database of its rows (null: the process-wide one).
  void setDatabase(DataBaseWrap* db) { m_db = db; }

  // ---- Fields (the TDevice columns are in DeviceRecord) ------------------------------
  int m_checkState = 0;
  int m_oemIndex = 0;
  int m_devType = 0;  // reported at login; 4 an IP camera
  int m_connState = 0;   // 0 logged in, 1 logged out, 2 login failed or lost
  int m_connStatus = 0;  // connection status code 0 to 14; 1 online
  int m_mainStreamLimit = 0;
  bool m_hasP2pId = false;
  bool m_connected = false;
  bool m_queryInfoOnLogin = false;
  bool m_loggedInBefore = false;
  bool m_mainStreamLimited = false;
  bool m_facePageOpen = false;
  bool m_offlineReported = true;
  bool m_picPlaybackOpen = false;
  DataBaseWrap* m_db = nullptr;  // the database of its rows (null: the process-wide one)
  quint32 m_analogChNum = 0;
  QString m_idServerAddr;
  QString m_lastLoginTime;
  devBase* m_dev = nullptr;  // from login to logout
  QVDevParamWrap* m_paramWrap = nullptr;
  QJsonObject m_devInfo;
  QJsonObject m_faceLinkStatus;
  QMap<qint64, QJsonObject> m_faceGroups;  // by "Id", filled by the face service
  QList<qvChannelData*> m_channels;  // own channels (device-login mode)
  QMap<QString, qint64> m_faceNameIdMap;  // person "Name" to "Id"
  int m_upgradeState = 0;  // 0 nothing received, 2 an answer handled, 1 an offer stored
  std::unique_ptr<QVWaitingDialogApi> m_waitDialog;
  QTimer* m_waitTimer = nullptr;
  QTimer* m_statusTimer = nullptr;
  qvUpgrade m_upgrade;
  quint32 m_relayMode = 0;
  bool m_faceGroupsLoaded = false;
  int m_channelRowWrites = 0;

 signals:
  void updateChannelNumAndDevType(DeviceIteminfo* device, bool changed);
  void sendConnectStatus(int status, bool secondLogin);
  void webConnectstatus(int status);
  void AlarmRptSgl(quint16 kind, void* data, quint32 length);
  void openPreviewForDevLogin(int chNo);
  void DevLogout(quint64 deviceId, int chNo);
  void upgradeByDevLogin(QJsonObject obj);
  void updateProcessBar(QJsonObject obj);
  void updateFloodLightBtnStatus(QJsonObject obj);
  void FtpUpgradeData(QJsonObject obj);
  void devLoginCancel(void* sdkDevice);
  void faceLinkStatus(QJsonObject obj);
  void faceWebParam(QDevDataEvent* event);
  void supportFaceAlarm();
  // A write of group channel rows has ended and the tree follows it (ok), or
  // nothing was stored.
  void channelRowsApplied(bool ok);

 public slots:
  void queryDevStatusReq();
  void addChAlaram(quint64 ChNo, int msg, int state, DateTime AlarmTime);
  void addHddAlarm(QJsonObject Data);
  void startWaitForDialg(QWidget* pParent);
  void stopWaitForDialg();
  void recvFtpUpgradeInfo(QJsonObject obj);
  void queryDevInfo();

 protected:
  void customEvent(QEvent* event) override;

 private:
  static bool deviceLoginMode();
  void onLoginStatus(const QDevDataEvent& event);
  void loginFailed();
  void loginSucceeded();
  void onParamReply(const QDevDataEvent& event);
  void onFaceMessage(QDevDataEvent* event);
  void showChannelsOffline();
  // Ends the face sessions, the firmware check and the status query timer.
  void closeSessions();

  DevSessionHandle m_faceAlarmSession;
  DevSessionHandle m_faceParamSession;
  DevSessionHandle m_picPlaybackSession;
  DevSessionHandle m_upgradeSession;  // the remote test of an FTP firmware check
  // Logs the SDK object out, drops the worker's commands for it, destroys it.
  void destroySdkObject();
  // The display label of channel number no (analog or IP, from 1).
  QString channelLabel(quint64 no) const;
  void renameGroupChannels();
  void addOwnChannels(int count);
  void applyGroupChannelCount(quint32 count);
  void channelRowsWritten(quint32 count, bool ok, const QList<quint64>& removedIds,
                          const QList<qvChannelData*>& candidates);
  void postSimpleCommand(int command, int subCommand);
  // Forwarders of the status model's signals.
  void forwardChState(int chNo, int type);
  void forwardPreviewAlarm(quint64 ch, int msg, int state, DateTime time);
  void forwardHddAlarm(int type, int state, DateTime time);
  void forwardVideoLoss(bool lost, int ch);
  void showUpgradeOffer(bool deviceVariant, const QString& info, const QStringList& labels);
};
