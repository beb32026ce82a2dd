// What the service registry calls on the services it creates. Their classes
// belong to the subsystems above the core (users, device management, alarms,
// local recording, e-map, application frame); each implements its small
// interface here, and the application installs a QVServiceFactory that makes
// them (tests install their own).
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "core/tree/qvTreeModelBase.h"
#include "core/DateTimeRecord.h"

class DeviceIteminfo;
class QObject;
class QSqlQuery;
class qvChannelData;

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
  virtual QList<qvChannelRecordPlan> planList() const = 0;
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
};

class QVNoticeApi {
 public:
  virtual ~QVNoticeApi() = default;
  // Shows the text as a short pop-up notice without title.
  virtual void setMsg(const QString& text, int flags, bool) = 0;
};

class QVMainWindowApi {
 public:
  virtual ~QVMainWindowApi() = default;
  // The receiver of event 1039.
  virtual QObject* windowObject() = 0;
  // Opens (or raises) a page; 0 is the live view.
  virtual void openSubWindow(int page) = 0;
};
