/*
 * Produces pictures from one local record file on request. start opens the file in a thumbnail
 * player and registers two callbacks with this object as their user value;
 * input_local_playback_time then moves the player to a time. Pictures and player events come back
 * through the same receiver, which tells them apart by which argument is null. stop destroys the
 * player before the receiver is cleared.
 */
#include "wrapper/sessions/local_playback_thumbnails.h"

#include "sdk/play/QVPlay.h"
#include "wrapper/JsonText.h"
#include "wrapper/common/RecordFileOpen.h"
#include "wrapper/common/SessionJson.h"
#include "wrapper/common/SessionStatusText.h"
#include "wrapper/common/WrapperLog.h"

using namespace qvwrapper;

namespace {

constexpr int kPictureFormatPng = 1;
constexpr int kPictureFormatOther = 2;
constexpr uint64_t kMicrosecondsPerMillisecond = 1000;

}  // namespace

local_playback_thumbnails::local_playback_thumbnails()
    : base_instance(nullptr, kSessionLocalPlaybackThumbnails, "local_playback_thumbnails", nullptr, 0) {}

local_playback_thumbnails::~local_playback_thumbnails() { stop(); }

int local_playback_thumbnails::start(const char* json, qv_thumbnail_callback callback, void* user) {
  // Ends an earlier run first, so the object can be started again for another file. It also
  // destroys a player left by a start that failed after creating one.
  stop();
  Json::Value request;
  if (!ParseJsonText(json, request)) {
    write_log("[:] call <local_playback_thumbnails start> error:%s\n", kQvParseJsonError);
    return -3;
  }
  // The comparison is exact: "png" selects the first format, while "PNG", another name or a
  // missing member selects the second.
  const int format = JsonMemberText(request, "picture type") == "png" ? kPictureFormatPng : kPictureFormatOther;
  void* player = QVPlayCreatePlayInstance(QVPLAY_KIND_FILE_THUMBNAIL);
  if (player == nullptr) {
    write_log("[:] call <local_playback_thumbnails start> result:fail\n");
    return -1;
  }
  player_ = player;
  callback_ = callback;
  user_ = user;
  QVPlayFileListItem item{};
  if (!FillPlayFileItem(item, JsonMemberText(request, "file name"), JsonMemberText(request, "password"), 0, 0)) {
    write_log("[:] call <local_playback_thumbnails start> error:qv_path_too_long\n");
    return -3;
  }
  QVPlayNewOpenPlayFileListExParam list{};
  list.items = &item;
  list.count = 1;
  const int opened = QVPlayNewOpenPlayFileListEx(player, &list);
  if (opened != 0) {
    const RecordFileOpenFailure failure = RecordFileOpenFailureOf(opened);
    write_log("[:] call <local_playback_thumbnails start> error:%s\n", failure.error);
    return failure.result;
  }
  QVPlaySetCapturePictureCallback(player, format, &local_playback_thumbnails::CAPTURE_PICTURE_CALLBACK_FUN, this);
  QVPlaySetCallbackMessageEx(player, &local_playback_thumbnails::THUMBNAILS_PLAY_FUN_CALLBACK_FUN, this);
  // Raised before the player starts, since both callbacks drop what arrives while it is down and
  // the first event may come during the start call.
  running_ = true;
  QVPlayStartPlay(player);
  write_log("[:] call <local_playback_thumbnails start> result:success\n");
  return 0;
}

int local_playback_thumbnails::stop() {
  if (!running_ && player_.load() == nullptr) return 0;
  running_ = false;
  if (void* player = player_.exchange(nullptr)) {
    // The player's task has ended once it is stopped: no picture follows.
    QVPlayStopPlay(player);
    QVPlayDestroyPlayInstance(player);
  }
  callback_ = nullptr;
  user_ = nullptr;
  write_log("[:] call <local_playback_thumbnails stop> result:success\n");
  return 0;
}

int local_playback_thumbnails::input_local_playback_time(uint64_t time) {
  void* player = player_.load();
  // The player alone is not enough: after a failed open it still exists without a usable file, and
  // only the flag shows that start succeeded.
  if (!running_ || player == nullptr) return -1;
  // The caller counts in milliseconds and the player in microseconds: 1700000000000 becomes
  // 1700000000000000.
  return QVPlaySetCurPlayedTime(player, time * kMicrosecondsPerMillisecond) == 0 ? 0 : -1;
}

void local_playback_thumbnails::CAPTURE_PICTURE_CALLBACK_FUN(unsigned char* picture, int length, uint64_t /*time*/,
                                                             void* user) {
  auto* self = static_cast<local_playback_thumbnails*>(user);
  // An empty picture is dropped, because a null picture with length 0 is how the receiver
  // recognises an event.
  if (self == nullptr || !self->running_ || picture == nullptr || length <= 0) return;
  if (qv_thumbnail_callback callback = self->callback_.load())
    callback(picture, static_cast<unsigned>(length), nullptr, self->user_.load());
}

void local_playback_thumbnails::THUMBNAILS_PLAY_FUN_CALLBACK_FUN(unsigned code, void* user) {
  auto* self = static_cast<local_playback_thumbnails*>(user);
  if (self == nullptr || !self->running_) return;
  qv_thumbnail_callback callback = self->callback_.load();
  if (callback == nullptr) return;
  const std::string text = StatusJson(ThumbnailPlayerStatusText(code));
  // The text is a local string, valid only until the callback returns; the receiver must copy what
  // it wants to keep.
  callback(nullptr, 0, text.c_str(), self->user_.load());
}
