#include "app/close/QVAppCloseSteps.h"

#include <QMap>
#include <QTimer>

#include "app/close/AppCloseLog.h"
#include "core/db/DataBaseWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVRemoteSettingApi.h"
#include "core/services/QVServiceApis.h"

void QVAppCloseSteps::stopRecordings(std::function<void(bool stopped)> done) {
  if (QVLocalRecordApi* records = Model_ServiceLocator::service<QVLocalRecordApi>()) {
    if (records->stopAllRecordings(done)) return;
  }
  // No local-record engine: no recording runs. The answer still comes later
  // on the main thread, as the record worker's would.
  qCDebug(lcClose) << "no local-record engine: no recording to stop";
  QTimer::singleShot(0, [done = std::move(done)] {
    if (done) done(true);
  });
}

void QVAppCloseSteps::logoutAllDevices() {
  QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi();
  if (!devices) return;
  const QMap<quint64, DeviceIteminfo*> all = devices->deviceMap();  // ascending IDs
  for (DeviceIteminfo* device : all) {
    if (device) device->logout();
  }
}

void QVAppCloseSteps::stopAlarmCapture() { qCDebug(lcClose) << "no alarm-capture worker to stop"; }

void QVAppCloseSteps::stopRecordDirWorker() { qCDebug(lcClose) << "no record-directory worker to stop"; }

void QVAppCloseSteps::logUserLogoff() {
  if (QVLogApi* log = Model_ServiceLocator::service<QVLogApi>()) log->UserLogoff();
}

bool QVAppCloseSteps::stopDatabaseWithFlush() {
  DataBaseWrap* db = DataBaseWrap::getDbWrap();
  if (!db || !db->isDataThreadWork()) return true;  // nothing left to write
  // The pending batch is written before the stop returns; a database that
  // no longer takes statements cannot take it either.
  bool open = false;
  db->sendSqlexec([&open](QSqlQuery*, bool ok) { open = ok; });
  db->stopAndFlush();
  return open;
}

void QVAppCloseSteps::deleteFaceCache() {
  if (QVFaceCacheApi* cache = Model_ServiceLocator::service<QVFaceCacheApi>())
    cache->deleteFaceCache();
  else
    qCDebug(lcClose) << "no face-data disk thread: no face cache to delete";
}

void QVAppCloseSteps::closeWebSession() {
  if (auto* remote = Model_ServiceLocator::service<QVRemoteSettingApi>()) remote->closeRemoteSettingTab();
}

void QVAppCloseSteps::logoutLoginDevice() {
  if (DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin()) device->logout();
}

void QVAppCloseSteps::stopDatabaseNoFlush() {
  if (DataBaseWrap* db = DataBaseWrap::getDbWrap()) db->stopSqlnoWait();
}

// The cached face alarms go in device-login mode too: they are the user's
// pictures and are not kept beyond the program.
void QVAppCloseSteps::stopFaceThread() { deleteFaceCache(); }

QVCloseFlashWatch QVAppCloseSteps::threadWatch() {
  QVCloseFlashWatch watch;
  watch.databaseThread = [] {
    DataBaseWrap* db = DataBaseWrap::getDbWrap();
    return db && db->isDataThreadWork();
  };
  watch.faceDiskThread = [] {
    QVFaceCacheApi* cache = Model_ServiceLocator::service<QVFaceCacheApi>();
    return cache && cache->storeRunning();
  };
  return watch;
}
