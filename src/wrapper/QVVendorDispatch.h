/*
 * The vendor dispatch: every device, session and media call of the
 * application goes through a qt_ function whose first argument names the
 * vendor of the device. Vendor 0 (the maker's devices) reaches the qv_
 * calls; vendors 1 and 2 (two other vendors) and 3 (ONVIF) reach back ends
 * that answer at once (OtherVendors.h) where the function routes them, and
 * every vendor a function does not route gets its failure value without any
 * call: null for handles, 0 for the rights queries, the zoom state and the
 * request ids and millisecond times, -1 otherwise. The dispatch keeps no
 * state. Compiles as C and as C++.
 */
#ifndef QV_WRAPPER_QVVENDORDISPATCH_H
#define QV_WRAPPER_QVVENDORDISPATCH_H

#include "wrapper/QVSdkWrapper.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A fixed 32-bit integer, not an enum type, so its size is the same in C and C++. The compiler
   therefore accepts a number outside the list, such as 7, which is then a vendor no function
   routes. */
typedef int32_t VendorType;
/* Zeroed memory reads as vendor 0, so a vendor field that was never set selects the maker's
   devices. */
enum {
  QV_VENDOR_QV = 0,
  QV_VENDOR_HIK = 1,
  QV_VENDOR_DH = 2,
  QV_VENDOR_ONVIF = 3,
};

/* Routed to every back end. */
int qt_search_device(VendorType vendor, const char* json, qv_json_callback callback, void* user);
/* The handle is a plain void* and the dispatch remembers nothing, so the caller must keep the
   vendor beside the handle and pass the same one in every later call. */
void* qt_create_device(VendorType vendor);
int qt_destroy_device(VendorType vendor, void* device);
/* The other back ends take their login as one device_login_param, so these arguments have to be
   gathered into that record to reach them. Of the maker's two login calls only qv_device_login_ex
   has a place for raw_callback. */
int qt_device_login(VendorType vendor, void* device, const char* json, qv_json_callback status_callback,
                    qv_alarm_json_callback message_callback, qv_alarm_data_callback raw_callback, void* user);
/* The device is inside the record, so vendor must be the one that param->device was created with. */
int qt_device_login_ex(VendorType vendor, const device_login_param* param);
int qt_device_logout(VendorType vendor, void* device);
int qt_get_login_rsp(VendorType vendor, void* device, char* buffer, int size);
/* For this and the two channel counts below, failures share the int with the answer: -4 is a null
   device, not a count. Test for a negative value before using the result. */
int qt_get_device_type(VendorType vendor, void* device);
int qt_get_channel_number(VendorType vendor, void* device);
int qt_get_analogy_channel_number(VendorType vendor, void* device);
void* qt_start_preview(VendorType vendor, const _preview_param_* param);
int qt_stop_preview(VendorType vendor, void* session);
int qt_open_sound(VendorType vendor, void* session);
int qt_close_sound(VendorType vendor, void* session);
int qt_set_volume(VendorType vendor, void* session, int volume);
int qt_start_record(VendorType vendor, void* session, const char* json);
/* Only the maker's code can fill result: hik_ and dh_ have no parameter for it and onvif_ ignores
   it. Read the times only after a successful stop. */
int qt_stop_record(VendorType vendor, void* session, record_ex_param* result);
int qt_capture_picture(VendorType vendor, void* session, const char* json);
int qt_switch_stream_type(VendorType vendor, void* session, const char* json);
int qt_ptz_control(VendorType vendor, void* device, const char* json);

/* Routed to vendors 0, 1 and 2. */
void* qt_search_record_by_month(VendorType vendor, void* device, const char* json, qv_json_callback callback,
                                void* user);
void* qt_search_record_by_day(VendorType vendor, void* device, const char* json, qv_json_callback callback,
                              void* user);
int qt_stop_search_record(VendorType vendor, void* session);
void* qt_start_download_by_file(VendorType vendor, void* device, const char* json, qv_json_callback callback,
                                void* user);
void* qt_start_download_by_time(VendorType vendor, void* device, const char* json, qv_json_callback callback,
                                void* user);
int qt_stop_download(VendorType vendor, void* session);
/* The record names no device, so nothing in it can be compared with vendor; the caller alone
   decides which back end reads the files. */
void* qt_start_local_playback(VendorType vendor, const _local_playback_param_* param);
void* qt_start_remote_playback(VendorType vendor, const remote_playback_param* param);
int qt_stop_playback(VendorType vendor, void* session);
/* Setting the volume is routed for vendor 3 but reading it is not; vendor 3 gets -1 here, the same
   answer onvif_get_volume would give. */
int qt_get_volume(VendorType vendor, void* session);
int qt_seek_by_time(VendorType vendor, void* session, const char* time);
int qt_set_play_mode(VendorType vendor, void* session, const char* json);

/* The maker's code for vendors 0 and 3 (record files and play times of
 * ONVIF devices are read by it), hik_ and dh_ for 1 and 2. */
int qt_get_file_time(VendorType vendor, const char* file, char* buffer, int size);
/* Vendor 3 shares the maker's code, so its failures carry the maker's codes: a null session gives
   -5, where vendors 1 and 2 give -1. The text is 19 characters and a NUL, hence the 20 bytes
   needed. */
int qt_get_current_time(VendorType vendor, void* session, char* buffer, int size);

/* Vendor 0 and one other. */
int qt_capture_picture_from_device(VendorType vendor, void* device, const char* json); /* 3 */
int qt_set_color(VendorType vendor, void* session, const struct qv_color* color);     /* 3 */
int qt_draw_rect(VendorType vendor, void* session, const struct qv_rect* rect, int width); /* 3 */
int qt_adjust_render_frame_rect(VendorType vendor, void* session, const struct qv_rect* rect); /* 3 */
int qt_send_simple_command(VendorType vendor, void* device, const simple_command_param* param); /* 1 */
/* 0 is the failure value, so it cannot be told apart from a played time of 0. */
uint64_t qt_get_current_time_millisecond(VendorType vendor, void* session);                /* 2 */

/* Vendors 1, 2 and 3 (the maker's LAN search has no stop). */
int qt_search_device_stop(VendorType vendor);

/* Vendor 0 only. */
int qt_sdk_wrapper_init(VendorType vendor, const char* json);
int qt_sdk_wrapper_uninit(VendorType vendor, const char* json);
int qt_init_log(VendorType vendor, const char* json);
int qt_init_log_ex(VendorType vendor, const init_log_ex_param* param);
int qt_modify_device(VendorType vendor, const char* json);
/* Here 0 is the failure value, unlike calls where it means success. A test for 0 copied from those
   would take a missing right for a granted one. The same holds for qt_has_ability. */
int qt_has_authority(VendorType vendor, void* device, const char* json);
int qt_has_ability(VendorType vendor, void* device, const char* json);
/* The frame belongs to the caller, who releases it with free(). */
void* qt_get_decoded_frame(VendorType vendor, void* session, bool* ok);
/* No call here adds or removes a session later, so callers of this header fix the members when
   they start. */
void* qt_start_sync_playback(VendorType vendor, const sync_playback_param* param);
int qt_set_mute_on(VendorType vendor, void* session);
int qt_set_mute_off(VendorType vendor, void* session);
int qt_capture_picture_to_buf(VendorType vendor, void* session, const capture_picture_buf_param* param);
int qt_get_file_key_frame_count(VendorType vendor, const char* file);
int qt_seek_by_key_frame_index(VendorType vendor, void* session, int index);
int qt_set_video_proportion(VendorType vendor, void* session, const char* json);
int qt_set_fishsye_mode(VendorType vendor, void* session, qvFISHEYE_COMB_TYPE_E mode);
int qt_fisheye_mouse_control(VendorType vendor, void* session, const char* json);
int qt_fisheye_ptz_control(VendorType vendor, void* session, const char* json);
bool qt_window_in_zoom_status(VendorType vendor, void* session);
/* onvif_query_param and onvif_set_param exist with matching parameters, but vendor 3 is not routed
   to them; it gets -1 here and from qt_set_param. */
int qt_query_param(VendorType vendor, void* device, const char* json, char* buffer, int size);
int qt_set_param(VendorType vendor, void* device, const char* json, const char* data);
void* qt_start_talk_to_device(VendorType vendor, void* device, const char* json, qv_json_callback callback,
                              void* user);
void* qt_start_talk_to_channel(VendorType vendor, void* device, const char* json, qv_json_callback callback,
                               void* user);
int qt_stop_talk(VendorType vendor, void* session);
void* qt_start_convert_file(VendorType vendor, const char* json, qv_json_callback callback, void* user);
int qt_stop_convert_file(VendorType vendor, void* job);
int qt_remote_test(VendorType vendor, void* device, unsigned int kind, const char* json,
                   qv_remote_test_callback callback, void* user);
void* qt_start_playback_thumbnails(VendorType vendor, void* device, const char* json, qv_json_callback callback,
                                   void* user);
int qt_stop_playback_thumbnails(VendorType vendor, void* session);
void* qt_start_local_playback_thumbnails(VendorType vendor, const char* json, qv_thumbnail_callback callback,
                                         void* user);
/* job comes from qt_start_local_playback_thumbnails; the pictures arrive through the callback
   given there, not through this result. */
int qt_input_local_playback_time(VendorType vendor, void* job, uint64_t time);
int qt_stop_local_playback_thumbnails(VendorType vendor, void* job);
int qt_destroy_p2p_resource_enter_background(VendorType vendor);
void* qt_start_human_face_alarm_report(VendorType vendor, const human_face_alarm_report_param* param);
int qt_stop_human_face_alarm_report(VendorType vendor, void* session);
void* qt_start_human_face_param(VendorType vendor, const human_face_param* param);
int qt_send_human_face_param(VendorType vendor, void* session, const char* data, int length);
int qt_stop_human_face_param(VendorType vendor, void* session);
int qt_reset_connection(VendorType vendor, void* device);
int qt_draw_line(VendorType vendor, void* session, const struct qv_rect* rect, int width);
int qt_draw_solid_rect(VendorType vendor, void* session, const struct qv_rect* rect, int width, float alpha);
int qt_draw_hollow_circle(VendorType vendor, void* session, const struct qv_rect* rect, int width);
int qt_draw_text(VendorType vendor, void* session, const char* text, const struct qv_rect* rect);
/* Draw and delete the picture with the session it was uploaded to. Drop the handle once deleted,
   since only null handles are detected. */
void* qt_upload_picture_from_memory(VendorType vendor, void* session, const char* data, int length);
int qt_delete_picture(VendorType vendor, void* session, void* picture);
int qt_draw_picture(VendorType vendor, void* session, void* picture, const struct qv_rect* rect, float alpha);
/* After the first call, every change to the drawing must be announced this way, or the player goes
   on repeating the old one. */
int qt_drawing_changed(VendorType vendor, void* session);
int qt_get_frame_width_and_height(VendorType vendor, void* session, int* width, int* height);
void* qt_start_upgrade(VendorType vendor, void* device, const char* json, qv_upgrade_callback callback, void* user);
int qt_stop_upgrade(VendorType vendor, void* session);
/* Returns a request id for qt_stop_async_json, so 0 is a failure here and not success. With
   one_shot set, the request is forgotten after its first reply and needs no stop. */
int qt_start_async_query_json(VendorType vendor, void* device, const async_query_json_param* param);
int qt_start_async_set_json(VendorType vendor, void* device, const async_set_json_param* param);
int qt_stop_async_json(VendorType vendor, void* device, int request);
int qt_manual_switch_record(VendorType vendor, void* session, const char* json);
int qt_cms_register_callback(VendorType vendor, void* device, const cms_register_callback_param* param);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QV_WRAPPER_QVVENDORDISPATCH_H */
