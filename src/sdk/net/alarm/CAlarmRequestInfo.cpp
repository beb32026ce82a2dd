/*
 * Runs one pool task that opens a report stream on its own socket, assembles the received packs
 * into frames and hands the reports to the callback. Start launches the task; Stop signals it,
 * kills the socket and waits for its end. Only a close by the device uses up an attempt, so after
 * other receive errors the task opens again without limit while it runs and the login holds.
 */
#include "sdk/net/alarm/CAlarmRequestInfo.h"

#include <cerrno>
#include <memory>

#include "sdk/base/TaskPool.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/msg/FrameAssembler.h"
#include "sdk/net/alarm/AlarmMsgTypes.h"
#include "sdk/net/alarm/AlarmSessionSocket.h"

namespace qvnet {

namespace {
constexpr size_t kReportHeadOffset = 32;  // the per-type tail of the frame header
}  // namespace

// Deliver casts the header bytes from offset 32 to this type, so it must fill the rest of the
// 40-byte header exactly: 8 bytes.
static_assert(sizeof(QVReportHeadOut) == kQVFrameHeadSize - kReportHeadOffset, "the report head is the header's tail");

CAlarmRequestInfo::CAlarmRequestInfo(DevConnection& connection, const QVNetAlarmRequestInfoParam& param)
    : m_connection(connection),
      m_reportCallback(param.reportCallback),
      m_reserved(param.reservedPtr),
      m_user(param.user),
      m_socket(&connection) {
  m_stopEvent.Init(true, false);
  m_taskEnded.Init(true, false);
}

CAlarmRequestInfo::~CAlarmRequestInfo() { Stop(); }

bool CAlarmRequestInfo::Start() {
  m_attemptsLeft = kAlarmSessionAttempts;
  // Both events stay set after an earlier run. They are cleared before the task is added, or the
  // new task would leave at once and Stop would not wait for it.
  m_stopEvent.Reset();
  m_taskEnded.Reset();
  m_running = true;
  if (sl_task_add(&CAlarmRequestInfo::AlarmRequestInfoFun, this) != 0) {
    m_running = false;
    return false;
  }
  m_started = true;
  return true;
}

void CAlarmRequestInfo::Stop() {
  if (!m_started) return;
  if (m_running.exchange(false)) {
    m_stopEvent.Set();
    // The socket is created only while the stop event is clear (tested under
    // the socket lock), so this one kill ends whatever the task does.
    KillSocket();
  }
  m_taskEnded.Wait(CSysEvent::kWaitForever);
  m_started = false;
}

long CAlarmRequestInfo::AlarmRequestInfoFun(void* self) {
  static_cast<CAlarmRequestInfo*>(self)->Run();
  return 0;
}

void CAlarmRequestInfo::KillSocket() {
  std::lock_guard<std::mutex> lock(m_socketLock);
  m_socket.Kill();
}

void CAlarmRequestInfo::CloseSocket() {
  std::lock_guard<std::mutex> lock(m_socketLock);
  m_socket.Close();
}

void CAlarmRequestInfo::Run() {
  // The live-stream open: channel 0, stream type 5, the session value.
  AlarmOpenRequest open;
  open.msgType = kMsgTypeOpenLive;
  // The zero fill supplies every field not set below. The stream type is byte 4 and the session
  // value takes bytes 8 to 11.
  open.body.assign(kAlarmInfoOpenBytes, 0);
  open.body[4] = kAlarmInfoStreamType;
  open.sessionOffset = 8;
  open.recvTimeoutMs = kAlarmInfoRecvTimeoutMs;
  while (m_running && m_attemptsLeft > 0) {
    CloseSocket();
    const AlarmAttempt attempt = OpenAlarmSession(m_connection, m_socket, m_socketLock, m_stopEvent, m_running, open);
    if (attempt == AlarmAttempt::Leave) break;
    if (attempt == AlarmAttempt::Opened) ReceiveReports();
  }
  CloseSocket();
  m_taskEnded.Set();
}

void CAlarmRequestInfo::ReceiveReports() {
  auto pack = std::make_unique<PackBuf>();
  FrameAssembler assembler;
  for (;;) {
    // Cleared so that a value left by an earlier call is not taken for an error of this receive;
    // the test below depends on it.
    errno = 0;
    if (m_socket.RecvPack(*pack) != 1) {
      // No system error: the device closed the socket.
      if (errno == 0) --m_attemptsLeft;
      break;
    }
    if (assembler.AddPack(*pack, FrameAssembler::Check::On)) Deliver(assembler.Frame(), assembler.FrameBytes());
    // Tested after the delivery, so a frame completed by the last pack still reaches the callback.
    if (!m_running || !m_connection.IsLoggedIn()) break;
  }
  assembler.Release();
}

void CAlarmRequestInfo::Deliver(const uint8_t* frame, uint32_t bytes) {
  // A frame of exactly 40 bytes is all header and is dropped. One of 100 bytes gives the callback
  // 60 bytes of report, pointing into the frame itself rather than a copy.
  if (bytes <= kQVFrameHeadSize || frame[4] != kQVFrameI) return;
  m_reportCallback(reinterpret_cast<const char*>(frame + kQVFrameHeadSize), static_cast<int>(bytes - kQVFrameHeadSize),
                   reinterpret_cast<const QVReportHeadOut*>(frame + kReportHeadOffset), m_user);
}

}  // namespace qvnet
