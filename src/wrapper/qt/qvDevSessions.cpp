// The device object's half that deals with time: the callbacks the wrapper
// calls on its threads, the contexts and records through which a callback
// finds the object that asked, and the operations that open and close
// sessions. A callback takes exactly one registry mutex, checks that its
// context or object is registered, posts, and releases the mutex; an owner
// that is about to free the object blocks on that mutex until the callback
// is done with it.
#include <QByteArray>
#include <mutex>
#include <algorithm>
#include <climits>

#include "events/CustomEvents.h"
#include "wrapper/qt/DevObjectLog.h"
#include "wrapper/qt/qvDev.h"

namespace {

constexpr int kMaxSyncSessions = 16;

}  // namespace

// Holds upgrades and remote tests alike, by their common base pointer. It is guarded by
// s_devMutex, not by the m_mutex that guards the session contexts.
std::map<QVDevRecord*, int> qvDev::m_remotTest;

// The pointer is only compared with the registered ones before it is used, so a callback that
// comes after the object was freed gets null. The caller holds s_devMutex, and the result is valid
// only as long as it does.
qvDev* qvDev::liveDevice(void* user) {
  auto* dev = static_cast<devBase*>(user);
  return s_devMaps.count(dev) != 0 ? static_cast<qvDev*>(dev) : nullptr;
}

_Session_Context_* qvDev::liveDeviceSession(void* user) {
  auto* context = static_cast<_Session_Context_*>(user);
  // The order of the tests matters: the context may be freed already, so its device is read only
  // after the map has shown that it still exists. The caller holds m_mutex for this and for as
  // long as it uses the context.
  if (context == nullptr || m_previews.count(context) == 0 || context->device == nullptr) return nullptr;
  return context;
}

qvDev::qvDev(VendorType vendor, QObject* parent) : devBase(vendor, parent) {
  m_devHandle = qt_create_device(m_vendor);
}

qvDev::~qvDev() {
  {
    // Nothing of the logout inside the destroy reaches the receiver.
    std::lock_guard<std::mutex> lock(s_devMutex);
    // Taking the mutex waits for a device callback that is still using this object; later ones no
    // longer find it. The mutex is released before the destroy, so a callback raised in there can
    // take it and return instead of blocking.
    s_devMaps.erase(this);
  }
  qt_destroy_device(m_vendor, m_devHandle);
  // The destroy ended every session of the device: their contexts go too.
  forgetSessions();
}

// ---- Device callbacks ------------------------------------------------------------

void qvDev::connectcallback(const char* json, void* user) {
  std::lock_guard<std::mutex> lock(s_devMutex);
  if (qvDev* dev = liveDevice(user)) dev->connect(json);
}

void qvDev::alarmRptCallback(unsigned short kind, const void* data, unsigned int length, void* user) {
  std::lock_guard<std::mutex> lock(s_devMutex);
  // The length is capped because the event side takes an int: 3000000000 would turn negative in
  // the cast, and is passed as 2147483647 instead.
  if (qvDev* dev = liveDevice(user))
    dev->alarmEvent(kind, data, static_cast<int>(std::min<unsigned int>(length, INT_MAX)), static_cast<devBase*>(dev));
}

void qvDev::alarmJsonRptCallback(const char* name, const char* json, void* user) {
  std::lock_guard<std::mutex> lock(s_devMutex);
  qvDev* dev = liveDevice(user);
  // The maker's devices report their alarms raw (event 1007) only.
  if (dev == nullptr || dev->m_vendor == QV_VENDOR_QV || dev->m_receiver == nullptr) return;
  qvPostEvent(dev->m_receiver, new QDevDataEvent(EVT_DEV_ALARM_JSON, name, json, static_cast<devBase*>(dev)));
}

// ---- Session callbacks -------------------------------------------------------------

void qvDev::sessionCallback(const char* json, void* user) {
  if (user == nullptr) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  // One callback serves previews, playbacks, record searches, downloads and talks. What tells them
  // apart is the event type that was put in the context when the session was opened.
  if (_Session_Context_* context = liveDeviceSession(user))
    sessionEvent(context->eventType, json, context->receiver, context->user);
}

void qvDev::pictureCallback(const QVPlayPictureInfo* picture, void* user) {
  // Pictures without bytes are dropped before the mutex is taken, so they do not hold up other
  // callbacks.
  if (user == nullptr || picture == nullptr || picture->data == nullptr || picture->size <= 0) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  _Session_Context_* context = liveDeviceSession(user);
  if (context == nullptr || context->receiver == nullptr) return;
  qvPostEvent(context->receiver,
              new QPicDataEvent(EVT_PICTURE_DATA, picture->data, picture->size, picture->time, context->user));
}

void qvDev::FaceAlarmDataCallBack(const char* data, int length, const char*, void* user) {
  if (user == nullptr) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (_Session_Context_* context = liveDeviceSession(user))
    context->device->faceAlarmEvent(data, length, context->receiver);
}

void qvDev::FaceAlarmStatusCallBack(const char*, void*) {
  // The status of a face alarm report session is not delivered.
}

void qvDev::FaceOPDataCallBack(const char* data, int length, void* user) {
  if (user == nullptr) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (_Session_Context_* context = liveDeviceSession(user))
    context->device->faceOpEvent(data, length, context->receiver, context->user);
}

void qvDev::FaceOPStatusCallBack(const char* json, void* user) {
  if (user == nullptr) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  // The status goes to the context's user, not to its receiver: startHumanFaceParam, which
  // installs this callback, stores the status receiver there. That is why the cast from the void
  // pointer to QObject is valid here.
  if (_Session_Context_* context = liveDeviceSession(user))
    sessionEvent(EVT_FACE_OP_DATA, json, static_cast<QObject*>(context->user), context->user);
}

// ---- Remote-test and upgrade callbacks -----------------------------------------------

QVDevRecord* qvDev::findRecord(void* token) {
  // The token is a number in pointer form and must not be dereferenced; it is compared with each
  // record's own number. A late callback thus cannot hit a newer record that was allocated at the
  // address of a freed one. The caller holds s_devMutex.
  for (const auto& entry : m_remotTest)
    if (reinterpret_cast<void*>(entry.first->token) == token) return entry.first;
  return nullptr;
}

void qvDev::upgradeCallBack(const char* json, void*, void* user) {
  std::lock_guard<std::mutex> lock(s_devMutex);
  // The map holds both kinds of record, so the cast picks out upgrades. An unknown token, or one
  // of a remote test, gives null and the status is dropped.
  if (auto* record = dynamic_cast<QVUpgradeRecord*>(findRecord(user)))
    sessionEvent(EVT_UPGRADE_STATUS, json, record->receiver, record->user);
}

void qvDev::remotTestCallback(unsigned int kind, const char* json, void* user) {
  qCDebug(lcDevObject) << "000 remotTestCallback:" << json << "addr:" << user;
  std::lock_guard<std::mutex> lock(s_devMutex);
  if (auto* record = dynamic_cast<QVRemoteTestRecord*>(findRecord(user))) {
    qCDebug(lcDevObject) << "111 remotTestCallback:" << json;
    remotTestEvent(EVT_REMOTE_TEST_RESULT, static_cast<int>(kind), json, record->receiver, nullptr);
  }
}

// ---- Opening and closing sessions ------------------------------------------------------

_Session_Context_* qvDev::newContext(QObject* receiver, void* user, int eventType, void* devHandle) {
  // The new context is not registered yet. The callers pass it straight to openSession, which
  // takes it over and frees it if the start fails.
  auto* context = new _Session_Context_;
  context->receiver = receiver;
  context->user = user;
  context->device = this;
  context->eventType = eventType;
  context->devHandle = devHandle;
  return context;
}

// Common path of every session: register the context, let the given function start the session
// with the context as user pointer, then record the session or undo the registration. The start
// function runs once, before this returns, so the lambdas may capture the caller's locals by
// reference.
template <class Start>
void* qvDev::openSession(_Session_Context_* context, Start start) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Registered before the start, with a null session for now, so that a callback raised during
    // the start finds its context. The mutex is free while the start runs, because that callback
    // needs it.
    m_previews[context] = nullptr;
  }
  void* session = start(context);
  std::lock_guard<std::mutex> lock(m_mutex);
  // No session came of it, so the context is unregistered and freed in one hold of the mutex. A
  // callback either finishes with it first or no longer finds it.
  if (session == nullptr) {
    m_previews.erase(context);
    delete context;
    return nullptr;
  }
  m_previews[context] = session;
  return session;
}

void qvDev::sessionDestroy(void* session) {
  // Null has to be turned away: a context whose start is still running is stored with a null
  // session, and the search below would match it and free it under that start.
  if (session == nullptr) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  // The map is keyed by context, so the session is found by walking the values. A session that is
  // not in the map, such as one closed before, changes nothing.
  for (auto it = m_previews.begin(); it != m_previews.end(); ++it) {
    if (it->second == session) {
      delete it->first;
      m_previews.erase(it);
      // The iterator is invalid after the erase, so the loop must not go on.
      return;
    }
  }
}

void* qvDev::startPreview(const _Stream_Params_& params) {
  return openSession(newContext(params.receiver, params.user, EVT_PREVIEW_STATUS, m_devHandle),
                     [&](_Session_Context_* context) {
                       _preview_param_ p{};
                       p.device = m_devHandle;
                       p.json = params.json;
                       p.window = params.wnd;
                       p.status_callback = &qvDev::sessionCallback;
                       p.user = context;
                       p.draw_callback = params.drawCallback;
                       p.picture_callback = reinterpret_cast<void*>(params.pictureCallback);
                       p.picture_data = params.pictureData;
                       p.picture_size = params.pictureSize;
                       return qt_start_preview(m_vendor, &p);
                     });
}

void* qvDev::startRemotePlay(const _Stream_Params_& params) {
  return openSession(newContext(params.receiver, params.user, EVT_PLAYBACK_STATUS, m_devHandle),
                     [&](_Session_Context_* context) {
                       remote_playback_param p{};
                       p.device = m_devHandle;
                       p.json = params.json;
                       p.window = params.wnd;
                       p.status_callback = &qvDev::sessionCallback;
                       p.user = context;
                       p.draw_callback = params.drawCallback;
                       return qt_start_remote_playback(m_vendor, &p);
                     });
}

void* qvDev::openRecordSession(int eventType, const _Record_Params_& params) {
  return openSession(newContext(params.receiver, params.user, eventType, m_devHandle),
                     [&](_Session_Context_* context) {
                       // Any event type other than the day search runs the month search; the two
                       // callers pass just these two types.
                       return eventType == EVT_RECORD_SEARCH_DAY
                                  ? qt_search_record_by_day(m_vendor, m_devHandle, params.json,
                                                            &qvDev::sessionCallback, context)
                                  : qt_search_record_by_month(m_vendor, m_devHandle, params.json,
                                                              &qvDev::sessionCallback, context);
                     });
}

void* qvDev::openStreamSession(int eventType, const _Stream_Params_& params) {
  using Start = void* (*)(VendorType, void*, const char*, qv_json_callback, void*);
  Start start = nullptr;
  // The four start functions share one signature, so only the function pointer differs by event
  // type, and a single lambda can make the call.
  switch (eventType) {
    case EVT_DOWNLOAD_FILE_STATUS:
      start = &qt_start_download_by_file;
      break;
    case EVT_DOWNLOAD_TIME_STATUS:
      start = &qt_start_download_by_time;
      break;
    case EVT_TALK_DEVICE_STATUS:
      start = &qt_start_talk_to_device;
      break;
    case EVT_TALK_CHANNEL_STATUS:
      start = &qt_start_talk_to_channel;
      break;
    default:
      // An unknown type leaves before a context is created, so there is nothing to free.
      return nullptr;
  }
  return openSession(newContext(params.receiver, params.user, eventType, m_devHandle),
                     [&](_Session_Context_* context) {
                       return start(m_vendor, m_devHandle, params.json, &qvDev::sessionCallback, context);
                     });
}

void* qvDev::searchRecordByMonth(const _Record_Params_& params) {
  return openRecordSession(EVT_RECORD_SEARCH_MONTH, params);
}

void* qvDev::searchRecordByDay(const _Record_Params_& params) {
  return openRecordSession(EVT_RECORD_SEARCH_DAY, params);
}

void* qvDev::startDownloadByFile(const _Stream_Params_& params) {
  return openStreamSession(EVT_DOWNLOAD_FILE_STATUS, params);
}

void* qvDev::startDownloadByTime(const _Stream_Params_& params) {
  return openStreamSession(EVT_DOWNLOAD_TIME_STATUS, params);
}

void* qvDev::startTalkToDev(const _Stream_Params_& params) { return openStreamSession(EVT_TALK_DEVICE_STATUS, params); }

void* qvDev::startTalkToCh(const _Stream_Params_& params) { return openStreamSession(EVT_TALK_CHANNEL_STATUS, params); }

void* qvDev::startSyncPlayback(QList<void*> sessions, _Stream_Params_ params) {
  void* handles[kMaxSyncSessions] = {};
  // At most 16 sessions are passed on: a list of 20 gives a count of 16 and its last four are left
  // out. An empty list gives a count of 0, and the start is still called.
  const int count = std::min(sessions.size(), kMaxSyncSessions);
  for (int i = 0; i < count; ++i) handles[i] = sessions[i];
  // The combined playback gets a context of its own; those of the sessions in the list stay
  // registered and are closed separately.
  return openSession(newContext(params.receiver, params.user, EVT_PLAYBACK_STATUS, m_devHandle),
                     [&](_Session_Context_* context) {
                       sync_playback_param p{};
                       p.sessions = handles;
                       p.count = count;
                       p.status_callback = &qvDev::sessionCallback;
                       p.user = context;
                       return qt_start_sync_playback(m_vendor, &p);
                     });
}

void* qvDev::startHumanFaceAlarmReport(QObject* receiver) {
  // The receiver also fills the user field, and the context carries no device handle; the handle
  // for the wrapper is read from this object instead.
  return openSession(newContext(receiver, receiver, EVT_FACE_ALARM_DATA, nullptr), [&](_Session_Context_* context) {
    human_face_alarm_report_param p{};
    p.device = m_devHandle;
    p.data_callback = &qvDev::FaceAlarmDataCallBack;
    p.status_callback = &qvDev::FaceAlarmStatusCallBack;
    p.user = context;
    return qt_start_human_face_alarm_report(m_vendor, &p);
  });
}

void* qvDev::startHumanFaceParam(QObject* dataReceiver, QObject* statusReceiver) {
  // The two receivers share one context: the data receiver takes the receiver field and the status
  // receiver the user field, where FaceOPStatusCallBack looks for it.
  return openSession(newContext(dataReceiver, statusReceiver, EVT_FACE_OP_DATA, nullptr),
                     [&](_Session_Context_* context) {
                       human_face_param p{};
                       p.device = m_devHandle;
                       p.data_callback = &qvDev::FaceOPDataCallBack;
                       p.status_callback = &qvDev::FaceOPStatusCallBack;
                       p.user = context;
                       return qt_start_human_face_param(m_vendor, &p);
                     });
}

// The stop comes first and runs without m_mutex, so callbacks raised during it can still take the
// mutex and find their context. The context is freed afterwards whatever the stop returned, and
// the stop's result is handed back.
int qvDev::closeSession(void* session, StopCall stop) {
  const int result = stop(m_vendor, session);
  sessionDestroy(session);
  return result;
}

void qvDev::stopPreview(void* session) { closeSession(session, &qt_stop_preview); }

void qvDev::stopRemotePlay(void* session) { closeSession(session, &qt_stop_playback); }

void qvDev::stopRecordSearch(void* session) {
  if (session != nullptr) closeSession(session, &qt_stop_search_record);
}

void qvDev::stopDownload(void* session) { closeSession(session, &qt_stop_download); }

void qvDev::stopTalk(void* session) { closeSession(session, &qt_stop_talk); }

int qvDev::stopHumanFaceAlarmReport(void* session) { return closeSession(session, &qt_stop_human_face_alarm_report); }

int qvDev::stopHumanFaceParam(void* session) { return closeSession(session, &qt_stop_human_face_param); }

// ---- Upgrades and remote tests ----------------------------------------------------------

void* qvDev::upgradeStart(const _QVUpgrade_Test_& upgrade) {
  auto* record = new QVUpgradeRecord(qvNextRegistryToken());
  record->receiver = upgrade.receiver;
  record->user = upgrade.user;
  {
    std::lock_guard<std::mutex> lock(s_devMutex);
    // As with sessions, the record is registered before the start, so a status that comes during
    // the start is delivered.
    m_remotTest[record] = 1;
  }
  void* session = qt_start_upgrade(m_vendor, m_devHandle, upgrade.json, &qvDev::upgradeCallBack,
                                   reinterpret_cast<void*>(record->token));
  std::lock_guard<std::mutex> lock(s_devMutex);
  if (session == nullptr) {
    m_remotTest.erase(record);
    delete record;
    return nullptr;
  }
  // Written under the mutex, after the start; until then the record is in the map without this
  // session.
  record->session = session;
  // The handle leaves as a void pointer, and upgradeStop casts it back to QVDevRecord, so exactly
  // that base pointer must go in.
  return static_cast<QVDevRecord*>(record);
}

void qvDev::upgradeStop(void* upgrade) {
  if (upgrade == nullptr) return;
  auto* record = static_cast<QVDevRecord*>(upgrade);
  {
    std::lock_guard<std::mutex> lock(s_devMutex);
    // The erase compares addresses only, so a second stop with the same handle returns here
    // without reading the freed record.
    if (m_remotTest.erase(record) == 0) return;  // stopped before
  }
  auto* ours = dynamic_cast<QVUpgradeRecord*>(record);
  // The record is out of the map by now, so statuses raised during the stop are dropped. The mutex
  // is not held, so such a callback can run to its end while the wrapper stops.
  if (ours != nullptr && ours->session != nullptr) qt_stop_upgrade(m_vendor, ours->session);
  delete record;
}

void* qvDev::remoteTestStart(_QVRemote_Test_& test) {
  auto* record = new QVRemoteTestRecord(qvNextRegistryToken());
  record->kind = test.kind;
  record->json = test.json;
  record->receiver = test.receiver;
  {
    std::lock_guard<std::mutex> lock(s_devMutex);
    m_remotTest[record] = 1;
  }
  // The bytes are kept in a named variable so that the pointer from constData stays valid for the
  // whole wrapper call.
  const QByteArray json = test.json.toUtf8();
  const int result = qt_remote_test(m_vendor, m_devHandle, static_cast<unsigned int>(test.kind), json.constData(),
                                    &qvDev::remotTestCallback, reinterpret_cast<void*>(record->token));
  // Success is 0 here, unlike the upgrade, where the start returns a session. No session is
  // stored, and the record itself is the caller's handle.
  if (result == 0) return static_cast<QVDevRecord*>(record);
  std::lock_guard<std::mutex> lock(s_devMutex);
  m_remotTest.erase(record);
  delete record;
  return nullptr;
}

void qvDev::remoteTestStop(void* test) {
  if (test == nullptr) return;
  auto* record = static_cast<QVDevRecord*>(test);
  std::lock_guard<std::mutex> lock(s_devMutex);
  // No wrapper call is made: stopping only forgets the record. Results that come later carry a
  // token no record has, and are dropped. A second stop finds nothing to erase and frees nothing.
  if (m_remotTest.erase(record) != 0) delete record;
}
