/*
 * Runs one asynchronous record query per session and passes its replies to the caller as JSON.
 * start picks a month or a day search by the callback it is given, fills the SDK request with this
 * object as the user pointer, and sends it; the static callbacks lead the replies back into
 * OnMonthReply or OnDayReply. A day search also stores each file before reporting it, so that
 * downloads can look it up by index or estimate a size over a time span. The running flag, the
 * query id and the receivers tie start, the replies and stop together, and the order in which they
 * are set and cleared matters.
 */
#include "wrapper/sessions/search_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "wrapper/JsonText.h"
#include "wrapper/common/RecordIndex.h"
#include "wrapper/common/RecordItemJson.h"
#include "wrapper/common/SessionJson.h"
#include "wrapper/common/SessionTime.h"
#include "wrapper/common/WrapperLog.h"
#include "wrapper/sessions/DownloadSizeEstimate.h"

using namespace qvwrapper;

namespace {

// As many channels as the request's mask has bits: 8 words of 32.
constexpr uint32_t kMaskChannels = 256;
// Each kind belongs to one item type: 28 to RecordDetailRsp, 48 to NewRecordDetailRsp. StartDay
// has to pair the kind with the callback that reads that type.
constexpr uint32_t kDetailKind28 = QVNetRecordDayArray28;
constexpr uint32_t kDetailKind48 = QVNetRecordDayArray48;

// The channels of a month request: "" or "all" for every one, else decimal
// numbers separated by single blanks (an empty piece reads as 0). False
// when a number is not below `limit`.
bool ReadChannelMask(const std::string& text, uint32_t limit, uint32_t (&mask)[8]) {
  std::memset(mask, 0, sizeof mask);
  if (text.empty() || text == "all") {
    // Every bit is set whatever the limit, so bits above the device's last channel are set too.
    std::memset(mask, 0xFF, sizeof mask);
    return true;
  }
  size_t from = 0;
  for (;;) {
    const size_t blank = text.find(' ', from);
    const std::string piece = text.substr(from, blank == std::string::npos ? std::string::npos : blank - from);
    // strtoll stops at the first character that is no digit, and clamps a number too large for it
    // to the largest value, which the limit then refuses.
    const long long channel = std::strtoll(piece.c_str(), nullptr, 10);
    if (channel < 0 || channel >= static_cast<long long>(limit)) return false;
    // The limit must not exceed 256, or this would write past the eighth word. For "1 4 37" the
    // first word becomes 0x12 (bits 1 and 4) and the second 0x20, as 37 is bit 5 of word 1.
    mask[channel / 32] |= 1u << (channel % 32);
    if (blank == std::string::npos) return true;
    from = blank + 1;
  }
}

// Midnight at the start of the day, the time members staying zero. The casts cut off larger
// values, so the caller checks the ranges first.
DateTime DayStart(int year, int month, int day) {
  DateTime t{};
  t.year = static_cast<uint16_t>(year);
  t.month = static_cast<uint8_t>(month);
  t.day = static_cast<uint8_t>(day);
  return t;
}

}  // namespace

search_record::search_record(CQVDevice* device, const std::string& logName, QVNetConnHandle connection,
                             uint32_t channelCount)
    : base_instance(device, kSessionSearchRecord, "search_record", logName.c_str(), 0),
      connection_(connection),
      channel_count_(channelCount) {}

// Stopping here waits for a reply still being delivered, so that none goes on using the members
// while they are destroyed.
search_record::~search_record() { stop(); }

int search_record::start(const char* json, qv_json_callback monthCallback, qv_json_callback dayCallback, void* user) {
  Json::Value request;
  if (!ParseJsonText(json, request)) {
    write_log("[%s] call <search_record start> error:%s\n", log_name_.c_str(), kQvParseJsonError);
    return -3;
  }
  stream_type_ = StreamTypeOfRequest(request);
  const uint32_t recordType = static_cast<uint32_t>(JsonMemberInt(request, "record type"));
  const bool detailInfo = JsonMemberBool(request, "detail info");
  month_search_ = monthCallback != nullptr;
  month_callback_ = monthCallback;
  // Only one receiver is ever set, which is why the status callback can simply try both. They are
  // stored before the query is sent, since a reply needs them.
  day_callback_ = month_search_ ? nullptr : dayCallback;
  user_ = user;
  return month_search_ ? StartMonth(request, recordType) : StartDay(request, recordType, detailInfo);
}

int search_record::StartMonth(const Json::Value& request, uint32_t recordType) {
  int year = 0, month = 0;
  // A text that does not match leaves the zeros in place, and the check below then refuses them as
  // a month.
  std::sscanf(JsonMemberText(request, "time").c_str(), "%d-%d", &year, &month);
  // The mask has 256 bits; a device that told its channel count has no more.
  const uint32_t limit = channel_count_ != 0 && channel_count_ < kMaskChannels ? channel_count_ : kMaskChannels;
  QVNetRecordMonthReq query{};
  // The upper bound of the year is what the 16-bit year of DateTime can hold.
  if (month < 1 || month > 12 || year < 1 || year > 65535) {
    write_log("[%s] call <search_record_month start> error:qv_invalid_month\n", log_name_.c_str());
    return -3;
  }
  if (!ReadChannelMask(JsonMemberText(request, "channel"), limit, query.channelMask)) {
    write_log("[%s] call <search_record_month start> error:qv_invalid_channel\n", log_name_.c_str());
    return -3;
  }
  query.recordType = recordType;
  query.streamType = static_cast<uint8_t>(stream_type_);
  query.begin = DayStart(year, month, 1);
  // The range includes the whole last day: for "2024-04" it runs from 1 April 00:00:00 to 30 April
  // 23:59:59.
  query.end = DayStart(year, month, DaysInMonth(year, month));
  query.end.hour = 23;
  query.end.minute = 59;
  query.end.second = 59;
  query.user = this;
  query.arrayCallback = &search_record::QVNetQueryRecordDayOutlineCallbackFunEx;
  query.statusCallback = &search_record::QVNetQueryRecordStatusCallbackFun;
  // Running before the query goes out: a device on loopback may answer
  // before the call returns.
  running_ = true;
  query_id_ = QVNetAsyncQueryRecordFileByMonth(connection_, &query);
  // An id of 0 means there is no query; with the flag cleared as well, a later stop finds nothing
  // to cancel.
  if (query_id_ == 0) running_ = false;
  write_log("[%s ch:%d] call <search_record_month start> result:%s\n", log_name_.c_str(), 0,
            query_id_ != 0 ? "success" : "fail");
  return query_id_ != 0 ? 0 : -1;
}

int search_record::StartDay(const Json::Value& request, uint32_t recordType, bool detailInfo) {
  QVNetRecordDayReq query{};
  query.begin = ReadDateTimeText(JsonMemberText(request, "begin time"));
  query.end = ReadDateTimeText(JsonMemberText(request, "end time"));
  // Remembered in the object because Keep stores it with every file found, so it has to be set
  // before the query goes out.
  channel_ = static_cast<uint32_t>(JsonMemberInt(request, "channel"));
  query.channel = channel_;
  query.recordType = recordType;
  query.streamType = static_cast<uint8_t>(stream_type_);
  // The kind and the callback are chosen by the same flag and must change together, otherwise the
  // reply would be read as items of the wrong type.
  query.searchKind = detailInfo ? kDetailKind48 : kDetailKind28;
  query.arrayCallback = detailInfo ? &search_record::QVNetNewQueryRecordDetailCallbackFunEx
                                   : &search_record::QVNetQueryRecordDetailCallbackFunEx;
  query.user = this;
  query.statusCallback = &search_record::QVNetQueryRecordStatusCallbackFun;
  running_ = true;
  query_id_ = QVNetAsyncQueryRecordFileByDay(connection_, &query);
  if (query_id_ == 0) running_ = false;
  write_log("[%s ch:%d] call <search_record_day start> result:%s\n", log_name_.c_str(), static_cast<int>(channel_),
            query_id_ != 0 ? "success" : "fail");
  return query_id_ != 0 ? 0 : -1;
}

// The files already found are not cleared, so they can still be looked up and estimated after a
// stop.
int search_record::stop() {
  if (!running_ && query_id_ == 0) return 0;
  // Cleared before the cancel, so that a reply in progress ends after its current item and the
  // wait below stays short.
  running_ = false;
  // Waits for a reply being delivered: none runs once it returns.
  if (connection_ != nullptr && query_id_ != 0) QVNetAsyncQueryRecordFileStop(connection_, query_id_);
  // Nothing sets the connection again, so a start after this would query with a null handle; a new
  // search needs a new session.
  connection_ = nullptr;
  query_id_ = 0;
  stream_type_ = 0;
  month_callback_ = nullptr;
  day_callback_ = nullptr;
  user_ = nullptr;
  write_log("[%s ch:%d] call <search_record_%s stop> result:success\n", log_name_.c_str(), static_cast<int>(channel_),
            month_search_ ? "month" : "day");
  return 0;
}

void search_record::DeliverNull() {
  // The receiver is loaded once, so the pointer tested is the one called even if it is cleared in
  // between.
  qv_json_callback callback = month_search_ ? month_callback_.load() : day_callback_.load();
  if (callback != nullptr) callback(nullptr, user_);
}

void search_record::OnMonthReply(const uint8_t* items, uint32_t count) {
  if (!running_ || month_callback_.load() == nullptr) return;
  if (items != nullptr && count > 0) {
    // Asked for only once there is at least one item to look at.
    const uint32_t stride = RecordItemStride(items);
    for (uint32_t i = 0; i < count && running_; ++i) {
      const std::string text = WriteJsonText(MonthDayJson(RecordItemAt<RecordDayOutlineRsp>(items, stride, i)));
      if (qv_json_callback callback = month_callback_.load()) callback(text.c_str(), user_);
    }
  }
  // Also reached when the reply is empty, so the caller learns of the end even if no day was
  // found.
  DeliverNull();
}

// Item decides how the reply is read and, through the overloads of Keep, which map and list the
// file goes to.
template <class Item>
void search_record::OnDayReply(const uint8_t* items, uint32_t count) {
  if (!running_ || day_callback_.load() == nullptr) return;
  if (items != nullptr && count > 0) {
    const uint32_t stride = RecordItemStride(items);
    for (uint32_t i = 0; i < count && running_; ++i) {
      const Item item = RecordItemAt<Item>(items, stride, i);
      const int32_t index = NextRecordIndex();
      // Kept before it is reported, so the receiver can use the index at once. Keep has released
      // the mutex by then, so a lookup from inside the callback does not block on it.
      Keep(index, item);
      const std::string text = WriteJsonText(DayFileJson(index, item));
      if (qv_json_callback callback = day_callback_.load()) callback(text.c_str(), user_);
    }
  }
  DeliverNull();
}

void search_record::Keep(int32_t index, const RecordDetailRsp& item) {
  std::lock_guard<std::mutex> lock(found_mutex_);
  // The map serves lookups by index, the list the size estimate; both are filled under one lock so
  // that they hold the same files.
  found_files_.emplace(index, FoundRecordFile{channel_, stream_type_, item});
  file_items_.push_back(item);
}

void search_record::Keep(int32_t index, const NewRecordDetailRsp& item) {
  std::lock_guard<std::mutex> lock(found_mutex_);
  found_new_files_.emplace(index, FoundNewRecordFile{channel_, stream_type_, item});
  new_file_items_.push_back(item);
}

bool search_record::get_record_detail(int32_t index, FoundRecordFile& out) {
  std::lock_guard<std::mutex> lock(found_mutex_);
  auto it = found_files_.find(index);
  if (it == found_files_.end()) return false;
  // Copied out under the lock, so the caller can go on using the file without it. An unknown index
  // leaves the output untouched.
  out = it->second;
  return true;
}

// Looks only among the files of a search with "detail info"; the index of a plain day search gives
// false here.
bool search_record::get_new_record_detail(int32_t index, FoundNewRecordFile& out) {
  std::lock_guard<std::mutex> lock(found_mutex_);
  auto it = found_new_files_.find(index);
  if (it == found_new_files_.end()) return false;
  out = it->second;
  return true;
}

namespace {

// Brings both item types to the same spans for one estimate. The caller holds the mutex, since the
// list may still be growing.
template <class Item>
uint64_t EstimateOver(const std::vector<Item>& items, DateTime begin, DateTime end) {
  if (items.empty()) return 0;
  std::vector<FileSpan> spans;
  spans.reserve(items.size());
  for (const Item& item : items) spans.push_back(FileSpanOf(item));
  return EstimateDownloadSize(spans, UtcSecondsOf(begin), UtcSecondsOf(end));
}

}  // namespace

uint64_t search_record::get_download_size(DateTime begin, DateTime end) {
  std::lock_guard<std::mutex> lock(found_mutex_);
  return EstimateOver(file_items_, begin, end);
}

uint64_t search_record::get_new_download_size(DateTime begin, DateTime end) {
  std::lock_guard<std::mutex> lock(found_mutex_);
  return EstimateOver(new_file_items_, begin, end);
}

void search_record::QVNetQueryRecordDayOutlineCallbackFunEx(const void* items, uint32_t count, void* user) {
  if (user != nullptr) static_cast<search_record*>(user)->OnMonthReply(static_cast<const uint8_t*>(items), count);
}

void search_record::QVNetQueryRecordDetailCallbackFunEx(const void* items, uint32_t count, void* user) {
  if (user != nullptr)
    static_cast<search_record*>(user)->OnDayReply<RecordDetailRsp>(static_cast<const uint8_t*>(items), count);
}

void search_record::QVNetNewQueryRecordDetailCallbackFunEx(const void* items, uint32_t count, void* user) {
  if (user != nullptr)
    static_cast<search_record*>(user)->OnDayReply<NewRecordDetailRsp>(static_cast<const uint8_t*>(items), count);
}

void search_record::QVNetQueryRecordStatusCallbackFun(const QueryStatusCallbackInfo* info, void* user) {
  auto* self = static_cast<search_record*>(user);
  // Only a refusal is reported, and only while the search runs. It neither ends the search nor
  // sends the closing null.
  if (self == nullptr || info == nullptr || !self->running_ || info->noRight == 0) return;
  const std::string text = StatusJson("no authority");
  if (qv_json_callback callback = self->day_callback_.load()) callback(text.c_str(), self->user_);
  if (qv_json_callback callback = self->month_callback_.load()) callback(text.c_str(), self->user_);
}
