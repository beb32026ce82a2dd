#include "app/AppTestServices.h"

#include <QSqlQuery>

#include "core/db/DataBaseWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/QVEquipmentTable.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/ServiceRegistry.h"
#include "device/models/qvTreeModel.h"
#include "events/CustomEvents.h"
#include "settings/QVSessionState.h"

namespace qvtest {

// Neither job runs SQL of its own; each reports its ok flag from the database queue. Both keep the
// bare receiver pointer, so the receiver must outlive them.
void EmapLoadsStandIn::init(QObject* receiver) {
  m_db->postSqlexec([receiver](QSqlQuery*, bool ok) { qvPostDataBaseEvent(EVT_EMAPS_RESULT, 3, ok, receiver); });
  m_db->postSqlexec([receiver](QSqlQuery*, bool ok) { qvPostDataBaseEvent(EVT_EMAP_OBJECTS_LOADED, 3, ok, receiver); });
}

void AlarmRecorder::distributeAlarm(DeviceIteminfo* dev, int msg, quint64 ch, int state, DateTime) {
  // A null device is recorded as id 0.
  alarms.push_back({dev ? dev->m_ID : 0, msg, ch, state});
}

AppStandIns::AppStandIns(DataBaseWrap* db) {
  ServiceRegistry& registry = ServiceRegistry::instance();
  registry.addMaker<QVEmapApi>(ServiceStage::AccountModels,
                               [this, db](QObject* parent) { return emap = new EmapLoadsStandIn(parent, db); });
  registry.addMaker<QVAlarmDistributorApi>(ServiceStage::Services,
                                           [this](QObject* parent) { return alarms = new AlarmRecorder(parent); });
}

// The makers capture this object, so they must not stay registered after it is gone.
AppStandIns::~AppStandIns() {
  ServiceRegistry& registry = ServiceRegistry::instance();
  registry.remove<QVEmapApi>();
  registry.remove<QVAlarmDistributorApi>();
}

void startRegistry(Model_ServiceLocator& registry, MainWindowStandIn& window) {
  QVSessionState::setLoginType(0);
  registry.createUserServices();
  registry.createServices();
  Model_ServiceLocator::setMainWnd(&window);
  registry.initServices();
}

void MainWindowStandIn::customEvent(QEvent* event) {
  if (int(event->type()) != EVT_SERVICES_READY) return;
  ++servicesReady;
  qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
  // Counted at the event itself, before later changes to the tree: one stored device group gives
  // 1, an empty top group 0.
  treeRowsAtReady = tree->rowCount(tree->index(0, 0));
}

}  // namespace qvtest
