// The record search session: a month search (which days of a month have
// recordings) or a day search (the record files of a channel between two
// instants) through the network SDK's asynchronous record queries, each
// answer delivered as one JSON text ({"day": d}, or {"index", "size",
// "time", "type"} per file), a null text after the last of a reply, and
// {"status": "no authority"} when the device refuses. Every file a day
// search finds is kept under its process-wide index, for downloads by file
// and by time and for their size estimate.
//
// Threads: the replies run on the connection's task, one at a time, and
// test the running flag before every item; a stop clears the flag and
// cancels the query (which waits for a reply being delivered) before it
// clears the receivers. The found files are guarded by their own mutex,
// since a download may look them up while a reply still adds to them.
#pragma once

#include <json/json.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "sdk/net/QVNet.h"
#include "wrapper/QVWrapperTypes.h"
#include "wrapper/sessions/base_instance.h"

class search_record : public base_instance {
 public:
  search_record(CQVDevice* device, const std::string& logName, QVNetConnHandle connection, uint32_t channelCount);
  ~search_record() override;

  // A month search with the month callback, a day search with the day
  // callback (the other is null). 0 started; -1 the query was not sent; -3
  // the JSON does not parse, or a month search names a month outside 1-12
  // or a channel the device does not have.
  int start(const char* json, qv_json_callback monthCallback, qv_json_callback dayCallback, void* user);
  int stop() override;

  bool get_record_detail(int32_t index, FoundRecordFile& out) override;
  bool get_new_record_detail(int32_t index, FoundNewRecordFile& out) override;
  uint64_t get_download_size(DateTime begin, DateTime end) override;
  uint64_t get_new_download_size(DateTime begin, DateTime end) override;

  static void QVNetQueryRecordDayOutlineCallbackFunEx(const void* items, uint32_t count, void* user);
  static void QVNetQueryRecordDetailCallbackFunEx(const void* items, uint32_t count, void* user);
  static void QVNetNewQueryRecordDetailCallbackFunEx(const void* items, uint32_t count, void* user);
  static void QVNetQueryRecordStatusCallbackFun(const QueryStatusCallbackInfo* info, void* user);

 private:
  int StartMonth(const Json::Value& request, uint32_t recordType);
  int StartDay(const Json::Value& request, uint32_t recordType, bool detailInfo);
  void DeliverNull();
  void OnMonthReply(const uint8_t* items, uint32_t count);
  template <class Item>
  void OnDayReply(const uint8_t* items, uint32_t count);
  void Keep(int32_t index, const RecordDetailRsp& item);
  void Keep(int32_t index, const NewRecordDetailRsp& item);

  std::mutex found_mutex_;
  std::map<int32_t, FoundRecordFile> found_files_;
  std::map<int32_t, FoundNewRecordFile> found_new_files_;
  std::vector<RecordDetailRsp> file_items_;
  std::vector<NewRecordDetailRsp> new_file_items_;
  QVNetConnHandle connection_;
  uint32_t channel_count_;
  uint32_t query_id_ = 0;
  std::atomic<qv_json_callback> month_callback_{nullptr};
  std::atomic<qv_json_callback> day_callback_{nullptr};
  std::atomic<void*> user_{nullptr};
  uint32_t channel_ = 0;
  uint32_t stream_type_ = 0;
  bool month_search_ = false;
};
