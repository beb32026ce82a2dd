// Opening a playback stream: the session socket, then MsgType 121 (or 404
// for key-frame capture) with the 68-byte open body, answered at once.
#include <cstring>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/record/RecordMsg.h"
#include "sdk/net/record/RecordPlaySession.h"
#include "sdk/net/record/RecordTime.h"

namespace qvnet {

namespace {

constexpr uint32_t kOpenBodyBytes = 68;

struct Refusal {
  uint16_t ackFlag;
  uint32_t code;
};
constexpr Refusal kRefusals[] = {
    {kAckNoRight, QVNetMsgNoPlaybackAuth}, {kAckNoRightAlt, QVNetMsgNoPlaybackAuth},
    {kAckNoBandwidth, QVNetMsgNoBandWidth},      {kAckDevicePlayback, QVNetMsgRecordPlayDevicePlayback},
    {kAckHddFormat, QVNetMsgRecordPlayHDDFormat}, {kAckModifyHdd, QVNetMsgIsModifyHdd},
    {kAckActivateFailed, QVMetMsgPreviewActivateFaile},
};

}  // namespace

// Reports the status code of the first table entry with this flag. A flag that isn't in the table
// reports nothing here, and Run still reports the failed open.
void DevRecordPlay::ReportRefusal(uint16_t ackFlag) {
  for (const Refusal& r : kRefusals) {
    if (r.ackFlag != ackFlag) continue;
    LogAndReport(r.code);
    return;
  }
}

bool DevRecordPlay::Open() {
  // Reset for each stream, so OnFrame reports the first frame's arrival again after a reopen.
  m_firstFrame = false;
  SessionSocketOptions options;
  options.sendTimeoutMs = kSendTimeoutMs;
  options.recvTimeoutMs = kRecvTimeoutMs;
  options.recvBufferBytes = kRecvBufferBytes;
  options.connectTimeoutMs = kConnectTimeoutMs;
  if (m_socket.Connect(options, m_task.Wake()) != SessionOpenResult::Opened) {
    m_socket.Close();
    return false;
  }
  uint8_t control = 0;
  {
    std::lock_guard<std::mutex> repos(m_reposLock);
    control = m_param.playControl;
  }
  uint8_t body[kOpenBodyBytes] = {};
  DateTime begin{};
  {
    StateHold state(*this);
    // A lost stream goes on from the last key frame delivered.
    if (m_resumeUs != 0) {
      // Stored in m_param rather than only in the body: if this open fails, the next one still
      // starts here although m_resumeUs is already zero.
      m_param.begin = DateTimeOfUs(m_resumeUs);
      m_resumeUs = 0;
    }
    // A copy, because reverse play clears its time of day below: with 14:30:05 the body carries
    // 00:00:00, while m_param.begin keeps 14:30:05 for the span StartStream queues.
    begin = m_param.begin;
    std::memcpy(body + 20, &m_param.end, sizeof(DateTime));
  }
  // Reverse play opens the whole day; the span follows with the control.
  if (IsReverseCode(control)) begin.hour = begin.minute = begin.second = 0;
  // The begin time fills bytes 12 to 19, right before the end time copied to 20 under the gate.
  // Bytes 29 to 63 stay zero.
  PutLeU32(body, m_connection.SessionValue());
  PutLeU32(body + 4, m_param.channel);
  PutLeU32(body + 8, m_param.recordType);
  std::memcpy(body + 12, &begin, sizeof begin);
  body[28] = m_param.streamType;
  PutLeU32(body + 64, m_param.extra);
  if (QVNetLogEnabled(gEnableRecordPlayStatus))
    QVNetWriteLog("open record %u:%u:%u\n", begin.hour, begin.minute, begin.second);

  const uint16_t type = m_kind == RecordPlayKind::Playback ? kMsgTypeRecordPlayOpen : kMsgTypeIFrameOpen;
  const MsgHeadWrap head = m_connection.NewRequestHead(type, 0, kOpenBodyBytes);
  auto reply = std::make_unique<MsgBuf>();
  // A stop may have come during the connect; the request is then not sent, and the result takes
  // the same close-and-fail path without a refusal report.
  const SessionOpenResult result =
      m_task.Running() ? SendSessionOpen(m_socket.Socket(), head, body, *reply) : SessionOpenResult::Stopped;
  if (result == SessionOpenResult::Opened) return true;
  if (result == SessionOpenResult::Refused) ReportRefusal(reply->head.AckFlag);
  m_socket.Close();
  return false;
}

}  // namespace qvnet
