/*
 * Builds the body of a download request, translates a refusal into the caller's status code, and
 * supplies the socket settings the request is sent with.
 */
#include "sdk/net/record/DownloadRequest.h"

#include "sdk/base/ByteOrder.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/record/RecordMsg.h"

namespace qvnet {

std::vector<uint8_t> BuildDownloadRequest(const DownloadRequestHead& head, const uint8_t* items, size_t itemBytes) {
  const uint32_t headBytes = head.longHead ? kDownloadLongHeadBytes : kDownloadShortHeadBytes;
  std::vector<uint8_t> body(headBytes, 0);
  // The first word counts the head alone: with two 48-byte items the body is 24 + 96 = 120 bytes,
  // yet this stays 24.
  PutLeU32(body.data(), headBytes);
  PutLeU32(body.data() + 4, head.sessionValue);
  PutLeU32(body.data() + 8, head.channel);
  if (head.longHead) {
    body[12] = head.byte12;
    body[13] = head.byte13;
    PutLeU32(body.data() + 20, head.word20);
  }
  // With itemBytes 0, items is not read and may be null.
  if (itemBytes != 0) body.insert(body.end(), items, items + itemBytes);
  return body;
}

// The device's refusals and the codes the caller gets for them.
uint32_t DownloadRefusalCode(uint16_t ackFlag) {
  switch (ackFlag) {
    case kAckDevicePlayback: return QVNetMsgRecordPlayDevicePlayback;
    case kAckHddFormat: return QVNetMsgRecordPlayHDDFormat;
    case kAckNoBandwidth: return QVNetMsgNoBandWidth;
    case kAckNoRight:
    case kAckNoRightAlt: return QVNetMsgNoPlaybackAuth;
    case kAckModifyHdd: return QVNetMsgIsModifyHdd;
    // Zero sends nothing to the caller; DownloadRecord::Attempt then pauses and tries again.
    default: return 0;
  }
}


// DownloadRecord applies these on each attempt, as it closes its socket and opens it anew.
SessionSocketOptions DownloadSocketOptions() {
  SessionSocketOptions options;
  options.sendTimeoutMs = 3000;
  options.recvTimeoutMs = 5000;
  options.recvBufferBytes = 1048576;
  options.connectTimeoutMs = 5000;
  return options;
}

}  // namespace qvnet
