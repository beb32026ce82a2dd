// Thumbnails of a device's recordings: a day search of one channel (48-byte
// items) whose list goes to the receiver as {"callback type": "day search",
// "detail info": [entries]}, after which the network SDK fetches one
// picture per recording into the folder and each arrives as
// {"callback type": "thumbnail search", "file name": path, "detail info":
// [its entry]}; a null text ends the series. Entries are those of a day
// search ({"index", "time", "size", "type"}), numbered by the process-wide
// record index.
//
// A picture names its recording by the item the device answers with; two
// recordings that begin at the same second keep their own indexes (and so
// their own picture files) as long as their items differ, and identical
// items are matched in the order of the list.
//
// Threads: the day list arrives on the connection's task, which also starts
// the thumbnail fetch; pictures arrive on the fetch's decode task. A stop
// clears the running flag, cancels the search (waiting for a reply being
// delivered, so no fetch starts afterwards), then stops the fetch (waiting
// for its tasks) before it clears the receiver and the list.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/net/QVNet.h"
#include "wrapper/QVWrapperTypes.h"
#include "wrapper/sessions/base_instance.h"

class remote_playback_thumbnails : public base_instance {
 public:
  remote_playback_thumbnails(CQVDevice* device, const std::string& logName, QVNetConnHandle connection);
  ~remote_playback_thumbnails() override;

  // 0 searching; -3 the JSON does not parse; -1 the search was not sent.
  int start(const char* json, qv_json_callback callback, void* user);
  int stop() override;

  // The fetch while it runs (for tests and diagnostics).
  QVNetThumbnailsHandle thumbnails() const { return thumbnail_handle_.load(); }
  int32_t picture_type() const { return picture_type_; }

  static void QVNetNewQueryRecordDetailThumbnailsCallbackFunEx(const void* items, uint32_t count, void* user);
  static void QVNetPlaybackThumbnailsCallbackFun(const ThumbnailsDecode* thumbnail, void* user);

 private:
  struct ListedRecording {
    NewRecordDetailRsp item;
    int32_t index;
    bool pictured;
  };

  void OnDayReply(const uint8_t* items, uint32_t count);
  void OnThumbnail(const ThumbnailsDecode* thumbnail);
  // The index of the listed recording a picture answers (0 when none).
  int32_t IndexOfPicture(const NewRecordDetailRsp& item);

  QVNetConnHandle connection_;
  uint32_t search_id_ = 0;
  std::string folder_;
  int32_t picture_type_ = 5;
  bool reverse_ = false;
  std::atomic<QVNetThumbnailsHandle> thumbnail_handle_{nullptr};
  std::atomic<qv_json_callback> callback_{nullptr};
  std::atomic<void*> user_{nullptr};
  uint32_t channel_ = 0;
  std::mutex list_mutex_;
  std::vector<ListedRecording> list_;  // the recordings in list order
};
