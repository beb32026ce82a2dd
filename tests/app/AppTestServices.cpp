#include "AppTestServices.h"

#include <QSqlQuery>

#include "alarm/QVChannelAlarmConfigTable.h"
#include "core/db/DataBaseWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/QVEquipmentTable.h"
#include "core/services/Model_ServiceLocator.h"
#include "device/qvTreeModel.h"
#include "emap/QVEmapObjectTable.h"
#include "wrapper/qt/CustomEvents.h"

void QVEMapsModel::init(QObject* receiver) {
  m_db->postSqlexec([receiver](QSqlQuery*, bool ok) { qvPostDataBaseEvent(EVT_EMAPS_RESULT, 3, ok, receiver); });
  m_db->postSqlexec([receiver](QSqlQuery*, bool ok) { qvPostDataBaseEvent(EVT_EMAP_OBJECTS_LOADED, 3, ok, receiver); });
}

QVEquipmentModel::~QVEquipmentModel() {
  qDeleteAll(m_devices);
  qDeleteAll(*m_loaded);
}

void QVEquipmentModel::InitData(QObject* receiver) {
  QVEquipmentTable(nullptr, m_db).getDevices(*m_loaded, receiver);
}

void QVEquipmentModel::InitListParam() {
  for (DeviceIteminfo* device : qAsConst(*m_loaded)) {
    device->CreateConnection();
    m_devices.insert(device->m_ID, device);
  }
  m_loaded->clear();
}

void QVEquipmentModel::LoginAllDevice() {
  for (DeviceIteminfo* device : qAsConst(m_devices))
    if (!device->m_connected) device->login(true);
}

void DevMsgDistributor::distributeAlarm(DeviceIteminfo* dev, int msg, quint64 ch, int state, DateTime) {
  alarms.push_back({dev ? dev->m_ID : 0, msg, ch, state});
}

namespace qvtest {

std::shared_ptr<QVChannelAlarmConfigTable> AppTestFactory::makeChannelAlarmConfigTable() {
  return std::make_shared<QVChannelAlarmConfigTable>();
}

QVEquipmentModel* AppTestFactory::makeEquipmentModel(QObject* parent, QVDeviceListApi*& api) {
  equipment = new QVEquipmentModel(parent, db);
  api = equipment;
  return equipment;
}

qvTreeModel* AppTestFactory::makeTreeModel(QObject* parent, qvTreeModelBase*& api) {
  auto* model = new qvTreeModel(parent, db);
  api = model;
  return model;
}

QVEMapsModel* AppTestFactory::makeEmapModel(QObject* parent, QVEmapApi*& api) {
  emap = new QVEMapsModel(parent, db);
  api = emap;
  return emap;
}

DevMsgDistributor* AppTestFactory::makeMsgDistributor(QObject* parent, QVAlarmDistributorApi*& api) {
  alarms = new DevMsgDistributor(parent);
  api = alarms;
  return alarms;
}

void AppTestFactory::repairEmapObjTable(QSqlQuery* query) { QVEmapObjectTable::repairEmapObjTable(query); }

void startRegistry(Model_ServiceLocator& registry, MainWindowStandIn& window) {
  Model_ServiceLocator::qv_nLoginType = 0;
  registry.createUserServices();
  registry.createServices();
  Model_ServiceLocator::setMainWnd(&window);
  registry.initServices();
}

void MainWindowStandIn::customEvent(QEvent* event) {
  if (int(event->type()) != EVT_SERVICES_READY) return;
  ++servicesReady;
  auto* tree = static_cast<qvTreeModel*>(Model_ServiceLocator::groupTree());
  treeRowsAtReady = tree->rowCount(tree->index(0, 0));
}

}  // namespace qvtest
