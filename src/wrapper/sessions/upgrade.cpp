/*
 * Turns a JSON request into a firmware upgrade by the network SDK, and the SDK's progress codes
 * back into JSON. start checks the file name, the file type and, for camera types, the channel
 * list before it opens anything. The SDK then calls the static callback, which formats each code
 * and hands it to the receiver while running_ is set. The handle, the receiver and its user
 * pointer are atomics, so the session takes no lock.
 */
#include "wrapper/sessions/upgrade.h"

#include <cstring>

#include "sdk/net/QVNetStatus.h"
#include "wrapper/JsonText.h"
#include "wrapper/common/SessionStatusText.h"
#include "wrapper/common/WrapperLog.h"

using namespace qvwrapper;

namespace {

// 32 bits in mask0 plus 8 words of 32 bits make 32 + 256 = 288; channel 287 is bit 31 of mask[7].
constexpr uint32_t kChannels = 288;
constexpr uint32_t kMask0Channels = 32;
constexpr int kNoChannelList = -14;

}  // namespace

namespace qvwrapper {

// 0 doubles as the mark of an unknown text, which start turns into -1.
uint32_t UpgradeFileTypeCode(const std::string& text) {
  if (text == "normal") return 3;
  if (text == "demsa ipc") return 4;
  if (text == "quorvane ipc") return 5;
  if (text == "98c") return 6;
  if (text == "srp6") return 7;
  return 0;
}

bool UpgradesCameras(uint32_t fileTypeCode) { return fileTypeCode == 4 || fileTypeCode == 5; }

// Cuts the text at each blank, so an empty text, a leading or trailing blank or two in a row give
// an empty piece and fail. Bits are only added: the masks must start at zero, and after false they
// may hold the channels read before the bad piece. A repeated channel sets the same bit again.
bool ReadUpgradeChannels(const std::string& text, uint32_t& mask0, uint32_t (&mask)[8]) {
  size_t from = 0;
  for (;;) {
    const size_t blank = text.find(' ', from);
    const std::string piece = text.substr(from, blank == std::string::npos ? std::string::npos : blank - from);
    // At most three digits keeps std::stoul from throwing; "007" passes as 7, "0007" does not.
    if (piece.empty() || piece.size() > 3 || piece.find_first_not_of("0123456789") != std::string::npos) return false;
    const uint32_t channel = static_cast<uint32_t>(std::stoul(piece));
    if (channel >= kChannels) return false;
    // Channel 40 goes to mask[0], bit 8: 40 / 32 - 1 = 0 and 40 % 32 = 8.
    if (channel < kMask0Channels)
      mask0 |= 1u << channel;
    else
      mask[channel / 32 - 1] |= 1u << (channel % 32);
    if (blank == std::string::npos) return true;
    from = blank + 1;
  }
}

std::string UpgradeProgressJson(uint32_t code, uintptr_t value) {
  Json::Value progress(Json::objectValue);
  progress["status"] = UpgradeStatusText(code);
  if (code == QVNetMsgRemoteUpgradePercent) progress["percent"] = Json::UInt64(value);
  if (code == QVNetMsgRemoteUpgradeIPCPercent && value != 0) {
    // Read from the network SDK's record, which stays the SDK's.
    QVNetUpgradeChannelProgress record;
    std::memcpy(&record, reinterpret_cast<const void*>(value), sizeof record);
    progress["channel"] = static_cast<Json::Int>(record.channel);
  }
  return WriteJsonText(progress);
}

}  // namespace qvwrapper

upgrade::upgrade(CQVDevice* device, const std::string& logName, QVNetConnHandle connection)
    : base_instance(device, kSessionUpgrade, "upgrade", logName.c_str(), 0), connection_(connection) {}

upgrade::~upgrade() { stop(); }

int upgrade::start(const char* json, qv_upgrade_callback callback, void* user) {
  stop();
  Json::Value request;
  if (!ParseJsonText(json, request)) {
    write_log("[%s] call <upgrade start> error:%s\n", log_name_.c_str(), kQvParseJsonError);
    return -3;
  }
  callback_ = callback;
  user_ = user;
  const std::string fileName = JsonMemberText(request, "file name");
  if (fileName.empty()) return -1;
  const uint32_t fileType = UpgradeFileTypeCode(JsonMemberText(request, "file type"));
  if (fileType == 0) return -1;
  QVNetRemoteUpgradeParam param{};
  // For the other file types "channel" is not read and both masks stay zero.
  if (UpgradesCameras(fileType)) {
    const std::string channels = JsonMemberText(request, "channel");
    if (channels.empty() || channels == "all") return kNoChannelList;
    if (!ReadUpgradeChannels(channels, param.channelMask0, param.channelMask)) {
      write_log("[%s] call <upgrade start> error:qv_invalid_channel\n", log_name_.c_str());
      return -3;
    }
  }
  param.path = fileName.c_str();
  param.statusCallback = &upgrade::QVNetRemoteUpgradeCallbackFun;
  param.user = this;
  param.mode = fileType;
  param.pauseMs = static_cast<uint32_t>(JsonMemberInt(request, "sleep time"));
  // Set before the SDK call, so that progress reported while it is still opening is not dropped by
  // the callback.
  running_ = true;
  // A null connection ends like a refused upgrade: logged as fail, with -1 returned.
  QVNetUpgradeHandle handle = connection_ != nullptr ? QVNetStartRemoteUpgradeEx(connection_, &param) : nullptr;
  handle_ = handle;
  if (handle == nullptr) running_ = false;
  write_log("[%s] call <upgrade start> result:%s\n", log_name_.c_str(), handle != nullptr ? "success" : "fail");
  return handle != nullptr ? 0 : -1;
}

int upgrade::stop() {
  if (!running_ && handle_.load() == nullptr) return 0;
  running_ = false;
  // The receiver is cleared after this call, not before, as the upgrade task reads it until it is
  // stopped.
  if (QVNetUpgradeHandle handle = handle_.exchange(nullptr)) QVNetStopRemoteUpgrade(&handle);
  callback_ = nullptr;
  user_ = nullptr;
  write_log("[%s] call <upgrade stop> result:success\n", log_name_.c_str());
  return 0;
}

void upgrade::QVNetRemoteUpgradeCallbackFun(uint32_t code, uintptr_t data, void* user) {
  auto* self = static_cast<upgrade*>(user);
  if (self == nullptr || !self->running_) return;
  // Loaded once, so the pointer tested for null is the one called even if stop clears the field in
  // between.
  qv_upgrade_callback callback = self->callback_.load();
  if (callback == nullptr) return;
  const std::string text = UpgradeProgressJson(code, data);
  callback(text.c_str(), nullptr, self->user_.load());
}
