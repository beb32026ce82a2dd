/*
 * Plays a channel's recordings by feeding a record-play stream into a player, and keeps the
 * stream's request in request_ so that it can be reopened at another position, speed or type. Mode
 * changes that need it, seeks and type switches share one pattern: close the stream, empty the
 * player's buffer, adjust the request, open again. The methods ending in Locked do these steps and
 * expect the caller to hold the player mutex. That mutex is taken before the stream mutex, and the
 * session mutex is released before either is taken.
 */
#include "wrapper/sessions/remote_playback.h"

#include "sdk/play/QVPlay.h"
#include "wrapper/JsonText.h"
#include "wrapper/common/PlayModes.h"
#include "wrapper/common/SessionJson.h"
#include "wrapper/common/SessionStatusText.h"
#include "wrapper/common/SessionTime.h"
#include "wrapper/common/WrapperLog.h"
#include "wrapper/device/CQVDevice.h"

using namespace qvwrapper;

namespace {

// ControlBit2: the device can play backwards.
constexpr uint32_t kReversePlaybackBit = 2;

}  // namespace

remote_playback::remote_playback(CQVDevice* device, const std::string& logName, QVNetConnHandle connection)
    : base_instance(device, kSessionRemotePlayback, "remote_playback", logName.c_str(), 0), connection_(connection) {}

remote_playback::~remote_playback() { stop(); }

int remote_playback::start(const remote_playback_param* param) {
  Json::Value request;
  if (param == nullptr || !ParseJsonText(param->json, request)) {
    write_log("[%s] call <remote_playback start> error:%s\n", log_name_.c_str(), kQvParseJsonError);
    return -3;
  }
  cached_frames_ = static_cast<int32_t>(JsonMemberInt(request, "cached decoded frame"));
  sync_play_ = JsonMemberBool(request, "sync play");
  {
    // Scoped so that it is released before the player mutex is taken. Closing a stream under the
    // player mutex waits for callbacks that may need the session mutex, so holding both in this
    // order could deadlock.
    std::lock_guard<std::mutex> lock(session_mutex_);
    status_callback_ = param->status_callback;
    user_ = param->user;
  }
  std::lock_guard<std::mutex> lock(player_mutex_);
  void* player = QVPlayCreatePlayInstance(QVPLAY_KIND_NET_FILE);
  if (player == nullptr) return -1;
  player_ = player;
  channel_ = static_cast<uint32_t>(JsonMemberInt(request, "channel"));
  QVPlaySetCallbackMessageEx(player, &remote_playback::PLAY_FUN_CALLBACK_FUN, this);
  QVPlaySetPlayWnd(player, param->window);
  if (param->draw_callback != nullptr)
    QVPlayRegisterSdkwrapperDrawCallback(player, reinterpret_cast<QVPlaySdkwrapperDrawCallback>(param->draw_callback),
                                         param->user);
  if (!sync_play_) QVPlayStartPlay(player);

  request_ = QVNetRecordPlayParam{};
  const std::string beginText = JsonMemberText(request, "begin time");
  const std::string endText = JsonMemberText(request, "end time");
  // Both texts are needed: if either is empty, neither is parsed and begin and end keep the zeros
  // of the reset above.
  if (!beginText.empty() && !endText.empty()) {
    if (!ParsePlaybackTime(beginText, request_.begin) || !ParsePlaybackTime(endText, request_.end)) return -1;
  }
  // Kept apart from the request because reverse play overwrites request_.end; a return to forward
  // play takes the end from here.
  forward_end_ = request_.end;
  request_.channel = channel_;
  request_.recordType = static_cast<uint32_t>(JsonMemberInt(request, "record type"));
  request_.dataCallback = &remote_playback::QVNetRecordPlayDataCallbackFun;
  request_.statusCallback = &remote_playback::QVNetRecordStatusCallbackFun;
  request_.user = this;
  request_.streamType = StreamTypeOfRequest(request);
  // Running before the stream opens: its first statuses may come before the
  // open returns. A member waits for its synchronised playback's start_net.
  running_ = true;
  if (sync_play_) {
    write_log("[%s ch:%d] call <remote_playback start> result:success\n", log_name_.c_str(),
              static_cast<int>(channel_));
    return 0;
  }
  // On failure only the flag is cleared; the player stays in player_ until stop destroys it.
  const bool opened = OpenStreamLocked();
  if (!opened) running_ = false;
  write_log("[%s ch:%d] call <remote_playback start> result:%s\n", log_name_.c_str(), static_cast<int>(channel_),
            opened ? "success" : "fail");
  return opened ? 0 : -1;
}

// Has no early return: it can run on a session that never started or has stopped already, because
// closing a null stream and exchanging a null player do nothing.
int remote_playback::stop() {
  {
    std::lock_guard<std::mutex> lock(session_mutex_);
    running_ = false;
  }
  // Locks the player mutex itself, and std::mutex is not recursive, so it must stay outside the
  // locked block that follows.
  stop_net();
  {
    std::lock_guard<std::mutex> lock(player_mutex_);
    if (void* player = player_.exchange(nullptr)) {
      QVPlayStopPlay(player);
      QVPlayDestroyPlayInstance(player);
    }
    // Back to normal mode, so that a later start does not compute its positions and speeds from a
    // reverse or fast mode left over from this run.
    current_mode_ = kModeNormal;
    reverse_active_ = false;
  }
  frames_.Clear();
  sync_play_ = false;
  cached_frames_ = 0;
  write_log("[%s ch:%d] call <remote_playback stop> result:success\n", log_name_.c_str(), static_cast<int>(channel_));
  return 0;
}

// The handle is taken out under the stream mutex and closed outside it. A queue-low event then
// either finishes with the handle before the swap or finds null, and never waits for the closing
// itself.
void remote_playback::CloseStreamLocked() {
  QVNetRecordPlayHandle stream;
  {
    std::lock_guard<std::mutex> lock(stream_mutex_);
    stream = stream_;
    stream_ = nullptr;
  }
  // Waits for the stream's tasks, and so for a data callback in progress.
  if (stream != nullptr) QVNetStopRecordPlay(&stream);
}

// Overwrites stream_ without closing it, so the previous stream must be closed or known to be
// absent. After a detach the connection is null and the open fails, which makes later seeks,
// switches and mode changes that reopen return -1.
bool remote_playback::OpenStreamLocked() {
  QVNetRecordPlayHandle stream = connection_ != nullptr ? QVNetStartRecordPlayEx(connection_, &request_) : nullptr;
  std::lock_guard<std::mutex> lock(stream_mutex_);
  stream_ = stream;
  return stream != nullptr;
}

// Refused unless the session was started for synchronised play. A second call finds the stream
// open and returns 0 without opening another; the inner lock ends before OpenStreamLocked, which
// takes the same mutex.
int remote_playback::start_net() {
  std::lock_guard<std::mutex> lock(player_mutex_);
  if (!sync_play_) return -1;
  {
    std::lock_guard<std::mutex> streamLock(stream_mutex_);
    if (stream_ != nullptr) return 0;
  }
  return OpenStreamLocked() ? 0 : -1;
}

// Closes the stream alone: player, mode and running flag stay, so start_net can open it again from
// the same request.
int remote_playback::stop_net() {
  std::lock_guard<std::mutex> lock(player_mutex_);
  CloseStreamLocked();
  return 0;
}

int remote_playback::PlaybackCapability() const {
  CQVDevice* device = device_.load();
  return device != nullptr ? device->get_device_playback_capability() : 0;
}

// Without a device the result is 0, which has no reverse bit, so set_play_mode then refuses
// reverse modes with -19.
uint32_t remote_playback::ControlBit2() const {
  CQVDevice* device = device_.load();
  return device != nullptr ? device->get_control_bit2() : 0;
}

// One mode code can stand for several player modes, sent in the order the table function gives.
// set_play_mode calls this whether or not the stream is reopened.
void remote_playback::SendPlayerModesLocked(int modeCode) {
  void* player = player_.load();
  for (int mode : PlayerModesFor(modeCode, reverse_active_)) QVPlaySetPlayMode(player, mode, 0);
}

int remote_playback::set_play_mode(const char* json) {
  std::lock_guard<std::mutex> lock(player_mutex_);
  void* player = player_.load();
  if (player == nullptr) return -1;
  Json::Value request;
  if (!ParseJsonText(json, request)) return -3;
  const PlayModeRow* row = FindPlayMode(JsonMemberText(request, "operation type"), ReverseModes::Included);
  if (row == nullptr) return -1;
  if (row->family == ModeFamily::Reverse && (ControlBit2() & kReversePlaybackBit) == 0) return -19;
  const int capability = PlaybackCapability();
  // Compared with the mode in force, so this has to come before current_mode_ is updated.
  const bool resend = ModeChangeNeedsResend(row->code, current_mode_, capability);
  // A pause is not recorded: current_mode_ keeps the speed and direction from before it, which the
  // next change, seek or stream switch relies on.
  if (row->code != kModePause) current_mode_ = row->code;
  if (!resend) {
    SendPlayerModesLocked(row->code);
    return 0;
  }
  // From here the device must send differently. The old stream is closed first, so no old frame
  // can enter the buffer after it has been emptied.
  CloseStreamLocked();
  QVPlayClearFrameBuffer(player);
  const uint64_t played = QVPlayGetCurPlayedTime(player);
  SendPlayerModesLocked(row->code);
  // Nothing played yet: the stream resumes where it was asked to begin, not
  // at the clock's zero (1970).
  if (played != 0) AskFromLocked(DateTimeFromPlayTimeUs(played));
  // Both fields are changed for this one open and put back afterwards, whether it succeeded or
  // not, so the stored request does not carry this mode's speed code into a later open.
  const uint8_t speed = request_.playControl;
  const uint8_t resume = request_.headerNotice;
  request_.headerNotice = 1;
  request_.playControl = SpeedCodeOf(row->code, capability);
  const bool opened = OpenStreamLocked();
  request_.playControl = speed;
  request_.headerNotice = resume;
  return opened ? 0 : -1;
}

int remote_playback::seek_by_time(const char* time) {
  std::lock_guard<std::mutex> lock(player_mutex_);
  void* player = player_.load();
  {
    // Unlike a mode change, a seek needs an open stream. The time is then parsed before anything
    // is altered, so a bad text leaves playback as it was.
    std::lock_guard<std::mutex> streamLock(stream_mutex_);
    if (stream_ == nullptr || player == nullptr) return -1;
  }
  DateTime target{};
  if (time == nullptr || !ParsePlaybackTime(time, target)) return -1;
  // Widens forward play to the end of the day; the date stays that of the stored end. With an end
  // of 12:00:00, a forward seek to 13:15:00 asks for 13:15:00 to 23:59:59 instead of a span that
  // ends before it begins.
  forward_end_.hour = 23;
  forward_end_.minute = 59;
  forward_end_.second = 59;
  AskFromLocked(target);
  CloseStreamLocked();
  QVPlayClearFrameBuffer(player);
  // Mode changes and stream switches resume from the player's clock, so the position from before
  // the seek must not survive in it.
  QVPlayClearTime(player);
  // Recomputed from the current mode so that a seek during fast or reverse play continues that
  // way. Here the code stays in the request, so a following stream switch reopens with it too.
  request_.playControl = SpeedCodeOf(current_mode_, PlaybackCapability());
  return OpenStreamLocked() ? 0 : -1;
}

int remote_playback::switch_stream_type(const char* json) {
  std::lock_guard<std::mutex> lock(player_mutex_);
  void* player = player_.load();
  {
    std::lock_guard<std::mutex> streamLock(stream_mutex_);
    if (stream_ == nullptr || player == nullptr) return -1;
  }
  Json::Value request;
  if (!ParseJsonText(json, request)) return -3;
  const uint8_t streamType = StreamTypeOfRequest(request);
  if (streamType == request_.streamType) return 0;
  // Stored before the reopening; if that fails, stream_ is null and the next switch returns -1 at
  // the stream test above.
  request_.streamType = streamType;
  CloseStreamLocked();
  QVPlayClearFrameBuffer(player);
  const uint64_t played = QVPlayGetCurPlayedTime(player);
  // A clock at zero leaves the span as last requested; otherwise the new stream continues from the
  // played position in the current direction.
  if (played != 0) AskFromLocked(DateTimeFromPlayTimeUs(played));
  return OpenStreamLocked() ? 0 : -1;
}

// Changes only the request, so it takes effect at the next open. For a request of 10:00:00 to
// 12:00:00 now at 10:30:00, forward play asks for 10:30:00 to 12:00:00, and reverse play for
// 00:00:00 to 10:30:00 of that day. An unknown mode counts as forward.
void remote_playback::AskFromLocked(const DateTime& instant) {
  const PlayModeRow* row = PlayModeOfCode(current_mode_);
  if (row != nullptr && row->family == ModeFamily::Reverse) {
    // The device plays the span backwards from its end: the span ends at
    // the instant, so that reverse play goes back from there.
    request_.begin = instant;
    request_.begin.hour = request_.begin.minute = request_.begin.second = 0;
    request_.end = instant;
  } else {
    request_.begin = instant;
    request_.end = forward_end_;
  }
}

void remote_playback::leave_device_list() {
  if (CQVDevice* device = device_.load()) device->remote_self_from_device_list(this);
}

// Clears the flag and nothing else: stream and player stay open, but statuses stop and the data
// callback refuses further frames.
int remote_playback::mark_stopped() {
  std::lock_guard<std::mutex> lock(session_mutex_);
  running_ = false;
  return 0;
}

void remote_playback::detach_from_device() {
  mark_stopped();
  {
    // The connection is cleared under the same lock that closes the stream, so no operation can
    // open a new one in between. The player is left for stop to destroy.
    std::lock_guard<std::mutex> lock(player_mutex_);
    CloseStreamLocked();
    connection_ = nullptr;
  }
  base_instance::detach_from_device();
}

QVNetRecordPlayParam remote_playback::stream_request() const {
  std::lock_guard<std::mutex> lock(player_mutex_);
  return request_;
}

void remote_playback::Deliver(const char* status) {
  if (status == nullptr) return;
  std::lock_guard<std::mutex> lock(session_mutex_);
  if (running_) DeliverText(status_callback_, user_, ChannelStatusJson(channel_, status));
}

// Two codes are handled as control events and never reach the application; the others go to
// Deliver, which drops those without a text.
void remote_playback::PLAY_FUN_CALLBACK_FUN(unsigned code, void* user) {
  auto* self = static_cast<remote_playback*>(user);
  if (self == nullptr) return;
  if (code == kPlayerQueueLow) {
    // The player's queue drained: the device may send again. Never waits.
    std::lock_guard<std::mutex> lock(self->stream_mutex_);
    // Asked with the stream mutex held: CloseStreamLocked needs that mutex to take the handle, so
    // it cannot be closed during this call.
    if (self->stream_ != nullptr) QVNetReqRecordData(self->stream_);
    return;
  }
  if (code == kPlayerLeftSyncGroup) {
    // Taken out of its synchronised playback: the member stops playing. The
    // code comes on the group's time line, not on a thread of this member's
    // own player, so the player may be destroyed here.
    std::lock_guard<std::mutex> lock(self->player_mutex_);
    self->CloseStreamLocked();
    if (void* player = self->player_.exchange(nullptr)) {
      QVPlayStopPlay(player);
      QVPlayDestroyPlayInstance(player);
    }
    return;
  }
  self->Deliver(PlaybackPlayerStatusText(code));
}

// Returns true only if the player accepted the frame (result 0). A stopped session, a missing
// player and a refusal by the player all give false.
bool remote_playback::QVNetRecordPlayDataCallbackFun(const void* frame, uint32_t length, void* user) {
  auto* self = static_cast<remote_playback*>(user);
  if (self == nullptr || !self->running_.load(std::memory_order_acquire)) return false;
  void* player = self->player_.load(std::memory_order_acquire);
  return player != nullptr && QVPlayInputNetFrame(player, frame, static_cast<int>(length)) == 0;
}

// Has no running test of its own, because Deliver makes it under the session mutex.
void remote_playback::QVNetRecordStatusCallbackFun(uintptr_t code, void* user) {
  if (user != nullptr) static_cast<remote_playback*>(user)->Deliver(PlaybackStreamStatusText(code));
}
