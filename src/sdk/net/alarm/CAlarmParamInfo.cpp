/*
 * Runs a two-way text channel on its own socket with two pool tasks that share one queue. The
 * receive task opens the channel, receives until it fails and opens it again, while SendJson only
 * queues and the send task writes the texts and heartbeats. m_opened gates both queueing and
 * sending. Stop wakes and awaits the receive task first, then the send task, and only then clears
 * the queue.
 */
#include "sdk/net/alarm/CAlarmParamInfo.h"

#include <cstring>
#include <memory>

#include "sdk/base/ByteOrder.h"
#include "sdk/base/QvClock.h"
#include "sdk/base/QvTimeScale.h"
#include "sdk/base/TaskPool.h"
#include "sdk/net/conn/ConnSeq.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/alarm/AlarmMsgTypes.h"
#include "sdk/net/alarm/AlarmSessionSocket.h"

namespace qvnet {

namespace {
constexpr uintptr_t kStateOpened = 1;
constexpr uintptr_t kStateClosed = 2;
}  // namespace

CAlarmParamInfo::CAlarmParamInfo(DevConnection& connection, const QVNetAlarmParamInfoParam& param)
    : m_connection(connection),
      m_textCallback(param.textCallback),
      m_stateCallback(param.stateCallback),
      m_user(param.user),
      m_queue(kAlarmSessionAttempts),
      m_socket(&connection) {
  m_stopEvent.Init(true, false);
  m_recvEnded.Init(true, false);
  m_sendEnded.Init(true, false);
}

CAlarmParamInfo::~CAlarmParamInfo() { Stop(); }

bool CAlarmParamInfo::Start() {
  // Set before either task is added, because both loops test m_running first and would end at
  // once.
  m_running = true;
  // The send task first: it calls nobody back, so a failure to start the
  // receive task can still be undone without a word to the caller.
  if (sl_task_add(&CAlarmParamInfo::AlarmRequestInfoSendFun, this) != 0) {
    m_running = false;
    return false;
  }
  m_started = true;
  if (sl_task_add(&CAlarmParamInfo::AlarmRequestInfoRecvFun, this) != 0) {
    // The receive task will never run, so its end is signalled here. Without this, Stop would wait
    // forever on m_recvEnded.
    m_recvEnded.Set();
    Stop();
    return false;
  }
  return true;
}

void CAlarmParamInfo::Stop() {
  if (!m_started) return;
  m_running = false;
  m_opened = false;
  m_stopEvent.Set();
  KillSocket();
  m_recvEnded.Wait(CSysEvent::kWaitForever);
  // Brings the send task out of its timed wait. m_running is already false, so it leaves without
  // sending what is still queued.
  m_queue.Post(kAlarmParamStopPosts);
  m_sendEnded.Wait(CSysEvent::kWaitForever);
  m_queue.Clear();
  m_started = false;
}

void CAlarmParamInfo::SendJson(const char* text, uint32_t length) {
  if (text == nullptr || length == 0 || !m_opened) return;
  // The coding bits go in when the message is sent.
  MsgHeadWrap head{};
  head.MsgType = kMsgTypeAlarmParamText;
  head.Seq = QVNetNextSeq();
  // The queued message starts with the head, and SendOne later splits it at sizeof(MsgHeadWrap).
  m_queue.Push(BuildAlarmParamMessage(head, text, length));
}

long CAlarmParamInfo::AlarmRequestInfoRecvFun(void* self) {
  static_cast<CAlarmParamInfo*>(self)->ReceiveLoop();
  return 0;
}

long CAlarmParamInfo::AlarmRequestInfoSendFun(void* self) {
  static_cast<CAlarmParamInfo*>(self)->SendLoop();
  return 0;
}

void CAlarmParamInfo::KillSocket() {
  // Takes only m_socketLock. A send in progress holds m_sendLock, and waiting for that here would
  // hold up the kill.
  std::lock_guard<std::mutex> lock(m_socketLock);
  m_socket.Kill();
}

void CAlarmParamInfo::CloseSocket() {
  // Waits for a message that is going out, so the socket is not closed in the middle of it.
  // Wherever both locks are needed, take m_sendLock before m_socketLock.
  std::lock_guard<std::mutex> sending(m_sendLock);
  std::lock_guard<std::mutex> lock(m_socketLock);
  m_socket.Close();
}

void CAlarmParamInfo::ReportState(uintptr_t state) {
  // Like a status callback: silent once a stop was asked for.
  if (m_stateCallback != nullptr && m_running) m_stateCallback(state, m_user);
}

void CAlarmParamInfo::ReceiveLoop() {
  AlarmOpenRequest open;
  open.msgType = kMsgTypeAlarmParamOpen;
  open.body.assign(kAlarmParamOpenBytes, 0);
  // The body begins with its own length in little-endian order, and the session value follows at
  // offset 4.
  PutLeU32(open.body.data(), kAlarmParamOpenBytes);
  open.sessionOffset = 4;
  open.recvTimeoutMs = kAlarmParamRecvTimeoutMs;
  // Attempts are spent by the failed receives in ReceiveMessages. A refused open costs none, so it
  // can be repeated for as long as the session runs.
  while (m_running && m_queue.AttemptsLeft() > 0) {
    CloseSocket();
    // A count left from the previous channel could end the new one before its first receive.
    m_queue.ResetUnanswered();
    m_queue.Clear();  // texts queued for the channel that closed
    const AlarmAttempt attempt = OpenAlarmSession(m_connection, m_socket, m_socketLock, m_stopEvent, m_running, open);
    if (attempt == AlarmAttempt::Leave) break;
    if (attempt == AlarmAttempt::Retry) continue;
    m_opened = true;
    ReportState(kStateOpened);
    ReceiveMessages();
    {
      // Under the send lock, a message in progress finishes first and the next SendOne sees the
      // channel as closed.
      std::lock_guard<std::mutex> sending(m_sendLock);
      m_opened = false;
    }
    ReportState(kStateClosed);
  }
  CloseSocket();
  m_recvEnded.Set();
}

void CAlarmParamInfo::ReceiveMessages() {
  auto msg = std::make_unique<MsgBuf>();
  // Leaving through this condition, on a lost login or too many unanswered heartbeats, spends no
  // attempt. A failed Select or RecvMsg does.
  while (m_running && m_connection.IsLoggedIn() && m_queue.Unanswered() < kAlarmParamMaxUnanswered) {
    // Waiting for the start of a message: a quiet spell of the receive
    // time-out is no failure. Once a message has begun, it must come whole.
    int timedOut = 0;
    if (!m_socket.Select(QVWaitFor::Read, QvScaledMs(kAlarmParamRecvTimeoutMs), &timedOut)) {
      if (timedOut) continue;
      m_queue.ConsumeAttempt();
      break;
    }
    if (m_socket.RecvMsg(*msg) != 1) {
      m_queue.ConsumeAttempt();
      break;
    }
    // A whole message of whatever type counts as an answer, so a channel busy with texts is not
    // closed for want of heartbeat replies.
    m_queue.Answered();
    const MsgHeadWrap& h = msg->head;
    if (h.MsgType == kMsgTypeAlarmParamText) {
      // The text goes out with its length and is valid only during the call, since FreeData
      // follows.
      if (m_running) m_textCallback(reinterpret_cast<const char*>(msg->Payload()), static_cast<int>(h.MsgSize), m_user);
    } else if (h.MsgType != kMsgTypeHeartbeat && QVNetLogEnabled(gEnableMsgStatus)) {
      QVNetWriteLog("************CAlarmParamInfo recv unknown msg:%d\n", h.MsgType);
    }
    msg->FreeData();
  }
}

void CAlarmParamInfo::SendLoop() {
  uint64_t lastHeartbeatMs = QvClockNowMs();  // the start counts as one
  std::vector<uint8_t> message;
  while (m_running) {
    // The wait is timed so that the loop comes round on a quiet channel too, and heartbeats can
    // fall due.
    m_queue.Wait(QvScaledMs(kAlarmParamSendWaitMs));
    if (!m_running) break;
    MsgHeadWrap heartbeat{};
    heartbeat.MsgType = kMsgTypeHeartbeat;
    heartbeat.Seq = QVNetNextSeq();
    m_queue.AddHeartbeatIfDue(QvClockNowMs(), lastHeartbeatMs, QvScaledMs(kAlarmParamHeartbeatMs), heartbeat);
    while (m_queue.Take(message)) SendOne(message);
    // Swapping with an empty vector gives up the storage as well, so a large text does not stay in
    // memory through the next wait.
    std::vector<uint8_t>().swap(message);
  }
  m_sendEnded.Set();
}

// A message taken while the channel is not open is dropped.
void CAlarmParamInfo::SendOne(const std::vector<uint8_t>& message) {
  std::lock_guard<std::mutex> sending(m_sendLock);
  if (!m_running || !m_opened) return;
  MsgHeadWrap head;
  std::memcpy(&head, message.data(), sizeof head);
  // Only the bits in kCodingMask are replaced, with the connection's values at the time of
  // sending. The other bits of CodingExt stay as queued.
  head.CodingExt = static_cast<uint8_t>((head.CodingExt & ~kCodingMask) | (m_connection.CodingBits() & kCodingMask));
  const bool paced = m_connection.HasIdentifierAndLookupServer() && message.size() > kAlarmPacedAboveBytes;
  m_socket.SendMsg(head, head.MsgSize != 0 ? message.data() + sizeof head : nullptr, QVCapabilityBlock::Omit,
                   paced ? kAlarmPaceChunkBytes : 0, paced ? kAlarmPaceDelayMs : 0);
}

}  // namespace qvnet
