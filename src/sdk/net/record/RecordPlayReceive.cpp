// The receive loop of a playback: packs from the session socket, the
// device's markers (reposition confirmed, no more data, end of key frames)
// and frames to the data callback, with the data requests of the flow
// control and keep-alives while nothing is asked for.
#include <cstring>

#include "sdk/net/msg/NetLog.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/record/RecordMsg.h"
#include "sdk/net/record/RecordPackReceive.h"
#include "sdk/net/record/RecordPlaySession.h"

namespace qvnet {

namespace {
constexpr size_t kHeaderNoticeBytes = 8;  // FrameTag, FrameType, EncodeType, ChannelFlags
}  // namespace

void DevRecordPlay::ReceiveLoop(bool controlSent) {
  FrameAssembler assembler;
  auto pack = std::make_unique<PackBuf>();
  // Time-outs in a row: a silent device ends the stream at the second one
  // after a request that got nothing.
  int retries = 0;
  {
    StateHold state(*this);
    if (m_needData) {
      RequestDataLocked();
      retries = 1;
    }
  }
  for (;;) {
    const PackReceive received = ReceiveRecordPack(m_socket.Socket(), *pack);
    if (received == PackReceive::Closed || received == PackReceive::Failed) break;
    if (received == PackReceive::TimedOut) {
      bool needData = false;
      {
        std::lock_guard<std::mutex> repos(m_reposLock);
        StateHold state(*this);
        // A reposition the device never confirmed ends the stream now,
        // which releases its waiting caller.
        if (m_reposPending) {
          m_needData = true;
          retries = 2;
        }
        needData = m_needData;
      }
      if (retries > 1) break;
      if (needData) {
        StateHold state(*this);
        RequestDataLocked();
        ++retries;
      } else {
        Queue(kMsgTypeHeartbeat, 0, nullptr, 0);
      }
    } else {
      switch (pack->head.PackType) {
        case kPackTypeReposDone:
        case kPackTypeReposDoneAlt:
          OnReposConfirmed(controlSent);
          break;
        case kPackTypeNoMoreData:
        case kPackTypeIFrameEnd:
          OnEndOfData(pack->head.PackType);
          break;
        default:
          break;
      }
      // Markers go to the assembler too: a frame cut by one is dropped and
      // the next frame must be a key frame.
      if (assembler.AddPack(*pack, FrameAssembler::Check::On) && m_param.dataCallback != nullptr)
        OnFrame(assembler.Frame(), assembler.FrameBytes());
      retries = 0;
    }
    if (m_task.Wake().Wait(0) || !m_connection.IsLoggedIn()) break;
  }
  // Shut down, not closed: the send task may still be writing to it, and
  // a closed descriptor's number could already belong to another socket.
  // It is closed once the send task has ended.
  m_socket.Kill();
  assembler.Release();
}

void DevRecordPlay::OnReposConfirmed(bool& controlSent) {
  if (QVNetLogEnabled(gEnableRecordPlayStatus)) {
    std::string host;
    uint16_t port = 0;
    m_connection.SessionAddress(host, port);
    QVNetWriteLog("dev(%s,%u) recordplay=%p Repos OK\n", host.c_str(), static_cast<unsigned>(port),
                  static_cast<void*>(this));
  }
  if (!controlSent) m_replayEvent.Reset();
  {
    std::lock_guard<std::mutex> repos(m_reposLock);
    StateHold state(*this);
    m_headerCopy = QVFrameHead{};
    m_resumeUs = 0;
    m_needData = true;
    m_endOfData = false;
    m_reposPending = false;
  }
  if (!controlSent) {
    // The caller of the reposition goes on; this task waits for its replay.
    m_reposDone.Set();
    m_replayEvent.Wait(CSysEvent::kWaitForever);
  }
  // Only the first confirmation after an open can answer the open's control.
  controlSent = false;
}

void DevRecordPlay::OnEndOfData(uint8_t packType) {
  LogAndReport(packType == kPackTypeIFrameEnd ? QVNetMsgRecordPlayIFrameEnd : QVNetMsgRecordPlayNoData);
  StateHold state(*this);
  if (m_param.dataCallback != nullptr && !m_param.dataCallback(nullptr, 0, m_param.user)) {
    if (m_kind == RecordPlayKind::Playback) Queue(kMsgTypeRecordPlayData, kMsgSubTypeStopSending, nullptr, 0);
    m_needData = false;
  }
  m_endOfData = true;
  m_needData = false;
}

void DevRecordPlay::OnFrame(uint8_t* frame, uint32_t bytes) {
  QVFrameHead head;
  std::memcpy(&head, frame, sizeof head);
  if (!m_firstFrame) {
    m_firstFrame = true;
    LogAndReport(QVNetMsgRecordPlayNetworkFrameArrive);
    if (m_param.headerNotice != 0) {
      QVFrameHead notice{};
      std::memcpy(&notice, &head, kHeaderNoticeBytes);
      {
        StateHold state(*this);
        m_param.dataCallback(&notice, 0, m_param.user);
      }
      m_param.headerNotice = 0;  // once in the session's life
    }
  }
  StateHold state(*this);
  m_endOfData = false;
  m_headerCopy = head;
  if (head.FrameType == kQVFrameV || head.FrameType == kQVFrameI) m_resumeUs = head.Time;
  const bool taken = m_param.dataCallback(frame, bytes, m_param.user);
  if (m_kind == RecordPlayKind::KeyFrameCapture) {
    m_needData = false;
  } else if (!taken && m_needData) {
    // The refusal is newer than any request kept while the frame was
    // handed over: the device stops, and the consumer asks again later.
    m_requestPending = false;
    Queue(kMsgTypeRecordPlayData, kMsgSubTypeStopSending, nullptr, 0);
    m_needData = false;
  }
}

}  // namespace qvnet
