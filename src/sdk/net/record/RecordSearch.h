// Record search on a logged-in connection: the month outline (which days of
// a month have recordings) and the day detail (the record files of one
// channel in a time span), sent on the connection socket as MsgType 111 or
// 112 with a 136-byte search body. Asynchronous searches are answered on the
// connection's task through its request table; synchronous ones wait up to
// 20 s on the caller's thread and hand the items over there, by the same
// delivery rules.
#pragma once

#include <cstdint>

#include "sdk/net/conn/ConnRequestTypes.h"
#include "sdk/net/QVNet.h"

namespace qvnet {

class DevConnection;

// Bodies built from the callers' records.
QVNetRecordSearchBody MonthSearchBody(const QVNetRecordMonthReq& req);
QVNetRecordSearchBody DaySearchBody(const QVNetRecordDayReq& req);
// The older record's body, with the stream type and the device word of the
// Ex calls put in.
QVNetRecordSearchBody QueryRecordExBody(const QVNetQueryRecordReq& req);

// One search: what is sent and to whom the reply goes.
struct RecordSearchRequest {
  uint16_t msgType = 0;     // 111 or 112
  uint16_t msgSubType = 0;  // 101 detail, 102 outline
  QVNetRecordSearchBody body{};
  uint32_t kind = kAsyncKindPlain;  // how the items are handed over (AsyncReplyKind)
  AnyCallback callback = nullptr;
  void* user = nullptr;
  QVNetQueryStatusCallback statusCallback = nullptr;  // asynchronous: the refusal notice
};

// Registers the search under its Seq and sends it. The Seq, or 0 when it
// could not be sent (not logged in, send failed).
uint32_t StartAsyncRecordSearch(DevConnection& connection, const RecordSearchRequest& search);

// What a synchronous search returns when the device refuses for lack of
// rights.
enum class NoRightResult : int { Two = 2, Zero = 0 };

// Sends and waits up to 20 s: 1 when the reply was delivered, 2 (or 0, as
// asked) when refused for lack of rights, 0 for no reply or another refusal.
int RunSyncRecordSearch(DevConnection& connection, const RecordSearchRequest& search, NoRightResult noRight);

// The 28- and 48-byte detail items and the 12-byte outline items.
constexpr uint32_t kRecordDetailBytes = 28;
constexpr uint32_t kRecordDetailNewBytes = 48;
constexpr uint32_t kRecordOutlineBytes = 12;

}  // namespace qvnet
