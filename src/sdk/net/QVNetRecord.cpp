// The C entry points of record search, remote playback and key-frame
// capture, and the two download sessions.
#include <cstring>
#include <memory>
#include <new>

#include "sdk/net/conn/ConnRequestTypes.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/QVNetLog.h"
#include "sdk/net/record/DownloadListSession.h"
#include "sdk/net/record/DownloadSession.h"
#include "sdk/net/record/RecordMsg.h"
#include "sdk/net/record/RecordPlaySession.h"
#include "sdk/net/record/RecordSearch.h"

using namespace qvnet;

namespace {

// Turns the record calls of the C interface into searches, playback sessions and downloads on a
// device connection. A search call fills a RecordSearchRequest from the caller's record and runs
// it synchronously, or starts it and returns an id for the stop call. Playback, key-frame capture
// and downloads are session objects: the caller owns one through its handle from a successful
// start until the stop call, which stops and deletes it and clears the handle.
static_assert(sizeof(QVNetRecordPlayParamLegacy) == 64, "older playback record is 64 bytes");
// Together with the assert above this fixes what FromLegacy relies on: it copies 64 bytes and
// leaves the last 16 of the 80 at zero.
static_assert(sizeof(QVNetRecordPlayParam) == 80, "playback record is 80 bytes");

DevConnection* Conn(QVNetConnHandle conn) { return DevConnectionFromHandle(conn); }

// A search per item or as one array, by the day request's kind.
bool DaySearchOf(const QVNetRecordDayReq& req, bool perItemOnly, RecordSearchRequest& search) {
  // These fields are the same for every kind. The switch below adds the message type, the entry
  // kind and the callback, which must agree with each other.
  search.msgSubType = kRecordSearchDetail;
  search.body = DaySearchBody(req);
  search.user = req.user;
  search.statusCallback = req.statusCallback;
  // The 28 kinds go out as kMsgTypeRecordSearch and the 48 kinds as kMsgTypeRecordSearchNew.
  // Independently of that, the item kinds use itemCallback and the array kinds arrayCallback.
  switch (req.searchKind) {
    case QVNetRecordDayItems28:
      search.msgType = kMsgTypeRecordSearch;
      search.kind = kAsyncKindDetailItems28;
      search.callback = ToAnyCallback(req.itemCallback);
      return true;
    case QVNetRecordDayItems48:
      search.msgType = kMsgTypeRecordSearchNew;
      search.kind = kAsyncKindDetailItems48;
      search.callback = ToAnyCallback(req.itemCallback);
      return true;
    case QVNetRecordDayArray28:
      search.msgType = kMsgTypeRecordSearch;
      search.kind = kAsyncKindDetailArray28;
      search.callback = ToAnyCallback(req.arrayCallback);
      // An array kind is refused when the caller can take single items only. The search is already
      // filled in by then, so callers must go by the return value.
      return !perItemOnly;
    case QVNetRecordDayArray48:
      search.msgType = kMsgTypeRecordSearchNew;
      search.kind = kAsyncKindDetailArray48;
      search.callback = ToAnyCallback(req.arrayCallback);
      return !perItemOnly;
    default:
      // An unknown kind leaves the search without a message type or callback from this function,
      // and the caller gives up with 0.
      return false;
  }
}

// Fills in what the synchronous and asynchronous month searches share. The entry kind and callback
// are left to the caller, because the synchronous one delivers single items while the asynchronous
// one may also deliver an array.
RecordSearchRequest MonthSearchOf(const QVNetRecordMonthReq& req) {
  RecordSearchRequest search;
  search.msgType = kMsgTypeRecordSearch;
  search.msgSubType = kRecordSearchOutline;
  search.body = MonthSearchBody(req);
  search.user = req.user;
  search.statusCallback = req.statusCallback;
  return search;
}

// Selects how an older query record is sent. Plain sends the caller's body as it is, Ex sends the
// body built by QueryRecordExBody, and NewEx sends that same body under the newer message type,
// with 48 kind detail items in the answer.
enum class QueryForm { Plain, Ex, NewEx };

// The older record: detail items to detailCallback, outline items to
// outlineCallback, one per call.
bool QuerySearchOf(const QVNetQueryRecordReq& req, QueryForm form, RecordSearchRequest& search) {
  search.msgType = form == QueryForm::NewEx ? kMsgTypeRecordSearchNew : kMsgTypeRecordSearch;
  search.body = form == QueryForm::Plain ? req.body : QueryRecordExBody(req);
  search.user = req.user;
  // For example, a detail search in the NewEx form gets kMsgTypeRecordSearchNew and
  // kAsyncKindDetailItems48, while the Plain and Ex forms get kMsgTypeRecordSearch and
  // kAsyncKindDetailItems28. An outline search uses one entry kind in all three forms.
  if (req.searchType == kRecordSearchDetail) {
    search.msgSubType = kRecordSearchDetail;
    search.kind = form == QueryForm::NewEx ? kAsyncKindDetailItems48 : kAsyncKindDetailItems28;
    search.callback = ToAnyCallback(req.detailCallback);
    return true;
  }
  if (req.searchType == kRecordSearchOutline) {
    search.msgSubType = kRecordSearchOutline;
    search.kind = kAsyncKindOutlineItems;
    search.callback = ToAnyCallback(req.outlineCallback);
    return true;
  }
  // Any other search type is refused, and the callers then return 0 without contacting the device.
  return false;
}

// Common body of the three synchronous queries. The form decides the message and the result code,
// while the name serves only the log lines.
int RunQuery(QVNetConnHandle conn, const QVNetQueryRecordReq* req, QueryForm form, const char* name) {
  if (conn == nullptr || req == nullptr) return 0;
  RecordSearchRequest search;
  // Checked before the begin line is logged, so a refused query leaves neither a begin nor an end
  // line.
  if (!QuerySearchOf(*req, form, search)) return 0;
  if (QVNetLogEnabled(gEnableRecordPlayStatus)) QVNetWriteLog("%s begin\n", name);
  // The NewEx form passes NoRightResult::Zero and the other two pass Two. The choice belongs to
  // each entry point's return values, so it has to stay tied to the form.
  const int result = RunSyncRecordSearch(*Conn(conn), search,
                                         form == QueryForm::NewEx ? NoRightResult::Zero : NoRightResult::Two);
  if (QVNetLogEnabled(gEnableRecordPlayStatus)) QVNetWriteLog("%s end\n", name);
  return result;
}

// Creates and starts a playback session of the given kind. It returns null if the allocation or
// the start fails, and in the second case deletes the session first.
QVNetRecordPlayHandle StartPlay(QVNetConnHandle conn, const QVNetRecordPlayParam& param, RecordPlayKind kind) {
  DevRecordPlay* play = new (std::nothrow) DevRecordPlay(*Conn(conn), param, kind);
  if (play == nullptr) return nullptr;
  if (!play->Start()) {
    delete play;
    return nullptr;
  }
  return HandleOfDevRecordPlay(play);
}

// Widens the older 64-byte playback record to the full one. The fields it lacks stay zero, so both
// start calls can share StartPlay.
QVNetRecordPlayParam FromLegacy(const QVNetRecordPlayParamLegacy& legacy) {
  QVNetRecordPlayParam param{};
  std::memcpy(&param, &legacy, sizeof legacy);
  return param;
}

// Stops and frees a session of either kind, since playback and key-frame capture are both
// DevRecordPlay objects. A null or already cleared handle is ignored.
void StopPlay(QVNetRecordPlayHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return;
  DevRecordPlay* play = DevRecordPlayFromHandle(*handle);
  play->Stop();
  delete play;
  *handle = nullptr;
}

// Starts a freshly made session and gives up its ownership only on success. A null session or a
// failed start returns null, and the unique_ptr deletes whatever was made.
template <class Session>
Session* Started(std::unique_ptr<Session> session) {
  if (!session || !session->Start()) return nullptr;
  return session.release();
}

// Makes and starts a session with both steps inside the try, so that running out of memory in
// either gives null instead of an exception leaving the C interface. Session has to be named by
// the caller, since it cannot be deduced from the arguments; MakeFn is deduced.
template <class Session, class MakeFn>
Session* StartSafely(MakeFn make) {
  try {
    return Started(make());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

extern "C" {

// ---- Record search --------------------------------------------------------

int QVNetSyncQueryRecordFileByMonth(QVNetConnHandle conn, const QVNetRecordMonthReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  RecordSearchRequest search = MonthSearchOf(*req);
  // The synchronous month search delivers single items only; arrayCallback is not looked at.
  search.kind = kAsyncKindOutlineItems;
  search.callback = ToAnyCallback(req->itemCallback);
  return RunSyncRecordSearch(*Conn(conn), search, NoRightResult::Two);
}

uint32_t QVNetAsyncQueryRecordFileByMonth(QVNetConnHandle conn, const QVNetRecordMonthReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  RecordSearchRequest search = MonthSearchOf(*req);
  // itemCallback wins when both callbacks are set, and arrayCallback is used only if it is the one
  // given.
  if (req->itemCallback != nullptr) {
    search.kind = kAsyncKindOutlineItems;
    search.callback = ToAnyCallback(req->itemCallback);
  } else if (req->arrayCallback != nullptr) {
    search.kind = kAsyncKindOutlineArray;
    search.callback = ToAnyCallback(req->arrayCallback);
  } else {
    // With neither callback there is nobody to deliver to, so no request is started.
    return 0;
  }
  return StartAsyncRecordSearch(*Conn(conn), search);
}

int QVNetSyncQueryRecordFileByDay(QVNetConnHandle conn, const QVNetRecordDayReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  RecordSearchRequest search;
  // The true refuses the two array kinds, which are open to the asynchronous call only.
  if (!DaySearchOf(*req, true, search)) return 0;
  // Undoes the copy made by DaySearchOf; here the caller learns the outcome from the return value.
  search.statusCallback = nullptr;
  return RunSyncRecordSearch(*Conn(conn), search, NoRightResult::Two);
}

uint32_t QVNetAsyncQueryRecordFileByDay(QVNetConnHandle conn, const QVNetRecordDayReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  RecordSearchRequest search;
  if (!DaySearchOf(*req, false, search)) return 0;
  return StartAsyncRecordSearch(*Conn(conn), search);
}

void QVNetAsyncQueryRecordFileStop(QVNetConnHandle conn, uint32_t requestId) {
  // Id 0 is the failure value of the asynchronous searches and never a request to remove.
  if (conn == nullptr || requestId == 0) return;
  Conn(conn)->RemoveAsyncRequest(requestId);
}

int QVNetQueryRecord(QVNetConnHandle conn, const QVNetQueryRecordReq* req) {
  return RunQuery(conn, req, QueryForm::Plain, "QueryRecord");
}

int QVNetQueryRecordEx(QVNetConnHandle conn, const QVNetQueryRecordReq* req) {
  return RunQuery(conn, req, QueryForm::Ex, "QueryRecordEx");
}

int QVNetNewQueryRecordEx(QVNetConnHandle conn, const QVNetQueryRecordReq* req) {
  return RunQuery(conn, req, QueryForm::NewEx, "NewQueryRecordEx");
}

uint32_t QVNetAsyncQueryRecord(QVNetConnHandle conn, const QVNetQueryRecordReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  RecordSearchRequest search;
  // QuerySearchOf does not copy the status callback, so a search started here runs without the one
  // in the record.
  if (!QuerySearchOf(*req, QueryForm::Plain, search)) return 0;
  return StartAsyncRecordSearch(*Conn(conn), search);
}

uint32_t QVNetAsyncQueryRecordEx(QVNetConnHandle conn, const QVNetQueryRecordReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  RecordSearchRequest search;
  if (!QuerySearchOf(*req, QueryForm::Ex, search)) return 0;
  // Has to be added here, because QuerySearchOf leaves it out for every form.
  search.statusCallback = req->statusCallback;
  return StartAsyncRecordSearch(*Conn(conn), search);
}

void QVNetAsyncQueryRecordStop(QVNetConnHandle conn, uint32_t requestId) {
  // All asynchronous searches are removed from the connection by id in the same way, so one stop
  // serves them all.
  QVNetAsyncQueryRecordFileStop(conn, requestId);
}

// ---- Remote playback and key-frame capture ---------------------------------

QVNetRecordPlayHandle QVNetStartRecordPlayEx(QVNetConnHandle conn, const QVNetRecordPlayParam* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  return StartPlay(conn, *param, RecordPlayKind::Playback);
}

QVNetRecordPlayHandle QVNetStartRecordPlay(QVNetConnHandle conn, const QVNetRecordPlayParamLegacy* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  // The widened record is a temporary that ends with this statement, so the session must have
  // taken what it needs from it by the time StartPlay returns.
  return StartPlay(conn, FromLegacy(*param), RecordPlayKind::Playback);
}

QVNetRecordPlayHandle QVNetStartCaptureIFrame(QVNetConnHandle conn, const QVNetRecordPlayParamLegacy* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  // Key-frame capture runs on the same session class as playback; the kind is what sets it apart.
  return StartPlay(conn, FromLegacy(*param), RecordPlayKind::KeyFrameCapture);
}

void QVNetStopRecordPlay(QVNetRecordPlayHandle* handle) { StopPlay(handle); }

void QVNetStopCaptureIFrame(QVNetRecordPlayHandle* handle) { StopPlay(handle); }

void QVNetReqRecordData(QVNetRecordPlayHandle handle) {
  if (handle != nullptr) DevRecordPlayFromHandle(handle)->RequestData();
}

void QVNetReposRecordData(QVNetRecordPlayHandle handle, const QVNetTimeSpan* span) {
  if (handle != nullptr && span != nullptr) DevRecordPlayFromHandle(handle)->Reposition(*span);
}

void QVNetReposIFrameData(QVNetRecordPlayHandle handle, const QVNetTimeSpan* span) {
  QVNetReposRecordData(handle, span);
}

void QVNetReverseRecordData(QVNetRecordPlayHandle handle, const QVNetTimeSpan* span, uint32_t code) {
  // The code is tested at its full 32 bits before it is narrowed. After the cast, 257 would be
  // indistinguishable from 1.
  if (handle == nullptr || span == nullptr || !IsReverseCode(code)) return;
  DevRecordPlayFromHandle(handle)->Reverse(*span, static_cast<uint8_t>(code));
}

void QVNetReplayRecordData(QVNetRecordPlayHandle handle) {
  if (handle != nullptr) DevRecordPlayFromHandle(handle)->Replay();
}

void QVNetReplayIFrameData(QVNetRecordPlayHandle handle) { QVNetReplayRecordData(handle); }

int QVNetReqRecordPlayCtrol(QVNetRecordPlayHandle handle, uint32_t code) {
  if (handle == nullptr) return 0;
  return DevRecordPlayFromHandle(handle)->PlayControl(code) ? 1 : 0;
}

// ---- Downloads --------------------------------------------------------------

QVNetDownloadHandle QVNetStartDownloadByFile(QVNetConnHandle conn, const QVNetDownloadByFileParam* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  // The factory call sits in the lambda so that it runs inside the try of StartSafely, not while
  // the arguments are being prepared.
  return HandleOfDownloadRecord(
      StartSafely<DownloadRecord>([&] { return DownloadRecord::ByFile(*Conn(conn), *param); }));
}

QVNetDownloadHandle QVNetStartDownloadByTime(QVNetConnHandle conn, const QVNetDownloadByTimeParam* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  return HandleOfDownloadRecord(
      StartSafely<DownloadRecord>([&] { return DownloadRecord::ByTime(*Conn(conn), *param); }));
}

void QVNetStopDownloadFile(QVNetDownloadHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return;
  DownloadRecord* download = DownloadRecordFromHandle(*handle);
  // Stopped first and deleted after, so the download ends while its object still exists.
  download->Stop();
  delete download;
  *handle = nullptr;
}

QVNetDownloadRecordHandle QVNetStartDownloadRecord(QVNetConnHandle conn, const QVNetDownloadRecordParam* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  return HandleOfDevDownloadRecord(
      StartSafely<DevDownloadRecord>([&] { return DevDownloadRecord::FromSingle(*Conn(conn), *param); }));
}

QVNetDownloadRecordHandle QVNetStartDownloadRecordEx(QVNetConnHandle conn, const QVNetDownloadRecordParamEx* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  // Record and picture lists share this factory, and the flavour is the only difference between
  // the two entry points.
  return HandleOfDevDownloadRecord(StartSafely<DevDownloadRecord>(
      [&] { return DevDownloadRecord::FromList(*Conn(conn), *param, DownloadFlavour::Record); }));
}

QVNetDownloadRecordHandle QVNetStartNewDownloadRecordEx(QVNetConnHandle conn,
                                                        const QVNetNewDownloadRecordParam* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  return HandleOfDevDownloadRecord(
      StartSafely<DevDownloadRecord>([&] { return DevDownloadRecord::FromNew(*Conn(conn), *param); }));
}

QVNetDownloadRecordHandle QVNetStartDownloadPictureEx(QVNetConnHandle conn, const QVNetDownloadRecordParamEx* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  // Gives the same handle type as the record downloads, which is why the picture stop can forward
  // to QVNetStopDownloadRecord.
  return HandleOfDevDownloadRecord(StartSafely<DevDownloadRecord>(
      [&] { return DevDownloadRecord::FromList(*Conn(conn), *param, DownloadFlavour::Picture); }));
}

void QVNetStopDownloadRecord(QVNetDownloadRecordHandle* handle) {
  // The handle is cleared at the end, so a repeated stop through the same variable returns here.
  if (handle == nullptr || *handle == nullptr) return;
  DevDownloadRecord* download = DevDownloadRecordFromHandle(*handle);
  download->Stop();
  delete download;
  *handle = nullptr;
}

void QVNetStopDownloadPicture(QVNetDownloadRecordHandle* handle) { QVNetStopDownloadRecord(handle); }

}  // extern "C"
