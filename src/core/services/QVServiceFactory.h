// Makes the services of the registry. Installed by the application before
// the registry is built; each maker returns the new object (its class's own
// type, declared by its subsystem) and, where the registry calls it, the
// interface it implements (the same object).
#pragma once

#include <memory>

#include "core/services/QVServiceApis.h"

class QObject;
class QVUser;
class DevMsgDistributor;
class FaceOperateObj;
class Model_MsgHelper;
class QVChannelAlarmConfigTable;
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
class qvChannelAlarm;
class qvLocalTreeModel;
class qvTreeModel;

class QVServiceFactory {
 public:
  virtual ~QVServiceFactory() = default;

  // The registry's own two members (no parent; the registry owns them).
  virtual std::shared_ptr<qvChannelAlarm> makeChannelAlarm(QVChannelAlarmApi*& api) = 0;
  virtual std::shared_ptr<QVChannelAlarmConfigTable> makeChannelAlarmConfigTable() = 0;

  // The user services.
  virtual qvAccountTableModel* makeAccountModel(QObject* parent, QVAccountModelApi*& api) = 0;
  virtual QVDevForCMSLogins* makeDevForCMSLogins(QObject* parent) = 0;
  virtual Model_MsgHelper* makeMsgHelper(QVNoticeApi*& api) = 0;
  virtual QVStyleSheet* makeStyleSheet(QObject* parent) = 0;

  // The account-mode models.
  virtual QVEquipmentModel* makeEquipmentModel(QObject* parent, QVDeviceListApi*& api) = 0;
  virtual qvTreeModel* makeTreeModel(QObject* parent, qvTreeModelBase*& api) = 0;
  virtual QVOnlineDevicesModel* makeOnlineModel(QObject* parent) = 0;
  virtual QVEMapsModel* makeEmapModel(QObject* parent, QVEmapApi*& api) = 0;

  // The services of both modes.
  virtual DevMsgDistributor* makeMsgDistributor(QObject* parent, QVAlarmDistributorApi*& api) = 0;
  virtual QVCruisePlans* makeCruisePlans(QObject* parent) = 0;
  virtual FaceOperateObj* makeFaceOperateObj(QObject* parent) = 0;
  virtual QVPicOperateObj* makePicOperateObj(QObject* parent) = 0;
  virtual QVLocalRecordFileInfosMng* makeLocalRecFiles(QObject* parent) = 0;
  virtual localrecordscheduleModelMng* makeLocalRecSchMng(QObject* parent, QVRecordPlanApi*& api) = 0;
  virtual qvLocalTreeModel* makeLocalTreeModel(QObject* parent) = 0;
  virtual QvSplashScreen* makeSplashScreen() = 0;

  // The rights of a user (no parent; the registry owns them).
  virtual std::shared_ptr<QVCurUserRight> makeUserRight(QVUser* user, QVUserRightApi*& api) = 0;

  // On the database thread: adds TEmapObject's picType column when missing.
  virtual void repairEmapObjTable(QSqlQuery* query) = 0;
  // The add-device dialog's rule: P2P flag and login type of an address or
  // P2P identifier.
  virtual void setDeviceLoginType(bool& isP2P, int& loginType, int& port, QString& text, const QString& address) = 0;
};
