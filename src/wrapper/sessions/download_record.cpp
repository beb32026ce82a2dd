/*
 * Starts and stops one recording download and turns the SDK's status calls into JSON texts for the
 * application. start checks the request, keeps the receiver, fills a by-file or by-time request
 * from the caller's Source, and gives the SDK a static callback with this object as its user
 * value. That callback finds the receiver again through the object, so stop ends the download
 * before it forgets the receiver, and the destructor goes through stop too.
 */
#include "wrapper/sessions/download_record.h"

#include <cstring>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/common/SessionStatusText.h"
#include "wrapper/common/SessionTime.h"
#include "wrapper/common/WrapperLog.h"

using namespace qvwrapper;

namespace {

constexpr size_t kFileNameEntryBytes = 512;
// The by-time request holds 256 characters with the NUL; both forms keep to
// that, and a longer name is refused rather than cut to another file.
constexpr size_t kMaxFileNameBytes = 255;

}  // namespace

download_record::download_record(CQVDevice* device, const std::string& logName, QVNetConnHandle connection)
    : base_instance(device, kSessionDownloadRecord, "download_record", logName.c_str(), 0), connection_(connection) {}

download_record::~download_record() { stop(); }

int download_record::start(const Source& source, const char* json, qv_json_callback callback, void* user, Mode mode) {
  Json::Value request;
  if (!ParseJsonText(json, request)) {
    write_log("[%s] call <download_record start> error:%s\n", log_name_.c_str(), kQvParseJsonError);
    return -3;
  }
  const std::string fileName = JsonMemberText(request, "file name");
  // The limit counts bytes, not characters: 255 pass and 256 are refused, so the copies below fit
  // both buffers with a NUL to spare. The check comes before any member changes, so a refused
  // request leaves the session as it was.
  if (fileName.empty() || fileName.size() > kMaxFileNameBytes) {
    write_log("[%s] call <download_record start> error:qv_invalid_file_name\n", log_name_.c_str());
    return -3;
  }
  callback_ = callback;
  user_ = user;
  channel_ = source.channel;
  const int32_t maxFileSize = static_cast<int32_t>(JsonMemberInt(request, "max single file size"));
  // Running before the start: the first statuses may come before it returns.
  running_ = true;
  if (mode == Mode::ByFile) {
    // The name list is a single zero-filled entry, so the copied name ends in a NUL. The buffer
    // lives until this branch ends, which is after the start call has returned.
    std::vector<char> name(kFileNameEntryBytes, 0);
    std::memcpy(name.data(), fileName.data(), fileName.size());
    QVNetDownloadByFileParam param{};
    param.channel = source.channel;
    param.streamType = static_cast<uint8_t>(source.streamType);
    param.itemKind = source.itemKind;
    param.items = source.item;
    param.fileNames = name.data();
    param.count = 1;
    param.statusCallback = &download_record::QVNetDownloadRecordStatusCallbackExFun;
    param.user = this;
    param.maxFileSizeMB = maxFileSize;
    download_ = QVNetStartDownloadByFile(connection_, &param);
  } else {
    QVNetDownloadByTimeParam param{};
    param.channel = source.channel;
    param.recordType = source.recordType;
    param.streamType = static_cast<uint8_t>(source.streamType);
    param.begin = ReadDateTimeText(JsonMemberText(request, "begin time"));
    param.end = ReadDateTimeText(JsonMemberText(request, "end time"));
    // The braces zeroed the request, so copying without the terminator still leaves one: a name of
    // 255 bytes fills positions 0 to 254 and position 255 stays 0.
    std::memcpy(param.fileName, fileName.data(), fileName.size());
    param.endMarks = 1;
    param.totalSize = source.expectedSize;
    param.statusCallback = &download_record::QVNetDownloadRecordStatusCallbackExFun;
    param.user = this;
    param.maxFileSizeMB = maxFileSize;
    download_ = QVNetStartDownloadByTime(connection_, &param);
  }
  // Nothing was started, so no status will follow; with the flag down again a later stop returns
  // at once.
  if (download_ == nullptr) running_ = false;
  write_log("[%s ch:%d] call <download_record start> result:%s\n", log_name_.c_str(), static_cast<int>(channel_),
            download_ != nullptr ? "success" : "fail");
  return download_ != nullptr ? 0 : -1;
}

int download_record::stop() {
  if (!running_ && download_ == nullptr) return 0;
  // The flag goes down first, so a status that arrives while the download is being stopped returns
  // early instead of reaching the application.
  running_ = false;
  if (download_ != nullptr) QVNetStopDownloadFile(&download_);
  callback_ = nullptr;
  user_ = nullptr;
  write_log("[%s ch:%d] call <download_record stop> result:success\n", log_name_.c_str(), static_cast<int>(channel_));
  return 0;
}

void download_record::QVNetDownloadRecordStatusCallbackExFun(uint32_t status, uint32_t percent, uint32_t, void* user) {
  auto* self = static_cast<download_record*>(user);
  if (self == nullptr || !self->running_) return;
  // Loaded once, so the pointer tested for null is the one called, even if stop clears the member
  // in between.
  qv_json_callback callback = self->callback_.load();
  if (callback == nullptr) return;
  Json::Value value(Json::objectValue);
  value["percent"] = Json::UInt(percent);
  value["status"] = DownloadStatusText(status);
  const std::string text = WriteJsonText(value);
  callback(text.c_str(), self->user_.load());
}
