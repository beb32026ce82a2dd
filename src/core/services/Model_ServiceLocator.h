// The start-up sequence of the application's shared models and services:
// each is made once, at its stage, by the maker its subsystem registered with
// the service registry (ServiceRegistry.h), and reached through service<...>()
// by the interface the core calls (QVServiceApis.h) or, for a service only
// pages use, by its class; null when nobody registered it, before it is made
// and, for the account-mode models, in device-login mode. The locator also
// makes the state icons (QVStateIcons) and overlay pictures, drives the
// start-up loads of the database up to event 1039 to the main window, and
// offers small shared conversions. It names no class above the core. Main
// thread only; exactly one locator object exists.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include "core/DateTimeRecord.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"

class DataBaseWrap;
class DeviceIteminfo;
class QVUser;
class qvChannelData;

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
  // The state icons and overlay pictures, then the models (account-mode ones
  // only in account mode) and services; nothing is made twice.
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

  // The device of device login (made with the user services) and the
  // current user, both of the core.
  static DeviceIteminfo* getDevForDevLogin() { return qv_DevForDevLogin; }
  static QVUser* getCurUser() { return qv_curUser; }
  static QList<QImage> getPicList() { return qv_PicForPreviewDraw; }
  static QList<QImage> getBivorPicList() { return qv_PicForbivorDraw; }
  static QString getPlaybackVideoPath() { return qv_PlaybackVideoPath; }
  static void setPlaybackVideoPath(const QString& path) { qv_PlaybackVideoPath = path; }

  // What the core calls on the tree model and the rights (null as above).
  static QVTreeModelBase* groupTree() { return service<QVTreeModelBase>(); }
  static QVUserRightApi* curUserRightApi() { return service<QVUserRightApi>(); }
  static QVDeviceListApi* deviceListApi() { return service<QVDeviceListApi>(); }
  // The notice service (pop-up texts); null before createUserServices.
  static QVNoticeApi* noticeApi() { return service<QVNoticeApi>(); }
  // The alarm distributor (null before createServices).
  static QVAlarmDistributorApi* alarmDistributorApi() { return service<QVAlarmDistributorApi>(); }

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
