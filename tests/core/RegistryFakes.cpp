/*
 * Stands in for the registry's services and writes down what they are asked, so that a test can
 * compare the order of the calls. The loads answer at once by posting their result events to the
 * receiver they are given. RegistryStandIns hands the makers to the registry singleton by stage,
 * and the registry runs them when it builds that stage. The call list and the static members of
 * UserRightStandIn last for the whole process and are not reset here, so a test must set them as
 * it needs them.
 */
#include "core/RegistryFakes.h"

#include <QThread>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/ServiceRegistry.h"
#include "events/CustomEvents.h"

namespace qvtest {

QStringList& registryCalls() {
  // Built on the first call and then shared: the returned reference is also the way to empty the
  // list between tests.
  static QStringList calls;
  return calls;
}

void ChannelAlarmStandIn::readAlarmConfig() { registryCalls() << "alarm.readAlarmConfig"; }
void AccountsStandIn::InitData() { registryCalls() << "users.InitData"; }

namespace {

constexpr int kLoad = 3;

// The device list of the registry's tests: its loads recorded, the first
// answered as the device table's load is.
DeviceListStandIn* newDeviceList(QObject* parent) {
  auto* devices = new DeviceListStandIn(parent);
  // The call is recorded before its event is posted, so the list shows the load ahead of whatever
  // handling the event adds.
  devices->onInitData = [](QObject* receiver) {
    registryCalls() << "devices.InitData";
    qvPostDataBaseEvent(EVT_DEVICE_TABLE_RESULT, kLoad, true, receiver);
  };
  devices->onInitListParam = [] { registryCalls() << "devices.InitListParam"; };
  devices->onLoginAll = [] { registryCalls() << "devices.LoginAllDevice"; };
  return devices;
}

// The notice service of the registry's tests: each text recorded as a call.
NoticeRecorder* newNotices() {
  auto* notices = new NoticeRecorder();
  notices->onNotice = [](const QString& text) { registryCalls() << "notice " + text; };
  return notices;
}

}  // namespace

void EmapStandIn::init(QObject* receiver) {
  registryCalls() << "emap.init";
  // One init answers with two events, posted in this order: the maps first, then the objects on
  // them.
  qvPostDataBaseEvent(EVT_EMAPS_RESULT, kLoad, true, receiver);
  qvPostDataBaseEvent(EVT_EMAP_OBJECTS_LOADED, kLoad, true, receiver);
}
void EmapStandIn::createList() { registryCalls() << "emap.createList"; }
void EmapStandIn::initChMap() { registryCalls() << "emap.initChMap"; }

void RecordPlansStandIn::init(QObject* receiver) {
  registryCalls() << "plans.init";
  qvPostDataBaseEvent(EVT_RECORD_PLANS_LOADED, kLoad, true, receiver);
}

int UserRightStandIn::s_alive = 0;
bool UserRightStandIn::s_localRecordRight = true;
UserRightStandIn::~UserRightStandIn() { --s_alive; }
bool UserRightStandIn::isPermissionChannelLocalRecordSchedule(qvChannelData*) const { return s_localRecordRight; }

void FakeMainWindow::openSubWindow(int page) { registryCalls() << QStringLiteral("main.openSubWindow(%1)").arg(page); }
void FakeMainWindow::customEvent(QEvent* event) {
  // Qt hands customEvent the types from QEvent::User upward; those other than the ready event are
  // dropped uncounted.
  if (int(event->type()) == EVT_SERVICES_READY) ++servicesReady;
}

void TableRepairStandIn::repairTables(QSqlQuery* query) {
  ++repairs;
  // Lets a test tell on which thread the repair ran; the pointer is for comparing, as it does not
  // keep the thread alive.
  repairThread = QThread::currentThread();
  repairHadQuery = query != nullptr;
}

void LoginTypeStandIn::setDeviceLoginType(bool& isP2P, int& loginType, int& /*port*/, QString& /*text*/,
                                          const QString& address) {
  // "a.b" gives false and 0, "AB12" gives true and 1. An empty address has no dot either, so it
  // counts as P2P. Port and text stay as the caller set them.
  isP2P = !address.contains(QLatin1Char('.'));
  loginType = isP2P ? 1 : 0;
}

RegistryStandIns::RegistryStandIns() {
  ServiceRegistry& registry = ServiceRegistry::instance();
  // A service only pages use: its object, under the key of its class.
  const auto plain = [this](QObject* parent) -> QObject* { return ++made, new QObject(parent); };

  // The two makers of this stage do not add to made.
  registry.addMaker<QVChannelAlarmApi>(ServiceStage::Registry,
                                       [](QObject*) { return std::make_shared<ChannelAlarmStandIn>(); });
  registry.addObjectMaker<QVChannelAlarmConfigTable>(ServiceStage::Registry,
                                                     [](QObject* parent) { return new QObject(parent); });

  registry.addMaker<QVAccountModelApi>(ServiceStage::UserServices,
                                       [this](QObject* parent) { return ++made, new AccountsStandIn(parent); });
  registry.addObjectMaker<QVDevForCMSLogins>(ServiceStage::UserServices, plain);
  registry.addMaker<QVNoticeApi>(ServiceStage::UserServices, [this](QObject*) { return ++made, newNotices(); });
  registry.addObjectMaker<QVStyleSheet>(ServiceStage::UserServices, plain);

  registry.addMaker<QVDeviceListApi>(ServiceStage::AccountModels,
                                     [this](QObject* parent) { return ++made, newDeviceList(parent); });
  registry.addMaker<QVTreeModelBase>(ServiceStage::AccountModels, [this](QObject* parent) {
    return ++made, new TreeStandIn(parent, &registryCalls());
  });
  registry.addObjectMaker<QVOnlineDevicesModel>(ServiceStage::AccountModels, plain);
  registry.addMaker<QVEmapApi>(ServiceStage::AccountModels,
                               [this](QObject* parent) { return ++made, new EmapStandIn(parent); });

  registry.addMaker<QVAlarmDistributorApi>(ServiceStage::Services,
                                           [this](QObject* parent) { return ++made, new AlarmDistributorStandIn(parent); });
  registry.addObjectMaker<QVCruisePlans>(ServiceStage::Services, plain);
  registry.addMaker<QVFaceOperateApi>(ServiceStage::Services,
                                      [this](QObject* parent) { return ++made, new FaceOperateStandIn(parent); });
  registry.addObjectMaker<QVPictureReplyApi>(ServiceStage::Services, plain);
  registry.addObjectMaker<QVLocalRecordFileInfosMng>(ServiceStage::Services, plain);
  registry.addMaker<QVRecordPlanApi>(ServiceStage::Services, [this](QObject* parent) {
    ++made;
    auto* plans = new RecordPlansStandIn(parent);
    plans->plans = {{7, 2}, {9, 3}};
    return plans;
  });
  registry.addObjectMaker<qvLocalTreeModel>(ServiceStage::Services, plain);
  // Unlike plain, this maker leaves out the parent it is offered, so no parent deletes the object.
  registry.addObjectMaker<QvSplashScreen>(ServiceStage::Services,
                                          [this](QObject*) -> QObject* { return ++made, new QObject(); });

  // The current user is read when the maker runs, not when it is registered. This maker counts in
  // s_alive instead of made.
  registry.addMaker<QVUserRightApi>(ServiceStage::CurrentUser, [](QObject*) {
    ++UserRightStandIn::s_alive;
    return std::make_shared<UserRightStandIn>(Model_ServiceLocator::getCurUser());
  });

  // The registry shares the object that the member repair points to, so a test can read its
  // counters there.
  registry.install<QVTableRepairApi>(repair);
  registry.install<QVLoginTypeApi>(std::make_shared<LoginTypeStandIn>());
}

// Drops the makers that hold this. Members are destroyed after this body, so made and repair still
// exist while the registry clears.
RegistryStandIns::~RegistryStandIns() { ServiceRegistry::instance().clear(); }

}  // namespace qvtest
