// The application-wide registry of shared models and services: each is made
// once, by the maker its subsystem registered with the service registry
// (ServiceRegistry.h), and reached through a static getter, null when nobody
// registered it, before it is made and, for the account-mode models, in
// device-login mode. The registry also holds the login mode, the shared
// icons and overlay pictures, drives the start-up loads of the database up
// to event 1039 to the main window, and offers small shared conversions.
// Main thread only; exactly one registry object exists.
//
// A subsystem adds a service by registering its maker from its setup
// function (ServiceRegistry::addMaker, keyed by the interface the core calls
// or, for a service only pages use, by its class); the getters below are
// service<...>() of those keys, and a new service needs no new getter.
#pragma once

#include <QDateTime>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include "core/DateTimeRecord.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"

class DataBaseWrap;
class DeviceIteminfo;
class QVAppSettings;
class QVUser;
class qvChannelData;
// The services' own classes, declared by their subsystems.
class DevMsgDistributor;
class FaceOperateObj;
class Model_MsgHelper;
class QVCruisePlans;
class QVCurUserRight;
class QVDevForCMSLogins;
class QVEMapsModel;
class QVEquipmentModel;
class QVLocalRecordFileInfosMng;
class QVOnlineDevicesModel;
class QVPicOperateObj;
class QVStyleSheet;
class QvSplashScreen;
class localrecordscheduleModelMng;
class qvAccountTableModel;
class qvLocalTreeModel;
class qvTreeModel;

class Model_ServiceLocator : public QObject {
 public:
  explicit Model_ServiceLocator(QObject* parent = nullptr);
  ~Model_ServiceLocator() override;

  // The user services: accounts, remembered device logins, the device of
  // device login, the notice and style-sheet services.
  void createUserServices();
  static void initUserServices();
  // Blocks until the database thread has repaired the tables older versions
  // wrote (QVTableRepairApi: the e-map object table); db null: the
  // process-wide database.
  static void repairDB(DataBaseWrap* db = nullptr);
  // The models (account-mode ones only in account mode), services, icons and
  // overlay pictures; nothing is made twice.
  void createServices();
  // The first window stays.
  static void setMainWnd(QVMainWindowApi* window);
  static QVMainWindowApi* mainWnd() { return m_hMainWnd; }
  // Queues the start-up loads; their events come back to this object.
  void initServices();
  // The current user; its rights object is made anew (the former one goes).
  static void setCurUser(QVUser* user);
  // Fills the device of device login.
  void fillDevParam(QString address, int port, const QString& user, const QString& password);

  // The service that answers to Face (an interface or a service's class),
  // made or installed; null when there is none.
  template <class Face>
  static Face* service() {
    return ServiceRegistry::instance().find<Face>();
  }
  // The object of the service registered under Key, or null.
  template <class Key>
  static QObject* serviceObject() {
    return ServiceRegistry::instance().object<Key>();
  }

  static qvTreeModel* getGroupModel() { return service<qvTreeModel>(); }
  static QVEquipmentModel* getDevicesModel() { return service<QVEquipmentModel>(); }
  static QVOnlineDevicesModel* getDevOnlineModel() { return service<QVOnlineDevicesModel>(); }
  static DevMsgDistributor* getMsgDistributor() { return service<DevMsgDistributor>(); }
  static QVCruisePlans* getCruisePlans() { return service<QVCruisePlans>(); }
  static FaceOperateObj* getFaceOperateObj() { return service<FaceOperateObj>(); }
  static QVPicOperateObj* getPicOperateObj() { return service<QVPicOperateObj>(); }
  static DeviceIteminfo* getDevForDevLogin() { return qv_DevForDevLogin; }
  static QVDevForCMSLogins* getDevForCMSLogins() { return service<QVDevForCMSLogins>(); }
  static Model_MsgHelper* getMsgHelper() { return service<Model_MsgHelper>(); }
  static qvAccountTableModel* getUsers() { return service<qvAccountTableModel>(); }
  static QVUser* getCurUser() { return qv_curUser; }
  static QVCurUserRight* getCurUserRight() { return service<QVCurUserRight>(); }
  static QVStyleSheet* getWidgetStyleSheet() { return service<QVStyleSheet>(); }
  static QVLocalRecordFileInfosMng* getLocalRecFiles() { return service<QVLocalRecordFileInfosMng>(); }
  static localrecordscheduleModelMng* getLocalRecSchMng() { return service<localrecordscheduleModelMng>(); }
  static qvLocalTreeModel* getLocalTreeModel() { return service<qvLocalTreeModel>(); }
  static QVEMapsModel* getEmapmodel() { return service<QVEMapsModel>(); }
  static QvSplashScreen* getStartSplashScreen() { return service<QvSplashScreen>(); }
  static QVAppSettings* getSettings();
  static QList<QImage> getPicList() { return qv_PicForPreviewDraw; }
  static QList<QImage> getBivorPicList() { return qv_PicForbivorDraw; }
  static QString getPlaybackVideoPath() { return qv_PlaybackVideoPath; }
  static void setPlaybackVideoPath(const QString& path) { qv_PlaybackVideoPath = path; }

  // What the core calls on the tree model and the rights (null as above).
  static qvTreeModelBase* groupTree() { return service<qvTreeModelBase>(); }
  static QVUserRightApi* curUserRightApi() { return service<QVUserRightApi>(); }
  static QVDeviceListApi* deviceListApi() { return service<QVDeviceListApi>(); }
  // The notice service (pop-up texts); null before createUserServices.
  static QVNoticeApi* noticeApi() { return service<QVNoticeApi>(); }
  // The alarm distributor (null before createServices).
  static QVAlarmDistributorApi* alarmDistributorApi() { return service<QVAlarmDistributorApi>(); }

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

  static DeviceIteminfo* qv_DevForDevLogin;
  static QVUser* qv_curUser;
  static QVMainWindowApi* m_hMainWnd;
  static QString qv_PlaybackVideoPath;
  static QList<QImage> qv_PicForPreviewDraw;
  static QList<QImage> qv_PicForbivorDraw;
};
