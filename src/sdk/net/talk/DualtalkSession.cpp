#include "sdk/net/talk/DualtalkSession.h"

#include <cstring>
#include <memory>

#include "sdk/base/ByteOrder.h"
#include "sdk/base/QvClock.h"
#include "sdk/base/QvTimeScale.h"
#include "sdk/base/TaskPool.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/msg/FrameAssembler.h"
#include "sdk/net/msg/NetLog.h"

namespace qvnet {

namespace {

constexpr uint32_t kOpenBodyBytes = 16;
constexpr uint32_t kOldOpenBodyBytes = 4;
constexpr int kStopPosts = 5;

}  // namespace

DualtalkMode DualtalkModeOf(const QVNetDualtalkParam& param) {
  if (param.analogAudio != 0) return DualtalkMode::Analog;
  if (param.newProtocol == 0) return DualtalkMode::Old;
  return param.fullDuplex != 0 ? DualtalkMode::FullDuplex : DualtalkMode::HalfDuplex;
}

uint16_t DualtalkOpenMsgType(DualtalkMode mode) {
  switch (mode) {
    case DualtalkMode::Analog: return kMsgTypeDualtalkAnalog;
    case DualtalkMode::FullDuplex: return kMsgTypeDualtalkFullDuplex;
    case DualtalkMode::HalfDuplex: return kMsgTypeDualtalkHalfDuplex;
    case DualtalkMode::Old: break;
  }
  return kMsgTypeDualtalkOld;
}

DevDualtalk::DevDualtalk(DevConnection& connection, const QVNetDualtalkParam& param)
    : m_connection(connection), m_param(param), m_mode(DualtalkModeOf(param)), m_socket(&connection) {
  m_stopEvent.Init(true, false);
  m_recvEnded.Init(true, false);
  m_sendEnded.Init(true, false);
}

DevDualtalk::~DevDualtalk() { Stop(); }

bool DevDualtalk::Start() {
  // The send task first: it calls nobody back, so a failure to start the
  // receive task can still be undone without a word to the caller.
  if (sl_task_add(&DevDualtalk::SendFun, this) != 0) return false;
  m_started = true;
  if (sl_task_add(&DevDualtalk::RecvFun, this) != 0) {
    m_recvEnded.Set();
    Stop();
    return false;
  }
  return true;
}

void DevDualtalk::SendData(const QVFrameHead& frame) { m_queue.Push(frame); }

void DevDualtalk::KillSocket() {
  std::lock_guard<std::mutex> lock(m_socketLock);
  m_socket.Kill();
}

void DevDualtalk::Stop() {
  if (!m_started) return;
  m_queue.SetAccepting(false);
  m_stop = true;
  m_stopEvent.Set();
  // The socket is created only while the stop event is clear (tested under
  // the socket lock), so this one kill ends whatever the receive task does.
  KillSocket();
  m_queue.Post(kStopPosts);
  m_sendEnded.Wait(CSysEvent::kWaitForever);
  m_recvEnded.Wait(CSysEvent::kWaitForever);
  m_queue.SetAccepting(false);
  m_queue.Clear();
  m_started = false;
}

long DevDualtalk::RecvFun(void* self) {
  static_cast<DevDualtalk*>(self)->Receive();
  return 0;
}

long DevDualtalk::SendFun(void* self) {
  static_cast<DevDualtalk*>(self)->SendLoop();
  return 0;
}

void DevDualtalk::Receive() {
  if (OpenTalk()) ReceivePacks();
  Log(QVNetMsgDualtalkClosed);
  Report(QVNetMsgDualtalkClosed);
  m_recvEnded.Set();
}

bool DevDualtalk::OpenTalk() {
  SessionSocketOptions options;
  options.sendTimeoutMs = kOpenSendTimeoutMs;
  options.recvTimeoutMs = kOpenRecvTimeoutMs;
  options.connectTimeoutMs = kConnectTimeoutMs;
  if (ConnectSessionSocket(m_connection, m_socket, options, &m_socketLock, &m_stopEvent) !=
      SessionOpenResult::Opened)
    return false;

  uint8_t body[kOpenBodyBytes] = {};
  uint32_t bodyBytes = kOpenBodyBytes;
  if (m_mode == DualtalkMode::Old) {
    PutLeU32(body, m_connection.SessionValue());
    bodyBytes = kOldOpenBodyBytes;
  } else {
    PutLeU32(body, kOpenBodyBytes);
    PutLeU32(body + 4, m_connection.SessionValue());
    PutLeU32(body + 8, m_param.channel);
  }
  const MsgHeadWrap head = m_connection.NewRequestHead(DualtalkOpenMsgType(m_mode), 0, bodyBytes);
  auto reply = std::make_unique<MsgBuf>();
  const SessionOpenResult opened = SendSessionOpen(m_socket, head, body, *reply);
  if (opened == SessionOpenResult::Refused && reply->head.AckFlag == kAckDualtalkBusy) {
    Log(QVNetEDualtalkBusy);
    Report(QVNetEDualtalkBusy);
  }
  if (opened != SessionOpenResult::Opened) return false;

  if (!m_socket.SetSendTimeoutMs(QvScaledMs(kTalkSendTimeoutMs)) ||
      !m_socket.SetRecvTimeoutMs(QvScaledMs(kTalkRecvTimeoutMs)))
    return false;
  m_queue.SetAccepting(!m_stop);
  return true;
}

void DevDualtalk::ReceivePacks() {
  auto pack = std::make_unique<PackBuf>();
  // In half duplex the device sends only its heartbeat packs: nothing to
  // put together.
  const bool reassemble = m_mode != DualtalkMode::HalfDuplex;
  FrameAssembler assembler;
  for (;;) {
    if (m_socket.RecvPack(*pack) != 1) break;
    if (m_stop || !m_connection.IsLoggedIn()) break;
    if (!reassemble) continue;
    // A talk carries audio frames only, none of them a key frame: the
    // assembler's rule of waiting for the next 'I' or 'V' frame after a loss
    // would silence the talk for good, so whole frames are checked here.
    if (!assembler.AddPack(*pack, FrameAssembler::Check::Off)) continue;
    Deliver(assembler.Frame(), assembler.FrameBytes());
    // The next pack begins a new frame, even one that repeats this frame
    // number.
    assembler.Release();
  }
  assembler.Release();
}

void DevDualtalk::Deliver(const uint8_t* frame, uint32_t bytes) {
  // A frame shorter than its header says is dropped, never read past.
  if (bytes <= kQVFrameHeadSize) return;
  QVFrameHead head;
  std::memcpy(&head, frame, sizeof head);
  if (uint64_t(head.FrameSize) + kQVFrameHeadSize > bytes) return;
  if (m_param.dataCallback == nullptr || m_stop) return;
  m_param.dataCallback(frame, static_cast<uint32_t>(kQVFrameHeadSize + head.FrameSize), m_param.user);
}

bool DevDualtalk::SendHeartbeat() {
  PackHead heartbeat{};
  heartbeat.PackType = kPackTypeDualtalkHeartbeat;
  return m_socket.SendRaw(&heartbeat, sizeof heartbeat, nullptr, 0) == 1;
}

void DevDualtalk::SendLoop() {
  const bool heartbeats = m_mode == DualtalkMode::HalfDuplex;
  uint64_t heartbeatAtMs = QvClockNowMs();
  std::vector<uint8_t> frame;
  while (!m_stop) {
    if (m_queue.WaitAndTake(QvScaledMs(kSendWaitMs), frame) && !m_stop) {
      const bool sent = m_socket.SendFrame(reinterpret_cast<const QVFrameHead*>(frame.data())) == 1;
      std::vector<uint8_t>().swap(frame);
      if (!sent) break;
    }
    if (!heartbeats) continue;
    const uint64_t nowMs = QvClockNowMs();
    if (nowMs - heartbeatAtMs < QvScaledMs(kHeartbeatIntervalMs)) continue;
    heartbeatAtMs = nowMs;
    // Only while the talk is open: before that the socket carries the open
    // exchange, which a pack in between would break.
    if (!m_stop && m_queue.Accepting() && !SendHeartbeat()) break;
  }
  m_sendEnded.Set();
}

void DevDualtalk::Report(uint32_t code) {
  if (m_stop) return;
  if (m_param.statusCallback != nullptr) {
    m_param.statusCallback(code, m_param.user);
    return;
  }
  if (m_param.reservedPtr != nullptr) return;
  m_connection.ReportSessionStatus(code, m_param.user);
}

void DevDualtalk::Log(uint32_t code) {
  if (!QVNetLogEnabled(gEnableDualtalkStatus)) return;
  std::string host;
  uint16_t port = 0;
  m_connection.SessionAddress(host, port);
  QVNetWriteLog("dev(%s,%u) dualtalk=%p %s\n", host.c_str(), static_cast<unsigned>(port), static_cast<void*>(this),
                QVNetStatusName(code));
}

}  // namespace qvnet
