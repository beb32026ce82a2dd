/*
 * Plays one local record file or a list of them through a file player and reports the player's
 * events as JSON status texts. start creates the player, builds the file items, opens them as one
 * list, registers the callbacks and then starts playing, unless a synchronised playback is to do
 * that. The seek and mode methods act on the stored player and answer -1 when there is none. stop
 * takes the player out of the member, destroys it and resets the rest.
 */
#include "wrapper/sessions/local_playback.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "sdk/play/QVPlay.h"
#include "wrapper/JsonText.h"
#include "wrapper/common/PlayModes.h"
#include "wrapper/common/RecordFileOpen.h"
#include "wrapper/common/SessionJson.h"
#include "wrapper/common/SessionStatusText.h"
#include "wrapper/common/SessionTime.h"
#include "wrapper/common/WrapperLog.h"

using namespace qvwrapper;

namespace {

// Reads a time as an unsigned integer and gives 0 for a member that is missing, negative,
// fractional or a text: 1500000 is read as it is, while "1500000" in quotes gives 0. The isObject
// test comes first because JsonCpp does not allow a lookup by key on a number, text or array.
uint64_t MemberMicroseconds(const Json::Value& object, const char* key) {
  const Json::Value& v = object.isObject() ? object[key] : Json::Value::nullSingleton();
  return v.isUInt64() ? v.asUInt64() : 0;
}

}  // namespace

local_playback::local_playback() : base_instance(nullptr, kSessionLocalPlayback, "local_playback", nullptr, 0) {}

local_playback::~local_playback() { stop(); }

int local_playback::start(const _local_playback_param_* param) {
  Json::Value request;
  if (param == nullptr || !ParseJsonText(param->json, request)) {
    write_log("[:] call <local_playback start> error:%s\n", kQvParseJsonError);
    return -3;
  }
  cached_frames_ = static_cast<int32_t>(JsonMemberInt(request, "cached decoded frame"));
  sync_play_ = JsonMemberBool(request, "sync play");
  void* player = QVPlayCreatePlayInstance(QVPLAY_KIND_LOCAL_FILE);
  if (player == nullptr) {
    write_log("[:] call <local_playback start> result:fail\n");
    return -1;
  }
  // Stored before the files are opened, so after a failure further down the player is still held
  // here and stop or the destructor destroys it.
  player_ = player;
  playback_callback_ = param->playback_callback;
  user_ = param->user;
  QVPlaySetPlayWnd(player, param->window);

  const std::string fileName = JsonMemberText(request, "file name");
  const std::string password = JsonMemberText(request, "password");
  std::vector<QVPlayFileListItem> items;
  try {
    // A non-empty "file name" wins and "file list" is then not read. Both times are passed as 0,
    // the same values a list entry without times gets.
    if (!fileName.empty()) {
      items.resize(1);
      if (!FillPlayFileItem(items[0], fileName, password, 0, 0)) {
        write_log("[:] call <local_playback start> error:qv_path_too_long\n");
        return -3;
      }
    } else {
      const Json::Value& list = request.isObject() ? request["file list"] : Json::Value::nullSingleton();
      // The type is tested before the size, since an object or text under this key cannot be
      // walked by index. A missing member reads as null and ends here too.
      if (!list.isArray() || list.empty()) {
        write_log("[:] call <local_playback start> result:\"file list\" is empty\n");
        return -1;
      }
      items.resize(list.size());
      for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        // One password serves the whole list, while the times are read per entry. A single path
        // that does not fit refuses the whole list, so no shortened list is ever opened.
        if (!FillPlayFileItem(items[i], JsonMemberText(list[i], "path"), password, MemberMicroseconds(list[i], "begin time"),
                      MemberMicroseconds(list[i], "end time"))) {
          write_log("[:] call <local_playback start> error:qv_path_too_long\n");
          return -3;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    write_log("[:] call <local_playback start> result:new failed\n");
    return -1;
  }
  QVPlayNewOpenPlayFileListExParam open{};
  open.items = items.data();
  open.count = static_cast<uint32_t>(items.size());
  const int opened = QVPlayNewOpenPlayFileListEx(player, &open);
  if (opened != 0) {
    const RecordFileOpenFailure failure = RecordFileOpenFailureOf(opened);
    write_log("[:] call <local_playback start> error:%s\n", failure.error);
    return failure.result;
  }
  QVPlaySetCallbackMessageEx(player, &local_playback::PLAY_FUN_CALLBACK_FUN, this);
  // The drawing callback gets the application's own user pointer, not this object, so its calls do
  // not pass through the running flag or the stored receiver.
  if (param->draw_callback != nullptr)
    QVPlayRegisterSdkwrapperDrawCallback(player, reinterpret_cast<QVPlaySdkwrapperDrawCallback>(param->draw_callback),
                                         param->user);
  // Running before the player starts, so that its first events reach the
  // application.
  running_ = true;
  // With "sync play" the files are open and the callbacks set, but the player stands still; the
  // session counts as running all the same, so its events are delivered.
  if (!sync_play_) QVPlayStartPlay(player);
  write_log("[:] call <local_playback start> result:success\n");
  return 0;
}

int local_playback::stop() {
  // Both parts are needed: a start that failed after creating the player has the flag down but
  // still leaves a player to destroy.
  if (!running_ && player_.load() == nullptr) return 0;
  running_ = false;
  if (void* player = player_.exchange(nullptr)) {
    QVPlayStopPlay(player);
    QVPlayDestroyPlayInstance(player);
  }
  playback_callback_ = nullptr;
  user_ = nullptr;
  sync_play_ = false;
  frames_.Clear();
  cached_frames_ = 0;
  write_log("[:] call <local_playback stop> result:success\n");
  return 0;
}

int local_playback::seek_by_time(const char* time) {
  void* player = player_.load();
  if (player == nullptr || time == nullptr) return -1;
  // The time is UTC text and the player takes microseconds. Any non-zero player result becomes -1,
  // so callers do not see the player's own error codes.
  return QVPlaySetCurPlayedTimeEX(player, UtcTextToMicroseconds(time)) == 0 ? 0 : -1;
}

int local_playback::set_play_mode(const char* json) {
  void* player = player_.load();
  if (player == nullptr) return -1;
  Json::Value request;
  if (!ParseJsonText(json, request)) return -3;
  // The lookup leaves out the reverse modes, so asking for one ends in the same -1 as an unknown
  // name.
  const PlayModeRow* row = FindPlayMode(JsonMemberText(request, "operation type"), ReverseModes::Excluded);
  if (row == nullptr) return -1;
  QVPlaySetPlayMode(player, row->code, 0);
  return 0;
}

int local_playback::seek_by_key_frame_index(int index) {
  void* player = player_.load();
  return player != nullptr && QVPlaySeekByKeyFrameIndex(player, index) == 0 ? 0 : -1;
}

void local_playback::PLAY_FUN_CALLBACK_FUN(unsigned code, void* user) {
  auto* self = static_cast<local_playback*>(user);
  if (self == nullptr || !self->running_) return;
  if (qv_json_callback callback = self->playback_callback_.load())
    DeliverText(callback, self->user_.load(), StatusJson(LocalPlayerStatusText(code)));
}
