/*
 * Bridges a player instance and a network talk in both directions. start opens the player, then
 * the network talk, then the microphone capture; stop ends the capture first and destroys the
 * player last. Frames from the device go straight into the player and captured frames straight to
 * the network handle, and both paths read atomics instead of taking the mutex. The closing status
 * does take the session mutex, because the receiver and its user pointer are plain fields guarded
 * by it.
 */
#include "wrapper/sessions/talk.h"

#include "sdk/play/QVPlay.h"
#include "wrapper/JsonText.h"
#include "wrapper/common/SessionJson.h"
#include "wrapper/common/WrapperLog.h"

using namespace qvwrapper;

namespace {

constexpr uintptr_t kTalkClosed = 350;
constexpr int kDefaultSampleRateHz = 8000;
constexpr int kBitsPerSample = 16;
constexpr int kEncodeG711A = 1;  // the talk instance's microphone codec

}  // namespace

namespace qvwrapper {

// "analogue audio" also turns the new protocol off, giving newProtocol 0 and analogAudio 1. "half
// duplex" leaves the three network flags at their defaults and sets just the audio flag that start
// hands to the player.
TalkModeFlags TalkModeOf(const std::string& mode) {
  TalkModeFlags f;
  if (mode == "half duplex") {
    f.halfDuplexAudio = 1;
  } else if (mode == "full duplex") {
    f.fullDuplex = 1;
  } else if (mode == "old mode") {
    f.newProtocol = 0;
  } else if (mode == "analogue audio") {
    f.newProtocol = 0;
    f.analogAudio = 1;
  }
  return f;
}

}  // namespace qvwrapper

talk::talk(CQVDevice* device, const std::string& logName, QVNetConnHandle connection)
    : base_instance(device, kSessionTalk, "talk", logName.c_str(), 0), connection_(connection) {}

// The SDK and the player hold this object as a raw user pointer, so both must be stopped before
// its members go.
talk::~talk() { stop(); }

int talk::start(const char* json, qv_json_callback callback, void* user) {
  // Comes before the parsing, so a request that ends in -3 or -13 has still closed the earlier
  // talk.
  stop();
  Json::Value request;
  if (!ParseJsonText(json, request)) {
    write_log("[%s] call <talk start> error:%s\n", log_name_.c_str(), kQvParseJsonError);
    return -3;
  }
  if (connection_ == nullptr) {
    write_log("[%s] call <talk start> error:qv_need_login_first\n", log_name_.c_str());
    return -13;
  }
  void* player = QVPlayCreatePlayInstance(QVPLAY_KIND_DUAL_TALK);
  if (player == nullptr) return -1;
  // Stored before the network talk opens, so that the data callback finds a player for the first
  // frame.
  player_ = player;
  {
    std::lock_guard<std::mutex> lock(session_mutex_);
    status_callback_ = callback;
    user_ = user;
  }
  const TalkModeFlags mode = TalkModeOf(JsonMemberText(request, "talk mode"));
  const int64_t rate = JsonMemberInt(request, "sample rate");

  QVNetDualtalkParam param{};
  param.dataCallback = &talk::QVNetDualtalkDataCallbackFun;
  param.user = this;
  param.newProtocol = mode.newProtocol;
  param.fullDuplex = mode.fullDuplex;
  param.analogAudio = mode.analogAudio;
  param.channel = static_cast<uint32_t>(JsonMemberInt(request, "channel"));
  param.statusCallback = &talk::QVNetDualtalkStatusCallbackFun;
  // Running before the talk opens: the device's first frames and statuses
  // may come before the start call returns.
  running_ = true;
  talk_handle_ = QVNetStartDualtalk(connection_, &param);
  // On failure the player instance stays in player_; the next stop, from a later start or the
  // destructor, finds it there and destroys it.
  if (talk_handle_.load() == nullptr) {
    running_ = false;
    write_log("[%s] call <talk start> result:fail\n", log_name_.c_str());
    return -1;
  }
  // Capture starts last, once talk_handle_ is set; a frame captured without a handle would be
  // dropped.
  QVPlayRegisterSetDualCallback(player, &talk::DUAL_SPEAK_CALLBACK_FUN, this);
  AudioTalkConfig_t audio{};
  audio.sampleRate = rate != 0 ? static_cast<int>(rate) : kDefaultSampleRateHz;
  audio.bitsPerSample = kBitsPerSample;
  audio.encodeType = kEncodeG711A;
  audio.halfDuplex = mode.halfDuplexAudio;
  QVPlayStartDualTalk(player, &audio);
  write_log("[%s] call <talk start> result:success\n", log_name_.c_str());
  return 0;
}

int talk::stop() {
  void* player = player_.load();
  // Tests all three, because a start that failed half way leaves a player with no running flag and
  // no handle.
  if (!running_ && talk_handle_.load() == nullptr && player == nullptr) return 0;
  running_ = false;
  // Capture first: once the player's talk is stopped its capture thread no
  // longer sends through the network talk.
  if (player != nullptr) QVPlayStopDualTalk(player);
  // The exchange takes the handle out in one step, so a repeated stop finds null and does not
  // close it twice.
  if (QVNetDualtalkHandle handle = talk_handle_.exchange(nullptr)) QVNetStopDualtalk(&handle);
  if (player_.exchange(nullptr) != nullptr) QVPlayDestroyPlayInstance(player);
  {
    std::lock_guard<std::mutex> lock(session_mutex_);
    status_callback_ = nullptr;
    user_ = nullptr;
  }
  write_log("[%s] call <talk stop> result:success\n", log_name_.c_str());
  return 0;
}

void talk::QVNetDualtalkDataCallbackFun(const void* frame, uint32_t length, void* user) {
  auto* self = static_cast<talk*>(user);
  if (self == nullptr || !self->running_.load(std::memory_order_acquire)) return;
  if (void* player = self->player_.load(std::memory_order_acquire))
    QVPlayInputNetFrame(player, frame, static_cast<int>(length));
}

int talk::DUAL_SPEAK_CALLBACK_FUN(int /*length*/, const char* data, void* user) {
  auto* self = static_cast<talk*>(user);
  if (self == nullptr || data == nullptr || !self->running_.load(std::memory_order_acquire)) return 0;
  // The frame carries its own size (header and FrameSize bytes).
  if (QVNetDualtalkHandle handle = self->talk_handle_.load(std::memory_order_acquire))
    QVNetSendDualtalkData(handle, data);
  return 0;
}

void talk::QVNetDualtalkStatusCallbackFun(uintptr_t code, void* user) {
  auto* self = static_cast<talk*>(user);
  if (self == nullptr || code != kTalkClosed) return;
  const std::string text = StatusJson("talk close");
  std::lock_guard<std::mutex> lock(self->session_mutex_);
  // Checked under the mutex: stop clears running_ before it locks to clear the receiver.
  if (self->running_) DeliverText(self->status_callback_, self->user_, text);
}
