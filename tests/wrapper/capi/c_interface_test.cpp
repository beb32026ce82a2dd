// The JSON C interface without a device: what every call answers for a
// null handle and for JSON it cannot read, the rights and abilities read
// from the device information, the JSON of the picture fitting and fisheye
// calls, the set-up calls' P2P server block and log file, and the record
// file calls on files that cannot be read.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "sdk/net/QVNetSettings.h"
#include "support/TempDir.h"
#include "wrapper/JsonText.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/capi/MediaRequests.h"
#include "wrapper/common/WrapperLog.h"
#include "wrapper/device/CQVDevice.h"
#include "wrapper/device/DeviceRights.h"
#include "wrapper/sessions/base_instance.h"

using namespace qvnet;

using namespace qvwrapper;

namespace {

// A session of a device without a player instance.
class PlayerlessSession : public base_instance {
 public:
  // Carries the preview kind, yet the table below expects qv_stop_preview to answer -5 for it, the
  // same as for a null session: the kind alone does not make an object a preview to that call.
  explicit PlayerlessSession(CQVDevice* device) : base_instance(device, kSessionPreview, "preview", "", 0) {}
  int stop() override { return 0; }
};

// The text breaks off where the value should begin, so it is neither a complete object nor an
// empty text, and a reader has to report it as unreadable.
constexpr const char* kBadJson = "{\"term\": ";

// Brings the calls that return a pointer to the result type of the table, so that a null session
// compares equal to 0 in the same way as an integer code.
int64_t Ptr(const void* p) { return reinterpret_cast<intptr_t>(p); }

// One call of the interface with up to two expectations. Either function may be empty; the loop
// then skips that half, and the result written beside it is not compared. The results are 64 bits
// wide so that an error code and a converted pointer fit the same field.
struct Row {
  const char* name;
  std::function<int64_t()> nullHandle;
  int64_t nullResult;
  // With valid handles and JSON that does not parse; empty when the call
  // takes no JSON.
  std::function<int64_t()> badJson;
  int64_t badJsonResult;
};

}  // namespace

TEST(CInterface, EveryCallAnswersNullHandlesAndUnreadableJsonWithItsCode) {
  // Declared first and so destroyed last: the log receiver stays in place until the session and
  // the device are gone.
  wraptest::LogCapture log;
  CQVDevice device;
  PlayerlessSession session(nullptr);
  // The handles of the second half of a row. Both point at live objects, so where a row pairs one
  // of them with kBadJson, an answer of -3 comes from the text and not from the handle.
  void* d = &device;
  void* s = &session;
  char buffer[64];
  int w = 0;
  int h = 0;
  bool ok = true;
  const qv_rect rect{0, 0, 1, 1};
  const qv_color color{1, 0, 0};
  // The records from here on are zeroed, so their pointers are null. That lets a row pass a valid
  // record with nothing in it: qv_start_preview(&preview) meets a null device inside a record that
  // is itself present, and has to answer with a null session.
  const simple_command_param command{};
  const async_query_json_param query{};
  const async_set_json_param set{};
  const cms_register_callback_param cms{};
  const capture_picture_buf_param capture{};
  record_ex_param times{};
  const _preview_param_ preview{};
  const remote_playback_param remote{};
  const human_face_alarm_report_param faceReport{};
  const human_face_param face{};

  // The rows hold lambdas, so no call is made while the table is built; they run in table order in
  // the loop below. A row states the code its call gives even where that departs from its group:
  // qv_stop_async_json and qv_cms_register_callback take a device but answer -5, the type and
  // channel number queries answer -1, and the two asynchronous starts answer 0. Callers can tell
  // these cases apart only by the call, so a changed code belongs in the row and not in a common
  // rule.
  const Row rows[] = {
      // Device calls: -4 (or the call's failure value) for a null device.
      {"device_login_ex", [&] { return qv_device_login_ex(nullptr); }, -4, nullptr, 0},
      {"device_login", [&] { return qv_device_login(nullptr, "{}", nullptr, nullptr, nullptr); }, -4,
       [&] { return qv_device_login(d, kBadJson, nullptr, nullptr, nullptr); }, -3},
      {"device_logout", [&] { return qv_device_logout(nullptr); }, -4, nullptr, 0},
      {"reset_connection", [&] { return qv_reset_connection(nullptr); }, -4, nullptr, 0},
      {"get_login_rsp", [&] { return qv_get_login_rsp(nullptr, buffer, sizeof buffer); }, -4, nullptr, 0},
      {"get_device_type", [&] { return qv_get_device_type(nullptr); }, -1, nullptr, 0},
      {"get_channel_number", [&] { return qv_get_channel_number(nullptr); }, -1, nullptr, 0},
      {"get_analogy_channel_number", [&] { return qv_get_analogy_channel_number(nullptr); }, -1, nullptr, 0},
      {"has_authority", [&] { return qv_has_authority(nullptr, "{\"term\": \"preview\"}"); }, 0,
       [&] { return qv_has_authority(d, kBadJson); }, 0},
      {"has_ability", [&] { return qv_has_ability(nullptr, "{\"term\": \"talk to device\"}"); }, 0,
       [&] { return qv_has_ability(d, kBadJson); }, 0},
      {"ptz_control", [&] { return qv_ptz_control(nullptr, "{}"); }, -4, [&] { return qv_ptz_control(d, kBadJson); },
       -3},
      {"new_ptz_control", [&] { return qv_new_ptz_control(nullptr, "{}"); }, -4,
       [&] { return qv_new_ptz_control(d, kBadJson); }, -3},
      {"capture_picture_from_device", [&] { return qv_capture_picture_from_device(nullptr, "{}"); }, -4,
       [&] { return qv_capture_picture_from_device(d, kBadJson); }, -3},
      {"remote_test", [&] { return qv_remote_test(nullptr, 1, "{}", nullptr, nullptr); }, -4,
       [&] { return qv_remote_test(d, 309, kBadJson, nullptr, nullptr); }, -3},
      {"send_simple_command", [&] { return qv_send_simple_command(nullptr, &command); }, -4, nullptr, 0},
      {"start_async_query_json", [&] { return qv_start_async_query_json(nullptr, &query); }, 0, nullptr, 0},
      {"start_async_set_json", [&] { return qv_start_async_set_json(nullptr, &set); }, 0, nullptr, 0},
      {"stop_async_json", [&] { return qv_stop_async_json(nullptr, 5); }, -5, nullptr, 0},
      {"cms_register_callback", [&] { return qv_cms_register_callback(nullptr, &cms); }, -5, nullptr, 0},
      {"query_param", [&] { return qv_query_param(nullptr, "{\"message\": 429}", buffer, sizeof buffer); }, -4,
       [&] { return qv_query_param(d, kBadJson, buffer, sizeof buffer); }, -3},
      {"set_param", [&] { return qv_set_param(nullptr, "{\"message\": 429}", "{}"); }, -4,
       [&] { return qv_set_param(d, kBadJson, "{}"); }, -3},
      {"destroy_device", [&] { return qv_destroy_device(nullptr); }, 0, nullptr, 0},
      // Set-up calls take no handle: only their JSON.
      {"sdk_wrapper_uninit", nullptr, 0, [&] { return qv_sdk_wrapper_uninit(kBadJson); }, 0},  // not read
      {"destroy_p2p_resource_enter_background", [&] { return qv_destroy_p2p_resource_enter_background(); }, 0,
       nullptr, 0},
      {"modify_device", nullptr, 0, [&] { return qv_modify_device(kBadJson); }, -3},
      {"sdk_wrapper_init", nullptr, 0, [&] { return qv_sdk_wrapper_init(kBadJson); }, -3},
      {"init_log", nullptr, 0, [&] { return qv_init_log(kBadJson); }, -3},
      {"init_log_ex", [&] { return qv_init_log_ex(nullptr); }, -1, nullptr, 0},
      {"search_device", nullptr, 0, [&] { return qv_search_device(kBadJson, nullptr, nullptr); }, -3},
      // Session starts: null for a null device or record.
      {"start_preview", [&] { return Ptr(qv_start_preview(&preview)); }, 0, nullptr, 0},
      {"search_record_by_month", [&] { return Ptr(qv_search_record_by_month(nullptr, "{}", nullptr, nullptr)); }, 0,
       [&] { return Ptr(qv_search_record_by_month(d, kBadJson, nullptr, nullptr)); }, 0},
      {"search_record_by_day", [&] { return Ptr(qv_search_record_by_day(nullptr, "{}", nullptr, nullptr)); }, 0,
       [&] { return Ptr(qv_search_record_by_day(d, kBadJson, nullptr, nullptr)); }, 0},
      {"start_download_by_file", [&] { return Ptr(qv_start_download_by_file(nullptr, "{}", nullptr, nullptr)); }, 0,
       [&] { return Ptr(qv_start_download_by_file(d, kBadJson, nullptr, nullptr)); }, 0},
      {"start_download_by_time", [&] { return Ptr(qv_start_download_by_time(nullptr, "{}", nullptr, nullptr)); }, 0,
       [&] { return Ptr(qv_start_download_by_time(d, kBadJson, nullptr, nullptr)); }, 0},
      {"start_remote_playback", [&] { return Ptr(qv_start_remote_playback(&remote)); }, 0, nullptr, 0},
      {"start_local_playback", [&] { return Ptr(qv_start_local_playback(nullptr)); }, 0, nullptr, 0},
      {"start_sync_playback", [&] { return Ptr(qv_start_sync_playback(nullptr)); }, 0, nullptr, 0},
      {"start_talk_to_device", [&] { return Ptr(qv_start_talk_to_device(nullptr, "{}", nullptr, nullptr)); }, 0,
       [&] { return Ptr(qv_start_talk_to_device(d, kBadJson, nullptr, nullptr)); }, 0},
      {"start_talk_to_channel", [&] { return Ptr(qv_start_talk_to_channel(nullptr, "{}", nullptr, nullptr)); }, 0,
       [&] { return Ptr(qv_start_talk_to_channel(d, kBadJson, nullptr, nullptr)); }, 0},
      {"start_playback_thumbnails",
       [&] { return Ptr(qv_start_playback_thumbnails(nullptr, "{}", nullptr, nullptr)); }, 0, nullptr, 0},
      {"start_human_face_alarm_report", [&] { return Ptr(qv_start_human_face_alarm_report(&faceReport)); }, 0,
       nullptr, 0},
      {"start_human_face_param", [&] { return Ptr(qv_start_human_face_param(&face)); }, 0, nullptr, 0},
      {"start_upgrade", [&] { return Ptr(qv_start_upgrade(nullptr, "{}", nullptr, nullptr)); }, 0, nullptr, 0},
      {"start_convert_file", [&] { return Ptr(qv_start_convert_file(nullptr, nullptr, nullptr)); }, 0,
       [&] { return Ptr(qv_start_convert_file(kBadJson, nullptr, nullptr)); }, 0},
      {"start_local_playback_thumbnails", [&] { return Ptr(qv_start_local_playback_thumbnails(nullptr, nullptr, nullptr)); },
       0, [&] { return Ptr(qv_start_local_playback_thumbnails(kBadJson, nullptr, nullptr)); }, 0},
      // Session stops and session operations: -5 for a null session.
      {"stop_preview", [&] { return qv_stop_preview(nullptr); }, -5, [&] { return qv_stop_preview(s); }, -5},
      {"stop_search_record", [&] { return qv_stop_search_record(nullptr); }, -5, nullptr, 0},
      {"stop_download", [&] { return qv_stop_download(nullptr); }, -5, nullptr, 0},
      {"stop_playback", [&] { return qv_stop_playback(nullptr); }, -5, nullptr, 0},
      {"sync_playback_add_session", [&] { return qv_sync_playback_add_session(nullptr, s); }, -1, nullptr, 0},
      {"sync_playback_del_session", [&] { return qv_sync_playback_del_session(s, nullptr); }, -1, nullptr, 0},
      {"stop_talk", [&] { return qv_stop_talk(nullptr); }, -5, nullptr, 0},
      {"stop_convert_file", [&] { return qv_stop_convert_file(nullptr); }, -5, nullptr, 0},
      {"stop_playback_thumbnails", [&] { return qv_stop_playback_thumbnails(nullptr); }, -5, nullptr, 0},
      {"input_local_playback_time", [&] { return qv_input_local_playback_time(nullptr, 1); }, -5, nullptr, 0},
      {"stop_local_playback_thumbnails", [&] { return qv_stop_local_playback_thumbnails(nullptr); }, -5, nullptr, 0},
      {"stop_human_face_alarm_report", [&] { return qv_stop_human_face_alarm_report(nullptr); }, -5, nullptr, 0},
      {"send_human_face_param", [&] { return qv_send_human_face_param(nullptr, "{}", 2); }, -5, nullptr, 0},
      {"stop_human_face_param", [&] { return qv_stop_human_face_param(nullptr); }, -5, nullptr, 0},
      {"stop_upgrade", [&] { return qv_stop_upgrade(nullptr); }, -5, nullptr, 0},
      {"seek_by_time", [&] { return qv_seek_by_time(nullptr, "2024-05-01 08:00:00"); }, -5, nullptr, 0},
      {"switch_stream_type", [&] { return qv_switch_stream_type(nullptr, "{}"); }, -5, nullptr, 0},
      {"set_play_mode", [&] { return qv_set_play_mode(nullptr, "{}"); }, -5, nullptr, 0},
      {"seek_by_key_frame_index", [&] { return qv_seek_by_key_frame_index(nullptr, 0); }, -5, nullptr, 0},
      {"get_decoded_frame", [&] { return Ptr(qv_get_decoded_frame(nullptr, &ok)) + (ok ? 1 : 0); }, 0, nullptr, 0},
      // The player calls: -5 for a null session; JSON that does not parse
      // gives -3 before the player is looked for.
      {"open_sound", [&] { return qv_open_sound(nullptr); }, -5, nullptr, 0},
      {"close_sound", [&] { return qv_close_sound(nullptr); }, -5, nullptr, 0},
      {"set_volume", [&] { return qv_set_volume(nullptr, 50); }, -5, nullptr, 0},
      {"get_volume", [&] { return qv_get_volume(nullptr); }, -5, nullptr, 0},
      {"set_mute_on", [&] { return qv_set_mute_on(nullptr); }, -5, nullptr, 0},
      {"set_mute_off", [&] { return qv_set_mute_off(nullptr); }, -5, nullptr, 0},
      {"start_record", [&] { return qv_start_record(nullptr, "{}"); }, -5,
       [&] { return qv_start_record(s, kBadJson); }, -3},
      {"stop_record", [&] { return qv_stop_record(nullptr); }, -5, nullptr, 0},
      {"stop_record_ex", [&] { return qv_stop_record_ex(nullptr, &times); }, -5, nullptr, 0},
      {"manual_switch_record", [&] { return qv_manual_switch_record(nullptr, "{}"); }, -5,
       [&] { return qv_manual_switch_record(s, kBadJson); }, -3},
      {"capture_picture", [&] { return qv_capture_picture(nullptr, "{}"); }, -5,
       [&] { return qv_capture_picture(s, kBadJson); }, -3},
      {"capture_picture_to_buf", [&] { return qv_capture_picture_to_buf(nullptr, &capture); }, -5, nullptr, 0},
      {"get_current_time", [&] { return qv_get_current_time(nullptr, buffer, sizeof buffer); }, -5, nullptr, 0},
      {"get_current_time_millisecond", [&] { return static_cast<int64_t>(qv_get_current_time_millisecond(nullptr)); },
       0, nullptr, 0},
      {"set_video_proportion", [&] { return qv_set_video_proportion(nullptr, "{}"); }, -5,
       [&] { return qv_set_video_proportion(s, kBadJson); }, -3},
      {"set_fishsye_mode", [&] { return qv_set_fishsye_mode(nullptr, 1); }, -5, nullptr, 0},
      {"fisheye_mouse_control", [&] { return qv_fisheye_mouse_control(nullptr, "{}"); }, -5,
       [&] { return qv_fisheye_mouse_control(s, kBadJson); }, -3},
      {"fisheye_ptz_control", [&] { return qv_fisheye_ptz_control(nullptr, "{}"); }, -5,
       [&] { return qv_fisheye_ptz_control(s, kBadJson); }, -3},
      {"window_in_zoom_status", [&] { return qv_window_in_zoom_status(nullptr) ? 1 : 0; }, 0, nullptr, 0},
      {"set_color", [&] { return qv_set_color(nullptr, &color); }, -5, nullptr, 0},
      {"draw_line", [&] { return qv_draw_line(nullptr, &rect, 1); }, -5, nullptr, 0},
      {"draw_rect", [&] { return qv_draw_rect(nullptr, &rect, 1); }, -5, nullptr, 0},
      {"draw_hollow_circle", [&] { return qv_draw_hollow_circle(nullptr, &rect, 1); }, -5, nullptr, 0},
      {"draw_solid_rect", [&] { return qv_draw_solid_rect(nullptr, &rect, 1, 0.5f); }, -5, nullptr, 0},
      {"draw_text", [&] { return qv_draw_text(nullptr, "a", &rect); }, -5, nullptr, 0},
      {"upload_picture_from_memory", [&] { return Ptr(qv_upload_picture_from_memory(nullptr, "x", 1)); }, 0, nullptr,
       0},
      {"delete_picture", [&] { return qv_delete_picture(nullptr, reinterpret_cast<void*>(1)); }, -5, nullptr, 0},
      {"draw_picture", [&] { return qv_draw_picture(nullptr, reinterpret_cast<void*>(1), &rect, 1.0f); }, -5,
       nullptr, 0},
      {"get_frame_width_and_height", [&] { return qv_get_frame_width_and_height(nullptr, &w, &h); }, -5, nullptr, 0},
      {"adjust_render_frame_rect", [&] { return qv_adjust_render_frame_rect(nullptr, &rect); }, -5, nullptr, 0},
      // Record files: a null name opens nothing.
      {"get_file_time", [&] { return qv_get_file_time(nullptr, buffer, sizeof buffer); }, -2, nullptr, 0},
      {"get_file_key_frame_count", [&] { return qv_get_file_key_frame_count(nullptr); }, 0, nullptr, 0},
  };
  // Guards against a row lost in an edit. A call added to the interface needs a row of its own and
  // a higher number here.
  EXPECT_EQ(std::size(rows), 97u) << "every call of the interface but qv_create_device";
  // This call takes no handle and no JSON, so it has no row and is checked apart, together with
  // the release of the device it made.
  void* made = qv_create_device();
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(qv_destroy_device(made), 0);
  for (const Row& row : rows) {
    // Restored for each row, so that a value left behind by one call cannot pass for the answer of
    // the next.
    ok = true;
    // A row built with nullptr holds an empty std::function, which tests as false. The expectation
    // does not stop the loop, so one wrong code does not hide the rows after it, and the name in
    // the message tells which call failed.
    if (row.nullHandle) { EXPECT_EQ(row.nullHandle(), row.nullResult) << row.name << " with a null handle"; }
    if (row.badJson) { EXPECT_EQ(row.badJson(), row.badJsonResult) << row.name << " with JSON that does not parse"; }
  }
}

TEST(CInterface, ACallWithoutAPlayerNeverReachesOneAndCallerBuffersAreChecked) {
  PlayerlessSession session(nullptr);
  void* s = &session;
  // All twelve calls are made, in order, before the first result is compared. The session is
  // present here, so the answer is -1 and not the -5 of a null one. qv_start_record shows the
  // order of the checks: unreadable JSON on such a session gave -3 in the table above, while the
  // readable "{}" gets as far as the missing player and gives -1.
  for (int result : {qv_open_sound(s), qv_close_sound(s), qv_set_volume(s, 3), qv_get_volume(s), qv_set_mute_on(s),
                     qv_set_mute_off(s), qv_start_record(s, "{}"), qv_stop_record(s), qv_capture_picture(s, "{}"),
                     qv_set_video_proportion(s, "{}"), qv_set_fishsye_mode(s, 1),
                     qv_fisheye_ptz_control(s, "{\"operation\": \"left\"}")})
    EXPECT_EQ(result, -1);
  char buffer[32];
  EXPECT_EQ(qv_get_current_time(s, buffer, sizeof buffer), -1);
  // A time is unsigned and the zoom status is a bool, so neither can carry a negative code. Zero
  // and false stand for the missing player here, just as they stand for a null session in the
  // table above.
  EXPECT_EQ(qv_get_current_time_millisecond(s), 0u);
  EXPECT_FALSE(qv_window_in_zoom_status(s));
  const qv_rect rect{0, 0, 1, 1};
  // Drawing departs from the calls above: without a player it answers 0, not -1, and only a null
  // session is an error, with -5. A caller may therefore go on drawing before a player exists, but
  // cannot take the 0 as proof that something was shown.
  EXPECT_EQ(qv_draw_rect(s, &rect, 1), 0) << "drawing without a player draws nothing";
  EXPECT_EQ(qv_upload_picture_from_memory(s, "x", 1), nullptr);
  // Null caller records are refused instead of written through.
  EXPECT_EQ(qv_get_frame_width_and_height(s, nullptr, nullptr), -1);
  EXPECT_EQ(qv_adjust_render_frame_rect(s, nullptr), -1);
  EXPECT_EQ(qv_capture_picture_to_buf(s, nullptr), -1);
  CQVDevice device;
  EXPECT_EQ(qv_send_simple_command(&device, nullptr), -1);
  EXPECT_EQ(qv_cms_register_callback(&device, nullptr), -1);
  // Both ways of having no room give the same code: a null buffer with a length of 100, and a real
  // buffer with a length of 0. It differs from the -4 that a null device gets, so a caller can
  // tell a missing device from an unusable buffer.
  EXPECT_EQ(qv_get_login_rsp(&device, nullptr, 100), -6);
  EXPECT_EQ(qv_get_login_rsp(&device, buffer, 0), -6);
}

TEST(CInterface, CommandsOfADeviceWithoutConnectionReportThatNothingWasSent) {
  CQVDevice device;
  const uint32_t block[3] = {12, 7, 9};
  // The record is complete, with a command, a payload of three 32-bit words and its length of 12
  // bytes, so the missing connection is what is left to refuse it.
  simple_command_param command{};
  command.command = 890;
  command.payload = block;
  command.length = sizeof block;
  EXPECT_EQ(qv_send_simple_command(&device, &command), -1) << "no connection: not sent";
  async_query_json_param query{};
  query.json = "{}";
  query.length = 2;
  // A 0 means different things in this test. Here it is the answer a null device gets as well, so
  // no query was started. qv_reset_connection answers -4 for a null device, so its 0 below says
  // that a device without a connection is accepted.
  EXPECT_EQ(qv_start_async_query_json(&device, &query), 0);
  // No query was started under the number 3, so there is nothing to stop. The answer is -1,
  // against -5 when the device itself is null.
  EXPECT_EQ(qv_stop_async_json(&device, 3), -1);
  EXPECT_EQ(qv_reset_connection(&device), 0);
}

TEST(DeviceRights, AuthorityBitsComeFromTheMaskOrTheArrayElementOfTheChannel) {
  Json::Value rsp;
  // Bits 0 and 31 are set, the two ends of the mask, so channels 0 and 31 have the right and
  // channel 1 has not.
  rsp["PtzControlChannel"] = 0x80000001u;
  Json::Value ex(Json::arrayValue);
  // The array goes on where the mask ends: channel c is found in element (c - 32) / 32 at bit (c -
  // 32) % 32. Channel 40 gives element 0, bit 8, which is 0x100; channel 64 gives element 1, bit
  // 0; channel 287 gives element 7, bit 31, the last bit of the eight elements. Channel 288 would
  // need element 8, which does not exist.
  for (uint32_t v : {0x100u, 0x1u, 0u, 0u, 0u, 0u, 0u, 0x80000000u}) ex.append(v);
  rsp["PtzControlChannel_Ex"] = ex;
  // All 32 bits are set, but there is no array beside this mask. Channel 5 therefore has the
  // right, while channel 40, which only an array element could grant, has none.
  rsp["PreviewChannel"] = 0xFFFFFFFFu;
  struct Case {
    const char* term;
    uint64_t channel;
    int right;
  };
  // The largest channel number must not come back into range through a subtraction or a narrower
  // type. "backup" and "download" have no member in this answer at all, and a missing member has
  // to read as no right.
  const Case cases[] = {
      {"ptz", 0, 1},    {"ptz", 1, 0},   {"ptz", 31, 1},  {"ptz", 32, 0},  {"ptz", 40, 1},  // bit 8 of element 0
      {"ptz", 64, 1},                                                                         // bit 0 of element 1
      {"ptz", 287, 1},  {"ptz", 288, 0},  // beyond the arrays: no right, nothing read
      {"ptz", UINT64_MAX, 0}, {"preview", 5, 1}, {"preview", 40, 0}, {"backup", 0, 0}, {"download", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HasAuthority(rsp, c.term, c.channel), c.right) << c.term << " " << c.channel;
}

TEST(DeviceRights, AbilitiesFollowTheDeviceTypeTable) {
  Json::Value rsp;
  // One set of device information serves all the cases below, so the values are chosen once and
  // must not be tuned for a single case: a bit changed here can alter the answer for several terms
  // and types.
  rsp["PageControl2"] = 1u << 6;
  rsp["PtzHiddenFlag"] = 0;
  rsp["DualtalkShowTag"] = 1;
  rsp["TalkMode"] = 3;
  rsp["ControlBit2"] = 2u;
  rsp["FishEye"]["isFishEye"] = 1;
  rsp["autoFocus"]["PTZVersion"] = 0;
  Json::Value bits(Json::arrayValue);
  bits.append(1u << 7);
  rsp["ControlBitArray"] = bits;
  ChannelStatusRecord status{};
  const uint32_t abilities = (1u << 1) | (1u << 10) | (1u << 29);
  // Copied as bytes, because the record is raw storage and a write through a converted pointer
  // could break the alignment and aliasing rules. Bits 1, 10 and 29 make the word 0x20000402.
  std::memcpy(status.data() + 52, &abilities, sizeof abilities);

  struct Case {
    uint32_t type;
    const char* term;
    int ability;
  };
  // Terms are repeated with different types because the type decides which source counts. Fisheye
  // is there on type 4 but not on 5 or 6, and the main stream is there on 4 and 5 but not on 6,
  // all from the same data. Half-duplex talk to a channel is absent on type 3 and present on type
  // 4. The last case shows that an unknown term reads as a missing ability, not as an error.
  const Case cases[] = {
      {6, "main stream", 0},  {6, "sub stream", 1},   {4, "main stream", 1},   {5, "main stream", 1},
      {6, "mobile stream", 0}, {4, "mobile stream", 1}, {6, "ptz", 1},          {4, "ptz", 1},
      {5, "ptz", 0},          {6, "talk to device", 1}, {6, "talk to device analogue audio", 0},
      {3, "talk to channel half duplex", 0},          {3, "talk to channel full duplex", 1},
      {4, "talk to channel half duplex", 1},          {5, "talk to channel full duplex", 0},
      {6, "fisheye", 0},      {4, "fisheye", 1},      {5, "fisheye", 0},       {5, "reverse playback", 1},
      {6, "human face alarm", 0},                     {4, "human face alarm", 1},  // bit 8 at offset 340
      {6, "human face param", 1},                     {4, "human face param", 0},
      {6, "new ptz", 0},      {6, "no such term", 0},
  };
  for (const Case& c : cases) {
    // Only the type changes from case to case; the answer, the status record and the 16-bit word
    // with bit 8 set stay the same. Two answers that differ for one term therefore come from the
    // type alone.
    const AbilitySources sources{rsp, c.type, status, static_cast<uint16_t>(1u << 8)};
    EXPECT_EQ(HasAbility(sources, c.term), c.ability) << c.term << " on type " << c.type;
  }
}

TEST(MediaRequests, ProportionsAndFisheyeRequestsReadTheirJson) {
  // The last text is not a known proportion. It falls back to 0, the mode of the full window, so a
  // caller cannot tell an unknown text from a request for the full window by the result.
  const std::pair<const char*, int> proportions[] = {
      {"full window", 0}, {"picture proportion", 1}, {"4:3 proportion", 2}, {"16:9 proportion", 3}, {"2:1", 0}};
  for (const auto& [text, mode] : proportions) {
    Json::Value request;
    request["proportion"] = text;
    EXPECT_EQ(ProportionMode(request), mode) << text;
  }

  Json::Value ptz;
  // Zooming carries its direction twice, in the code and in the sign of f32Y: out is 9 with -1, in
  // is 8 with +1. Both have to change together. The speed of 5 comes out as 0.5 in f32X, and the
  // flag becomes the first byte of szData, 0 for stop and 1 for start.
  ptz["operation"] = "zoom out";
  ptz["speed"] = 5;
  ptz["flag"] = "stop";
  _FISH_CONTROL_REQ_S_ req;
  ASSERT_TRUE(FishPtzRequest(ptz, req));
  EXPECT_EQ(req.s32Type, FISH_REQ_PTZ);
  EXPECT_EQ(req.s32Code, 9);
  EXPECT_FLOAT_EQ(req.f32X, 0.5f);
  EXPECT_FLOAT_EQ(req.f32Y, -1.0f);
  EXPECT_EQ(req.szData[0], 0);
  // The request record is used again without being cleared, so the code, the sign and the flag
  // byte expected below must have been overwritten by the second call. The speed stays at 5 and is
  // not compared again.
  ptz["operation"] = "zoom in";
  ptz["flag"] = "start";
  ASSERT_TRUE(FishPtzRequest(ptz, req));
  EXPECT_EQ(req.s32Code, 8);
  EXPECT_FLOAT_EQ(req.f32Y, 1.0f);
  EXPECT_EQ(req.szData[0], 1);
  // An operation that is not known makes the call return false. The record is not examined
  // afterwards, so nothing may be relied on in it after a refusal.
  ptz["operation"] = "sideways";
  EXPECT_FALSE(FishPtzRequest(ptz, req));

  Json::Value mouse;
  mouse["mouse flag"] = "mouse wheel";
  mouse["mouse x"] = 0.25;
  mouse["mouse y"] = 0.75;
  mouse["mouse delta"] = -2.5;
  ASSERT_TRUE(FishMouseRequest(mouse, req));
  EXPECT_EQ(req.s32Type, FISH_REQ_POINTER);
  EXPECT_EQ(req.s32Code, FISH_POINTER_WHEEL);
  EXPECT_FLOAT_EQ(req.f32X, 0.25f);
  EXPECT_FLOAT_EQ(req.f32Y, 0.75f);
  float delta = 0;
  // The wheel movement has no field of its own: its float lies in the first bytes of szData, the
  // place where a PTZ request keeps its start flag. The type and code therefore have to be read
  // before those bytes are interpreted. Copying avoids reading a float through a pointer to bytes.
  std::memcpy(&delta, req.szData, sizeof delta);
  EXPECT_FLOAT_EQ(delta, -2.5f);
  // The coordinates and the delta are still valid, so the refusal comes from the mouse flag alone.
  mouse["mouse flag"] = "mouse middle click";
  EXPECT_FALSE(FishMouseRequest(mouse, req));
}

TEST(CInterfaceSetup, TheP2PServerBlockIsHandedOverOnlyWithAMainServerAndNeverCut) {
  // A pattern that an init call would not produce by itself: if the block is cleared or written
  // even in part, it no longer equals the marker.
  const std::array<uint8_t, kQVNetP2PServerInfoSize> marker = [] {
    std::array<uint8_t, kQVNetP2PServerInfoSize> m{};
    m.fill(0x5A);
    return m;
  }();
  QVNetStoreP2PServerInfo(marker.data());
  // A main address without a port counts as no main server, and the complete sub server does not
  // make up for it. The call still succeeds with 0, so the result alone does not tell whether a
  // block was handed over; the comparison below does.
  EXPECT_EQ(qv_sdk_wrapper_init(R"({"vv main server port": 0, "vv main server addr": "a.example",
                                     "vv sub server addr": "b.example", "vv sub server port": 7})"),
            0);
  EXPECT_EQ(QVNetP2PServerInfo(), marker) << "no main server: the block is not handed over";
  Json::Value tooLong;
  // The address has 128 bytes before the port that follows it. A text of 128 characters needs 129
  // with its terminating zero, one too many, and the port is valid, so the length is the reason
  // for the refusal.
  tooLong["vv main server addr"] = std::string(128, 'm');
  tooLong["vv main server port"] = 9;
  EXPECT_EQ(qv_sdk_wrapper_init(WriteJsonText(tooLong).c_str()), -3);
  EXPECT_EQ(QVNetP2PServerInfo(), marker) << "an address that does not fit is refused, not cut";

  EXPECT_EQ(qv_sdk_wrapper_init(R"({"vv main server addr": "main.example", "vv main server port": 8000,
                                     "vv sub server addr": "sub.example", "vv sub server port": 8001})"),
            0);
  // The block holds two equal entries of 132 bytes, each a zero-terminated address of up to 128
  // bytes and a 32-bit port. The main server takes offsets 0 and 128, the sub server 132 and 260,
  // and the first byte after both is 264.
  const std::array<uint8_t, kQVNetP2PServerInfoSize> block = QVNetP2PServerInfo();
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data()), "main.example");
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 132), "sub.example");
  uint32_t mainPort = 0;
  uint32_t subPort = 0;
  // The ports are copied out in the byte order of the machine, which is also how they are expected
  // to lie in the block.
  std::memcpy(&mainPort, block.data() + 128, 4);
  std::memcpy(&subPort, block.data() + 260, 4);
  EXPECT_EQ(mainPort, 8000u);
  EXPECT_EQ(subPort, 8001u);
  EXPECT_EQ(block[264], 0) << "the rest of the block is zero";
  QVNetStoreP2PServerInfo(nullptr);
}

TEST(CInterfaceSetup, InitLogRemovesALogFileAboveItsLimitFirst) {
  qvtest::TempDir dir;
  const std::string path = dir.file("QVNetLog.txt");
  // The stream is a temporary, closed at the end of this statement, so all 1500 bytes are in the
  // file before the log is set up.
  std::ofstream(path) << std::string(1500, 'x');
  Json::Value setup;
  setup["directory"] = dir.path().string();
  setup["max size"] = 0;
  EXPECT_EQ(qv_init_log(WriteJsonText(setup).c_str()), 0);
  std::ifstream kept(path);
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function named text.
  std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, std::string(1500, 'x')) << "no limit: the file stays";

  // The file of 1500 bytes is now above the limit, while the 0 used before meant no limit and not
  // a limit of nothing.
  setup["max size"] = 1000;
  EXPECT_EQ(qv_init_log(WriteJsonText(setup).c_str()), 0);
  std::ifstream after(path);
  text.assign((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>());
  // Looks for the old content instead of expecting an empty file, because a new log may already
  // have lines of its own. If no new file exists yet, the text is empty and the check holds as
  // well.
  EXPECT_EQ(text.find(std::string(1500, 'x')), std::string::npos) << "the file above its limit was removed";

  setup["directory"] = std::string(250, 'd');
  EXPECT_EQ(qv_init_log(WriteJsonText(setup).c_str()), -3) << "a path that does not fit the record";
  wraptest::LogCapture log;
  // Hands back the receiver that the capture has just set, so the capture goes on working after
  // the call. The JSON is null, which gives the same -1 as a null record.
  init_log_ex_param withoutJson{nullptr, global_log_callback()};
  EXPECT_EQ(qv_init_log_ex(&withoutJson), -1);
  EXPECT_EQ(global_log_callback(), withoutJson.callback) << "the receiver is set even so";
}

TEST(CInterfaceFile, RecordFilesThatCannotBeOpenedGiveTheirCodeAndLeaveTheBufferAlone) {
  char buffer[64];
  // Filled beforehand so that a write would show: the first byte must still be 'x' after the
  // failed call. The caller gets no empty text in that case and has to look at the code before
  // using the buffer.
  std::memset(buffer, 'x', sizeof buffer);
  // A name that cannot be opened gives -8, apart from the -2 that a null name gets in the table
  // above. The key frame count below has no such codes and answers 0 in both cases.
  EXPECT_EQ(qv_get_file_time("/nonexistent/dir/file.mp4", buffer, sizeof buffer), -8);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(qv_get_file_key_frame_count("/nonexistent/dir/file.mp4"), 0);
}
