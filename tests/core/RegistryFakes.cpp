#include "RegistryFakes.h"

#include <QThread>

#include "wrapper/qt/CustomEvents.h"

namespace qvtest {
QStringList& registryCalls() {
  static QStringList calls;
  return calls;
}
}  // namespace qvtest

using qvtest::registryCalls;

namespace {
constexpr int kLoad = 3;
}

void Model_MsgHelper::setMsg(const QString& text, int, bool) { registryCalls() << "notice " + text; }
void qvChannelAlarm::readAlarmConfig() { registryCalls() << "alarm.readAlarmConfig"; }
void qvAccountTableModel::InitData() { registryCalls() << "users.InitData"; }

void QVEquipmentModel::InitData(QObject* receiver) {
  registryCalls() << "devices.InitData";
  qvPostDataBaseEvent(EVT_DEVICE_TABLE_RESULT, kLoad, true, receiver);
}
void QVEquipmentModel::InitListParam() { registryCalls() << "devices.InitListParam"; }
void QVEquipmentModel::LoginAllDevice() { registryCalls() << "devices.LoginAllDevice"; }
DeviceIteminfo* QVEquipmentModel::deviceById(quint64 deviceId) const { return devices.value(deviceId); }

void qvTreeModel::InitData(QObject* receiver) {
  registryCalls() << "tree.InitData";
  qvPostDataBaseEvent(EVT_GROUPS_LOADED, kLoad, true, receiver);
  qvPostDataBaseEvent(EVT_GROUP_CHANNELS_RESULT, kLoad, false, receiver);  // a failed load is still handled
}
void qvTreeModel::copyGroupData(QMap<quint64, qvGroupData*>& groups, bool copy) {
  registryCalls() << QStringLiteral("tree.copyGroupData(%1,%2)").arg(&groups == &m_groupMap ? "own" : "other").arg(copy);
}
void qvTreeModel::copyChannelData() { registryCalls() << "tree.copyChannelData"; }
void qvTreeModel::initTreeForRecordStategyIDs(const QList<qvChannelRecordPlan>& plans) {
  registryCalls() << "tree.initTreeForRecordStategyIDs";
  plansTaken = plans;
}
void qvTreeModel::initModel() { registryCalls() << "tree.initModel"; }

void QVEMapsModel::init(QObject* receiver) {
  registryCalls() << "emap.init";
  qvPostDataBaseEvent(EVT_EMAPS_RESULT, kLoad, true, receiver);
  qvPostDataBaseEvent(EVT_EMAP_OBJECTS_LOADED, kLoad, true, receiver);
}
void QVEMapsModel::createList() { registryCalls() << "emap.createList"; }
void QVEMapsModel::initChMap() { registryCalls() << "emap.initChMap"; }

void localrecordscheduleModelMng::init(QObject* receiver) {
  registryCalls() << "plans.init";
  qvPostDataBaseEvent(EVT_RECORD_PLANS_LOADED, kLoad, true, receiver);
}

int QVCurUserRight::s_alive = 0;
bool QVCurUserRight::s_localRecordRight = true;
QVCurUserRight::~QVCurUserRight() { --s_alive; }
bool QVCurUserRight::isPermissionChannelLocalRecordSchedule(qvChannelData*) const { return s_localRecordRight; }

void FakeMainWindow::openSubWindow(int page) { registryCalls() << QStringLiteral("main.openSubWindow(%1)").arg(page); }
void FakeMainWindow::customEvent(QEvent* event) {
  if (int(event->type()) == EVT_SERVICES_READY) ++servicesReady;
}

namespace qvtest {

std::shared_ptr<qvChannelAlarm> FakeServiceFactory::makeChannelAlarm(QVChannelAlarmApi*& api) {
  auto alarm = std::make_shared<qvChannelAlarm>();
  api = alarm.get();
  return alarm;
}
std::shared_ptr<QVChannelAlarmConfigTable> FakeServiceFactory::makeChannelAlarmConfigTable() {
  return std::make_shared<QVChannelAlarmConfigTable>();
}
qvAccountTableModel* FakeServiceFactory::makeAccountModel(QObject* parent, QVAccountModelApi*& api) {
  ++made;
  auto* model = new qvAccountTableModel(parent);
  api = model;
  return model;
}
QVDevForCMSLogins* FakeServiceFactory::makeDevForCMSLogins(QObject* parent) { return ++made, new QVDevForCMSLogins(parent); }
Model_MsgHelper* FakeServiceFactory::makeMsgHelper(QVNoticeApi*& api) {
  ++made;
  auto* notices = new Model_MsgHelper();
  api = notices;
  return notices;
}
QVStyleSheet* FakeServiceFactory::makeStyleSheet(QObject* parent) { return ++made, new QVStyleSheet(parent); }
QVEquipmentModel* FakeServiceFactory::makeEquipmentModel(QObject* parent, QVDeviceListApi*& api) {
  ++made;
  auto* model = new QVEquipmentModel(parent);
  api = model;
  return model;
}
qvTreeModel* FakeServiceFactory::makeTreeModel(QObject* parent, qvTreeModelBase*& api) {
  ++made;
  auto* model = new qvTreeModel(parent);
  api = model;
  return model;
}
QVOnlineDevicesModel* FakeServiceFactory::makeOnlineModel(QObject* parent) { return ++made, new QVOnlineDevicesModel(parent); }
QVEMapsModel* FakeServiceFactory::makeEmapModel(QObject* parent, QVEmapApi*& api) {
  ++made;
  auto* model = new QVEMapsModel(parent);
  api = model;
  return model;
}
DevMsgDistributor* FakeServiceFactory::makeMsgDistributor(QObject* parent, QVAlarmDistributorApi*&) { return ++made, new DevMsgDistributor(parent); }
QVCruisePlans* FakeServiceFactory::makeCruisePlans(QObject* parent) { return ++made, new QVCruisePlans(parent); }
FaceOperateObj* FakeServiceFactory::makeFaceOperateObj(QObject* parent) { return ++made, new FaceOperateObj(parent); }
QVPicOperateObj* FakeServiceFactory::makePicOperateObj(QObject* parent) { return ++made, new QVPicOperateObj(parent); }
QVLocalRecordFileInfosMng* FakeServiceFactory::makeLocalRecFiles(QObject* parent) {
  return ++made, new QVLocalRecordFileInfosMng(parent);
}
localrecordscheduleModelMng* FakeServiceFactory::makeLocalRecSchMng(QObject* parent, QVRecordPlanApi*& api) {
  ++made;
  auto* manager = new localrecordscheduleModelMng(parent);
  manager->plans = {{7, 2}, {9, 3}};
  api = manager;
  return manager;
}
qvLocalTreeModel* FakeServiceFactory::makeLocalTreeModel(QObject* parent) { return ++made, new qvLocalTreeModel(parent); }
QvSplashScreen* FakeServiceFactory::makeSplashScreen() { return ++made, new QvSplashScreen(); }
std::shared_ptr<QVCurUserRight> FakeServiceFactory::makeUserRight(QVUser* user, QVUserRightApi*& api) {
  ++QVCurUserRight::s_alive;
  auto rights = std::make_shared<QVCurUserRight>(user);
  api = rights.get();
  return rights;
}
void FakeServiceFactory::repairEmapObjTable(QSqlQuery* query) {
  ++repairs;
  repairThread = QThread::currentThread();
  repairHadQuery = query != nullptr;
}
void FakeServiceFactory::setDeviceLoginType(bool& isP2P, int& loginType, int& /*port*/, QString& /*text*/,
                                            const QString& address) {
  // A P2P identifier holds no dot; an address does.
  isP2P = !address.contains(QLatin1Char('.'));
  loginType = isP2P ? 1 : 0;
}

}  // namespace qvtest
