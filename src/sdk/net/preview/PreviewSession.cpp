// The live preview session's entries, life cycle, status reports and task.
#include "sdk/net/preview/PreviewSession.h"

#include "sdk/base/QvTimeScale.h"
#include "sdk/base/TaskPool.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/msg/NetLog.h"

namespace qvnet {

namespace {
// Keeps one device stream running for a list of callers. The first AddEntry fixes the key and
// starts the task, later ones append to the list, and Run cycles through login wait, open, receive
// and close until a stop, or after one round when reconnection is off. Other threads steer the
// task through m_stopEvent, m_activationEvent and a Kill of the socket; m_taskEnded tells them
// when it is gone.
constexpr uint32_t kOpenFailPauseMs = 1000;
}  // namespace

PreviewKey PreviewKey::Of(const QVNetPreviewParam& request) {
  PreviewKey key;
  key.protocol = request.protocol;
  key.channel = request.channel;
  key.streamType = request.streamType;
  key.content = request.content;
  key.timepos = request.timepos;
  key.autoReconnect = static_cast<int8_t>(request.autoReconnect);
  return key;
}

// Two requests that differ in nothing but autoReconnect do not share a session.
bool PreviewKey::operator==(const PreviewKey& o) const {
  return protocol == o.protocol && channel == o.channel && streamType == o.streamType && content == o.content &&
         timepos == o.timepos && autoReconnect == o.autoReconnect;
}

DevConnection::DevPreview::DevPreview(DevConnection& connection)
    : m_connection(connection),
      m_reply(std::make_unique<MsgBuf>()),
      m_activationReply(std::make_unique<MsgBuf>()) {
  m_stopEvent.Init(true, false);
  m_taskEnded.Init(true, true);  // no task yet
  m_activationEvent.Init(false, false);
  m_activationRecord.requestHead = &m_activationHead;
  m_activationRecord.event = &m_activationEvent;
  m_activationRecord.reply = m_activationReply.get();
}

// Stop has to come first: the task uses m_socket without the lock while receiving.
DevConnection::DevPreview::~DevPreview() {
  Stop();
  std::lock_guard<std::mutex> lock(m_socketLock);
  m_socket.reset();
}

bool DevConnection::DevPreview::Accepts(const PreviewKey& key) { return key == m_key && !m_taskEnded.Wait(0); }

PreviewStreamEntry* DevConnection::DevPreview::AddEntry(const QVNetPreviewParam& request) {
  std::lock_guard<std::mutex> lock(m_streamLock);
  const bool first = m_entries.empty();
  m_entries.emplace_back();
  PreviewStreamEntry& entry = m_entries.back();
  entry.request = request;
  entry.joined = !first;
  entry.session = this;
  if (first) {
    m_key = PreviewKey::Of(request);
    m_autoReconnect.store(m_key.autoReconnect != 0);
    m_stopEvent.Reset();
    // Reset before the task is queued; done later, it could erase the Set of a task that ended
    // quickly and leave Stop waiting forever.
    m_taskEnded.Reset();
    m_taskStarted = true;
    if (sl_task_add(&DevPreview::PreviewFun, this) != 0) {
      m_taskStarted = false;
      m_taskEnded.Set();
      m_entries.pop_back();
      return nullptr;
    }
  }
  return &entry;
}

// Matches by address without dereferencing the argument, so a pointer to a removed entry is not
// read. Emptied does not end the task; Stop does.
DevConnection::DevPreview::Removal DevConnection::DevPreview::RemoveEntry(const PreviewStreamEntry* entry) {
  std::lock_guard<std::mutex> lock(m_streamLock);
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (&*it != entry) continue;
    m_entries.erase(it);
    return m_entries.empty() ? Removal::Emptied : Removal::Remaining;
  }
  return Removal::NotFound;
}

bool DevConnection::DevPreview::HasEntry(const PreviewStreamEntry* entry) {
  std::lock_guard<std::mutex> lock(m_streamLock);
  for (const PreviewStreamEntry& e : m_entries)
    if (&e == entry) return true;
  return false;
}

// The stop event is set before the Kill because CreateSocket tests it after connecting, so a
// socket created after the Kill still ends the task. Must not run on the session's own task, whose
// end it waits for.
void DevConnection::DevPreview::Stop() {
  m_autoReconnect.store(false);
  m_stopEvent.Set();
  {
    std::lock_guard<std::mutex> lock(m_socketLock);
    if (m_socket) m_socket->Kill();
  }
  m_activationEvent.Set();  // releases a wait for the activation reply
  m_taskEnded.Wait(CSysEvent::kWaitForever);
}

// Unlike Stop, this leaves m_stopEvent and m_autoReconnect alone: the task drops out of its
// receive or activation wait, and a reconnecting session goes back to waiting for a login.
void DevConnection::DevPreview::OnConnectionClosing() {
  {
    std::lock_guard<std::mutex> lock(m_socketLock);
    if (m_socket) m_socket->Kill();
  }
  m_activationEvent.Set();
}

void DevConnection::DevPreview::EndWithConnection() {
  {
    std::lock_guard<std::mutex> lock(m_streamLock);
    // Emptied first so that the task's last reports reach no caller. The lock ends before the
    // delete, since the task may still need it in Report while the destructor waits.
    m_entries.clear();
  }
  delete this;  // the destructor stops the task
}

long DevConnection::DevPreview::PreviewFun(void* self) {
  static_cast<DevPreview*>(self)->Run();
  return 0;
}

void DevConnection::DevPreview::Run() {
  do {
    if (!m_connection.IsLoggedIn()) {
      LogAndReport(QVNetMsgPreviewWaitLogin);
      if (!WaitForConnectionLogin(m_connection, m_stopEvent)) break;
    }
    if (m_stopEvent.Wait(0)) break;
    LogAndReport(QVNetMsgPreviewOpenStream);
    const bool opened = OpenStream();
    if (opened) {
      LogAndReport(QVNetMsgPreviewOpenStreamSuccess);
      m_bitRate.Restart();
      ReceiveLoop();
    } else {
      LogAndReport(QVNetMsgPreviewOpenStreamFail);
      // After an answered refusal the open has already paused 2000 ms, so with this the next try
      // comes 3000 ms later, before scaling; a stop cuts either wait short.
      if (m_autoReconnect.load()) m_stopEvent.Wait(QvScaledMs(kOpenFailPauseMs));
    }
    m_bitRate.Restart();
    // Has to precede the next open, which overwrites m_streamId.
    if (m_opened) SendUdpClose();
    if (opened) LogAndReport(QVNetMsgPreviewStreamClosed);
  } while (m_autoReconnect.load());
  if (m_opened) SendUdpClose();
  // Stop may return and the session be deleted as soon as this is set, so no member may be touched
  // after it.
  m_taskEnded.Set();
}

void DevConnection::DevPreview::Report(uint32_t code) {
  std::lock_guard<std::mutex> lock(m_streamLock);
  for (PreviewStreamEntry& entry : m_entries) {
    // An entry that hears live codes needs no catch-up from OnFrame.
    entry.joined = false;
    if (entry.request.statusMute != nullptr) continue;
    if (entry.request.statusCallback != nullptr)
      entry.request.statusCallback(code, entry.request.user);
    else
      m_connection.ReportSessionStatus(code, entry.request.user);
  }
}

void DevConnection::DevPreview::LogAndReport(uint32_t code) {
  Log(QVNetStatusName(code, QVNetStatusContext::Preview));
  Report(code);
}

void DevConnection::DevPreview::Log(const char* message) {
  if (!QVNetLogEnabled(gEnablePreviewStatus)) return;
  std::string host;
  uint16_t port = 0;
  m_connection.SessionAddress(host, port);
  QVNetWriteLog("dev(%s,%u) preview=%p protocol=%u, channel=%u, type=%u, content=%u, timepos:%u, autoreconnect=%d %s\n",
                host.c_str(), static_cast<unsigned>(port), static_cast<void*>(this), m_key.protocol, m_key.channel,
                m_key.streamType, m_key.content, m_key.timepos, m_autoReconnect.load() ? 1 : 0, message);
}

}  // namespace qvnet
