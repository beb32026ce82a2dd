/*
 * The maker's back end as C functions (the qv_ calls): set-up, device
 * objects, rights, parameters, commands, sessions and what acts on a
 * session's player. Handles are object addresses; only null handles are
 * detected. Results: 0 success, -1 failure, -2 a record file not opened for
 * an unnamed reason, -3 JSON that does not parse or names no known choice,
 * -4 null device, -5 null session, -6 an answer that is empty or does not fit
 * the caller's buffer, -8 -9 -10 -15 -16 a record file not opened (not found,
 * not accessible, password needed, another maker's MP4, unrecognised MP4),
 * -11 no such parameter page, -13 device not logged in, -14 a camera
 * upgrade without a channel list, -18 no right. Session starters answer
 * every failure with a null handle (the reason is in the log).
 * Compiles as C and as C++.
 */
#ifndef QV_WRAPPER_QVSDKWRAPPER_H
#define QV_WRAPPER_QVSDKWRAPPER_H

#include <stdbool.h>
#include <stdint.h>

#include "sdk/play/QVPlay.h"
#include "sdk/play/fisheye/QVFishEye.h"
#include "wrapper/QVWrapperSessionTypes.h"
#include "wrapper/QVWrapperTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Callback types and records ------------------------------------------ */

/* Remote test replies: (test kind, JSON text, user). */
typedef void (*qv_remote_test_callback)(unsigned int kind, const char* json, void* user);
/* Upgrade progress: (JSON text, session, user). */
typedef void (*qv_upgrade_callback)(const char* json, void* session, void* user);
/* Local playback thumbnails: (picture bytes, length, JSON text, user). */
typedef void (*qv_thumbnail_callback)(unsigned char* picture, unsigned int length, const char* json, void* user);
/* Face snapshot reports: (data, length, JSON text, user). */
typedef void (*qv_face_report_callback)(const char* data, int length, const char* json, void* user);
/* Face parameter replies: (text, length, user). */
typedef void (*qv_face_param_callback)(const char* text, int length, void* user);
/* Replies of an asynchronous JSON query: (reply body, length, user). */
typedef void (*qv_async_json_query_callback)(const void* body, uint32_t length, void* user);
/* Replies of an asynchronous JSON change: (1 accepted / 0, reply body, length, user). */
typedef void (*qv_async_json_set_callback)(int ok, const void* body, uint32_t length, void* user);

/* qv_init_log_ex: the log JSON of qv_init_log (may be null) and the receiver
 * of the wrapper's log lines. */
typedef struct init_log_ex_param {
  const char* json;
  qv_log_callback callback;
} init_log_ex_param;

/* qv_cms_register_callback: the receiver of message 35 of a device. */
typedef struct cms_register_callback_param {
  qv_web_message_callback callback;
  void* user;
} cms_register_callback_param;

/* qv_send_simple_command. The payload is a block whose first u32 is its own
 * size; `length` is the number of bytes the caller's payload holds. */
typedef struct simple_command_param {
  uint32_t command;
  uint32_t sub_command;
  const void* payload;
  int32_t length;
  uint8_t reserved[36]; /* not passed on */
} simple_command_param;

/* qv_start_async_query_json and qv_start_async_set_json (same layout). */
typedef struct async_query_json_param {
  uint32_t msg_type;
  const char* json;
  uint32_t length;
  qv_async_json_query_callback callback;
  void* user;
  uint8_t one_shot; /* forget the request after its first reply */
} async_query_json_param;

typedef struct async_set_json_param {
  uint32_t msg_type;
  const char* json;
  uint32_t length;
  qv_async_json_set_callback callback;
  void* user;
  uint8_t one_shot;
} async_set_json_param;

/* qv_stop_record_ex: the first and last time stamp of the recording (us). */
typedef struct record_ex_param {
  uint64_t begin_time;
  uint64_t end_time;
} record_ex_param;

/* qv_capture_picture_to_buf: the picture format handed to the player and
 * the receiver of the picture bytes. */
typedef struct capture_picture_buf_param {
  int32_t format;
  QVPlayCaptureBufCallback callback;
  void* user;
} capture_picture_buf_param;

/* Face report and face parameter sessions. */
typedef struct human_face_alarm_report_param {
  void* device;
  qv_face_report_callback data_callback;
  qv_json_callback status_callback;
  void* user;
} human_face_alarm_report_param;

typedef struct human_face_param {
  void* device;
  qv_face_param_callback data_callback;
  qv_json_callback status_callback;
  void* user;
} human_face_param;

/* ---- Set-up ----------------------------------------------------------------- */

int qv_sdk_wrapper_init(const char* json);
int qv_sdk_wrapper_uninit(const char* json);
int qv_init_log(const char* json);
int qv_init_log_ex(const init_log_ex_param* param);
int qv_destroy_p2p_resource_enter_background(void);
int qv_search_device(const char* json, qv_json_callback callback, void* user);
int qv_modify_device(const char* json);

/* ---- Device objects, rights, commands --------------------------------------- */

void* qv_create_device(void);
int qv_destroy_device(void* device);
int qv_device_login_ex(const device_login_param* param);
int qv_device_login(void* device, const char* json, qv_json_callback status_callback,
                    qv_alarm_json_callback message_callback, void* user);
int qv_device_logout(void* device);
int qv_reset_connection(void* device);
int qv_get_login_rsp(void* device, char* buffer, int size);
int qv_get_device_type(void* device);
int qv_get_channel_number(void* device);
int qv_get_analogy_channel_number(void* device);
int qv_has_authority(void* device, const char* json);
int qv_has_ability(void* device, const char* json);
int qv_ptz_control(void* device, const char* json);
int qv_new_ptz_control(void* device, const char* json);
int qv_capture_picture_from_device(void* device, const char* json);
int qv_remote_test(void* device, unsigned int kind, const char* json, qv_remote_test_callback callback, void* user);
int qv_send_simple_command(void* device, const simple_command_param* param);
int qv_start_async_query_json(void* device, const async_query_json_param* param);
int qv_start_async_set_json(void* device, const async_set_json_param* param);
int qv_stop_async_json(void* device, int request);
int qv_cms_register_callback(void* device, const cms_register_callback_param* param);

/* ---- Parameter pages -------------------------------------------------------- */

/* Builds the registry of parameter pages on its first call. */
void init_global_param_page(void);
int qv_query_param(void* device, const char* json, char* buffer, int size);
int qv_set_param(void* device, const char* json, const char* data);
/* A file or folder the operator picked in the host's own dialog: its handle
 * (32 hexadecimal digits and a NUL) into `handle`, which pages that read or
 * write files take in place of a path. 0 done, -3 a path that is not
 * absolute, -6 a buffer shorter than 33 bytes. */
int qv_choose_file(const char* path, char* handle, int size);
/* Forgets a handle: 0 done, -1 unknown. */
int qv_forget_file(const char* handle);

/* ---- Sessions ----------------------------------------------------------------- */

void* qv_start_preview(const _preview_param_* param);
int qv_stop_preview(void* session);
void* qv_search_record_by_month(void* device, const char* json, qv_json_callback callback, void* user);
void* qv_search_record_by_day(void* device, const char* json, qv_json_callback callback, void* user);
int qv_stop_search_record(void* session);
void* qv_start_download_by_file(void* device, const char* json, qv_json_callback callback, void* user);
void* qv_start_download_by_time(void* device, const char* json, qv_json_callback callback, void* user);
int qv_stop_download(void* session);
void* qv_start_remote_playback(const remote_playback_param* param);
void* qv_start_local_playback(const _local_playback_param_* param);
void* qv_start_sync_playback(const sync_playback_param* param);
int qv_stop_playback(void* session);
int qv_sync_playback_add_session(void* sync, void* session);
int qv_sync_playback_del_session(void* sync, void* session);
void* qv_start_talk_to_device(void* device, const char* json, qv_json_callback callback, void* user);
void* qv_start_talk_to_channel(void* device, const char* json, qv_json_callback callback, void* user);
int qv_stop_talk(void* session);
void* qv_start_convert_file(const char* json, qv_json_callback callback, void* user);
int qv_stop_convert_file(void* job);
void* qv_start_playback_thumbnails(void* device, const char* json, qv_json_callback callback, void* user);
int qv_stop_playback_thumbnails(void* session);
void* qv_start_local_playback_thumbnails(const char* json, qv_thumbnail_callback callback, void* user);
int qv_input_local_playback_time(void* job, uint64_t time);
int qv_stop_local_playback_thumbnails(void* job);
void* qv_start_human_face_alarm_report(const human_face_alarm_report_param* param);
int qv_stop_human_face_alarm_report(void* session);
void* qv_start_human_face_param(const human_face_param* param);
int qv_send_human_face_param(void* session, const char* data, int length);
int qv_stop_human_face_param(void* session);
void* qv_start_upgrade(void* device, const char* json, qv_upgrade_callback callback, void* user);
int qv_stop_upgrade(void* session);

/* Through an operation of the session. */
int qv_seek_by_time(void* session, const char* time);
int qv_switch_stream_type(void* session, const char* json);
int qv_set_play_mode(void* session, const char* json);
int qv_seek_by_key_frame_index(void* session, int index);
/* A decoded frame buffer (freed by the caller with free()) or null; *ok is
 * false when the session is no longer registered with its device. */
void* qv_get_decoded_frame(void* session, bool* ok);

/* ---- On a session's player ------------------------------------------------- */

int qv_open_sound(void* session);
int qv_close_sound(void* session);
int qv_set_volume(void* session, int volume);
int qv_get_volume(void* session);
int qv_set_mute_on(void* session);
int qv_set_mute_off(void* session);
int qv_start_record(void* session, const char* json);
int qv_stop_record(void* session);
int qv_stop_record_ex(void* session, record_ex_param* result);
int qv_manual_switch_record(void* session, const char* json);
int qv_capture_picture(void* session, const char* json);
int qv_capture_picture_to_buf(void* session, const capture_picture_buf_param* param);
/* "yyyy-mm-dd hh:mm:ss" (UTC) of the played time; the buffer needs 20 bytes. */
int qv_get_current_time(void* session, char* buffer, int size);
uint64_t qv_get_current_time_millisecond(void* session);
int qv_set_video_proportion(void* session, const char* json);
int qv_set_fishsye_mode(void* session, qvFISHEYE_COMB_TYPE_E mode);
int qv_fisheye_mouse_control(void* session, const char* json);
int qv_fisheye_ptz_control(void* session, const char* json);
bool qv_window_in_zoom_status(void* session);
int qv_set_color(void* session, const struct qv_color* color);
int qv_draw_line(void* session, const struct qv_rect* rect, int width);
int qv_draw_rect(void* session, const struct qv_rect* rect, int width);
int qv_draw_hollow_circle(void* session, const struct qv_rect* rect, int width);
int qv_draw_solid_rect(void* session, const struct qv_rect* rect, int width, float alpha);
int qv_draw_text(void* session, const char* text, const struct qv_rect* rect);
void* qv_upload_picture_from_memory(void* session, const char* data, int length);
int qv_delete_picture(void* session, void* picture);
int qv_draw_picture(void* session, void* picture, const struct qv_rect* rect, float alpha);
/* What the session's draw callback draws has changed: it runs with the next
   picture; from the first call on, only after such a call (the player draws
   the same again over the pictures in between). */
int qv_drawing_changed(void* session);
int qv_get_frame_width_and_height(void* session, int* width, int* height);
int qv_adjust_render_frame_rect(void* session, const struct qv_rect* rect);

/* ---- On a record file --------------------------------------------------------- */

int qv_get_file_time(const char* file, char* buffer, int size);
int qv_get_file_key_frame_count(const char* file);
// Finishes a record file of the maker's formats whose recording ended
// without closing it (QVPlayRepairRecordFile): 0 when it is whole now, -1
// when not. Never for a file that is being written.
int qv_repair_record_file(const char* file);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QV_WRAPPER_QVSDKWRAPPER_H */
