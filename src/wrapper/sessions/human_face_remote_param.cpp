/*
 * Keeps a two-way JSON channel to the device open for face parameters. start stores the receivers
 * and opens the channel with this object as the user value of both static callbacks; one forwards
 * incoming texts, the other turns channel states into status texts. send_human_face_param uses the
 * stored handle for the opposite direction. stop takes the handle away first, then closes the
 * channel, then clears the receivers.
 */
#include "wrapper/sessions/human_face_remote_param.h"

#include "wrapper/common/SessionJson.h"
#include "wrapper/common/WrapperLog.h"

using namespace qvwrapper;

namespace {

constexpr uintptr_t kChannelOpen = 1;
constexpr uintptr_t kChannelClosed = 2;

}  // namespace

human_face_remote_param::human_face_remote_param(CQVDevice* device, const std::string& logName,
                                                 QVNetConnHandle connection)
    : base_instance(device, kSessionHumanFaceRemoteParam, "human_face_remote_param", logName.c_str(), 0),
      connection_(connection) {}

human_face_remote_param::~human_face_remote_param() { stop(); }

int human_face_remote_param::start(const human_face_param& param) {
  stop();
  data_callback_ = param.data_callback;
  status_callback_ = param.status_callback;
  user_ = param.user;
  QVNetAlarmParamInfoParam request{};
  request.textCallback = &human_face_remote_param::QVNetAlarmParamInfoDataCallbackFun;
  request.stateCallback = &human_face_remote_param::QVNetAlarmRequestStatusCallbackFun;
  request.user = this;
  // Set before the channel opens, because both callbacks drop what arrives while the flag is down,
  // and the opening state may come before the call returns.
  running_ = true;
  QVNetAlarmParamHandle handle = connection_ != nullptr ? QVNetStartAlarmParamInfo(connection_, &request) : nullptr;
  handle_ = handle;
  if (handle == nullptr) running_ = false;
  write_log("[%s] call <human_face_remote_param start> result:%s\n", log_name_.c_str(),
            handle != nullptr ? "success" : "fail");
  return handle != nullptr ? 0 : -1;
}

int human_face_remote_param::stop() {
  if (!running_ && handle_.load() == nullptr) return 0;
  running_ = false;
  // The exchange empties the member before the channel is closed, so a send that begins from here
  // on finds null and does nothing, and a second stop cannot close the same handle again.
  if (QVNetAlarmParamHandle handle = handle_.exchange(nullptr)) QVNetStopAlarmParamInfo(&handle);
  data_callback_ = nullptr;
  status_callback_ = nullptr;
  user_ = nullptr;
  write_log("[%s] call <human_face_remote_param stop> result:success\n", log_name_.c_str());
  return 0;
}

int human_face_remote_param::send_human_face_param(const char* json, int length) {
  QVNetAlarmParamHandle handle = handle_.load();
  // A negative length would read as a size of gigabytes.
  if (!running_ || json == nullptr || length < 1 || handle == nullptr) return 0;
  QVNetAlarmParamJsonInfo info{};
  info.param = json;
  info.param_size = static_cast<uint32_t>(length);
  QVNetSendAlarmParamJson(handle, &info);
  return 0;
}

void human_face_remote_param::QVNetAlarmParamInfoDataCallbackFun(const char* text, int length, void* user) {
  auto* self = static_cast<human_face_remote_param*>(user);
  if (self == nullptr || !self->running_) return;
  // The text and length go on unchecked and unchanged, so the receiver must go by the length and
  // not look for a NUL.
  if (qv_face_param_callback callback = self->data_callback_.load()) callback(text, length, self->user_.load());
}

void human_face_remote_param::QVNetAlarmRequestStatusCallbackFun(uintptr_t code, void* user) {
  auto* self = static_cast<human_face_remote_param*>(user);
  // Other state codes are dropped: 1 gives "success", 2 gives "fail", and a 3 would produce no
  // text. Without this filter the choice below would report such a code as "fail".
  if (self == nullptr || !self->running_ || (code != kChannelOpen && code != kChannelClosed)) return;
  DeliverText(self->status_callback_.load(), self->user_.load(),
              StatusJson(code == kChannelOpen ? "success" : "fail"));
}
