/*
 * Carries the device registry, the event posting and the shared defaults behind every device
 * object. A device enters the registry in createDev and leaves it in destroyDev, which logs it
 * out, waits for outstanding holds and then deletes it. The event functions wrap an answer in a
 * custom event and post it to a receiver, dropping it when that is null. One mutex guards the
 * device registry and the hold counts, another the session contexts, and the code here releases
 * one before it takes the other.
 */
#include "wrapper/qt/devBase.h"

#include <mutex>
#include <vector>

#include "events/CustomEvents.h"
#include "wrapper/qt/DevObjectLog.h"
#include "wrapper/qt/qvDev.h"

// Membership is what counts here: the mapped value is set to 1 and never read in this file.
std::map<devBase*, int> devBase::s_devMaps;
std::mutex devBase::s_devMutex;
std::condition_variable devBase::s_holdsReturned;
std::map<_Session_Context_*, void*> devBase::m_previews;
std::mutex devBase::m_mutex;
std::map<_Session_Context_*, void*> devBase::m_preview_local;
std::atomic<DeviceMessageQueue*> devBase::s_messageQueue{nullptr};

// fetch_add returns the value before the increment, so the first call gives 1 and the second 2.
// Relaxed order is enough because only uniqueness matters, not the order of other memory accesses.
quintptr qvNextRegistryToken() {
  static std::atomic<quintptr> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

devBase::devBase(VendorType vendor, QObject* parent) : QObject(parent), m_vendor(vendor) {}

devBase::~devBase() {
  {
    std::lock_guard<std::mutex> lock(s_devMutex);
    // Does nothing after destroyDev, which has already erased the entry; it matters for an object
    // deleted in another way. The inner scope ends the lock before forgetSessions takes m_mutex.
    s_devMaps.erase(this);
  }
  forgetSessions();
}

void devBase::forgetSessions() {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto it = m_previews.begin(); it != m_previews.end();) {
    if (it->first->device == this) {
      delete it->first;
      // erase hands back the next entry, so the loop must not advance again on this branch. The
      // freed key is not read, since erasing by iterator needs no comparison.
      it = m_previews.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- Defaults of the operations that only some device objects carry out -------

int devBase::stopRecordEx(void*, QVRecordParam&) { return -1; }

bool devBase::getDevRspchar(char*, int) { return false; }

void* devBase::remoteTestStart(_QVRemote_Test_&) { return nullptr; }

void devBase::remoteTestStop(void*) {}

void* devBase::upgradeStart(const _QVUpgrade_Test_&) { return nullptr; }

void devBase::upgradeStop(void*) {}

void devBase::setParam(QString, QString, int, QObject*) {}

void devBase::queryParam(QString, int, QObject*) {}

// ---- Device objects ------------------------------------------------------------

devBase* devBase::createDev(VendorType vendor) {
  devBase* dev = new qvDev(vendor);
  std::lock_guard<std::mutex> lock(s_devMutex);
  s_devMaps[dev] = 1;
  return dev;
}

void devBase::destroyDev(devBase** object) {
  if (object == nullptr || *object == nullptr) return;
  devBase* dev = *object;
  {
    // Unregistered first: nothing of the logout below reaches the receiver.
    std::lock_guard<std::mutex> lock(s_devMutex);
    s_devMaps.erase(dev);
  }
  dev->stopConnect();
  *object = nullptr;
  {
    // After the logout a holder's calls fail at once; wait for it to let go.
    std::unique_lock<std::mutex> lock(s_devMutex);
    // The wait releases the mutex while it sleeps, so that a Hold destructor can take it. The
    // count can only fall by now, because hold() no longer finds the device.
    s_holdsReturned.wait(lock, [dev] { return dev->m_holds == 0; });
  }
  delete dev;
}

// The pointer is only compared as a key until it is found, so one to a deleted object is harmless
// to look up. Lookup and increment share one lock, which keeps destroyDev from slipping in
// between.
devBase::Hold devBase::hold(devBase* object) {
  std::lock_guard<std::mutex> lock(s_devMutex);
  if (object == nullptr || s_devMaps.count(object) == 0) return Hold();
  ++object->m_holds;
  return Hold(object);
}

devBase::Hold::~Hold() {
  if (m_dev == nullptr) return;
  std::lock_guard<std::mutex> lock(s_devMutex);
  // With two holds out, the first release leaves 1 and wakes nobody; the second reaches 0. All
  // waiters are woken because the condition is shared by all devices, and each rechecks its own
  // count.
  if (--m_dev->m_holds == 0) s_holdsReturned.notify_all();
}

int devBase::queryParamNow(const char* json, char* buffer, int size) {
  return qt_query_param(m_vendor, m_devHandle, json, buffer, size);
}

void devBase::destroyDevs() {
  std::vector<devBase*> devices;
  {
    std::lock_guard<std::mutex> lock(s_devMutex);
    // The pointers are copied so that the logouts run without the mutex, which answers arriving
    // meanwhile may need.
    for (const auto& entry : s_devMaps) devices.push_back(entry.first);
  }
  for (devBase* dev : devices) dev->stopConnect();
}

void devBase::setMessageQueue(DeviceMessageQueue* queue) { s_messageQueue.store(queue); }

// ---- Events ------------------------------------------------------------------------

void devBase::connect(const char* json) {
  if (m_receiver != nullptr) qvPostEvent(m_receiver, new QDevDataEvent(EVT_DEV_LOGIN_STATUS, json, m_user));
}

void devBase::alarmEvent(int kind, const void* data, int length, void* context) {
  if (m_receiver != nullptr)
    qvPostEvent(m_receiver, new QAlaramEvent(EVT_DEV_ALARM_DATA, kind, data, length, context));
}

void devBase::sessionEvent(int type, const char* json, QObject* receiver, void* user) {
  if (receiver != nullptr) qvPostEvent(receiver, new QDevDataEvent(type, json, user));
}

// The receiver doubles as the event's context pointer, as no separate user pointer is passed in.
void devBase::faceAlarmEvent(const char* data, int length, QObject* receiver) {
  if (receiver != nullptr)
    qvPostEvent(receiver, new QDevDataEvent(EVT_FACE_ALARM_DATA, static_cast<const void*>(data), length, receiver));
}

void devBase::faceOpEvent(const char* data, int length, QObject* receiver, void* user) {
  if (receiver != nullptr)
    qvPostEvent(receiver, new QDevDataEvent(EVT_FACE_OP_DATA, static_cast<const void*>(data), length, user));
}

void devBase::remotTestEvent(int type, int kind, const char* json, QObject* receiver, void* context) {
  if (receiver != nullptr) qvPostEvent(receiver, new QDevDataEvent(type, kind, 0, json, context));
}

void devBase::delChannel(bool& inUse) {
  if (inUse || m_devHandle == nullptr) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& entry : m_previews) {
    const _Session_Context_* context = entry.first;
    // Sessions are matched by wrapper device handle, and other kinds, such as downloads or record
    // searches, do not count as use.
    if (context->devHandle == m_devHandle &&
        (context->eventType == EVT_PREVIEW_STATUS || context->eventType == EVT_PLAYBACK_STATUS)) {
      inUse = true;
      return;
    }
  }
}

int devBase::initBivorNetParam(const char* json) { return qt_sdk_wrapper_init(QV_VENDOR_QV, json); }

std::string devBase::chooseFile(const std::string& path) {
  // Holds up to 32 characters and the terminator.
  char handle[33] = {};
  return qv_choose_file(path.c_str(), handle, sizeof handle) == 0 ? std::string(handle) : std::string();
}
