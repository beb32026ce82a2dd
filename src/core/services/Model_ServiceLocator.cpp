/*
 * Builds the services stage by stage through the service registry and then runs the start-up loads
 * as a chain of events. Loads queued on the subsystems report back to this object as database
 * events, and each event moves the loaded rows into the model that needs them. The e-map objects'
 * event closes the chain: it opens the first view, logs the devices in, builds the tree and tells
 * the main window. The services must therefore be made before the loads are queued, and the main
 * window set before the last event arrives.
 */
#include "core/services/Model_ServiceLocator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <memory>

#include "core/CoreLog.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVStateIcons.h"
#include "events/CustomEvents.h"
#include "settings/QVSessionState.h"

namespace {

ServiceRegistry& serviceRegistry() { return ServiceRegistry::instance(); }

void fillPictures(QList<QImage>& pictures, std::initializer_list<const char*> names) {
  // The lists are static, so a second call finds them filled and reads nothing. A picture that
  // cannot be loaded is still appended as a null image, which keeps the positions of the others.
  if (!pictures.isEmpty()) return;
  for (const char* name : names) pictures.append(QImage(pngResUrl(QString::fromLatin1(name))));
}

}  // namespace

DeviceIteminfo* Model_ServiceLocator::qv_DevForDevLogin = nullptr;
QVUser* Model_ServiceLocator::qv_curUser = nullptr;
QVMainWindowApi* Model_ServiceLocator::m_hMainWnd = nullptr;
QString Model_ServiceLocator::qv_PlaybackVideoPath;
QList<QImage> Model_ServiceLocator::qv_PicForPreviewDraw;
QList<QImage> Model_ServiceLocator::qv_PicForbivorDraw;

Model_ServiceLocator::Model_ServiceLocator(QObject* parent) : QObject(parent) {
  // The registry's own members (the per-channel alarm linkage and its table).
  serviceRegistry().make(ServiceStage::Registry, this);
}

Model_ServiceLocator::~Model_ServiceLocator() {
  // The children (most services) go with this object: forget them first so
  // that nothing reaches a destroyed service through a getter.
  serviceRegistry().forgetMadeWith(this);
  // The device is a child of this object and is deleted after this body ends; the static pointer
  // would dangle otherwise.
  qv_DevForDevLogin = nullptr;
  // The main window has gone before the registry (shutdown order).
  m_hMainWnd = nullptr;
}

void Model_ServiceLocator::createUserServices() {
  serviceRegistry().make(ServiceStage::UserServices, this);
  // Tested separately from the registry, because this device is made here and not by a registered
  // maker.
  if (!qv_DevForDevLogin) qv_DevForDevLogin = new DeviceIteminfo(false, this);  // connection objects come later
}

void Model_ServiceLocator::initUserServices() {
  if (QVAccountModelApi* users = service<QVAccountModelApi>()) users->InitData();
}

void Model_ServiceLocator::repairDB(DataBaseWrap* db) {
  if (!db) db = DataBaseWrap::getDbWrap();
  // The job holds its own shared pointer, so the repair object lives until the job is finished
  // with it.
  const std::shared_ptr<QVTableRepairApi> repair = serviceRegistry().findShared<QVTableRepairApi>();
  if (!repair || !db) return;
  db->sendSqlexec([repair](QSqlQuery*, bool ok) {
    if (!ok) return;  // the database thread has stopped
    // Made inside the job, so that the connection belongs to the thread that runs the query.
    qvDataBase connection;
    repair->repairTables(&connection.query());
  });
}

void Model_ServiceLocator::createServices() {
  QVStateIcons::build();

  // Callers get these lists as they are, so the order of the names fixes each picture's index: 0
  // is "model/covered", 5 is "model/IO".
  fillPictures(qv_PicForPreviewDraw,
               {"model/covered", "model/intelligent", "model/motion", "model/PIR", "model/recording", "model/IO"});
  fillPictures(qv_PicForbivorDraw, {"model/Green_Motion", "model/Red_Motion", "model/Green_IO", "model/Red_IO",
                                    "model/Green_Pir", "model/Red_Pir", "model/Continous", "model/Red_Hdd"});

  // The services come after the icons and pictures, which their models show.
  if (QVSessionState::loginType() == QVSessionState::kAccountLogin) serviceRegistry().make(ServiceStage::AccountModels, this);
  serviceRegistry().make(ServiceStage::Services, this);
}

void Model_ServiceLocator::setMainWnd(QVMainWindowApi* window) {
  // A null window leaves the place open for a later call.
  if (!m_hMainWnd) m_hMainWnd = window;
}

void Model_ServiceLocator::initServices() {
  if (QVChannelAlarmApi* alarms = service<QVChannelAlarmApi>()) alarms->readAlarmConfig();
  if (QVDeviceListApi* devices = deviceListApi()) devices->InitData(this);
  if (QVTreeModelBase* tree = groupTree()) tree->InitData(this);
  if (QVRecordPlanApi* plans = service<QVRecordPlanApi>()) plans->init(this);
  if (QVEmapApi* emaps = service<QVEmapApi>()) {
    emaps->init(this);
  } else if (DataBaseWrap* db = DataBaseWrap::getDbWrap()) {
    // Without e-maps the chain still ends: behind the other loads on the
    // database thread, as the e-map objects' load would.
    QObject* receiver = this;
    // Operation 3 is the one customEvent lets through. A false ok is passed on as well, so the
    // chain ends even when the job fails.
    db->postSqlexec([receiver](QSqlQuery*, bool ok) { qvPostDataBaseEvent(EVT_EMAP_OBJECTS_LOADED, 3, ok, receiver); });
  }
}

void Model_ServiceLocator::customEvent(QEvent* event) {
  auto* result = dynamic_cast<QDataBaseEvent*>(event);
  // The cast gives null for events of other classes, which are dropped here together with results
  // of other database operations.
  if (!result || result->m_op != 3) return;  // only loads; a failed load counts as an empty one
  QVDeviceListApi* devices = deviceListApi();
  QVTreeModelBase* tree = groupTree();
  QVEmapApi* emaps = service<QVEmapApi>();
  switch (static_cast<int>(event->type())) {
    case EVT_DEVICE_TABLE_RESULT:
      if (devices) devices->InitListParam();
      break;
    case EVT_GROUPS_LOADED:
      if (tree) tree->copyGroupData(tree->groupMap(), true);
      break;
    case EVT_GROUP_CHANNELS_RESULT:
      if (tree) {
        QElapsedTimer timer;
        timer.start();
        tree->copyChannelData();
        qCDebug(lcRegistry) << "copy :" << timer.elapsed();
      }
      break;
    case EVT_RECORD_PLANS_LOADED:
      // Needs both the tree and the plans; with either one absent the event is passed over.
      if (QVRecordPlanApi* plans = service<QVRecordPlanApi>(); tree && plans) tree->initTreeForRecordStategyIDs(plans->planList());
      break;
    case EVT_EMAPS_RESULT:
      if (emaps) emaps->createList();
      break;
    // The last step runs even without e-maps, since the event then comes from the substitute job
    // of initServices.
    case EVT_EMAP_OBJECTS_LOADED:
      if (emaps) emaps->initChMap();
      onServicesLoaded();
      break;
    default:
      break;
  }
}

void Model_ServiceLocator::onServicesLoaded() {
  if (!m_hMainWnd) return;  // the splash's time-out ends the start-up
  QElapsedTimer timer;
  timer.start();
  m_hMainWnd->openSubWindow(0);
  qCDebug(lcRegistry) << "view :" << timer.elapsed();
  if (QVDeviceListApi* devices = deviceListApi()) devices->LoginAllDevice();
  if (QVTreeModelBase* tree = groupTree()) tree->initModel();
  qCDebug(lcRegistry) << "222view :" << timer.elapsed();
  // Posted, not sent: the window handles it only after this function has returned to the event
  // loop, when the view and the tree are in place.
  QCoreApplication::postEvent(m_hMainWnd->windowObject(), new QEvent(static_cast<QEvent::Type>(EVT_SERVICES_READY)));
}

void Model_ServiceLocator::setCurUser(QVUser* user) {
  // Set before the rights object is made, so that its maker can already read the new user through
  // getCurUser. A null user leaves no rights object at all.
  qv_curUser = user;
  serviceRegistry().forgetStage(ServiceStage::CurrentUser);  // the former rights object goes at once
  if (user) serviceRegistry().make(ServiceStage::CurrentUser, nullptr);
}

// The address is taken by value, so removing the spaces changes only this copy: "ab 12" is stored
// as "ab12". The same text goes into both the address and the P2P ID, and the login type is set
// afterwards.
void Model_ServiceLocator::fillDevParam(QString address, int port, const QString& user, const QString& password) {
  if (!qv_DevForDevLogin) return;
  address.remove(QLatin1Char(' '));
  DeviceIteminfo& device = *qv_DevForDevLogin;
  device.m_address = address;
  device.m_p2pID = address;
  // Keeps the low 16 bits only: 70000 would be stored as 4464.
  device.m_port = static_cast<quint16>(port);
  device.m_user = user;
  device.m_password = password;
  bool isP2P = false;
  int loginType = 0;
  QString text;
  // Without a registered rule the login type stays 0. The P2P flag and the text are only needed
  // for the call and are not stored.
  if (QVLoginTypeApi* rule = service<QVLoginTypeApi>()) rule->setDeviceLoginType(isP2P, loginType, port, text, address);
  device.m_loginType = loginType;
  device.m_factoryType = 0;
}
