/*
 * Runs blocking device commands on pool threads and hands their results back as Qt events. The
 * post functions pack their arguments into a Request; enqueue registers the receiver, appends the
 * request to its handle's queue and starts a drain when none is active. The drain takes requests
 * one at a time, run makes the matching wrapper call, and answer posts the result if the receiver
 * is still registered. One mutex guards the receivers and another the queues; no function holds
 * both at once, and no device call is made under either.
 */
#include "core/device/qvDevWrap.h"

#include <cstring>
#include <memory>

#include "core/CoreLog.h"
#include "wrapper/QVVendorDispatch.h"
#include "events/CustomEvents.h"
#include "wrapper/qt/devBase.h"

namespace {

std::mutex g_devWrapMutex;
qvDevWrap* g_devWrap = nullptr;
bool g_devWrapDestroyed = false;

// Deletes the process-wide worker at process end.
struct InstanceOwner {
  ~InstanceOwner() {
    std::lock_guard<std::mutex> lock(g_devWrapMutex);
    if (!g_devWrap) return;
    // Detached before the delete, so that device objects are not left with a pointer to a
    // destroyed queue.
    devBase::setMessageQueue(nullptr);
    delete g_devWrap;
    g_devWrap = nullptr;
    // Keeps a late getDevWrap() from creating a second worker that nothing would delete.
    g_devWrapDestroyed = true;
  }
};

// One reply buffer per pool thread, reused by every query that thread runs
// (allocated on its first query; its pages are touched only as far as
// replies reach).
char* ReplyBuffer() {
  // new char[] without an initialiser leaves the 4 MiB (0x400000 bytes) unset, so each query must
  // terminate the buffer itself before use.
  thread_local std::unique_ptr<char[]> buffer(new char[qvDevWrap::kReplyBufferBytes]);
  return buffer.get();
}

}  // namespace

qvDevWrap* qvDevWrap::getDevWrap() {
  static InstanceOwner owner;
  std::lock_guard<std::mutex> lock(g_devWrapMutex);
  if (!g_devWrap && !g_devWrapDestroyed) {
    g_devWrap = new qvDevWrap;
    devBase::setMessageQueue(g_devWrap);
  }
  return g_devWrap;
}

qvDevWrap* qvDevWrap::existingDevWrap() {
  std::lock_guard<std::mutex> lock(g_devWrapMutex);
  return g_devWrap;
}

qvDevWrap::qvDevWrap(QObject* parent) : QObject(parent) {
  m_pool.setMaxThreadCount(kMaxDeviceThreads);
}

qvDevWrap::~qvDevWrap() {
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_stopping = true;
    // Only the waiting requests go; the entries stay, so each started drain still finds its queue,
    // sees it empty and ends.
    for (auto& entry : m_queues) entry.second.pending.clear();
  }
  // Must run without m_queueMutex: a drain needs that lock to finish, and holding it here would
  // deadlock.
  m_pool.waitForDone();
  // A worker's last step is leaving the queue lock, after waking the waiters
  // of dropDevice(). Taking the lock once more orders that step before the
  // members go by a lock of ours, not only by the pool's own, which the
  // thread sanitizer cannot see.
  std::lock_guard<std::mutex> lock(m_queueMutex);
}

// ---- Posting -------------------------------------------------------------------

void qvDevWrap::postQueryMsgToDev(VendorType vendor, void* handle, int page, const QString& request,
                                  QObject* receiver) {
  enqueue({Kind::Query, vendor, handle, page, 0, request.toUtf8(), QByteArray(), receiver});
}

void qvDevWrap::postSetMsgToDev(VendorType vendor, void* handle, int page, const QString& request,
                                const QString& data, QObject* receiver) {
  enqueue({Kind::Set, vendor, handle, page, 0, request.toUtf8(), data.toUtf8(), receiver});
}

void qvDevWrap::postSimpleMsgToDev(VendorType vendor, void* handle, int command, int subCommand, QObject* receiver) {
  // Command 0 with sub-command 5 is sent as 890 with 5, and the answer carries the 5.
  const int sent = command == 0 ? kDefaultSimpleCommand : command;
  enqueue({Kind::Simple, vendor, handle, sent, subCommand, QByteArray(), QByteArray(), receiver});
}

void qvDevWrap::postSetSimpleMsgToDev(VendorType vendor, void* handle, int command, int subCommand, const void* data,
                                      int length, QObject* receiver) {
  QByteArray payload;
  // A null pointer or a length of zero or less leaves the payload empty, and run then sends a null
  // payload with length 0.
  if (data != nullptr && length > 0) payload = QByteArray(static_cast<const char*>(data), length);
  enqueue({Kind::SimpleWithData, vendor, handle, command, subCommand, QByteArray(), payload, receiver});
}

void qvDevWrap::postPtzToDev(VendorType vendor, void* handle, int tag, const QByteArray& json, QObject* receiver) {
  enqueue({Kind::Ptz, vendor, handle, tag, 0, json, QByteArray(), receiver});
}

void qvDevWrap::postCaptureToDev(VendorType vendor, void* handle, int tag, const QByteArray& json,
                                 QObject* receiver) {
  enqueue({Kind::Capture, vendor, handle, tag, 0, json, QByteArray(), receiver});
}

QEvent::Type qvDevWrap::captureResultEvent() {
  // The static registers the type once; later calls return the same value, so receivers can
  // compare against it.
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

QEvent::Type qvDevWrap::ptzResultEvent() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void qvDevWrap::enqueue(Request request) {
  {
    // Registered before the request can run, so a fast answer is not lost.
    std::lock_guard<std::mutex> lock(m_mutex);
    // One entry covers all requests of a receiver, however many it posts; a null receiver is not
    // registered and its request runs without an answer.
    if (request.receiver) m_receivers[request.receiver] = true;
  }
  // Copied out first because the request is moved into the queue before the handle is needed for
  // the drain.
  void* const handle = request.handle;
  std::lock_guard<std::mutex> lock(m_queueMutex);
  // During destruction the request is discarded and its receiver gets no event.
  if (m_stopping) return;
  DeviceQueue& queue = m_queues[handle];
  queue.pending.push_back(std::move(request));
  // Keeps one drain per handle: if A and B are posted in turn, A starts the drain and B is only
  // appended while that drain is active.
  if (queue.running) return;
  queue.running = true;
  m_pool.start([this, handle] { drain(handle); });
}

void qvDevWrap::dropRequests(void* handle) {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  auto it = m_queues.find(handle);
  if (it != m_queues.end()) it->second.pending.clear();
}

int qvDevWrap::pending(void* handle) {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  auto it = m_queues.find(handle);
  if (it == m_queues.end()) return 0;
  // A request being run has already left pending, so it is added through busy: one running and two
  // waiting give 3.
  return static_cast<int>(it->second.pending.size()) + (it->second.busy ? 1 : 0);
}

// Must not be called from the device's own drain, which would wait for itself. Posting for the
// handle has to stop first, since a request added during the wait would still be run and prolong
// it.
void qvDevWrap::dropDevice(void* handle) {
  std::unique_lock<std::mutex> lock(m_queueMutex);
  auto it = m_queues.find(handle);
  if (it == m_queues.end()) return;
  it->second.pending.clear();
  // The running request's drain finds the queue empty and erases it.
  m_queueEnded.wait(lock, [&] { return m_queues.find(handle) == m_queues.end(); });
}

// ---- The worker --------------------------------------------------------------

void qvDevWrap::drain(void* handle) {
  for (;;) {
    Request request;
    {
      std::lock_guard<std::mutex> lock(m_queueMutex);
      auto it = m_queues.find(handle);
      if (it == m_queues.end()) return;
      // Reached again after each run, so this marks the previous request as finished; on the first
      // pass it is already false.
      it->second.busy = false;
      if (it->second.pending.empty()) {
        // The empty check and the erase share one lock, so a concurrent enqueue either adds its
        // request before the check or finds no entry and starts a new drain.
        m_queues.erase(it);
        m_queueEnded.notify_all();
        return;
      }
      request = std::move(it->second.pending.front());
      it->second.pending.pop_front();
      it->second.busy = true;
    }
    // Called with the queue lock released, so a slow device does not block posting, pending() or
    // other devices' drains.
    run(request);
  }
}

void qvDevWrap::run(const Request& r) {
  switch (r.kind) {
    case Kind::Query: {
      char* buffer = ReplyBuffer();
      // The buffer still holds the thread's previous reply; this keeps old text out of the answer
      // if the call writes nothing.
      buffer[0] = 0;
      const int result = qt_query_param(r.vendor, r.handle, r.request.constData(), buffer, kReplyBufferBytes);
      // A negative result, such as -6 for a reply that is too long, is answered with empty text,
      // whatever the buffer holds.
      answer(r.receiver, EVT_PARAM_QUERY_RESULT, r.id, result, result < 0 ? "" : buffer);
      return;
    }
    case Kind::Set: {
      const int result = qt_set_param(r.vendor, r.handle, r.request.constData(), r.data.constData());
      answer(r.receiver, EVT_PARAM_SET_RESULT, r.id, result, nullptr);
      return;
    }
    case Kind::Simple:
    case Kind::SimpleWithData: {
      simple_command_param command;
      // Zeroing leaves payload null and length 0 for commands without data.
      std::memset(&command, 0, sizeof command);
      command.command = static_cast<uint32_t>(r.id);
      command.sub_command = static_cast<uint32_t>(r.subCommand);
      if (r.kind == Kind::SimpleWithData && !r.data.isEmpty()) {
        command.payload = r.data.constData();
        command.length = r.data.size();
      }
      const int result = qt_send_simple_command(r.vendor, r.handle, &command);
      // The copy ends with QByteArray's terminating zero.
      const char* text = r.kind == Kind::SimpleWithData ? r.data.constData() : nullptr;
      // Identified by the sub-command, unlike the other kinds, which return r.id.
      answer(r.receiver, EVT_SIMPLE_CMD_RESULT, r.subCommand, result, text);
      return;
    }
    case Kind::Capture: {
      const int result = qt_capture_picture_from_device(r.vendor, r.handle, r.request.constData());
      qCDebug(lcDevWorker) << "capture" << r.request << "result" << result;
      answer(r.receiver, captureResultEvent(), r.id, result, r.request.constData());
      return;
    }
    case Kind::Ptz: {
      const int result = qt_ptz_control(r.vendor, r.handle, r.request.constData());
      qCDebug(lcDevWorker) << "ptz" << r.request << "result" << result;
      answer(r.receiver, ptzResultEvent(), r.id, result, r.request.constData());
      return;
    }
  }
}

void qvDevWrap::answer(QObject* receiver, int type, int id, int result, const char* text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Looks the receiver up directly rather than through isIntab, which would lock the non-recursive
  // m_mutex a second time.
  if (!receiver || m_receivers.find(receiver) == m_receivers.end()) {
    qCDebug(lcDevWorker) << "answer" << type << id << "dropped: its receiver is gone";
    return;
  }
  qvPostEvent(receiver, new QDevDataEvent(type, id, result, text, nullptr));
}

// ---- Registry ---------------------------------------------------------------

void qvDevWrap::RemoveWebRemoteMap(QObject* receiver) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Requests already queued still run and only their answers are dropped; a later post registers
  // the receiver again.
  m_receivers.erase(receiver);
}

bool qvDevWrap::isIntab(QObject* receiver) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_receivers.find(receiver) != m_receivers.end();
}
