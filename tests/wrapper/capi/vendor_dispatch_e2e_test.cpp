// The vendor dispatch, every qt_ call over vendors 0, 1, 2 and 3 and two
// vendors nobody serves (7 and -1), with a device logged in to the
// simulator: vendor 0 reaches the maker's back end (its answer: a real
// session, the device's own values, or the code the maker's call gives for
// the arguments, and where that equals a failure value, the maker's log
// line), the other vendors get their back ends' fixed answers or the
// function's failure value.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>
#include <string>

#include "wrapper/QVVendorDispatch.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/common/WrapperLog.h"

using namespace sessiontest;

namespace {

// The smallest 64-bit number serves as a marker because none of the expected codes, counts or
// flags in the table equals it. The check loop never compares an answer with it; it tests for an
// answer above 0 instead, since a handle's address or a new id can't be known beforehand.
constexpr int64_t kMade = std::numeric_limits<int64_t>::min();  // any non-null handle or positive id

// Puts handles into the same signed 64-bit column as the integer codes. A null pointer becomes 0,
// which is why the failure value of the pointer-returning calls is written as 0 in the table while
// the integer calls have -1. A real handle passes the check for a made object because its address
// is positive as a signed number.
int64_t P(const void* p) { return reinterpret_cast<intptr_t>(p); }

// One dispatch function with its expected answer per vendor. Rows are filled by position, so the
// order of the fields must match the table, and the last two may be left off, which leaves them
// null: no log line to look for and nothing to free. A row that frees something but needs no log
// line has to write nullptr for the log text.
struct DispatchRow {
  const char* name;
  // Run once per vendor, six times in a row for one table entry, so it must be repeatable and must
  // not depend on what an earlier vendor's call left behind. The answer is widened to 64 bits so
  // that handles, codes and flags can be compared in one way.
  std::function<int64_t(VendorType)> call;
  // The vendor 0 value should differ from the failure value in the next columns wherever the
  // arguments allow it, because that difference is what shows that the call was routed to the
  // maker. Where the two are equal, the log text has to show it.
  int64_t qv;     // vendor 0
  int64_t hik;    // vendor 1
  int64_t dh;     // vendor 2
  int64_t onvif;  // vendor 3
  // One value covers both 7 and -1, so a number above the served range and one below it must fall
  // through to the same failure answer.
  int64_t other;  // vendors 7 and -1
  // Where vendor 0's answer equals a failure value: the log line that shows
  // the maker's call ran.
  const char* qvLog = nullptr;
  // Frees what vendor 0 made.
  std::function<void(int64_t)> release = nullptr;
};

// Gives the table real things to work on: a logged-in device, a list of recorded files for the
// download requests, and a live preview for the rows that need a session which answers. Rows share
// these objects, so a row must not stop the live session or log the device out; the stop and
// logout rows pass null for that reason.
class VendorDispatch : public SessionSimTest {
 protected:
  // The simulator has to run before the search, and the search before any download request is
  // built. A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, which
  // therefore has to cope with a session that was never started.
  void SetUp() override {
    StartSim();
    // Searches channel 0 on the same day that the download and remote playback requests name, so
    // those requests point at a day known to hold recordings.
    files = SearchDay(device, 0, Utc(2024, 5, 1));
    // Download() reads files[0] without a check of its own, so an empty result has to end the test
    // here.
    ASSERT_FALSE(files.empty());
    // Held in a member and not a local, so the pointer in p.json stays valid for as long as the
    // fixture exists, also after SetUp returns.
    previewJson = "{\"channel\": 2}";
    _preview_param_ p{};
    p.device = &device;
    p.json = previewJson.c_str();
    // The preview gets a picture callback and no window. That gives the test a way to see that
    // pictures arrive, and it is also what the zoom status and picture upload rows depend on: they
    // expect 0 because this session has nothing to draw in.
    p.picture_callback = reinterpret_cast<void*>(&PictureLog::On);
    p.user = &pictures;
    live = qv_start_preview(&p);
    ASSERT_NE(live, nullptr);
    // The row for the current time in milliseconds expects a value above 0 from this session, so
    // the table should not start before pictures are flowing.
    ASSERT_TRUE(pictures.WaitForCount(3, kWaitMs));
  }
  // Stops the preview while the picture log is still alive, since the session was given that log's
  // address and the fixture's members are destroyed only after TearDown. The null check covers a
  // SetUp that failed before or at the start of the preview.
  void TearDown() override {
    if (live != nullptr) qv_stop_preview(live);
  }

  // Builds the request text for both download rows. The two modes write to different file names,
  // so the by-time download does not land on the file of the by-file one. The string is returned
  // by value; when the rows call c_str() on it, the temporary lives until the dispatch call has
  // returned.
  std::string Download(bool byTime) {
    Json::Value r;
    r["index"] = files[0]["index"];
    r["file name"] = dir.file(byTime ? "by-time.mp4" : "by-file.mp4");
    if (byTime) {
      // The span is two seconds long, which keeps the download short: 8 * 3600 = 28800 seconds
      // after midnight is 08:00:00, and the end is 08:00:02, both in UTC.
      r["begin time"] = TimeText(Utc(2024, 5, 1) + 8 * 3600);
      r["end time"] = TimeText(Utc(2024, 5, 1) + 8 * 3600 + 2);
    }
    return qvwrapper::WriteJsonText(r);
  }

  // Filled once in SetUp and then only read; its first entry supplies the index for both kinds of
  // download.
  std::vector<Json::Value> files;
  std::string previewJson;
  PictureLog pictures;
  // Stays null until the preview has started, which is how TearDown knows whether there is
  // something to stop.
  void* live = nullptr;
  qvtest::TempDir dir;
};

}  // namespace

// Walks a table of calls: each row is called for six vendor numbers and its answer compared with
// the column for that vendor. The locals before the table are captured by reference in its
// lambdas, so they have to stay in scope until the loops end.
TEST_F(VendorDispatch, EveryCallRoutesVendorZeroToTheMakerAndAnswersTheOthersWithTheirFixedValues) {
  // Has to exist before the first row is called, because the loop searches the captured lines for
  // proof that the maker's call ran.
  wraptest::LogCapture log;
  void* d = &device;
  // Shared by several rows as an output buffer. Its contents are never compared, so it doesn't
  // matter that a later call overwrites an earlier answer.
  char buffer[8192];
  bool ok = true;
  int width = 0;
  int height = 0;
  const qv_rect rect{0, 0, 1, 1};
  const qv_color color{0, 1, 0};
  const std::string month = R"({"time": "2024-05", "channel": 0, "record type": 4294967295})";
  const std::string day = R"({"channel": 1, "begin time": "2024-05-01 00:00:00", "end time": "2024-05-01 23:59:59"})";
  // A named string, because the parameter struct below stores a bare pointer to its text and the
  // row reads that struct long after this line.
  const std::string remoteJson =
      R"({"channel": 0, "begin time": "2024-05-01 08:00:00", "end time": "2024-05-01 08:00:10"})";
  remote_playback_param remote{};
  remote.device = d;
  remote.json = remoteJson.c_str();
  _preview_param_ preview{};
  preview.device = d;
  // Channel 3 is used here while the fixture's live session shows channel 2, so this row opens a
  // stream of its own beside the live one.
  preview.json = "{\"channel\": 3}";
  _local_playback_param_ local{};
  // A path that does not exist makes the maker answer null, the same as the other vendors. The row
  // therefore looks for the file-not-found log line to tell the two apart.
  local.json = "{\"file name\": \"/nonexistent/none.mp4\"}";
  void* nullSession = nullptr;
  sync_playback_param sync{};
  // A list of one null session, which the maker must refuse. Its null answer equals the failure
  // value, so this row too relies on its log line.
  sync.sessions = &nullSession;
  sync.count = 1;
  human_face_alarm_report_param faceReport{};
  faceReport.device = d;
  human_face_param face{};
  face.device = d;
  const std::string getWho = R"({"get": "nothing"})";
  async_query_json_param query{};
  query.msg_type = 429;
  query.json = getWho.c_str();
  // The length is that of the text without its terminating zero: 18 for this request.
  query.length = static_cast<uint32_t>(getWho.size());
  query.one_shot = 1;
  // A lambda without captures converts to a plain function pointer. It ignores what it is given,
  // since the rows check only that an id comes back and then cancel the request.
  query.callback = [](const void*, uint32_t, void*) {};
  async_set_json_param set{};
  set.msg_type = 429;
  set.json = getWho.c_str();
  set.length = static_cast<uint32_t>(getWho.size());
  set.one_shot = 1;
  // These three stay zero-filled: the rows that use them pass a null device or session and expect
  // the code for that, -4 or -5, so no field needs a real value.
  const simple_command_param command{};
  const capture_picture_buf_param capture{};
  const cms_register_callback_param cms{};
  // The JSON text is cut off on purpose, so the maker answers -3, as it does for the bare "{" in
  // the init_log row.
  init_log_ex_param logEx{"{\"directory\": ", global_log_callback()};
  // Read through the maker's own functions, so the matching rows compare the dispatched answer
  // with the direct one and not with a number written into the test.
  const int type = qv_get_device_type(d);
  const int channels = qv_get_channel_number(d);
  const int analog = qv_get_analogy_channel_number(d);
  // A type of -1 would equal the other vendors' failure value, and the get_device_type row could
  // then no longer show which back end answered.
  ASSERT_NE(type, -1);
  ASSERT_EQ(channels, 4);
  auto stopSession = [](int64_t s) { qv_stop_playback(reinterpret_cast<void*>(s)); };
  // Frees more than previews: the rows for record searches, downloads, talks, remote thumbnails
  // and the human face calls also hand their handles to it. Remote playback has a stop function of
  // its own above.
  auto stopDeviceSession = [](int64_t s) { qv_stop_preview(reinterpret_cast<void*>(s)); };
  // Asynchronous requests are known by a number and not by a handle, and stopping one takes the
  // device as well, hence the captured pointer and the cast back to int.
  auto stopAsync = [d](int64_t id) { qv_stop_async_json(d, static_cast<int>(id)); };

  // Many rows pass null or broken text on purpose: the maker then gives a code of its own, such as
  // -5 for stop_preview without a session or -4 for ptz_control without a device, while the others
  // give -1. Order counts in places: set_volume has to come before get_volume, which expects the
  // 40 it set. The uninit row sits in the middle, and later rows still need the device and live
  // session to work.
  const DispatchRow rows[] = {
      // Every back end.
      {"search_device", [&](VendorType v) { return qt_search_device(v, "{", nullptr, nullptr); }, -3, -1, -1, -1, -1},
      {"create_device", [&](VendorType v) { return P(qt_create_device(v)); }, kMade, 0, 0, 0, 0, nullptr,
       [](int64_t h) { qv_destroy_device(reinterpret_cast<void*>(h)); }},
      {"destroy_device", [&](VendorType v) { return qt_destroy_device(v, nullptr); }, 0, -1, -1, -1, -1},
      {"device_login",
       [&](VendorType v) { return qt_device_login(v, nullptr, "{}", nullptr, nullptr, nullptr, nullptr); }, -4, -1,
       -1, -1, -1},
      {"device_login_ex", [&](VendorType v) { return qt_device_login_ex(v, nullptr); }, -4, -1, -1, -1, -1},
      {"device_logout", [&](VendorType v) { return qt_device_logout(v, nullptr); }, -4, -1, -1, -1, -1},
      {"get_login_rsp", [&](VendorType v) { return qt_get_login_rsp(v, d, buffer, sizeof buffer); }, 0, -1, -1, -1,
       -1},
      {"get_device_type", [&](VendorType v) { return qt_get_device_type(v, d); }, type, -1, -1, -1, -1},
      {"get_channel_number", [&](VendorType v) { return qt_get_channel_number(v, d); }, channels, -1, -1, -1, -1},
      {"get_analogy_channel_number", [&](VendorType v) { return qt_get_analogy_channel_number(v, d); }, analog, -1,
       -1, -1, -1},
      {"start_preview", [&](VendorType v) { return P(qt_start_preview(v, &preview)); }, kMade, 0, 0, 0, 0, nullptr,
       stopDeviceSession},
      {"stop_preview", [&](VendorType v) { return qt_stop_preview(v, nullptr); }, -5, -1, -1, -1, -1},
      {"open_sound", [&](VendorType v) { return qt_open_sound(v, nullptr); }, -5, -1, -1, -1, -1},
      {"close_sound", [&](VendorType v) { return qt_close_sound(v, nullptr); }, -5, -1, -1, -1, -1},
      {"set_volume", [&](VendorType v) { return qt_set_volume(v, live, 40); }, 0, -1, -1, -1, -1},
      {"start_record", [&](VendorType v) { return qt_start_record(v, nullptr, "{}"); }, -5, -1, -1, -1, -1},
      {"stop_record", [&](VendorType v) { return qt_stop_record(v, nullptr, nullptr); }, -5, -1, -1, -1, -1},
      {"capture_picture", [&](VendorType v) { return qt_capture_picture(v, nullptr, "{}"); }, -5, -1, -1, -1, -1},
      {"switch_stream_type", [&](VendorType v) { return qt_switch_stream_type(v, nullptr, "{}"); }, -5, -1, -1, -1,
       -1},
      {"ptz_control", [&](VendorType v) { return qt_ptz_control(v, nullptr, "{}"); }, -4, -1, -1, -1, -1},
      // Vendors 0, 1 and 2.
      {"search_record_by_month",
       [&](VendorType v) { return P(qt_search_record_by_month(v, d, month.c_str(), nullptr, nullptr)); }, kMade, 0,
       0, 0, 0, nullptr, stopDeviceSession},
      {"search_record_by_day",
       [&](VendorType v) { return P(qt_search_record_by_day(v, d, day.c_str(), nullptr, nullptr)); }, kMade, 0, 0,
       0, 0, nullptr, stopDeviceSession},
      {"stop_search_record", [&](VendorType v) { return qt_stop_search_record(v, nullptr); }, -5, -1, -1, -1, -1},
      {"start_download_by_file",
       [&](VendorType v) { return P(qt_start_download_by_file(v, d, Download(false).c_str(), nullptr, nullptr)); },
       kMade, 0, 0, 0, 0, nullptr, stopDeviceSession},
      {"start_download_by_time",
       [&](VendorType v) { return P(qt_start_download_by_time(v, d, Download(true).c_str(), nullptr, nullptr)); },
       kMade, 0, 0, 0, 0, nullptr, stopDeviceSession},
      {"stop_download", [&](VendorType v) { return qt_stop_download(v, nullptr); }, -5, -1, -1, -1, -1},
      {"start_local_playback", [&](VendorType v) { return P(qt_start_local_playback(v, &local)); }, 0, 0, 0, 0, 0,
       "<local_playback start> error:qv_file_not_found"},
      {"start_remote_playback", [&](VendorType v) { return P(qt_start_remote_playback(v, &remote)); }, kMade, 0, 0,
       0, 0, nullptr, stopSession},
      {"stop_playback", [&](VendorType v) { return qt_stop_playback(v, nullptr); }, -5, -1, -1, -1, -1},
      {"get_volume", [&](VendorType v) { return qt_get_volume(v, live); }, 40, -1, -1, -1, -1},
      {"seek_by_time", [&](VendorType v) { return qt_seek_by_time(v, nullptr, "2024-05-01 08:00:00"); }, -5, -1, -1,
       -1, -1},
      {"set_play_mode", [&](VendorType v) { return qt_set_play_mode(v, nullptr, "{}"); }, -5, -1, -1, -1, -1},
      // The maker's code for vendors 0 and 3.
      {"get_file_time", [&](VendorType v) { return qt_get_file_time(v, "/nonexistent/none.mp4", buffer, 64); }, -8,
       -1, -1, -8, -1},
      {"get_current_time", [&](VendorType v) { return qt_get_current_time(v, nullptr, buffer, 64); }, -5, -1, -1, -5,
       -1},
      // Vendor 0 and one other.
      {"capture_picture_from_device", [&](VendorType v) { return qt_capture_picture_from_device(v, nullptr, "{}"); },
       -4, -1, -1, -1, -1},
      {"set_color", [&](VendorType v) { return qt_set_color(v, nullptr, &color); }, -5, -1, -1, -1, -1},
      {"draw_rect", [&](VendorType v) { return qt_draw_rect(v, nullptr, &rect, 1); }, -5, -1, -1, -1, -1},
      {"adjust_render_frame_rect", [&](VendorType v) { return qt_adjust_render_frame_rect(v, nullptr, &rect); }, -5,
       -1, -1, -1, -1},
      {"send_simple_command", [&](VendorType v) { return qt_send_simple_command(v, nullptr, &command); }, -4, -1,
       -1, -1, -1},
      {"get_current_time_millisecond",
       [&](VendorType v) { return static_cast<int64_t>(qt_get_current_time_millisecond(v, live)); }, kMade, 0, 0, 0,
       0},
      // Vendors 1, 2 and 3 only.
      {"search_device_stop", [&](VendorType v) { return qt_search_device_stop(v); }, -1, -1, -1, -1, -1},
      // Vendor 0 only.
      {"sdk_wrapper_init", [&](VendorType v) { return qt_sdk_wrapper_init(v, "{"); }, -3, -1, -1, -1, -1},
      {"sdk_wrapper_uninit", [&](VendorType v) { return qt_sdk_wrapper_uninit(v, nullptr); }, 0, -1, -1, -1, -1},
      {"init_log", [&](VendorType v) { return qt_init_log(v, "{"); }, -3, -1, -1, -1, -1},
      {"init_log_ex", [&](VendorType v) { return qt_init_log_ex(v, &logEx); }, -3, -1, -1, -1, -1},
      // A text that does not parse: the maker's back end sends nothing.
      {"modify_device", [&](VendorType v) { return qt_modify_device(v, "{"); }, -3, -1, -1, -1, -1,
       "<modify_device> error:qv_parse_json_error"},
      {"has_authority", [&](VendorType v) { return qt_has_authority(v, d, R"({"term": "preview", "channel": 1})"); },
       1, 0, 0, 0, 0},
      {"has_ability", [&](VendorType v) { return qt_has_ability(v, d, R"({"term": "reverse playback"})"); }, 1, 0, 0,
       0, 0},
      {"get_decoded_frame",
       [&](VendorType v) {
         // The flag is shared by all six calls and vendor 0 goes first. Without this reset, the
         // false that the maker leaves would carry over to vendor 1, whose expected answer of 1
         // stands for a null frame with the flag still true.
         ok = true;
         return P(qt_get_decoded_frame(v, nullptr, &ok)) + (ok ? 1 : 0);
       },
       0, 1, 1, 1, 1},  // the maker's call clears the flag; nobody else touches it
      {"start_sync_playback", [&](VendorType v) { return P(qt_start_sync_playback(v, &sync)); }, 0, 0, 0, 0, 0,
       "<sync_playback start> result:fail"},
      {"set_mute_on", [&](VendorType v) { return qt_set_mute_on(v, nullptr); }, -5, -1, -1, -1, -1},
      {"set_mute_off", [&](VendorType v) { return qt_set_mute_off(v, nullptr); }, -5, -1, -1, -1, -1},
      {"capture_picture_to_buf", [&](VendorType v) { return qt_capture_picture_to_buf(v, nullptr, &capture); }, -5,
       -1, -1, -1, -1},
      {"get_file_key_frame_count", [&](VendorType v) { return qt_get_file_key_frame_count(v, "/nonexistent.mp4"); },
       0, -1, -1, -1, -1},
      {"seek_by_key_frame_index", [&](VendorType v) { return qt_seek_by_key_frame_index(v, nullptr, 0); }, -5, -1,
       -1, -1, -1},
      {"set_video_proportion", [&](VendorType v) { return qt_set_video_proportion(v, nullptr, "{}"); }, -5, -1, -1,
       -1, -1},
      {"set_fishsye_mode", [&](VendorType v) { return qt_set_fishsye_mode(v, nullptr, 1); }, -5, -1, -1, -1, -1},
      {"fisheye_mouse_control", [&](VendorType v) { return qt_fisheye_mouse_control(v, nullptr, "{}"); }, -5, -1,
       -1, -1, -1},
      {"fisheye_ptz_control", [&](VendorType v) { return qt_fisheye_ptz_control(v, nullptr, "{}"); }, -5, -1, -1,
       -1, -1},
      // A live session without a window is never zoomed: the maker answers
      // false as the failure value does.
      {"window_in_zoom_status", [&](VendorType v) { return qt_window_in_zoom_status(v, live) ? 1 : 0; }, 0, 0, 0, 0,
       0},
      {"query_param", [&](VendorType v) { return qt_query_param(v, nullptr, "{}", buffer, 64); }, -4, -1, -1, -1,
       -1},
      {"set_param", [&](VendorType v) { return qt_set_param(v, nullptr, "{}", "{}"); }, -4, -1, -1, -1, -1},
      {"start_talk_to_device", [&](VendorType v) { return P(qt_start_talk_to_device(v, d, "{}", nullptr, nullptr)); },
       kMade, 0, 0, 0, 0, "<talk start> result:success", stopDeviceSession},
      {"start_talk_to_channel",
       [&](VendorType v) { return P(qt_start_talk_to_channel(v, d, "{}", nullptr, nullptr)); }, kMade, 0, 0, 0, 0,
       "<talk start> result:success", stopDeviceSession},
      {"stop_talk", [&](VendorType v) { return qt_stop_talk(v, nullptr); }, -5, -1, -1, -1, -1},
      // No source file: the player refuses the conversion.
      {"start_convert_file", [&](VendorType v) { return P(qt_start_convert_file(v, "{}", nullptr, nullptr)); }, 0, 0,
       0, 0, 0, "<convert_file_type start> result:fail"},
      {"stop_convert_file", [&](VendorType v) { return qt_stop_convert_file(v, nullptr); }, -5, -1, -1, -1, -1},
      {"remote_test", [&](VendorType v) { return qt_remote_test(v, nullptr, 1, "{}", nullptr, nullptr); }, -4, -1,
       -1, -1, -1},
      {"start_playback_thumbnails",
       [&](VendorType v) { return P(qt_start_playback_thumbnails(v, d, "{}", nullptr, nullptr)); }, kMade, 0, 0, 0, 0,
       "<remote_playback_thumbnails start> result:success", stopDeviceSession},
      {"stop_playback_thumbnails", [&](VendorType v) { return qt_stop_playback_thumbnails(v, nullptr); }, -5, -1, -1,
       -1, -1},
      {"start_local_playback_thumbnails",
       [&](VendorType v) { return P(qt_start_local_playback_thumbnails(v, "{}", nullptr, nullptr)); }, 0, 0, 0, 0, 0,
       "<local_playback_thumbnails start> error:"},
      {"input_local_playback_time", [&](VendorType v) { return qt_input_local_playback_time(v, nullptr, 5); }, -5,
       -1, -1, -1, -1},
      {"stop_local_playback_thumbnails", [&](VendorType v) { return qt_stop_local_playback_thumbnails(v, nullptr); },
       -5, -1, -1, -1, -1},
      {"destroy_p2p_resource_enter_background",
       [&](VendorType v) { return qt_destroy_p2p_resource_enter_background(v); }, 0, -1, -1, -1, -1},
      {"start_human_face_alarm_report", [&](VendorType v) { return P(qt_start_human_face_alarm_report(v, &faceReport)); },
       kMade, 0, 0, 0, 0, "<human_face_alarm_report start> result:success", stopDeviceSession},
      {"stop_human_face_alarm_report", [&](VendorType v) { return qt_stop_human_face_alarm_report(v, nullptr); }, -5,
       -1, -1, -1, -1},
      {"start_human_face_param", [&](VendorType v) { return P(qt_start_human_face_param(v, &face)); }, kMade, 0, 0, 0,
       0, "<human_face_remote_param start> result:success", stopDeviceSession},
      {"send_human_face_param", [&](VendorType v) { return qt_send_human_face_param(v, nullptr, "{}", 2); }, -5, -1,
       -1, -1, -1},
      {"stop_human_face_param", [&](VendorType v) { return qt_stop_human_face_param(v, nullptr); }, -5, -1, -1, -1,
       -1},
      {"reset_connection", [&](VendorType v) { return qt_reset_connection(v, nullptr); }, -4, -1, -1, -1, -1},
      {"draw_line", [&](VendorType v) { return qt_draw_line(v, nullptr, &rect, 1); }, -5, -1, -1, -1, -1},
      {"draw_solid_rect", [&](VendorType v) { return qt_draw_solid_rect(v, nullptr, &rect, 1, 0.5f); }, -5, -1, -1,
       -1, -1},
      {"draw_hollow_circle", [&](VendorType v) { return qt_draw_hollow_circle(v, nullptr, &rect, 1); }, -5, -1, -1,
       -1, -1},
      {"draw_text", [&](VendorType v) { return qt_draw_text(v, nullptr, "x", &rect); }, -5, -1, -1, -1, -1},
      // Without a window the live session has no renderer to keep a picture:
      // null, as the failure value.
      {"upload_picture_from_memory", [&](VendorType v) { return P(qt_upload_picture_from_memory(v, live, "x", 1)); },
       0, 0, 0, 0, 0},
      {"delete_picture", [&](VendorType v) { return qt_delete_picture(v, nullptr, nullptr); }, -5, -1, -1, -1, -1},
      {"draw_picture", [&](VendorType v) { return qt_draw_picture(v, nullptr, nullptr, &rect, 1.0f); }, -5, -1, -1,
       -1, -1},
      {"get_frame_width_and_height", [&](VendorType v) { return qt_get_frame_width_and_height(v, nullptr, &width, &height); },
       -5, -1, -1, -1, -1},
      {"start_upgrade", [&](VendorType v) { return P(qt_start_upgrade(v, d, "{", nullptr, nullptr)); }, 0, 0, 0, 0,
       0, "<upgrade start> error:qv_parse_json_error"},
      {"stop_upgrade", [&](VendorType v) { return qt_stop_upgrade(v, nullptr); }, -5, -1, -1, -1, -1},
      {"start_async_query_json", [&](VendorType v) { return qt_start_async_query_json(v, d, &query); }, kMade, 0, 0,
       0, 0, nullptr, stopAsync},
      {"start_async_set_json", [&](VendorType v) { return qt_start_async_set_json(v, d, &set); }, kMade, 0, 0, 0, 0,
       nullptr, stopAsync},
      {"stop_async_json", [&](VendorType v) { return qt_stop_async_json(v, nullptr, 1); }, -5, -1, -1, -1, -1},
      {"manual_switch_record", [&](VendorType v) { return qt_manual_switch_record(v, nullptr, "{}"); }, -5, -1, -1,
       -1, -1},
      {"cms_register_callback", [&](VendorType v) { return qt_cms_register_callback(v, nullptr, &cms); }, -5, -1, -1,
       -1, -1},
  };
  // Guards against a row being dropped. The number is written by hand, so adding a dispatch
  // function means adding a row and raising it. As an EXPECT, a wrong count is reported but the
  // rows still run.
  EXPECT_EQ(std::size(rows), 95u) << "one row per dispatch function";

  // Vendor 0 comes first, so whatever it leaves in shared variables or in the log is already there
  // when the others are called. The last two numbers have no named constant.
  const VendorType vendors[] = {QV_VENDOR_QV, QV_VENDOR_HIK, QV_VENDOR_DH, QV_VENDOR_ONVIF, 7, -1};
  for (const DispatchRow& row : rows) {
    for (VendorType v : vendors) {
      // Picks the column for the vendor; whatever is not 0 to 3 falls to the last one. For
      // get_file_time this gives -8 for vendors 0 and 3, and -1 for 1, 2, 7 and -1.
      const int64_t want = v == 0 ? row.qv : v == 1 ? row.hik : v == 2 ? row.dh : v == 3 ? row.onvif : row.other;
      // Marks where this call's log lines begin. The line vendor 0 wrote stays in the capture, so
      // searching from the start would find it again for vendors 1 to 3, 7 and -1 and fail them
      // wrongly.
      const size_t linesBefore = log.Lines().size();
      const int64_t got = row.call(v);
      // A null handle (0) and an error code (-1) both fail the test for above 0, so a call that
      // made nothing can't pass as made.
      if (want == kMade) {
        EXPECT_GT(got, 0) << row.name << " vendor " << v;
      } else {
        EXPECT_EQ(got, want) << row.name << " vendor " << v;
      }
      if (row.qvLog != nullptr) {
        // Copied right after the call, so the expected line must have been written by the time the
        // call returns. A line logged later would be missed here and could be counted against the
        // next vendor.
        const std::vector<std::string> lines = log.Lines();
        bool logged = false;
        // A match anywhere in a line is enough, so prefixes and lines written in between by other
        // activity do no harm.
        for (size_t i = linesBefore; i < lines.size(); ++i) logged = logged || lines[i].find(row.qvLog) != std::string::npos;
        // Checks both directions: the line must appear for vendor 0 and must not appear for the
        // others, which shows that their calls never reached the maker.
        EXPECT_EQ(logged, v == 0) << row.name << " vendor " << v;
      }
      // Decided by the actual answer and not the expected one, so a failed start is never handed
      // to a stop function. Freeing here, inside the vendor loop, ends what the row started before
      // the next call. The made value without a release is the play time in milliseconds, which is
      // a plain number.
      if (v == 0 && row.release && got > 0) row.release(got);
    }
  }
}
