/*
 * Plays one channel live by joining two SDK objects: a network preview stream that produces frames
 * and a player that consumes them. start builds the player first and then opens the stream, whose
 * static callbacks get the session back through the user pointer. Frames go straight to the
 * player, while stream and player codes are turned into text and meet in Deliver.
 * switch_stream_type replaces the stream and keeps the player; stop takes both down, stream first.
 */
#include "wrapper/sessions/preview.h"

#include "sdk/play/QVPlay.h"
#include "wrapper/JsonText.h"
#include "wrapper/common/SessionJson.h"
#include "wrapper/common/SessionStatusText.h"
#include "wrapper/common/WrapperLog.h"

using namespace qvwrapper;

namespace {

constexpr int kCushionRangeMs = 200;

}  // namespace

preview::preview(CQVDevice* device, const std::string& logName, QVNetConnHandle connection)
    : base_instance(device, kSessionPreview, "preview", logName.c_str(), 0), connection_(connection) {}

preview::~preview() { stop(); }

int preview::start(const _preview_param_* param) {
  Json::Value request;
  if (param == nullptr || !ParseJsonText(param->json, request)) {
    write_log("[%s] call <preview start> error:%s\n", log_name_.c_str(), kQvParseJsonError);
    return -3;
  }
  cached_frames_ = static_cast<int32_t>(JsonMemberInt(request, "cached decoded frame"));
  void* player = QVPlayCreatePlayInstance(QVPLAY_KIND_NET_STREAM);
  if (player == nullptr) return -1;
  // Stored before the stream is tried, so that after a failed open stop, or the destructor through
  // it, still finds the player and destroys it.
  player_ = player;
  {
    // The receiver is in place before the player's message callback is registered. On a first
    // start Deliver still drops player events until running_ is set further down.
    std::lock_guard<std::mutex> lock(session_mutex_);
    status_callback_ = param->status_callback;
    user_ = param->user;
  }
  QVPlaySetCallbackMessageEx(player, &preview::PLAY_FUN_CALLBACK_FUN, this);
  // With a picture callback the pictures go to it, never to a window.
  QVPlaySetPlayWnd(player, param->picture_callback != nullptr ? nullptr : param->window);
  QVPlaySetCushionRange(player, 1, kCushionRangeMs);
  if (param->draw_callback != nullptr)
    QVPlayRegisterSdkwrapperDrawCallback(player, reinterpret_cast<QVPlaySdkwrapperDrawCallback>(param->draw_callback),
                                         param->user);
  PictureCallbackParam pictures{};
  pictures.callback = reinterpret_cast<QVPlayPictureCallback>(param->picture_callback);
  pictures.user = param->user;
  // A still picture needs both data and a size; with one missing, stillPicture keeps the null of
  // the initialisation and only the callback can cause a registration.
  if (param->picture_data != nullptr && param->picture_size != 0) {
    pictures.stillPicture = static_cast<const unsigned char*>(param->picture_data);
    pictures.stillPictureSize = param->picture_size;
  }
  if (pictures.stillPicture != nullptr || pictures.callback != nullptr)
    QVPlayRegisterPictureCallback(player, &pictures);
  QVPlayStartPlay(player);

  // Reset so that a restart inherits no field. The filled request stays in the member because
  // switch_stream_type reopens from it, changing the stream type alone.
  stream_request_ = QVNetPreviewParam{};
  channel_ = static_cast<uint32_t>(JsonMemberInt(request, "channel"));
  stream_request_.channel = channel_;
  stream_request_.streamType = StreamTypeOfRequest(request);
  stream_request_.autoReconnect = JsonMemberBool(request, "auto connect") ? 1 : 0;
  stream_request_.dataCallback = &preview::QVNetPreviewDataCallbackFun;
  stream_request_.user = this;
  stream_request_.statusCallback = &preview::QVNetPreviewStatusCallbackFun;
  // Running before the stream opens: its first statuses may come before
  // the start call returns.
  running_ = true;
  stream_ = QVNetStartPreview(connection_, &stream_request_);
  if (stream_ == nullptr) running_ = false;
  write_log("[%s ch:%d] call <preview start> result:%s\n", log_name_.c_str(), static_cast<int>(channel_),
            stream_ != nullptr ? "success" : "fail");
  return stream_ != nullptr ? 0 : -1;
}

int preview::stop() {
  // The three tests differ after a failure: a failed open leaves a player with running_ false and
  // no stream, and still needs the cleanup below. With nothing left, a repeated stop ends here
  // without a log line.
  if (!running_ && stream_ == nullptr && player_.load() == nullptr) return 0;
  running_ = false;
  // The stream goes before the player because the data callback uses a player pointer it loaded
  // without a lock; destroying the player first could leave a frame going into a dead instance.
  if (stream_ != nullptr) QVNetStopPreview(connection_, &stream_);
  stream_ = nullptr;
  if (void* player = player_.exchange(nullptr)) {
    QVPlayStopPlay(player);
    QVPlayDestroyPlayInstance(player);
  }
  {
    // Taken only after both closing calls. They wait for callbacks, and a callback inside Deliver
    // may be waiting for this mutex, so holding it earlier could deadlock.
    std::lock_guard<std::mutex> lock(session_mutex_);
    status_callback_ = nullptr;
    user_ = nullptr;
  }
  frames_.Clear();
  cached_frames_ = 0;
  write_log("[%s ch:%d] call <preview stop> result:success\n", log_name_.c_str(), static_cast<int>(channel_));
  return 0;
}

int preview::switch_stream_type(const char* json) {
  void* player = player_.load();
  if (stream_ == nullptr || player == nullptr) return -1;
  Json::Value request;
  // Parsed and compared before anything is closed, so bad JSON or an unchanged type leaves the
  // running stream untouched.
  if (!ParseJsonText(json, request)) return -3;
  const uint8_t streamType = StreamTypeOfRequest(request);
  if (streamType == stream_request_.streamType) return 0;
  stream_request_.streamType = streamType;
  QVNetStopPreview(connection_, &stream_);
  stream_ = nullptr;
  // Emptied between closing and reopening, when no stream feeds the player, so that buffered
  // frames of the old type are not played ahead of the new ones.
  QVPlayClearFrameBuffer(player);
  stream_ = QVNetStartPreview(connection_, &stream_request_);
  return stream_ != nullptr ? 0 : -1;
}

void preview::Deliver(const char* status) {
  if (status == nullptr) return;
  const std::string text = StatusJson(status);
  // The text is built before locking to keep the lock short. Delivery happens under the mutex, so
  // stop cannot clear the receiver in the middle of it.
  std::lock_guard<std::mutex> lock(session_mutex_);
  if (running_) DeliverText(status_callback_, user_, text);
}

void preview::PLAY_FUN_CALLBACK_FUN(unsigned code, void* user) {
  if (user != nullptr) static_cast<preview*>(user)->Deliver(PreviewPlayerStatusText(code));
}

void preview::QVNetPreviewDataCallbackFun(const void* frame, uint32_t length, void* user) {
  // The live path: the network SDK's frame goes to the player's own queue
  // as it is, with no copy, lock or allocation here.
  auto* self = static_cast<preview*>(user);
  if (self == nullptr || !self->running_.load(std::memory_order_acquire)) return;
  // The pointer is loaded once, so the null test and the call use the same player. The callback
  // has no return value, so the stream is not told whether the frame was taken.
  if (void* player = self->player_.load(std::memory_order_acquire))
    QVPlayInputNetFrame(player, frame, static_cast<int>(length));
}

void preview::QVNetPreviewStatusCallbackFun(uintptr_t code, void* user) {
  auto* self = static_cast<preview*>(user);
  if (self == nullptr || !self->running_) return;
  self->Deliver(PreviewStreamStatusText(code));
}
