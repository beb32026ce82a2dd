// Stand-ins for the services of the registry, for the core's tests: the
// classes the subsystems above the core will provide, under their names,
// each recording what the registry asked of it into one shared call list.
// Only the core's test program links them (never beside the real classes).
#pragma once

#include <QObject>
#include <QSqlQuery>
#include <QStringList>
#include <memory>

#include "core/services/QVServiceFactory.h"
#include "core/tree/qvTreeModelBase.h"

namespace qvtest {
// What the fakes were asked, in order ("tree.InitData", ...).
QStringList& registryCalls();
}  // namespace qvtest

// A service the registry only makes and hands out.
#define QV_PLAIN_FAKE_SERVICE(Name) \
  class Name : public QObject {     \
   public:                          \
    using QObject::QObject;         \
  };

QV_PLAIN_FAKE_SERVICE(QVDevForCMSLogins)
QV_PLAIN_FAKE_SERVICE(QVStyleSheet)
QV_PLAIN_FAKE_SERVICE(QVOnlineDevicesModel)
QV_PLAIN_FAKE_SERVICE(DevMsgDistributor)
QV_PLAIN_FAKE_SERVICE(QVCruisePlans)
QV_PLAIN_FAKE_SERVICE(FaceOperateObj)
QV_PLAIN_FAKE_SERVICE(QVPicOperateObj)
QV_PLAIN_FAKE_SERVICE(QVLocalRecordFileInfosMng)
QV_PLAIN_FAKE_SERVICE(qvLocalTreeModel)
QV_PLAIN_FAKE_SERVICE(QvSplashScreen)
QV_PLAIN_FAKE_SERVICE(QVChannelAlarmConfigTable)

class Model_MsgHelper : public QObject, public QVNoticeApi {
 public:
  void setMsg(const QString& text, int, bool) override;
};

class qvChannelAlarm : public QObject, public QVChannelAlarmApi {
 public:
  void readAlarmConfig() override;
};

class qvAccountTableModel : public QObject, public QVAccountModelApi {
 public:
  using QObject::QObject;
  void InitData() override;
};

class QVEquipmentModel : public QObject, public QVDeviceListApi {
 public:
  using QObject::QObject;
  void InitData(QObject* receiver) override;
  void InitListParam() override;
  void LoginAllDevice() override;
  DeviceIteminfo* deviceById(quint64 deviceId) const override;
  QMap<quint64, DeviceIteminfo*> deviceMap() const override { return devices; }
  void sendDevConnectStatus(quint64) override {}
  QMap<quint64, DeviceIteminfo*> devices;
};

// Posts its loads' events as the database thread would, in its order.
class qvTreeModel : public qvTreeModelBase {
 public:
  using qvTreeModelBase::qvTreeModelBase;
  QModelIndex index(int, int, const QModelIndex&) const override { return {}; }
  QModelIndex parent(const QModelIndex&) const override { return {}; }
  int rowCount(const QModelIndex&) const override { return 0; }
  int columnCount(const QModelIndex&) const override { return 1; }
  QVariant data(const QModelIndex&, int) const override { return {}; }
  qvItemData* getRoot() const override { return nullptr; }
  qvItemData* objectPointFromIndex(const QModelIndex&) const override { return nullptr; }
  void InitData(QObject* receiver) override;
  void copyGroupData(QMap<quint64, qvGroupData*>& groups, bool copy) override;
  void copyChannelData() override;
  void initTreeForRecordStategyIDs(const QList<qvChannelRecordPlan>& plans) override;
  void initModel() override;
  QList<qvChannelRecordPlan> plansTaken;
};

class QVEMapsModel : public QObject, public QVEmapApi {
 public:
  using QObject::QObject;
  void init(QObject* receiver) override;
  void createList() override;
  void initChMap() override;
};

class localrecordscheduleModelMng : public QObject, public QVRecordPlanApi {
 public:
  using QObject::QObject;
  void init(QObject* receiver) override;
  QList<qvChannelRecordPlan> planList() const override { return plans; }
  QList<qvChannelRecordPlan> plans;
};

class QVCurUserRight : public QVUserRightApi {
 public:
  explicit QVCurUserRight(QVUser* user) : m_user(user) {}
  ~QVCurUserRight() override;
  bool isPermissionChannelLocalRecordSchedule(qvChannelData* channel) const override;
  QVUser* m_user;
  static int s_alive;
  static bool s_localRecordRight;
};

// The main window: counts the events 1039 it receives.
class FakeMainWindow : public QObject, public QVMainWindowApi {
 public:
  QObject* windowObject() override { return this; }
  void openSubWindow(int page) override;
  int servicesReady = 0;

 protected:
  void customEvent(QEvent* event) override;
};

namespace qvtest {

// Makes the fakes and counts what it made.
class FakeServiceFactory : public QVServiceFactory {
 public:
  int made = 0;
  // The thread and query the e-map repair ran with.
  QThread* repairThread = nullptr;
  bool repairHadQuery = false;
  int repairs = 0;

  std::shared_ptr<qvChannelAlarm> makeChannelAlarm(QVChannelAlarmApi*& api) override;
  std::shared_ptr<QVChannelAlarmConfigTable> makeChannelAlarmConfigTable() override;
  qvAccountTableModel* makeAccountModel(QObject* parent, QVAccountModelApi*& api) override;
  QVDevForCMSLogins* makeDevForCMSLogins(QObject* parent) override;
  Model_MsgHelper* makeMsgHelper(QVNoticeApi*& api) override;
  QVStyleSheet* makeStyleSheet(QObject* parent) override;
  QVEquipmentModel* makeEquipmentModel(QObject* parent, QVDeviceListApi*& api) override;
  qvTreeModel* makeTreeModel(QObject* parent, qvTreeModelBase*& api) override;
  QVOnlineDevicesModel* makeOnlineModel(QObject* parent) override;
  QVEMapsModel* makeEmapModel(QObject* parent, QVEmapApi*& api) override;
  DevMsgDistributor* makeMsgDistributor(QObject* parent, QVAlarmDistributorApi*& api) override;
  QVCruisePlans* makeCruisePlans(QObject* parent) override;
  FaceOperateObj* makeFaceOperateObj(QObject* parent) override;
  QVPicOperateObj* makePicOperateObj(QObject* parent) override;
  QVLocalRecordFileInfosMng* makeLocalRecFiles(QObject* parent) override;
  localrecordscheduleModelMng* makeLocalRecSchMng(QObject* parent, QVRecordPlanApi*& api) override;
  qvLocalTreeModel* makeLocalTreeModel(QObject* parent) override;
  QvSplashScreen* makeSplashScreen() override;
  std::shared_ptr<QVCurUserRight> makeUserRight(QVUser* user, QVUserRightApi*& api) override;
  void repairEmapObjTable(QSqlQuery* query) override;
  void setDeviceLoginType(bool& isP2P, int& loginType, int& port, QString& text, const QString& address) override;
};

}  // namespace qvtest
