// The playback session's life cycle, its two tasks and its status reports.
#include "sdk/net/record/RecordPlaySession.h"

#include <string>

#include "sdk/base/QvTimeScale.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/record/RecordMsg.h"

namespace qvnet {

namespace {
constexpr uint32_t kClosePosts = 100;
constexpr uint32_t kStopPosts = 5;
}  // namespace

DevRecordPlay::DevRecordPlay(DevConnection& connection, const QVNetRecordPlayParam& param, RecordPlayKind kind)
    : m_connection(connection), m_param(param), m_kind(kind), m_socket(connection) {
  m_sendEnded.Init(true, true);
  m_reposDone.Init(true, false);
  m_replayEvent.Init(true, false);
}

DevRecordPlay::~DevRecordPlay() { Stop(); }

bool DevRecordPlay::Start() { return m_task.Start(&DevRecordPlay::RecordPlayFun, this); }

void DevRecordPlay::Stop() {
  m_callers.Close();
  if (m_task.Started()) {
    m_task.RequestStop();
    m_socket.Kill();
    m_replayEvent.Set();
    m_queue.Post(kStopPosts);
    m_task.Join();
    m_queue.Clear(true);
  }
  // The stream is closed now, so a reposition still on its way in fails to
  // queue; one that queued before is woken here if the stream never ended.
  m_reposDone.Set();
  m_callers.WaitUntilEmpty();
}

long DevRecordPlay::RecordPlayFun(void* self) {
  static_cast<DevRecordPlay*>(self)->Run();
  return 0;
}

long DevRecordPlay::SendFun(void* self) {
  static_cast<DevRecordPlay*>(self)->SendLoop();
  return 0;
}

void DevRecordPlay::Run() {
  do {
    if (!m_connection.IsLoggedIn()) {
      LogAndReport(QVNetMsgRecordPlayWaitLogin);
      if (!WaitForConnectionLogin(m_connection, m_task.Wake())) break;
    }
    if (m_task.Wake().Wait(0)) break;
    LogAndReport(QVNetMsgRecordPlayOpenStream);
    bool controlSent = false;
    if (Open() && StartStream(controlSent)) {
      ReceiveLoop(controlSent);
      EndStream();
    } else {
      LogAndReport(QVNetMsgRecordPlayOpenStreamFail);
      if (m_task.Running()) m_task.Wake().Wait(QvScaledMs(kOpenFailPauseMs));
    }
  } while (m_task.Running());
  m_task.Ended();
}

// The stream is open: the send task starts and the play control goes out.
bool DevRecordPlay::StartStream(bool& controlSent) {
  m_sendEnded.Reset();
  if (sl_task_add(&DevRecordPlay::SendFun, this) != 0) {
    m_sendEnded.Set();
    m_socket.Close();
    return false;
  }
  LogAndReport(QVNetMsgRecordPlayOpenStreamSuccess);
  m_queue.SetOpen(true);
  uint8_t control = 0;
  QVNetTimeSpan span{};
  {
    std::lock_guard<std::mutex> repos(m_reposLock);
    control = m_param.playControl;
  }
  {
    StateHold state(*this);
    span.begin = m_param.begin;
    span.end = m_param.end;
  }
  // Only a reverse-play code carries a span that the device confirms; a
  // speed code is not confirmed, so it must not take the next confirmation
  // as its answer (a reposition would then wait for its stream to time out).
  if (IsSpeedCode(control)) Queue(kMsgTypeRecordPlayControl, control, nullptr, 0);
  if (IsReverseCode(control)) controlSent = Queue(kMsgTypeRecordPlayControl, control, &span, kSpanBodyBytes);
  return true;
}

void DevRecordPlay::EndStream() {
  LogAndReport(QVNetMsgRecordPlayClosed);
  m_queue.SetOpen(false);
  {
    std::lock_guard<std::mutex> repos(m_reposLock);
    if (m_reposPending) {
      StateHold state(*this);
      m_resumeUs = 0;
      m_headerCopy = QVFrameHead{};
      m_needData = true;
      m_reposPending = false;
    }
  }
  m_reposDone.Set();  // a caller waiting in a reposition goes on
  m_queue.Post(kClosePosts);
  m_sendEnded.Wait(CSysEvent::kWaitForever);
  m_socket.Close();
  m_queue.Clear(true);
}

void DevRecordPlay::SendLoop() {
  RecordPlayMessage message;
  do {
    const RecordPlayQueue::Take taken = m_queue.WaitAndTake(message);
    if (taken == RecordPlayQueue::Take::Closed) break;
    if (taken == RecordPlayQueue::Take::Nothing) continue;
    if (QVNetLogEnabled(gEnableRecordPlayStatus)) {
      std::string host;
      uint16_t port = 0;
      m_connection.SessionAddress(host, port);
      QVNetWriteLog("dev(%s,%u,ch%d) recordplay=%p SendMsg type=%u, subtype=%u\n", host.c_str(),
                    static_cast<unsigned>(port), static_cast<int>(m_param.channel), static_cast<void*>(this),
                    message.head.MsgType, message.head.MsgSubType);
    }
    const bool sent =
        m_socket.Socket().SendMsg(message.head, message.body.empty() ? nullptr : message.body.data()) == 1;
    message.body.clear();
    if (!sent) {
      m_socket.Kill();  // ends the receive loop
      break;
    }
  } while (!m_task.Wake().Wait(0));
  m_sendEnded.Set();
}

void DevRecordPlay::Report(uint32_t code) {
  // A muted session speaks only while it is being stopped.
  if (m_param.statusMute != nullptr && !Stopping()) return;
  if (m_param.statusCallback != nullptr) {
    m_param.statusCallback(code, m_param.user);
    return;
  }
  if (!Stopping()) m_connection.ReportSessionStatus(code, m_param.user);
}

void DevRecordPlay::LogAndReport(uint32_t code) {
  Log(QVNetStatusName(code, QVNetStatusContext::Playback));
  Report(code);
}

void DevRecordPlay::Log(const char* message) {
  if (!QVNetLogEnabled(gEnableRecordPlayStatus)) return;
  std::string host;
  uint16_t port = 0;
  m_connection.SessionAddress(host, port);
  QVNetWriteLog("dev(%s,%u,ch%d) recordplay=%p %s\n", host.c_str(), static_cast<unsigned>(port),
                static_cast<int>(m_param.channel), static_cast<void*>(this), message);
}

}  // namespace qvnet
