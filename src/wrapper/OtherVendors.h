/*
 * The back ends of the other vendors' devices (hik_: vendor 1, dh_: vendor
 * 2) and of ONVIF devices (onvif_: vendor 3). This system has no support
 * for them: every entry point ignores its arguments and answers at once,
 * null for one that returns a device, session or search handle, 0 for
 * hik_localplay_nextfile, dh_localplay_nextfile and
 * dh_get_current_time_millisecond, -1 for every other. Compiles as C and as
 * C++.
 */
#ifndef QV_WRAPPER_OTHERVENDORS_H
#define QV_WRAPPER_OTHERVENDORS_H

#include "wrapper/QVSdkWrapper.h"

/* X(prefix, name, result type, answer, parameter types) for each entry
 * point; the lists are shared by the declarations below and the
 * definitions. */
#define QV_STUB_ENTRIES_COMMON(X, P)                                                  \
  X(P, search_device_start, int, -1, (const char*, qv_json_callback, void*))          \
  X(P, search_device_stop, int, -1, (void))                                           \
  X(P, create_device, void*, 0, (void))                                               \
  X(P, destroy_device, int, -1, (void*))                                              \
  X(P, device_login, int, -1, (const device_login_param*))                            \
  X(P, device_logout, int, -1, (void*))                                               \
  X(P, get_login_rsp, int, -1, (void*, char*, int))                                   \
  X(P, get_device_type, int, -1, (void*))                                             \
  X(P, get_channel_number, int, -1, (void*))                                          \
  X(P, get_analogy_channel_number, int, -1, (void*))                                  \
  X(P, start_preview, void*, 0, (const _preview_param_*))                             \
  X(P, stop_preview, int, -1, (void*))                                                \
  X(P, open_sound, int, -1, (void*))                                                  \
  X(P, close_sound, int, -1, (void*))                                                 \
  X(P, set_volume, int, -1, (void*, int))                                             \
  X(P, get_volume, int, -1, (void*))                                                  \
  X(P, start_record, int, -1, (void*, const char*))                                   \
  X(P, capture_picture, int, -1, (void*, const char*))                                \
  X(P, get_file_time, int, -1, (const char*, char*, int))                             \
  X(P, get_current_time, int, -1, (void*, char*, int))                                \
  X(P, seek_by_time, int, -1, (void*, const char*))                                   \
  X(P, switch_stream_type, int, -1, (void*, const char*))                             \
  X(P, set_play_mode, int, -1, (void*, const char*))                                  \
  X(P, ptz_control, int, -1, (void*, const char*))

/* hik_ and dh_ only. */
#define QV_STUB_ENTRIES_RECORDS(X, P)                                                 \
  X(P, search_record_by_month, void*, 0, (void*, const char*, qv_json_callback, void*)) \
  X(P, search_record_by_day, void*, 0, (void*, const char*, qv_json_callback, void*)) \
  X(P, stop_search_record, int, -1, (void*))                                          \
  X(P, start_download_by_file, void*, 0, (void*, const char*, qv_json_callback, void*)) \
  X(P, start_download_by_time, void*, 0, (void*, const char*, qv_json_callback, void*)) \
  X(P, stop_download, int, -1, (void*))                                               \
  X(P, start_local_playback, void*, 0, (const _local_playback_param_*))               \
  X(P, start_remote_playback, void*, 0, (const remote_playback_param*))               \
  X(P, stop_playback, int, -1, (void*))                                               \
  X(P, stop_record, int, -1, (void*))                                                 \
  X(P, localplay_nextfile, int, 0, (void*))

/* X is a macro that takes the five values of an entry. The list runs it with the prefix hik for 24
   common entries, 11 record entries and one of its own, 36 in all. Nothing separates the entries,
   so X must end its own expansion with a semicolon or a function body. */
#define QV_STUB_ENTRIES_HIK(X)                                                        \
  QV_STUB_ENTRIES_COMMON(X, hik)                                                      \
  QV_STUB_ENTRIES_RECORDS(X, hik)                                                     \
  X(hik, send_simple_command, int, -1, (void*, const simple_command_param*))

/* 36 entries as well. The last is the one entry with an unsigned result, which is why its answer
   is 0: -1 converted to uint64_t would reach the caller as the time 18446744073709551615. */
#define QV_STUB_ENTRIES_DH(X)                                                         \
  QV_STUB_ENTRIES_COMMON(X, dh)                                                       \
  QV_STUB_ENTRIES_RECORDS(X, dh)                                                      \
  X(dh, get_current_time_millisecond, uint64_t, 0, (void*))

/* 33 entries: the 24 common ones and 9 listed here, without the records list. stop_record is kept
   out of the common list because its parameters differ: hik_ and dh_ take the session alone,
   onvif_ also takes a record_ex_param. Adding it to the common list would declare
   onvif_stop_record twice with conflicting types, which does not compile. */
#define QV_STUB_ENTRIES_ONVIF(X)                                                      \
  QV_STUB_ENTRIES_COMMON(X, onvif)                                                    \
  X(onvif, stop_record, int, -1, (void*, record_ex_param*))                           \
  X(onvif, capture_picture_from_device, int, -1, (void*, const char*))                \
  X(onvif, query_param, int, -1, (void*, const char*, char*, int))                    \
  X(onvif, set_param, int, -1, (void*, const char*, const char*))                     \
  X(onvif, get_device_pages, int, -1, (void*))                                        \
  X(onvif, alarm_subcribe, int, -1, (void*))                                          \
  X(onvif, adjust_render_frame_rect, int, -1, (void*, const struct qv_rect*))         \
  X(onvif, set_color, int, -1, (void*, const struct qv_color*))                       \
  X(onvif, draw_rect, int, -1, (void*, const struct qv_rect*, int))

/* Pastes prefix, underscore and name into one identifier: the entry (hik, localplay_nextfile, int,
   0, (void*)) becomes int hik_localplay_nextfile (void*); with its semicolon. PARAMS arrives in
   its own parentheses, so its commas do not split the macro's arguments and it serves as the
   parameter list unchanged. ANSWER has no place in a declaration, but must be accepted because the
   lists pass five values to whatever macro they are given. */
#define QV_STUB_DECLARE(P, NAME, TYPE, ANSWER, PARAMS) TYPE P##_##NAME PARAMS;

#ifdef __cplusplus
extern "C" {
#endif

/* These three lines declare 105 functions (36, 36 and 33). The full names never appear in the
   text, so a search for hik_create_device finds nothing here; search for create_device. Each list
   expands on a single line, so a compiler error in one entry may be reported here. No semicolon
   follows, as every declaration brings its own. The definitions need the same C linkage, or C++
   callers will not link. */
QV_STUB_ENTRIES_HIK(QV_STUB_DECLARE)
QV_STUB_ENTRIES_DH(QV_STUB_DECLARE)
QV_STUB_ENTRIES_ONVIF(QV_STUB_DECLARE)

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QV_WRAPPER_OTHERVENDORS_H */
