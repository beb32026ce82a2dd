// The registry's services as the application tests make them: the real
// group tree model and alarm linkage table over a test database, and
// stand-ins for the services whose subsystems come later (the device table
// model, the alarm distributor, the e-map model, the main window), which
// record what they were asked.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <memory>
#include <vector>

#include "core/services/QVServiceFactory.h"

class DataBaseWrap;
class Model_ServiceLocator;

// The e-map model's loads, queued behind the tree's on the database thread.
class QVEMapsModel : public QObject, public QVEmapApi {
 public:
  QVEMapsModel(QObject* parent, DataBaseWrap* db) : QObject(parent), m_db(db) {}
  void init(QObject* receiver) override;
  void createList() override { ++lists; }
  void initChMap() override { ++maps; }
  int lists = 0;
  int maps = 0;

 private:
  DataBaseWrap* m_db;
};

// The device table model: loads the TDevice rows into device objects (it
// owns them) and logs in every one not yet connected.
class QVEquipmentModel : public QObject, public QVDeviceListApi {
 public:
  QVEquipmentModel(QObject* parent, DataBaseWrap* db) : QObject(parent), m_db(db) {}
  ~QVEquipmentModel() override;
  void InitData(QObject* receiver) override;
  void InitListParam() override;
  void LoginAllDevice() override;
  DeviceIteminfo* deviceById(quint64 deviceId) const override { return m_devices.value(deviceId); }
  QMap<quint64, DeviceIteminfo*> deviceMap() const override { return m_devices; }
  void sendDevConnectStatus(quint64 deviceId) override { connectStatusChanges << deviceId; }
  QList<quint64> connectStatusChanges;

 private:
  DataBaseWrap* m_db;
  std::shared_ptr<QList<DeviceIteminfo*>> m_loaded = std::make_shared<QList<DeviceIteminfo*>>();
  QMap<quint64, DeviceIteminfo*> m_devices;
};

namespace qvtest {
struct DistributedAlarm {
  quint64 deviceId = 0;
  int msg = 0;
  quint64 ch = 0;
  int state = 0;
};
}  // namespace qvtest

// The alarm distributor: records the alarms handed to it.
class DevMsgDistributor : public QObject, public QVAlarmDistributorApi {
 public:
  using QObject::QObject;
  void distributeAlarm(DeviceIteminfo* dev, int msg, quint64 ch, int state, DateTime) override;
  void updatePreviewDrawPic(DeviceIteminfo*, int, quint64, int, DateTime) override {}
  void distributeHDDAlarm(DeviceIteminfo*, int, int, DateTime) override {}
  void videoLossRsp(DeviceIteminfo*, int, bool) override {}
  std::vector<qvtest::DistributedAlarm> alarms;
};

namespace qvtest {

// The real tree model and alarm linkage table; the stand-ins above; nothing
// else (the registry keeps those getters null).
class AppTestFactory : public QVServiceFactory {
 public:
  explicit AppTestFactory(DataBaseWrap* db) : db(db) {}
  DataBaseWrap* db;
  QVEMapsModel* emap = nullptr;
  QVEquipmentModel* equipment = nullptr;
  DevMsgDistributor* alarms = nullptr;

  std::shared_ptr<qvChannelAlarm> makeChannelAlarm(QVChannelAlarmApi*&) override { return nullptr; }
  std::shared_ptr<QVChannelAlarmConfigTable> makeChannelAlarmConfigTable() override;
  qvAccountTableModel* makeAccountModel(QObject*, QVAccountModelApi*&) override { return nullptr; }
  QVDevForCMSLogins* makeDevForCMSLogins(QObject*) override { return nullptr; }
  Model_MsgHelper* makeMsgHelper(QVNoticeApi*&) override { return nullptr; }
  QVStyleSheet* makeStyleSheet(QObject*) override { return nullptr; }
  QVEquipmentModel* makeEquipmentModel(QObject* parent, QVDeviceListApi*& api) override;
  qvTreeModel* makeTreeModel(QObject* parent, qvTreeModelBase*& api) override;
  QVOnlineDevicesModel* makeOnlineModel(QObject*) override { return nullptr; }
  QVEMapsModel* makeEmapModel(QObject* parent, QVEmapApi*& api) override;
  DevMsgDistributor* makeMsgDistributor(QObject* parent, QVAlarmDistributorApi*& api) override;
  QVCruisePlans* makeCruisePlans(QObject*) override { return nullptr; }
  FaceOperateObj* makeFaceOperateObj(QObject*) override { return nullptr; }
  QVPicOperateObj* makePicOperateObj(QObject*) override { return nullptr; }
  QVLocalRecordFileInfosMng* makeLocalRecFiles(QObject*) override { return nullptr; }
  localrecordscheduleModelMng* makeLocalRecSchMng(QObject*, QVRecordPlanApi*&) override { return nullptr; }
  qvLocalTreeModel* makeLocalTreeModel(QObject*) override { return nullptr; }
  QvSplashScreen* makeSplashScreen() override { return nullptr; }
  std::shared_ptr<QVCurUserRight> makeUserRight(QVUser*, QVUserRightApi*&) override { return nullptr; }
  void repairEmapObjTable(QSqlQuery* query) override;
  void setDeviceLoginType(bool&, int&, int&, QString&, const QString&) override {}
};

// The main window: records the pages opened and counts event 1039, noting
// how many rows the top group had then.
class MainWindowStandIn : public QObject, public QVMainWindowApi {
 public:
  QObject* windowObject() override { return this; }
  void openSubWindow(int page) override { pages << page; }
  QList<int> pages;
  int servicesReady = 0;
  int treeRowsAtReady = -1;

 protected:
  void customEvent(QEvent* event) override;
};

// The application's start-up chain in account login mode: user services,
// services, the main window, the start-up loads (event 1039 comes later).
void startRegistry(Model_ServiceLocator& registry, MainWindowStandIn& window);

}  // namespace qvtest
