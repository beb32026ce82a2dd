/*
 * Collects a device's log entries from one of two query kinds, both of which end in customEvent.
 * The JSON query calls onChunk on the SDK thread, which parses there and posts an event; the page
 * query gets its reply as an event directly. takeEntries gathers entries up to the cap and finish
 * hands the list over. m_done is set by stop and finish and never cleared, so an object serves a
 * single search.
 */
#include "alarm/log/remote/QVDeviceLogSearch.h"

#include <QCoreApplication>

#include "alarm/log/LogPageLog.h"
#include "alarm/log/devicelog/QVDeviceLogParser.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "wrapper/qt/DevRequests.h"

namespace {

// A chunk read on the SDK thread; closed: the session ended without a chunk
// (the connection went).
class DeviceLogChunkEvent : public QEvent {
 public:
  static QEvent::Type kind() {
    // The static is initialised once, thread-safely, because the SDK thread and the main thread
    // both ask for the type.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  DeviceLogChunkEvent(QVDeviceLogChunk chunk, bool closed) : QEvent(kind()), chunk(std::move(chunk)), closed(closed) {}
  QVDeviceLogChunk chunk;
  bool closed;
};

}  // namespace

QVDeviceLogSearch::QVDeviceLogSearch(Finished finished, Progress progress, QObject* parent)
    : QObject(parent), m_finished(std::move(finished)), m_progress(std::move(progress)) {}

QVDeviceLogSearch::~QVDeviceLogSearch() {
  // No chunk is delivered once the session has stopped, and no reply of the
  // message worker once the receiver is gone from its registry.
  m_session.stop();
  if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->RemoveWebRemoteMap(this);
}

bool QVDeviceLogSearch::startJsonQuery(DeviceIteminfo* device, const QDateTime& start, const QDateTime& end,
                                       int mainType) {
  if (!device || !device->m_dev) return false;
  // The parameters carry a bare pointer into this text, so it is kept in a member rather than a
  // local.
  m_request = devrequest::deviceLogQuery(start, end, mainType).indented();
  async_query_json_param param{};
  param.json = m_request.constData();
  param.length = static_cast<uint32_t>(m_request.size());
  param.callback = &QVDeviceLogSearch::onChunk;
  param.user = this;
  // A chunk that arrives before this returns waits in the event queue, so customEvent does not run
  // with m_session still unset.
  m_session = DevSessionHandle::startAsyncQueryJson(device->m_dev, param);
  if (!m_session) qCWarning(lcLogPage) << "the device did not open its log query";
  return static_cast<bool>(m_session);
}

bool QVDeviceLogSearch::startLogPageQuery(DeviceIteminfo* device, const QDateTime& start, const QDateTime& end,
                                          int mainType) {
  if (!device || !device->m_dev) return false;
  // Without this flag customEvent ignores the reply.
  m_pageQuery = true;
  device->m_dev->queryParam(QString::fromUtf8(devrequest::deviceLogPageQuery(start, end, mainType).indented()),
                            devrequest::kDeviceLogPage, this);
  return true;
}

void QVDeviceLogSearch::stop() {
  // Chunks already posted are still delivered after this; the flag makes customEvent drop them.
  m_done = true;
  m_session.stop();
}

void QVDeviceLogSearch::onChunk(const void* body, uint32_t length, void* user) {
  auto* search = static_cast<QVDeviceLogSearch*>(user);
  if (!search) return;
  // The connection ended every request with an empty reply.
  if (!body || length == 0) {
    // Posting moves the work from the SDK thread to the search's own thread; Qt deletes the event
    // after delivery.
    QCoreApplication::postEvent(search, new DeviceLogChunkEvent(QVDeviceLogChunk(), true));
    return;
  }
  QVDeviceLogChunk chunk = QVDeviceLogParser::parseChunk(static_cast<const char*>(body), length);
  // A chunk that is not JSON is dropped, as a device's broken chunk is.
  if (!chunk.parsed) return;
  QCoreApplication::postEvent(search, new DeviceLogChunkEvent(std::move(chunk), false));
}

void QVDeviceLogSearch::takeEntries(const QList<QVDeviceLogEntry>& entries) {
  for (const QVDeviceLogEntry& entry : entries) {
    // Exactly 100000 entries still count as complete; entry 100001 sets the flag.
    if (m_entries.size() >= kMaxEntries) {
      m_truncated = true;
      break;
    }
    m_entries.append(entry);
  }
}

void QVDeviceLogSearch::customEvent(QEvent* event) {
  if (m_done) return;
  if (event->type() == DeviceLogChunkEvent::kind()) {
    auto* chunk = static_cast<DeviceLogChunkEvent*>(event);
    if (chunk->closed) {
      qCWarning(lcLogPage) << "the device's log query ended before its last chunk";
      finish(false);
      return;
    }
    m_total = chunk->chunk.total;
    takeEntries(chunk->chunk.entries);
    if (m_progress) m_progress(m_entries.size(), m_total);
    if (chunk->chunk.last) finish(!m_truncated);
    return;
  }
  if (m_pageQuery && event->type() == static_cast<QEvent::Type>(EVT_PARAM_QUERY_RESULT)) {
    auto* reply = static_cast<QDevDataEvent*>(event);
    // Replies to other requests can share this event type, and the id tells them apart.
    if (reply->m_id != devrequest::kDeviceLogPage) return;
    const QByteArray text = reply->m_data ? QByteArray(reply->m_data, reply->m_len) : QByteArray();
    takeEntries(QVDeviceLogParser::parseLogPageReply(text));
    finish(!m_truncated);
  }
}

void QVDeviceLogSearch::finish(bool complete) {
  // Set first, so that events still queued cannot finish the search a second time.
  m_done = true;
  // The session ends before the result goes out.
  m_session.stop();
  Outcome outcome;
  outcome.entries = std::move(m_entries);
  outcome.complete = complete;
  m_entries.clear();
  if (m_finished) m_finished(this, std::move(outcome));
}
