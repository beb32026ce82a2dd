// Stand-ins for the services of the registry, for the core's tests: each
// registered with the service registry under the interface the core reaches
// it by (a service only pages use: its object under its class's key), each
// recording what the registry asked of it into one shared call list. None
// carries the name of a class of another library.
#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>
#include <memory>

#include "core/TreeStandIn.h"
#include "core/services/QVServiceApis.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/NoticeRecorder.h"

class QThread;
class QVUser;
// Keys of the services only pages use (their classes belong to their subsystems).
class QVChannelAlarmConfigTable;
class QVCruisePlans;
class QVDevForCMSLogins;
class QVLocalRecordFileInfosMng;
class QVOnlineDevicesModel;
class QVStyleSheet;
class QvSplashScreen;
class qvLocalTreeModel;
class qvTreeModel;

namespace qvtest {

// What the stand-ins were asked, in order ("tree.InitData", ...).
QStringList& registryCalls();

class ChannelAlarmStandIn : public QObject, public QVChannelAlarmApi {
 public:
  void readAlarmConfig() override;
};

class AccountsStandIn : public QObject, public QVAccountModelApi {
 public:
  using QObject::QObject;
  void InitData() override;
};

class AlarmDistributorStandIn : public QObject, public QVAlarmDistributorApi {
 public:
  using QObject::QObject;
  void distributeAlarm(DeviceIteminfo*, int, quint64, int, DateTime) override {}
  void updatePreviewDrawPic(DeviceIteminfo*, int, quint64, int, DateTime) override {}
  void distributeHDDAlarm(DeviceIteminfo*, int, int, DateTime) override {}
  void videoLossRsp(DeviceIteminfo*, int, bool) override {}
};

class EmapStandIn : public QObject, public QVEmapApi {
 public:
  using QObject::QObject;
  void init(QObject* receiver) override;
  void createList() override;
  void initChMap() override;
};

class RecordPlansStandIn : public QObject, public QVRecordPlanApi {
 public:
  using QObject::QObject;
  void init(QObject* receiver) override;
  QList<QVChannelRecordPlan> planList() const override { return plans; }
  QList<QVChannelRecordPlan> plans;
};

class FaceOperateStandIn : public QObject, public QVFaceOperateApi {
 public:
  using QObject::QObject;
  void ParseFaceAlarmData(const char*, int, DeviceIteminfo*) override {}
  void getFaceGroupInfo(DeviceIteminfo*) override {}
};

class UserRightStandIn : public QVUserRightApi {
 public:
  explicit UserRightStandIn(QVUser* user) : m_user(user) {}
  ~UserRightStandIn() override;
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

class TableRepairStandIn : public QVTableRepairApi {
 public:
  // The thread and query the repair ran with.
  QThread* repairThread = nullptr;
  bool repairHadQuery = false;
  int repairs = 0;
  void repairTables(QSqlQuery* query) override;
};

// A P2P identifier holds no dot; an address does.
class LoginTypeStandIn : public QVLoginTypeApi {
 public:
  void setDeviceLoginType(bool& isP2P, int& loginType, int& port, QString& text, const QString& address) override;
};

// Registers every stand-in for the life of the object (the makers, at the
// registry's stages, and the ready-made ones) and counts what was made.
class RegistryStandIns {
 public:
  RegistryStandIns();
  ~RegistryStandIns();
  int made = 0;
  std::shared_ptr<TableRepairStandIn> repair = std::make_shared<TableRepairStandIn>();
};

}  // namespace qvtest
