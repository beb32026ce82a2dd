// The calls of the C interface that act on a session's player instance:
// sound, recording, capture, play time, picture fitting, fisheye control
// and drawing. Each answers -5 for a null session; without a player
// instance it never calls the player and answers -1, or 0 where drawing
// simply has nothing to draw on.
#include <cstring>

#include "wrapper/JsonText.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/capi/MediaRequests.h"
#include "wrapper/common/CallResults.h"
#include "wrapper/common/SessionTime.h"
#include "wrapper/common/WrapperLog.h"
#include "wrapper/sessions/base_instance.h"

using namespace qvwrapper;

namespace {

constexpr int kNoPlayer = -1;

// The cast checks nothing: the handle must have been made from a base_instance pointer, and
// callers must rule out null first because the session is dereferenced here.
void* Player(void* session) { return static_cast<base_instance*>(session)->player(); }

// The common shape: -5 null session, -1 without player, else 0 when the
// player call answered 0 and -1 otherwise.
template <class Call>
int OnPlayer(void* session, Call call) {
  if (session == nullptr) return kQvNullSession;
  void* player = Player(session);
  if (player == nullptr) return kNoPlayer;
  // Folds every non-zero answer into -1, positive ones too, so a call whose answer is a value,
  // such as a volume, cannot go through here.
  return call(player) == 0 ? 0 : -1;
}

// Drawing: -5 null session, else 0 whether or not there was anything to
// draw on.
template <class Call>
int DrawOnPlayer(void* session, Call call) {
  if (session == nullptr) return kQvNullSession;
  // The player's own answer is dropped, so 0 does not tell whether anything was drawn.
  if (void* player = Player(session)) call(player);
  return 0;
}

// The JSON calls: -5 null session, -3 unparsed text, -1 without player.
template <class Call>
int OnPlayerWithJson(void* session, const char* json, Call call) {
  if (session == nullptr) return kQvNullSession;
  Json::Value request;
  // The order of the tests decides the answer: bad text on a session without a player gives the
  // JSON error and not -1.
  if (!ParseJsonText(json, request)) return kQvBadJson;
  void* player = Player(session);
  if (player == nullptr) return kNoPlayer;
  // Unlike OnPlayer this returns the answer of the call unchanged, so each lambda has to turn the
  // player's code into 0 or -1 itself.
  return call(player, request);
}

}  // namespace

extern "C" {

int qv_open_sound(void* session) { return OnPlayer(session, [](void* p) { return QVPlayOpenSound(p); }); }

int qv_close_sound(void* session) { return OnPlayer(session, [](void* p) { return QVPlayCloseSound(p); }); }

int qv_set_volume(void* session, int volume) {
  return OnPlayer(session, [volume](void* p) { return QVPlaySetPlayVolume_s(p, volume); });
}

int qv_get_volume(void* session) {
  if (session == nullptr) return kQvNullSession;
  void* player = Player(session);
  // The volume is itself the answer, so this does not use OnPlayer, which would turn a volume of
  // 50 into -1.
  return player == nullptr ? kNoPlayer : QVPlayGetPlayVolume_s(player);
}

int qv_set_mute_on(void* session) { return OnPlayer(session, [](void* p) { return QVPlaySetMute_s(p, true); }); }

int qv_set_mute_off(void* session) { return OnPlayer(session, [](void* p) { return QVPlaySetMute_s(p, false); }); }

int qv_start_record(void* session, const char* json) {
  return OnPlayerWithJson(session, json, [](void* player, const Json::Value& request) {
    const std::string file = JsonMemberText(request, "file name");
    const std::string picture = JsonMemberText(request, "picture name");
    const int maxSize = static_cast<int>(JsonMemberInt(request, "max single file size"));
    write_log("quorvane rec file:%s pic:%s size:%d\n", file.c_str(), picture.c_str(), maxSize);
    QVFILE_INFO_EX target{};
    // The structure only borrows the characters of the two strings above, so they must stay alive
    // and unchanged until the player call has returned.
    target.filePath = file.c_str();
    target.picturePath = picture.c_str();
    target.maxFileSizeMB = maxSize;
    return QVPlayStartlocalrecordFileEx(player, &target) == 0 ? 0 : -1;
  });
}

int qv_stop_record(void* session) { return qv_stop_record_ex(session, nullptr); }

int qv_stop_record_ex(void* session, record_ex_param* result) {
  return OnPlayer(session, [result](void* p) {
    // Both times start at 0, so the caller gets zeros and not stray values if the player does not
    // fill them in.
    uint64_t begin = 0;
    uint64_t end = 0;
    const int stopped = QVPlayStoplocalrecord(p, &begin, &end);
    // The times are stored even when the stop itself fails, so the return value has to be read
    // first. With a null session or no player this lambda does not run and the caller's structure
    // stays as it was.
    if (result != nullptr) {
      result->begin_time = begin;
      result->end_time = end;
    }
    return stopped;
  });
}

int qv_manual_switch_record(void* session, const char* json) {
  return OnPlayerWithJson(session, json, [](void* player, const Json::Value& request) {
    const std::string file = JsonMemberText(request, "file name");
    return QVPlaySwitchRecordFile(player, file.c_str(), 0, 0) == 0 ? 0 : -1;
  });
}

int qv_capture_picture(void* session, const char* json) {
  return OnPlayerWithJson(session, json, [](void* player, const Json::Value& request) {
    const std::string picture = JsonMemberText(request, "picture name");
    return QVPlayCapturePicture(player, picture.c_str()) == 0 ? 0 : -1;
  });
}

int qv_capture_picture_to_buf(void* session, const capture_picture_buf_param* param) {
  // The session is part of the test so that two nulls still give -5, through OnPlayer. With a real
  // session the null parameter must be stopped here, because the lambda reads its members.
  if (session != nullptr && param == nullptr) return -1;
  return OnPlayer(session, [param](void* p) {
    return QVPlayCapturePictureToBuf(p, param->callback, param->user, param->format);
  });
}

int qv_get_current_time(void* session, char* buffer, int size) {
  if (session == nullptr) return kQvNullSession;
  void* player = Player(session);
  if (player == nullptr) return kNoPlayer;
  const uint64_t time = QVPlayGetCurPlayedTime(player);
  // A time of 0 counts as no time to report and is not formatted.
  if (time == 0) return -1;
  const std::string text = FormatPlayTime(time);
  // The buffer must hold the text and its NUL: nothing is written otherwise.
  if (buffer == nullptr || size <= 0 || text.size() >= static_cast<size_t>(size)) return kQvAnswerDoesNotFit;
  // Clears the whole buffer, not just the part the text needs, so nothing of an earlier answer
  // stays behind the NUL. The test above guarantees room: a text of 19 characters needs a size of
  // at least 20.
  std::memset(buffer, 0, static_cast<size_t>(size));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 0;
}

uint64_t qv_get_current_time_millisecond(void* session) {
  // The unsigned result has no room for the negative error codes, so a null session, no player and
  // no time all answer 0.
  if (session == nullptr) return 0;
  void* player = Player(session);
  if (player == nullptr) return 0;
  const uint64_t time = QVPlayGetCurPlayedTime(player);
  // Rounds microseconds to the nearest millisecond: 1499 gives 1 and 1500 gives 2. A time from 1
  // to 499 also comes out as 0.
  return time == 0 ? 0 : (time + 500) / 1000;
}

int qv_set_video_proportion(void* session, const char* json) {
  return OnPlayerWithJson(session, json, [](void* player, const Json::Value& request) {
    // An unknown or missing proportion is no error here: ProportionMode turns it into 0 and the
    // call still answers 0.
    QVPlayRenderActualProportion(player, ProportionMode(request));
    return 0;
  });
}

int qv_set_fishsye_mode(void* session, qvFISHEYE_COMB_TYPE_E mode) {
  if (session == nullptr) return kQvNullSession;
  void* player = Player(session);
  if (player == nullptr) return kNoPlayer;
  QVPlayFishSetMode(player, mode);
  return 0;
}

int qv_fisheye_mouse_control(void* session, const char* json) {
  return OnPlayerWithJson(session, json, [](void* player, const Json::Value& request) {
    _FISH_CONTROL_REQ_S_ req;
    // The record is not initialised, and FishMouseRequest leaves it untouched when it answers
    // false, so it must not reach the player in that case. An unknown flag shares its code with
    // text that does not parse.
    if (!FishMouseRequest(request, req)) return kQvBadJson;
    QVPlayFishControl(player, &req);
    return 0;
  });
}

int qv_fisheye_ptz_control(void* session, const char* json) {
  return OnPlayerWithJson(session, json, [](void* player, const Json::Value& request) {
    _FISH_CONTROL_REQ_S_ req;
    // As with the mouse, the record holds nothing usable until this succeeds; an operation that is
    // not in the table ends here.
    if (!FishPtzRequest(request, req)) return kQvBadJson;
    QVPlayFishControl(player, &req);
    return 0;
  });
}

bool qv_window_in_zoom_status(void* session) {
  if (session == nullptr) return false;
  void* player = Player(session);
  // The comparison keeps a negative answer of the player from reading as true, which a plain
  // conversion to bool would do.
  return player != nullptr && QVPlayWindowInZoomStatus(player) > 0;
}

int qv_set_color(void* session, const struct qv_color* color) {
  return DrawOnPlayer(session, [color](void* p) { QVPlaySetColor(p, color); });
}

int qv_draw_line(void* session, const struct qv_rect* rect, int width) {
  return DrawOnPlayer(session, [rect, width](void* p) { QVPlayDrawLine(p, rect, width); });
}

int qv_draw_rect(void* session, const struct qv_rect* rect, int width) {
  return DrawOnPlayer(session, [rect, width](void* p) { QVPlayDrawRect(p, rect, width); });
}

int qv_draw_hollow_circle(void* session, const struct qv_rect* rect, int width) {
  return DrawOnPlayer(session, [rect, width](void* p) { QVPlayDrawHollowCircle(p, rect, width); });
}

int qv_draw_solid_rect(void* session, const struct qv_rect* rect, int width, float alpha) {
  return DrawOnPlayer(session, [rect, width, alpha](void* p) { QVPlayDrawSolidRect(p, rect, width, alpha); });
}

int qv_draw_text(void* session, const char* text, const struct qv_rect* rect) {
  return DrawOnPlayer(session, [text, rect](void* p) { QVPlayDrawText(p, text, rect); });
}

void* qv_upload_picture_from_memory(void* session, const char* data, int length) {
  if (session == nullptr) return nullptr;
  void* player = Player(session);
  if (player == nullptr) return nullptr;
  const int id = QVPlayUploadPictureFromMemory(player, data, length);
  // The handle is the picture's number put into a pointer, not an address: number 7 becomes the
  // pointer value 7. It must not be dereferenced or freed. Numbers of 0 and below become null, so
  // null always means that there is no picture.
  return id > 0 ? reinterpret_cast<void*>(static_cast<intptr_t>(id)) : nullptr;
}

int qv_delete_picture(void* session, void* picture) {
  // Undoes the cast of the upload. A null handle becomes number 0, which the upload does not hand
  // out, and is still passed to the player.
  const int id = static_cast<int>(reinterpret_cast<intptr_t>(picture));
  return DrawOnPlayer(session, [id](void* p) { QVPlayDeletePicture(p, id); });
}

int qv_drawing_changed(void* session) {
  return DrawOnPlayer(session, [](void* p) { QVPlayDrawingChanged(p); });
}

int qv_draw_picture(void* session, void* picture, const struct qv_rect* rect, float alpha) {
  const int id = static_cast<int>(reinterpret_cast<intptr_t>(picture));
  return DrawOnPlayer(session, [id, rect, alpha](void* p) { QVPlayDrawPicture(p, id, rect, alpha); });
}

int qv_get_frame_width_and_height(void* session, int* width, int* height) {
  if (session != nullptr && (width == nullptr || height == nullptr)) return -1;
  // Without a player this answers 0 and writes neither number, so a caller should set both
  // beforehand to notice it.
  return DrawOnPlayer(session, [width, height](void* p) { QVPlayGetPlayPicSize(p, width, height); });
}

int qv_adjust_render_frame_rect(void* session, const struct qv_rect* rect) {
  // The lambda dereferences the rectangle, so null is refused here; a null session still answers
  // -5 below.
  if (session != nullptr && rect == nullptr) return -1;
  return DrawOnPlayer(session, [rect](void* p) {
    int width = 0;
    int height = 0;
    QVPlayGetPlayPicSize(p, &width, &height);
    // Without a picture size every edge below would come out as 0, so the view is left as it is.
    // The call answers 0 in this case too.
    if (width == 0 || height == 0) return;
    // The edges are fractions of the picture and become whole pixels, cut towards zero: a left of
    // 0.25 on a width of 1920 gives 480. The player takes left, right, top, bottom, so the two
    // horizontal edges come first.
    QVPlayAdjustViewArea(p, static_cast<int>(rect->left * width), static_cast<int>(rect->right * width),
                         static_cast<int>(rect->top * height), static_cast<int>(rect->bottom * height));
  });
}

}  // extern "C"
