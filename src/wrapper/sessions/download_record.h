// The record download session: a download by file (one file a day search
// found) or by time (a span on that file's channel) through the network
// SDK, which receives the recordings and writes the local files itself;
// progress and outcome come back as {"percent", "status"} JSON texts.
//
// Threads: the status callback runs on the download's task without a lock;
// a stop clears the running flag, stops the download (which waits for its
// task) and only then clears the receiver.
#pragma once

#include <atomic>
#include <cstdint>

#include "sdk/net/QVNet.h"
#include "wrapper/QVWrapperTypes.h"
#include "wrapper/sessions/base_instance.h"

class download_record : public base_instance {
 public:
  // What a download starts from: the found file and, for a download by time,
  // the expected size of the span.
  struct Source {
    uint32_t channel = 0;
    uint32_t streamType = 0;
    const void* item = nullptr;  // RecordDetailRsp or NewRecordDetailRsp, valid during start
    uint32_t itemKind = 0;       // 1 the 28-byte form, 2 the 48-byte form
    uint32_t recordType = 0;
    uint64_t expectedSize = 0;
  };
  enum class Mode { ByFile, ByTime };

  download_record(CQVDevice* device, const std::string& logName, QVNetConnHandle connection);
  ~download_record() override;

  // 0 started; -1 the network SDK started nothing; -3 the JSON does not
  // parse, or its "file name" is empty or longer than a local path may be.
  int start(const Source& source, const char* json, qv_json_callback callback, void* user, Mode mode);
  int stop() override;

  static void QVNetDownloadRecordStatusCallbackExFun(uint32_t status, uint32_t percent, uint32_t reserved, void* user);

 private:
  QVNetConnHandle connection_;
  QVNetDownloadHandle download_ = nullptr;
  std::atomic<qv_json_callback> callback_{nullptr};
  std::atomic<void*> user_{nullptr};
  uint32_t channel_ = 0;
};
