// The application-wide registry of shared models and services: each is made
// once (by the installed QVServiceFactory), kept in a static and reached
// through a static getter, null before it is made and, for the account-mode
// models, in device-login mode. The registry also holds the login mode, the
// shared icons and overlay pictures, drives the start-up loads of the
// database up to event 1039 to the main window, and offers small shared
// conversions. Main thread only; exactly one registry object exists.
#pragma once

#include <QDateTime>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "core/services/QVServiceFactory.h"
#include "core/DateTimeRecord.h"

class DataBaseWrap;
class DeviceIteminfo;
class QVAppSettings;
class qvChannelData;

class Model_ServiceLocator : public QObject {
 public:
  // The factory must be installed before the registry is built.
  static void setServiceFactory(std::shared_ptr<QVServiceFactory> factory);

  explicit Model_ServiceLocator(QObject* parent = nullptr);
  ~Model_ServiceLocator() override;

  // The user services: accounts, remembered device logins, the device of
  // device login, the notice and style-sheet services.
  void createUserServices();
  static void initUserServices();
  // Blocks until the database thread has repaired the e-map object table
  // (db null: the process-wide database).
  static void repairDB(DataBaseWrap* db = nullptr);
  // The models (account-mode ones only in account mode), services, icons and
  // overlay pictures; nothing is made twice.
  void createServices();
  // The first window stays.
  static void setMainWnd(QVMainWindowApi* window);
  // Queues the start-up loads; their events come back to this object.
  void initServices();
  static void setCurUser(QVUser* user);
  // Fills the device of device login.
  void fillDevParam(QString address, int port, const QString& user, const QString& password);

  static qvTreeModel* getGroupModel() { return qv_treeModel; }
  static QVEquipmentModel* getDevicesModel() { return qv_equipmentModel; }
  static QVOnlineDevicesModel* getDevOnlineModel() { return qv_onlineModel; }
  static DevMsgDistributor* getMsgDistributor() { return qv_msgDistributor; }
  static QVCruisePlans* getCruisePlans() { return qv_cruisePlans; }
  static FaceOperateObj* getFaceOperateObj() { return qv_faceOperateObj; }
  static QVPicOperateObj* getPicOperateObj() { return qv_PicOprateObj; }
  static DeviceIteminfo* getDevForDevLogin() { return qv_DevForDevLogin; }
  static QVDevForCMSLogins* getDevForCMSLogins() { return qv_DevForCMSLogins; }
  static Model_MsgHelper* getMsgHelper() { return qv_msgHelper; }
  static qvAccountTableModel* getUsers() { return qv_users; }
  static QVUser* getCurUser() { return qv_curUser; }
  static QVCurUserRight* getCurUserRight() { return qv_curUserRight; }
  static QVStyleSheet* getWidgetStyleSheet() { return qv_styleSheet; }
  static QVLocalRecordFileInfosMng* getLocalRecFiles() { return qv_LocalRecFiles; }
  static localrecordscheduleModelMng* getLocalRecSchMng() { return qv_LocalrecSchMng; }
  static qvLocalTreeModel* getLocalTreeModel() { return qv_LocalTreeModel; }
  static QVEMapsModel* getEmapmodel() { return qv_eMapModel; }
  static QvSplashScreen* getStartSplashScreen() { return qv_SplashScreen; }
  static QVAppSettings* getSettings();
  static QList<QImage> getPicList() { return qv_PicForPreviewDraw; }
  static QList<QImage> getBivorPicList() { return qv_PicForbivorDraw; }
  static QString getPlaybackVideoPath() { return qv_PlaybackVideoPath; }
  static void setPlaybackVideoPath(const QString& path) { qv_PlaybackVideoPath = path; }

  // What the core calls on the tree model and the rights (null as above).
  static qvTreeModelBase* groupTree() { return s_treeApi; }
  static QVUserRightApi* curUserRightApi() { return s_userRightApi; }
  static QVDeviceListApi* deviceListApi() { return s_deviceListApi; }
  // The notice service (pop-up texts); null before createUserServices.
  static QVNoticeApi* noticeApi() { return s_noticeApi; }
  // The alarm distributor (null before createServices).
  static QVAlarmDistributorApi* alarmDistributorApi() { return s_alarmApi; }

  // Channel state 0 offline, 1 online, 2 online playing, 3 offline playing,
  // 4 alarm, 6 sleep, 7/8 local record on/offline, 9/10 on a map on/offline,
  // any other value alarm while playing; dome non-zero: the dome set.
  static QIcon getChIconForStatus(int status, int dome);
  // 0 online, 1 offline, other values alarm.
  static QIcon getGrpIconForStatus(int status);
  static QIcon getChIcon(bool online, int dome);
  // 1 green, 2 gray, 3 black, 4 yellow, 5 blue, 6 white, other values red.
  static QIcon getColorIcon(int colour);
  // Split-layout and cruise-task icons of layout 0 to 17; empty otherwise.
  static QString getViewPicPath(int layout);
  static QString getViewPicPathEx(int layout);
  static QString getChName(qvChannelData* channel);
  static int getVideoMaxSize();
  // Vendor type of the channel's device; 4 without channel or device.
  static int getChFactoryType(qvChannelData* channel);
  static bool isSupportVideoZoom(qvChannelData* channel);
  // 4 for a missing file; else by the last "_" part of the name: longer
  // than 16 characters 0 (our own), "hik" 1, "dh" 2, otherwise 4.
  static int getFileFactoryType(const QString& fileName);
  static DateTime getDateTime(const QString& text);
  static QDateTime getQDateTime(DateTime dateTime);

  // The login mode: 0 account login, 1 device login (the process-wide value
  // the settings read too).
  static int& qv_nLoginType;
  static bool s_simpleLogout;

  static QIcon* qv_ChOnline;
  static QIcon* qv_ChOffline;
  static QIcon* qv_ChAlarm;
  static QIcon* qv_ChSleep;
  static QIcon* qv_ChOnlinePlay;
  static QIcon* qv_ChOfflinePlay;
  static QIcon* qv_ChAlarmPlay;
  static QIcon* qv_BallChOnline;
  static QIcon* qv_BallChOffline;
  static QIcon* qv_BallChAlarm;
  static QIcon* qv_BallChSleep;
  static QIcon* qv_BallChOnlinePlay;
  static QIcon* qv_BallChOfflinePlay;
  static QIcon* qv_BallChAlarmPlay;
  static QIcon* qv_GrpOnline;
  static QIcon* qv_GrpOffline;
  static QIcon* qv_GrpAlarm;
  static QIcon* qv_ChLocalRecOnline;
  static QIcon* qv_ChLocalRecOffline;
  static QIcon* qv_BallChLocalRecOnline;
  static QIcon* qv_BallChLocalRecOffline;
  static QIcon* qv_ChOnlineMap;
  static QIcon* qv_ChOfflineMap;
  static QIcon* qv_BallChOnlineMap;
  static QIcon* qv_BallChOfflineMap;
  static QIcon* qv_RedColorIcon;
  static QIcon* qv_GreenColorIcon;
  static QIcon* qv_GrayColorIcon;
  static QIcon* qv_BlackColorIcon;
  static QIcon* qv_YellowColorIcon;
  static QIcon* qv_BlueColorIcon;
  static QIcon* qv_WhiteColorIcon;

 protected:
  void customEvent(QEvent* event) override;

 private:
  void onServicesLoaded();

  std::shared_ptr<qvChannelAlarm> m_channelAlarm;
  QVChannelAlarmApi* m_channelAlarmApi = nullptr;
  std::shared_ptr<QVChannelAlarmConfigTable> m_channelAlarmConfig;

  static qvAccountTableModel* qv_users;
  static QVDevForCMSLogins* qv_DevForCMSLogins;
  static DeviceIteminfo* qv_DevForDevLogin;
  static Model_MsgHelper* qv_msgHelper;
  static QVStyleSheet* qv_styleSheet;
  static QVEquipmentModel* qv_equipmentModel;
  static qvTreeModel* qv_treeModel;
  static QVOnlineDevicesModel* qv_onlineModel;
  static QVEMapsModel* qv_eMapModel;
  static DevMsgDistributor* qv_msgDistributor;
  static QVCruisePlans* qv_cruisePlans;
  static FaceOperateObj* qv_faceOperateObj;
  static QVPicOperateObj* qv_PicOprateObj;
  static QVLocalRecordFileInfosMng* qv_LocalRecFiles;
  static localrecordscheduleModelMng* qv_LocalrecSchMng;
  static qvLocalTreeModel* qv_LocalTreeModel;
  static QvSplashScreen* qv_SplashScreen;
  static QVUser* qv_curUser;
  static QVCurUserRight* qv_curUserRight;
  static QVMainWindowApi* m_hMainWnd;
  static QString qv_PlaybackVideoPath;
  static QList<QImage> qv_PicForPreviewDraw;
  static QList<QImage> qv_PicForbivorDraw;

  static QVAccountModelApi* s_accountApi;
  static QVDeviceListApi* s_deviceListApi;
  static qvTreeModelBase* s_treeApi;
  static QVEmapApi* s_emapApi;
  static QVRecordPlanApi* s_recordPlanApi;
  static QVUserRightApi* s_userRightApi;
  static QVNoticeApi* s_noticeApi;
  static QVAlarmDistributorApi* s_alarmApi;
  static std::shared_ptr<QVCurUserRight> s_userRightOwner;
};
