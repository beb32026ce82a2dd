// The vendor dispatch (QVVendorDispatch.h). Each function routes by vendor
// with its remaining arguments unchanged, or answers its failure value.
#include "wrapper/QVVendorDispatch.h"

#include "wrapper/OtherVendors.h"

// qv_NAME for vendor 0 and PREFIX_NAME for each other vendor a row routes;
// FAIL for the rest.
#define QV_ROUTE_ALL(FAIL, NAME, OTHER, ...)       \
  switch (vendor) {                                \
    case QV_VENDOR_QV:                             \
      return qv_##NAME(__VA_ARGS__);               \
    case QV_VENDOR_HIK:                            \
      return hik_##OTHER(__VA_ARGS__);             \
    case QV_VENDOR_DH:                             \
      return dh_##OTHER(__VA_ARGS__);              \
    case QV_VENDOR_ONVIF:                          \
      return onvif_##OTHER(__VA_ARGS__);           \
    default:                                       \
      return FAIL;                                 \
  }

// Routes with one name for the three vendors, so qv_, hik_ and dh_ must each declare NAME taking
// the same arguments. Vendor 3 falls to default and gets FAIL, which each row gives to suit its
// return type: nullptr for a handle, -1 for an int.
#define QV_ROUTE_RECORDS(FAIL, NAME, ...)          \
  switch (vendor) {                                \
    case QV_VENDOR_QV:                             \
      return qv_##NAME(__VA_ARGS__);               \
    case QV_VENDOR_HIK:                            \
      return hik_##NAME(__VA_ARGS__);              \
    case QV_VENDOR_DH:                             \
      return dh_##NAME(__VA_ARGS__);               \
    default:                                       \
      return FAIL;                                 \
  }

// Vendors 0 and 3 read the file or the play time with the maker's code.
#define QV_ROUTE_FILE(NAME, ...)                   \
  switch (vendor) {                                \
    case QV_VENDOR_QV:                             \
    case QV_VENDOR_ONVIF:                          \
      return qv_##NAME(__VA_ARGS__);               \
    case QV_VENDOR_HIK:                            \
      return hik_##NAME(__VA_ARGS__);              \
    case QV_VENDOR_DH:                             \
      return dh_##NAME(__VA_ARGS__);               \
    default:                                       \
      return -1;                                   \
  }

// Expands to three statements with their own semicolons, so it has to be the whole body of a
// function; under an unbraced if, just the first statement would be guarded. OTHER_PREFIX is
// pasted to NAME as a bare token: onvif with set_color gives onvif_set_color. Both calls are
// compiled whichever vendor arrives, so both functions must be declared with matching arguments.
#define QV_ROUTE_PAIR(FAIL, NAME, OTHER_VENDOR, OTHER_PREFIX, ...) \
  if (vendor == QV_VENDOR_QV) return qv_##NAME(__VA_ARGS__);       \
  if (vendor == OTHER_VENDOR) return OTHER_PREFIX##_##NAME(__VA_ARGS__); \
  return FAIL;

// A single conditional expression, so FAIL and the result of the qv_ call need a common type:
// nullptr for pointers, false for bool, a number for int. The arguments are evaluated just for
// vendor 0.
#define QV_ROUTE_QV(FAIL, NAME, ...) return vendor == QV_VENDOR_QV ? qv_##NAME(__VA_ARGS__) : (FAIL);

extern "C" {

// ---- Every back end ------------------------------------------------------

int qt_search_device(VendorType vendor, const char* json, qv_json_callback callback, void* user) {
  // The two names differ: vendor 0 runs qv_search_device, the others PREFIX_search_device_start,
  // which has a matching stop in qt_search_device_stop.
  QV_ROUTE_ALL(-1, search_device, search_device_start, json, callback, user)
}

// The create calls take no arguments, and before C++20 a variadic macro cannot portably be used
// with its last part left out, so the switch stands in full. The handle comes back as a bare void*
// and no later function here checks which vendor made it: the caller has to keep the vendor and
// pass the same one with the handle.
void* qt_create_device(VendorType vendor) {
  switch (vendor) {
    case QV_VENDOR_QV:
      return qv_create_device();
    case QV_VENDOR_HIK:
      return hik_create_device();
    case QV_VENDOR_DH:
      return dh_create_device();
    case QV_VENDOR_ONVIF:
      return onvif_create_device();
    default:
      return nullptr;
  }
}

// An unknown vendor gives -1 and the device is left as it was, still owned by the caller.
int qt_destroy_device(VendorType vendor, void* device) {
  QV_ROUTE_ALL(-1, destroy_device, destroy_device, device)
}

// The long form of the login: it packs its arguments into a record and leaves the routing to
// qt_device_login_ex, so both forms answer an unknown vendor with the same -1.
int qt_device_login(VendorType vendor, void* device, const char* json, qv_json_callback status_callback,
                    qv_alarm_json_callback message_callback, qv_alarm_data_callback raw_callback, void* user) {
  // Value-initialised, so a field that is not assigned below does not hold stack garbage. The
  // record lives on this stack frame: a back end may read it during the call but must not keep its
  // address afterwards.
  device_login_param param{};
  param.device = device;
  param.json = json;
  param.status_callback = status_callback;
  param.message_callback = message_callback;
  param.raw_callback = raw_callback;
  param.user = user;
  return qt_device_login_ex(vendor, &param);
}

// Vendor 0 takes the record through qv_device_login_ex, the others through their plain
// device_login. A null param is passed on as it is.
int qt_device_login_ex(VendorType vendor, const device_login_param* param) {
  QV_ROUTE_ALL(-1, device_login_ex, device_login, param)
}

int qt_device_logout(VendorType vendor, void* device) { QV_ROUTE_ALL(-1, device_logout, device_logout, device) }

// For an unknown vendor the buffer is not written, so its text may be read after a successful
// call, not after -1.
int qt_get_login_rsp(VendorType vendor, void* device, char* buffer, int size) {
  QV_ROUTE_ALL(-1, get_login_rsp, get_login_rsp, device, buffer, size)
}

int qt_get_device_type(VendorType vendor, void* device) {
  QV_ROUTE_ALL(-1, get_device_type, get_device_type, device)
}

// Failure is -1 and not 0, so an unknown vendor cannot be mistaken for a device with no channels.
int qt_get_channel_number(VendorType vendor, void* device) {
  QV_ROUTE_ALL(-1, get_channel_number, get_channel_number, device)
}

int qt_get_analogy_channel_number(VendorType vendor, void* device) {
  QV_ROUTE_ALL(-1, get_analogy_channel_number, get_analogy_channel_number, device)
}

// Gives a session handle or nullptr. As with devices, the session has to be used with the vendor
// that started it, since the calls below pass it on unchecked.
void* qt_start_preview(VendorType vendor, const _preview_param_* param) {
  QV_ROUTE_ALL(nullptr, start_preview, start_preview, param)
}

int qt_stop_preview(VendorType vendor, void* session) { QV_ROUTE_ALL(-1, stop_preview, stop_preview, session) }

int qt_open_sound(VendorType vendor, void* session) { QV_ROUTE_ALL(-1, open_sound, open_sound, session) }

int qt_close_sound(VendorType vendor, void* session) { QV_ROUTE_ALL(-1, close_sound, close_sound, session) }

// The volume is forwarded without clamping or scaling, so its range is whatever the chosen back
// end accepts.
int qt_set_volume(VendorType vendor, void* session, int volume) {
  QV_ROUTE_ALL(-1, set_volume, set_volume, session, volume)
}

int qt_start_record(VendorType vendor, void* session, const char* json) {
  QV_ROUTE_ALL(-1, start_record, start_record, session, json)
}

// Written out because the argument lists differ. Vendors 0 and 3 receive result, vendor 0 through
// qv_stop_record_ex; vendors 1 and 2 are called with the session alone. With vendor 1, for
// instance, the caller's record comes back exactly as it was passed, so it should be initialised
// before the call if it is read afterwards.
int qt_stop_record(VendorType vendor, void* session, record_ex_param* result) {
  switch (vendor) {
    case QV_VENDOR_QV:
      return qv_stop_record_ex(session, result);
    case QV_VENDOR_HIK:
      return hik_stop_record(session);
    case QV_VENDOR_DH:
      return dh_stop_record(session);
    case QV_VENDOR_ONVIF:
      return onvif_stop_record(session, result);
    default:
      return -1;
  }
}

int qt_capture_picture(VendorType vendor, void* session, const char* json) {
  QV_ROUTE_ALL(-1, capture_picture, capture_picture, session, json)
}

int qt_switch_stream_type(VendorType vendor, void* session, const char* json) {
  QV_ROUTE_ALL(-1, switch_stream_type, switch_stream_type, session, json)
}

// Takes the device handle, unlike the picture and stream calls above, which take a session.
int qt_ptz_control(VendorType vendor, void* device, const char* json) {
  QV_ROUTE_ALL(-1, ptz_control, ptz_control, device, json)
}

// ---- Vendors 0, 1 and 2 --------------------------------------------------

void* qt_search_record_by_month(VendorType vendor, void* device, const char* json, qv_json_callback callback,
                                void* user) {
  // Vendor 3 gets nullptr here without the callback being called, so a caller must not wait for a
  // result after a null handle.
  QV_ROUTE_RECORDS(nullptr, search_record_by_month, device, json, callback, user)
}

void* qt_search_record_by_day(VendorType vendor, void* device, const char* json, qv_json_callback callback,
                              void* user) {
  QV_ROUTE_RECORDS(nullptr, search_record_by_day, device, json, callback, user)
}

// Vendor 3 gets -1, in step with the searches above, which give it no session to stop.
int qt_stop_search_record(VendorType vendor, void* session) { QV_ROUTE_RECORDS(-1, stop_search_record, session) }

void* qt_start_download_by_file(VendorType vendor, void* device, const char* json, qv_json_callback callback,
                                void* user) {
  // The callback and user pointer go to the back end unchanged; user is not read at this level.
  QV_ROUTE_RECORDS(nullptr, start_download_by_file, device, json, callback, user)
}

void* qt_start_download_by_time(VendorType vendor, void* device, const char* json, qv_json_callback callback,
                                void* user) {
  QV_ROUTE_RECORDS(nullptr, start_download_by_time, device, json, callback, user)
}

int qt_stop_download(VendorType vendor, void* session) { QV_ROUTE_RECORDS(-1, stop_download, session) }

void* qt_start_local_playback(VendorType vendor, const _local_playback_param_* param) {
  // The record is passed by address and not copied here, so it has to stay valid at least until
  // the call returns.
  QV_ROUTE_RECORDS(nullptr, start_local_playback, param)
}

void* qt_start_remote_playback(VendorType vendor, const remote_playback_param* param) {
  QV_ROUTE_RECORDS(nullptr, start_remote_playback, param)
}

int qt_stop_playback(VendorType vendor, void* session) { QV_ROUTE_RECORDS(-1, stop_playback, session) }

// Vendor 3 gets -1 here although qt_set_volume routes it, so for that vendor a caller has to
// remember the volume it set.
int qt_get_volume(VendorType vendor, void* session) { QV_ROUTE_RECORDS(-1, get_volume, session) }

int qt_seek_by_time(VendorType vendor, void* session, const char* time) {
  QV_ROUTE_RECORDS(-1, seek_by_time, session, time)
}

int qt_set_play_mode(VendorType vendor, void* session, const char* json) {
  QV_ROUTE_RECORDS(-1, set_play_mode, session, json)
}

// ---- The maker's code for vendors 0 and 3 --------------------------------

int qt_get_file_time(VendorType vendor, const char* file, char* buffer, int size) {
  // The failure value is fixed at -1 inside the macro, so it fits functions that return a signed
  // number. Vendor 3 with a file name runs qv_get_file_time(file, buffer, size), the same call as
  // vendor 0.
  QV_ROUTE_FILE(get_file_time, file, buffer, size)
}

int qt_get_current_time(VendorType vendor, void* session, char* buffer, int size) {
  // For vendor 3 the session itself goes to qv_get_current_time, so an ONVIF session handed in
  // here must be of a form that function can read. Changing what onvif_ sessions point to affects
  // this row too.
  QV_ROUTE_FILE(get_current_time, session, buffer, size)
}

// ---- Vendor 0 and one other ----------------------------------------------

int qt_capture_picture_from_device(VendorType vendor, void* device, const char* json) {
  // Vendor 0 runs the qv_ function and vendor 3 onvif_capture_picture_from_device; vendors 1 and 2
  // get -1.
  QV_ROUTE_PAIR(-1, capture_picture_from_device, QV_VENDOR_ONVIF, onvif, device, json)
}

int qt_set_color(VendorType vendor, void* session, const struct qv_color* color) {
  QV_ROUTE_PAIR(-1, set_color, QV_VENDOR_ONVIF, onvif, session, color)
}

int qt_draw_rect(VendorType vendor, void* session, const struct qv_rect* rect, int width) {
  QV_ROUTE_PAIR(-1, draw_rect, QV_VENDOR_ONVIF, onvif, session, rect, width)
}

int qt_adjust_render_frame_rect(VendorType vendor, void* session, const struct qv_rect* rect) {
  QV_ROUTE_PAIR(-1, adjust_render_frame_rect, QV_VENDOR_ONVIF, onvif, session, rect)
}

int qt_send_simple_command(VendorType vendor, void* device, const simple_command_param* param) {
  // The second vendor of this row is 1, not 3 as in the rows above.
  QV_ROUTE_PAIR(-1, send_simple_command, QV_VENDOR_HIK, hik, device, param)
}

// The result is unsigned, so failure is 0: a -1 would turn into 18446744073709551615 and pass for
// a very late time. The second vendor here is 2.
uint64_t qt_get_current_time_millisecond(VendorType vendor, void* session) {
  QV_ROUTE_PAIR(0, get_current_time_millisecond, QV_VENDOR_DH, dh, session)
}

// ---- Vendors 1, 2 and 3 ---------------------------------------------------

int qt_search_device_stop(VendorType vendor) {
  // Vendor 0 falls to default and gets -1, since its search has no stop call in this table. The
  // calls take no arguments, hence the full switch, as in qt_create_device.
  switch (vendor) {
    case QV_VENDOR_HIK:
      return hik_search_device_stop();
    case QV_VENDOR_DH:
      return dh_search_device_stop();
    case QV_VENDOR_ONVIF:
      return onvif_search_device_stop();
    default:
      return -1;
  }
}

// ---- Vendor 0 only --------------------------------------------------------

int qt_sdk_wrapper_init(VendorType vendor, const char* json) { QV_ROUTE_QV(-1, sdk_wrapper_init, json) }
// Vendor 0 gets 0 whatever the JSON holds, as qv_sdk_wrapper_uninit does not read it.
int qt_sdk_wrapper_uninit(VendorType vendor, const char* json) { QV_ROUTE_QV(-1, sdk_wrapper_uninit, json) }
int qt_init_log(VendorType vendor, const char* json) { QV_ROUTE_QV(-1, init_log, json) }
// Here -1 has two sources: another vendor, or a null param or null json at vendor 0. With a null
// json the callback has already been registered by the time -1 is returned.
int qt_init_log_ex(VendorType vendor, const init_log_ex_param* param) { QV_ROUTE_QV(-1, init_log_ex, param) }
int qt_modify_device(VendorType vendor, const char* json) { QV_ROUTE_QV(-1, modify_device, json) }
// Failure is 0, which reads as no in a condition; a -1 would read as yes and grant the right to a
// vendor that was never asked.
int qt_has_authority(VendorType vendor, void* device, const char* json) {
  QV_ROUTE_QV(0, has_authority, device, json)
}
// Answers 0 for other vendors for the same reason as qt_has_authority.
int qt_has_ability(VendorType vendor, void* device, const char* json) { QV_ROUTE_QV(0, has_ability, device, json) }
// For other vendors ok is not written, so test the returned pointer, or set ok to false before the
// call.
void* qt_get_decoded_frame(VendorType vendor, void* session, bool* ok) {
  QV_ROUTE_QV(nullptr, get_decoded_frame, session, ok)
}
void* qt_start_sync_playback(VendorType vendor, const sync_playback_param* param) {
  QV_ROUTE_QV(nullptr, start_sync_playback, param)
}
int qt_set_mute_on(VendorType vendor, void* session) { QV_ROUTE_QV(-1, set_mute_on, session) }
int qt_set_mute_off(VendorType vendor, void* session) { QV_ROUTE_QV(-1, set_mute_off, session) }
int qt_capture_picture_to_buf(VendorType vendor, void* session, const capture_picture_buf_param* param) {
  QV_ROUTE_QV(-1, capture_picture_to_buf, session, param)
}
int qt_get_file_key_frame_count(VendorType vendor, const char* file) {
  QV_ROUTE_QV(-1, get_file_key_frame_count, file)
}
int qt_seek_by_key_frame_index(VendorType vendor, void* session, int index) {
  QV_ROUTE_QV(-1, seek_by_key_frame_index, session, index)
}
int qt_set_video_proportion(VendorType vendor, void* session, const char* json) {
  QV_ROUTE_QV(-1, set_video_proportion, session, json)
}
int qt_set_fishsye_mode(VendorType vendor, void* session, qvFISHEYE_COMB_TYPE_E mode) {
  QV_ROUTE_QV(-1, set_fishsye_mode, session, mode)
}
int qt_fisheye_mouse_control(VendorType vendor, void* session, const char* json) {
  QV_ROUTE_QV(-1, fisheye_mouse_control, session, json)
}
int qt_fisheye_ptz_control(VendorType vendor, void* session, const char* json) {
  QV_ROUTE_QV(-1, fisheye_ptz_control, session, json)
}
// Other vendors answer false, which a caller cannot tell from a window that is not zoomed.
bool qt_window_in_zoom_status(VendorType vendor, void* session) { QV_ROUTE_QV(false, window_in_zoom_status, session) }
// The buffer is written by vendor 0's call alone; after a -1 for another vendor it still holds its
// earlier contents.
int qt_query_param(VendorType vendor, void* device, const char* json, char* buffer, int size) {
  QV_ROUTE_QV(-1, query_param, device, json, buffer, size)
}
int qt_set_param(VendorType vendor, void* device, const char* json, const char* data) {
  QV_ROUTE_QV(-1, set_param, device, json, data)
}
void* qt_start_talk_to_device(VendorType vendor, void* device, const char* json, qv_json_callback callback,
                              void* user) {
  QV_ROUTE_QV(nullptr, start_talk_to_device, device, json, callback, user)
}
void* qt_start_talk_to_channel(VendorType vendor, void* device, const char* json, qv_json_callback callback,
                               void* user) {
  QV_ROUTE_QV(nullptr, start_talk_to_channel, device, json, callback, user)
}
int qt_stop_talk(VendorType vendor, void* session) { QV_ROUTE_QV(-1, stop_talk, session) }
void* qt_start_convert_file(VendorType vendor, const char* json, qv_json_callback callback, void* user) {
  QV_ROUTE_QV(nullptr, start_convert_file, json, callback, user)
}
int qt_stop_convert_file(VendorType vendor, void* job) { QV_ROUTE_QV(-1, stop_convert_file, job) }
// kind is forwarded unchecked, so an unknown value is for qv_remote_test to judge.
int qt_remote_test(VendorType vendor, void* device, unsigned int kind, const char* json,
                   qv_remote_test_callback callback, void* user) {
  QV_ROUTE_QV(-1, remote_test, device, kind, json, callback, user)
}
void* qt_start_playback_thumbnails(VendorType vendor, void* device, const char* json, qv_json_callback callback,
                                   void* user) {
  QV_ROUTE_QV(nullptr, start_playback_thumbnails, device, json, callback, user)
}
int qt_stop_playback_thumbnails(VendorType vendor, void* session) {
  QV_ROUTE_QV(-1, stop_playback_thumbnails, session)
}
void* qt_start_local_playback_thumbnails(VendorType vendor, const char* json, qv_thumbnail_callback callback,
                                         void* user) {
  QV_ROUTE_QV(nullptr, start_local_playback_thumbnails, json, callback, user)
}
int qt_input_local_playback_time(VendorType vendor, void* job, uint64_t time) {
  QV_ROUTE_QV(-1, input_local_playback_time, job, time)
}
int qt_stop_local_playback_thumbnails(VendorType vendor, void* job) {
  QV_ROUTE_QV(-1, stop_local_playback_thumbnails, job)
}
// Spelled out since the call has no arguments to give the macro.
int qt_destroy_p2p_resource_enter_background(VendorType vendor) {
  return vendor == QV_VENDOR_QV ? qv_destroy_p2p_resource_enter_background() : -1;
}
void* qt_start_human_face_alarm_report(VendorType vendor, const human_face_alarm_report_param* param) {
  QV_ROUTE_QV(nullptr, start_human_face_alarm_report, param)
}
int qt_stop_human_face_alarm_report(VendorType vendor, void* session) {
  QV_ROUTE_QV(-1, stop_human_face_alarm_report, session)
}
void* qt_start_human_face_param(VendorType vendor, const human_face_param* param) {
  QV_ROUTE_QV(nullptr, start_human_face_param, param)
}
// data goes with an explicit length and is not measured here, so it need not end in a NUL for this
// layer.
int qt_send_human_face_param(VendorType vendor, void* session, const char* data, int length) {
  QV_ROUTE_QV(-1, send_human_face_param, session, data, length)
}
int qt_stop_human_face_param(VendorType vendor, void* session) { QV_ROUTE_QV(-1, stop_human_face_param, session) }
int qt_reset_connection(VendorType vendor, void* device) { QV_ROUTE_QV(-1, reset_connection, device) }
int qt_draw_line(VendorType vendor, void* session, const struct qv_rect* rect, int width) {
  QV_ROUTE_QV(-1, draw_line, session, rect, width)
}
int qt_draw_solid_rect(VendorType vendor, void* session, const struct qv_rect* rect, int width, float alpha) {
  QV_ROUTE_QV(-1, draw_solid_rect, session, rect, width, alpha)
}
int qt_draw_hollow_circle(VendorType vendor, void* session, const struct qv_rect* rect, int width) {
  QV_ROUTE_QV(-1, draw_hollow_circle, session, rect, width)
}
int qt_draw_text(VendorType vendor, void* session, const char* text, const struct qv_rect* rect) {
  QV_ROUTE_QV(-1, draw_text, session, text, rect)
}
// Gives a picture handle or nullptr. qt_delete_picture and qt_draw_picture take such a handle
// together with a session, and neither checks here that the two belong together.
void* qt_upload_picture_from_memory(VendorType vendor, void* session, const char* data, int length) {
  QV_ROUTE_QV(nullptr, upload_picture_from_memory, session, data, length)
}
int qt_delete_picture(VendorType vendor, void* session, void* picture) {
  QV_ROUTE_QV(-1, delete_picture, session, picture)
}
int qt_draw_picture(VendorType vendor, void* session, void* picture, const struct qv_rect* rect, float alpha) {
  QV_ROUTE_QV(-1, draw_picture, session, picture, rect, alpha)
}
int qt_drawing_changed(VendorType vendor, void* session) { QV_ROUTE_QV(-1, drawing_changed, session) }
// For other vendors width and height are left unset, so check the result before using them.
int qt_get_frame_width_and_height(VendorType vendor, void* session, int* width, int* height) {
  QV_ROUTE_QV(-1, get_frame_width_and_height, session, width, height)
}
void* qt_start_upgrade(VendorType vendor, void* device, const char* json, qv_upgrade_callback callback, void* user) {
  QV_ROUTE_QV(nullptr, start_upgrade, device, json, callback, user)
}
int qt_stop_upgrade(VendorType vendor, void* session) { QV_ROUTE_QV(-1, stop_upgrade, session) }
// Failure is 0 and not -1 as in most int calls here, so a test for a negative result would miss an
// unsupported vendor.
int qt_start_async_query_json(VendorType vendor, void* device, const async_query_json_param* param) {
  QV_ROUTE_QV(0, start_async_query_json, device, param)
}
// Fails with 0, like qt_start_async_query_json.
int qt_start_async_set_json(VendorType vendor, void* device, const async_set_json_param* param) {
  QV_ROUTE_QV(0, start_async_set_json, device, param)
}
// Goes back to -1 for failure, although the two start calls above use 0.
int qt_stop_async_json(VendorType vendor, void* device, int request) {
  QV_ROUTE_QV(-1, stop_async_json, device, request)
}
int qt_manual_switch_record(VendorType vendor, void* session, const char* json) {
  QV_ROUTE_QV(-1, manual_switch_record, session, json)
}
int qt_cms_register_callback(VendorType vendor, void* device, const cms_register_callback_param* param) {
  QV_ROUTE_QV(-1, cms_register_callback, device, param)
}

}  // extern "C"
