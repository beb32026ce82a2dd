#include "sdk/net/record/RecordSearch.h"

#include <cstring>
#include <memory>

#include "sdk/base/QvTimeScale.h"
#include "sdk/net/conn/ConnReplyDelivery.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/msg/MsgBuf.h"

namespace qvnet {

namespace {

constexpr uint32_t kSyncWaitMs = 20000;
constexpr size_t kHighChannelWords = 7;

static_assert(sizeof(QVNetRecordSearchBody) == 136, "search body is 136 bytes");
static_assert(offsetof(QVNetRecordSearchBody, channelBitsHigh) == 24);
static_assert(offsetof(QVNetRecordSearchBody, streamType) == 56);
static_assert(offsetof(QVNetRecordSearchBody, passByte) == 57);
static_assert(offsetof(QVNetRecordSearchBody, passWord) == 60);
static_assert(offsetof(QVNetRecordSearchBody, passData) == 64);

// The fields the device defines, passed through from the caller's record.
template <class Req>
void PassThrough(const Req& req, QVNetRecordSearchBody& body) {
  body.begin = req.begin;
  body.end = req.end;
  body.recordType = req.recordType;
  body.streamType = req.streamType;
  body.passByte = req.passByte;
  body.passWord = req.passWord;
  std::memcpy(body.passData, req.passData, sizeof body.passData);
}

}  // namespace

QVNetRecordSearchBody MonthSearchBody(const QVNetRecordMonthReq& req) {
  QVNetRecordSearchBody body{};
  body.channel = req.channelMask[0];
  PassThrough(req, body);
  // Channels 32-255 travel only when one of them is asked for.
  bool highChannels = false;
  for (size_t k = 0; k < kHighChannelWords; ++k) highChannels |= req.channelMask[k + 1] != 0;
  if (highChannels) std::memcpy(body.channelBitsHigh, req.channelMask + 1, sizeof body.channelBitsHigh);
  return body;
}

QVNetRecordSearchBody DaySearchBody(const QVNetRecordDayReq& req) {
  QVNetRecordSearchBody body{};
  body.channel = req.channel;
  PassThrough(req, body);
  return body;
}

QVNetRecordSearchBody QueryRecordExBody(const QVNetQueryRecordReq& req) {
  QVNetRecordSearchBody body = req.body;
  body.streamType = req.streamType;
  body.passWord = req.passWord;
  return body;
}

uint32_t StartAsyncRecordSearch(DevConnection& connection, const RecordSearchRequest& search) {
  AsyncRequestEntry entry;
  entry.head = connection.NewRequestHead(search.msgType, search.msgSubType, sizeof search.body);
  entry.kind = search.kind;
  entry.callback = search.callback;
  entry.user = search.user;
  entry.noRight = search.statusCallback;
  // Registered first, so that a fast reply finds its entry.
  // Held from the registration to the send, so that a stop cannot end the
  // entry's table between the two.
  DevConnection::RequestScope scope(connection);
  if (!scope.Entered() || !connection.AddAsyncRequest(entry)) return 0;
  if (!connection.SendToDevice(entry.head, &search.body)) {
    connection.RemoveAsyncRequest(entry.head.Seq);
    return 0;
  }
  return entry.head.Seq;
}

int RunSyncRecordSearch(DevConnection& connection, const RecordSearchRequest& search, NoRightResult noRight) {
  const MsgHeadWrap head = connection.NewRequestHead(search.msgType, search.msgSubType, sizeof search.body);
  auto reply = std::make_unique<MsgBuf>();
  if (!connection.SyncRequest(head, &search.body, *reply, QvScaledMs(kSyncWaitMs))) return 0;
  if (reply->head.AckFlag == kAckNoRight) return static_cast<int>(noRight);
  if (reply->head.AckFlag != 0) return 0;
  // The same item rules as an asynchronous reply, on the caller's thread.
  AsyncRequestEntry entry;
  entry.head = head;
  entry.kind = search.kind;
  entry.callback = search.callback;
  entry.user = search.user;
  DeliverAsyncReply(entry, 0, reply->Payload(), reply->PayloadSize());
  return 1;
}

}  // namespace qvnet
