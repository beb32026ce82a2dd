/*
 * Searches a channel's recordings for a time span, sends the list to the receiver and then has a
 * picture fetched for each listed recording. start sends the search, its reply enters OnDayReply,
 * which stores the numbered list and starts the fetch, and each picture enters OnThumbnail, which
 * looks up its number in that list. The list is shared by the two callback paths and stop, under
 * its own mutex; the receiver and the fetch handle are atomics.
 */
#include "wrapper/sessions/remote_playback_thumbnails.h"

#include <algorithm>
#include <cstring>

#include "wrapper/JsonText.h"
#include "wrapper/common/RecordIndex.h"
#include "wrapper/common/RecordItemJson.h"
#include "wrapper/common/SessionJson.h"
#include "wrapper/common/SessionTime.h"
#include "wrapper/common/WrapperLog.h"

using namespace qvwrapper;

namespace {

// The class initialises picture_type_ with a literal 5, so a change of this value has to be made
// there as well.
constexpr int32_t kPictureTypeJpeg = 5;
constexpr int32_t kPictureTypePng = 6;

// Compares whole items byte by byte, so recordings with the same begin still count as different
// when any other field differs.
bool SameItem(const NewRecordDetailRsp& a, const NewRecordDetailRsp& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

remote_playback_thumbnails::remote_playback_thumbnails(CQVDevice* device, const std::string& logName,
                                                       QVNetConnHandle connection)
    : base_instance(device, kSessionRemotePlaybackThumbnails, "remote_playback_thumbnails", logName.c_str(), 0),
      connection_(connection) {}

remote_playback_thumbnails::~remote_playback_thumbnails() { stop(); }

int remote_playback_thumbnails::start(const char* json, qv_json_callback callback, void* user) {
  // A restart first cancels the previous search and fetch and empties the list. This comes before
  // parsing, so even a call that returns -3 has ended the earlier run.
  stop();
  Json::Value request;
  if (!ParseJsonText(json, request)) {
    write_log("[%s] call <remote_playback_thumbnails start> error:%s\n", log_name_.c_str(), kQvParseJsonError);
    return -3;
  }
  callback_ = callback;
  user_ = user;
  folder_ = JsonMemberText(request, "file directory");
  // Only the exact text "png" selects PNG; a missing or different value gives JPEG.
  picture_type_ = JsonMemberText(request, "picture type") == "png" ? kPictureTypePng : kPictureTypeJpeg;
  reverse_ = JsonMemberBool(request, "reverse callback");
  channel_ = static_cast<uint32_t>(JsonMemberInt(request, "channel"));

  QVNetRecordDayReq query{};
  query.channel = channel_;
  query.recordType = static_cast<uint32_t>(JsonMemberInt(request, "record type"));
  query.streamType = StreamTypeOfRequest(request);
  query.begin = ReadDateTimeText(JsonMemberText(request, "begin time"));
  query.end = ReadDateTimeText(JsonMemberText(request, "end time"));
  query.searchKind = QVNetRecordDayArray48;
  query.arrayCallback = &remote_playback_thumbnails::QVNetNewQueryRecordDetailThumbnailsCallbackFunEx;
  query.user = this;
  // Running before the search goes out: a device on loopback may answer
  // before the call returns.
  running_ = true;
  // An id of 0 means that no search is running, also when there is no connection. OnDayReply does
  // not read the id, so a reply that comes before this assignment is still handled.
  search_id_ = connection_ != nullptr ? QVNetAsyncQueryRecordFileByDay(connection_, &query) : 0;
  if (search_id_ == 0) running_ = false;
  write_log("[%s ch:%d] call <remote_playback_thumbnails start> result:%s\n", log_name_.c_str(),
            static_cast<int>(channel_), search_id_ != 0 ? "success" : "fail");
  return search_id_ != 0 ? 0 : -1;
}

int remote_playback_thumbnails::stop() {
  if (!running_ && search_id_ == 0 && thumbnail_handle_.load() == nullptr) return 0;
  running_ = false;
  // Waits for a day reply being delivered: no fetch starts after this.
  if (connection_ != nullptr && search_id_ != 0) QVNetAsyncQueryRecordFileStop(connection_, search_id_);
  search_id_ = 0;
  // Taken only after the search has been cancelled: until then a reply in progress could still
  // store a new handle, and an earlier exchange would miss it. The exchange also makes sure that
  // each handle is stopped by one side only.
  if (QVNetThumbnailsHandle handle = thumbnail_handle_.exchange(nullptr)) QVNetStopGetPlaybackThumbnails(&handle);
  picture_type_ = kPictureTypeJpeg;
  reverse_ = false;
  callback_ = nullptr;
  user_ = nullptr;
  {
    std::lock_guard<std::mutex> lock(list_mutex_);
    list_.clear();
  }
  write_log("[%s ch:%d] call <remote_playback_thumbnails stop> result:success\n", log_name_.c_str(),
            static_cast<int>(channel_));
  return 0;
}

void remote_playback_thumbnails::OnDayReply(const uint8_t* items, uint32_t count) {
  // An empty reply ends here: the receiver gets no list and no fetch is started.
  if (items == nullptr || count == 0 || !running_) return;
  const uint32_t stride = RecordItemStride(items);
  std::vector<NewRecordDetailRsp> found;
  found.reserve(count);
  // Items are stepped by the stride read from the reply, not by the size of the struct.
  for (uint32_t i = 0; i < count; ++i) found.push_back(RecordItemAt<NewRecordDetailRsp>(items, stride, i));
  // Reversed before numbering, so list, indexes and fetch share one order. Recordings at 08:00,
  // 09:00 and 10:00 are listed, numbered and fetched as 10:00, 09:00, 08:00.
  if (reverse_) std::reverse(found.begin(), found.end());

  Json::Value list(Json::objectValue);
  list["callback type"] = "day search";
  Json::Value& entries = list["detail info"] = Json::Value(Json::arrayValue);
  {
    // Filled before the fetch starts, since OnThumbnail looks its pictures up here. The lock ends
    // before the delivery, so the receiver is not called with it held.
    std::lock_guard<std::mutex> lock(list_mutex_);
    list_.clear();
    for (const NewRecordDetailRsp& item : found) {
      const int32_t index = NextRecordIndex();
      list_.push_back({item, index, false});
      entries.append(DayFileJson(index, item));
    }
  }
  DeliverText(callback_.load(), user_.load(), WriteJsonText(list));
  // Tested again because a stop may have begun during the delivery. If it begins after this test,
  // it waits for this reply and then finds the handle stored at the end.
  if (!running_) return;

  QVNetThumbnailsParam fetch{};
  // The network SDK copies the items.
  fetch.list_param = found.data();
  fetch.list_param_size = static_cast<int32_t>(found.size());
  fetch.playbackCallback = &remote_playback_thumbnails::QVNetPlaybackThumbnailsCallbackFun;
  fetch.user = this;
  fetch.folder = folder_.c_str();
  // The picture type chosen in start travels in this field.
  fetch.reserved1 = static_cast<uint32_t>(picture_type_);
  QVNetThumbnailsHandle handle = QVNetStartGetPlaybackThumbnails(connection_, &fetch);
  if (handle == nullptr) {
    write_log("[%s ch:%d] call <remote_playback_thumbnails fetch> result:fail\n", log_name_.c_str(),
              static_cast<int>(channel_));
    return;
  }
  // A reply of an earlier search of this session may have started a fetch.
  if (QVNetThumbnailsHandle earlier = thumbnail_handle_.exchange(handle)) QVNetStopGetPlaybackThumbnails(&earlier);
}

// Finds the first recording without a picture whose item is identical, else the first that begins
// in the same second. If A (index 7) and B (index 8) both begin at 09:00:00 and B's picture comes
// first, A is only noted as a candidate and B's equal item gives 8. If A and B are identical, the
// first picture gets 7, the second 8 and a third falls back to 7.
int32_t remote_playback_thumbnails::IndexOfPicture(const NewRecordDetailRsp& item) {
  std::lock_guard<std::mutex> lock(list_mutex_);
  const int64_t begin = UtcSecondsOf(item.begin);
  ListedRecording* sameItem = nullptr;
  ListedRecording* sameTime = nullptr;
  for (ListedRecording& listed : list_) {
    // Skipping pictured entries is what gives identical items different indexes in turn.
    if (listed.pictured || UtcSecondsOf(listed.item.begin) != begin) continue;
    if (SameItem(listed.item, item)) {
      sameItem = &listed;
      break;
    }
    if (sameTime == nullptr) sameTime = &listed;
  }
  ListedRecording* match = sameItem != nullptr ? sameItem : sameTime;
  if (match == nullptr) {
    // Every recording of that second has its picture already (the device
    // answered one twice): the first of them.
    for (const ListedRecording& listed : list_)
      if (UtcSecondsOf(listed.item.begin) == begin) return listed.index;
    return 0;
  }
  match->pictured = true;
  return match->index;
}

void remote_playback_thumbnails::OnThumbnail(const ThumbnailsDecode* thumbnail) {
  if (!running_) return;
  // Loaded once, so the null test and the later calls use the same function even if stop clears
  // the member meanwhile.
  qv_json_callback callback = callback_.load();
  if (callback == nullptr) return;
  // The end of the series is passed on directly as a null text, without JSON.
  if (thumbnail == nullptr) {
    callback(nullptr, user_.load());
    return;
  }
  // Stays zeroed when the picture comes without an answer; the lookup then gives index 0 unless a
  // listed begin converts to the same second.
  NewRecordDetailRsp item{};
  if (thumbnail->answer != nullptr) item = thumbnail->answer->item;
  Json::Value picture(Json::objectValue);
  picture["callback type"] = "thumbnail search";
  picture["file name"] = thumbnail->path != nullptr ? thumbnail->path : "";
  // The lookup also marks the recording as pictured, so it must run just once per picture.
  picture["detail info"].append(DayFileJson(IndexOfPicture(item), item));
  DeliverText(callback, user_.load(), WriteJsonText(picture));
}

void remote_playback_thumbnails::QVNetNewQueryRecordDetailThumbnailsCallbackFunEx(const void* items, uint32_t count,
                                                                                   void* user) {
  if (user != nullptr)
    static_cast<remote_playback_thumbnails*>(user)->OnDayReply(static_cast<const uint8_t*>(items), count);
}

// A null thumbnail is passed on, not filtered out, because OnThumbnail turns it into the end of
// the series.
void remote_playback_thumbnails::QVNetPlaybackThumbnailsCallbackFun(const ThumbnailsDecode* thumbnail, void* user) {
  if (user != nullptr) static_cast<remote_playback_thumbnails*>(user)->OnThumbnail(thumbnail);
}
