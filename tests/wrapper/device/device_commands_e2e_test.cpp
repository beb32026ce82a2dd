// PTZ commands and pictures taken by the device, through the C interface
// against the simulator: every command's code and parameter words as the
// device received them, the answers for an account without the PTZ right,
// a refusal and a device that does not answer, commands that are invalid
// or sent while logged out (nothing reaches the device), and a picture
// written to a file that ffmpeg decodes into the channel the device drew.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sdk/net/picture/PictureTestUtil.h"
#include "support/TempDir.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"

using namespace qvnet;

using namespace sessiontest;

namespace {

// Four channels (the fourth offline); the viewer may steer channel 0 only.
const std::string kCommandsConfig =
    "[device]\nchannels = 4\n[channel 3]\nonline = 0\n[login]\nprofile = srp\n"
    "[main]\nwidth = 176\nheight = 144\ngop = 5\n[sub]\nwidth = 128\nheight = 96\ngop = 5\n"
    "[user admin]\npassword = admin1\nadmin = 1\n"
    "[user viewer]\npassword = viewer1\nptz = 0\n";

using Words = std::array<uint32_t, 5>;

// Builds the body a PTZ command is expected to carry: 44 bytes, the five words first (20 bytes, in
// the host's byte order) and zeros behind them. Words a table row leaves out are zero as well, so
// {3} means 3, 0, 0, 0, 0. Comparing whole bodies therefore also catches a stray value in a word
// that a command should leave empty.
std::vector<uint8_t> PtzBody(const Words& words) {
  std::vector<uint8_t> body(44, 0);
  std::memcpy(body.data(), words.data(), sizeof words);
  return body;
}

// Starts the simulator afresh for each test. The tests send commands through `device` without a
// login of their own, so they count on StartSim to leave it logged in.
class DeviceCommandsE2E : public SessionSimTest {
 protected:
  void SetUp() override { StartSim(kCommandsConfig); }

  // The messages of a type the device received from log entry `from` on.
  std::vector<devsim::LogEntry> Received(uint16_t msgType, size_t from = 0) const {
    // `from` is a position in the simulator's log, taken with Log().Count() before a call. With
    // the default of 0 the result covers the whole log.
    std::vector<devsim::LogEntry> out;
    for (const devsim::LogEntry& e : sim->Log().Since(from))
      if (e.head.MsgType == msgType) out.push_back(e);
    return out;
  }
  // The name that stands in brackets at the head of each expected log line, made from the
  // simulator's host.
  std::string LogName() const { return wraptest::MakeLogNameForTest(sim->Endpoint().host); }
};

// The captured log lines that mention `what`.
std::vector<std::string> LinesAbout(const wraptest::LogCapture& log, const std::string& what) {
  // Keeps the order of the log and the whole line with its newline, so comparing the result with a
  // vector checks the wording, the order and the number of lines at once.
  std::vector<std::string> out;
  for (const std::string& line : log.Lines())
    if (line.find(what) != std::string::npos) out.push_back(line);
  return out;
}

}  // namespace

// Runs one table through both command functions. Each row gives the JSON, the code expected as the
// message's subtype and the words expected at the head of its body.
TEST_F(DeviceCommandsE2E, EveryPtzCommandReachesTheDeviceAsItsCodeAndWords) {
  using Call = int (*)(void*, const char*);
  // Both functions have the same signature, so a row can hold either one as a plain pointer and a
  // single loop serves both families.
  const Call classic = &qv_ptz_control;
  const Call lens = &qv_new_ptz_control;
  struct Case {
    Call call;
    std::string json;
    uint16_t code;
    Words words;
  };
  // In the classic family the words are channel, stop (1) or not (0), and speed. A preset's index
  // counts from 0 in the JSON and from 1 on the wire, so index 5 becomes 6, and its third word is
  // 3 although the JSON names no speed. The lens family puts direction and stop in one word: zoom
  // out 0, zoom in 1, stop 2. A flag that is neither start nor stop gives 0 there, which is why
  // "hold" on focus far differs from "start".
  std::vector<Case> cases = {
      {classic, R"({"ptz type": "normal", "operation": "up", "flag": "start", "channel": 0, "speed": 5})", 1,
       {0, 0, 5}},
      {classic, R"({"ptz type": "normal", "operation": "up", "flag": "stop", "channel": 0, "speed": 5})", 1,
       {0, 1, 5}},
      {classic, R"({"ptz type": "normal", "operation": "down", "flag": "pause", "channel": 1, "speed": 3})", 2,
       {1, 0, 3}},
      {classic, R"({"ptz type": "preset", "operation": "set", "channel": 2, "index": 0})", 91, {2, 1, 3}},
      {classic, R"({"ptz type": "preset", "operation": "clear", "channel": 2, "index": 5})", 92, {2, 6, 3}},
      {classic, R"({"ptz type": "preset", "operation": "call", "channel": 1, "index": 0})", 93, {1, 1, 3}},
      {classic, R"({"ptz type": "cruise", "flag": "start", "channel": 3, "speed": 7, "time": 30})", 51,
       {3, 0, 1, 30, 7}},
      {classic, R"({"ptz type": "cruise", "flag": "stop", "channel": 3, "time": 30})", 51, {3, 1, 1, 30, 0}},
      {lens, R"({"ptz type": "normal", "operation": "zoom out", "flag": "start", "channel": 1, "speed": 2})", 103,
       {1, 0, 2}},
      {lens, R"({"ptz type": "normal", "operation": "zoom in", "flag": "start", "channel": 1, "speed": 2})", 103,
       {1, 1, 2}},
      {lens, R"({"ptz type": "normal", "operation": "zoom in", "flag": "stop", "channel": 1, "speed": 2})", 103,
       {1, 2, 2}},
      {lens, R"({"ptz type": "normal", "operation": "focus near", "flag": "start", "channel": 0, "speed": 1})", 104,
       {0, 0, 1}},
      {lens, R"({"ptz type": "normal", "operation": "focus far", "flag": "start", "channel": 0, "speed": 1})", 104,
       {0, 1, 1}},
      {lens, R"({"ptz type": "normal", "operation": "focus far", "flag": "hold", "channel": 0, "speed": 1})", 104,
       {0, 0, 1}},
      {lens, R"({"ptz type": "normal", "operation": "zoom position", "flag": "start", "channel": 2})", 101, {2}},
      {lens, R"({"ptz type": "normal", "operation": "focus position", "flag": "stop", "channel": 2})", 102,
       {2, 2}},
      {lens, R"({"ptz type": "normal", "operation": "auto focus", "flag": "start", "channel": 3})", 105, {3}},
      {lens, R"({"ptz type": "normal", "operation": "restore", "flag": "start", "channel": 3})", 100, {3}},
      {lens, R"({"ptz type": "normal", "operation": "refresh", "flag": "start", "channel": 3})", 107, {3}},
  };
  // Every move of the classic family, on channel 2 at speed 4.
  const std::pair<const char*, uint16_t> moves[] = {
      {"up", 1},        {"down", 2},        {"left", 3},       {"right", 4},       {"up left", 5},
      {"up right", 6},  {"down left", 7},   {"down right", 8}, {"zoom in", 11},    {"zoom out", 12},
      {"focus near", 13}, {"focus far", 14}, {"iris open", 15}, {"iris close", 16}, {"auto scan", 21},
      {"scan line", 51},
  };
  // The raw string ends just inside the quotes of the operation, so the name, a quote and a brace
  // complete the JSON. The words are the same for every move: channel 2, 0 for start, speed 4.
  // "scan line" shares code 51 with the cruise commands, whose third word is 1.
  for (const auto& [operation, code] : moves)
    cases.push_back({classic,
                     std::string(R"({"ptz type": "normal", "flag": "start", "channel": 2, "speed": 4, "operation": ")") +
                         operation + "\"}",
                     code,
                     {2, 0, 4}});

  wraptest::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Marks the end of the log before the call, so that only this command's messages are looked at
    // afterwards.
    const size_t from = sim->Log().Count();
    ASSERT_EQ(c.call(&device, c.json.c_str()), 0);
    const std::vector<devsim::LogEntry> got = Received(101, from);
    // Read without waiting: a call that returns 0 has had the device's answer, so its message is
    // already in the log. The size of exactly 1 also rules out a command sent twice.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].head.MsgSubType, c.code);
    EXPECT_EQ(got[0].body, PtzBody(c.words));
  }
  // The lines name the function and the "ptz type" but not the operation, so many cases write the
  // same line. Finding each wording once is enough.
  const std::vector<std::string> lines = log.Lines();
  for (const char* line : {"call <ptz_control start normal> result:success", "call <ptz_control start preset> result:success",
                           "call <ptz_control start cruise> result:success",
                           "call <new_ptz_control start normal> result:success"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[" + LogName() + "] " + line + "\n"), lines.end()) << line;
}

TEST_F(DeviceCommandsE2E, PtzRefusalsAndInvalidCommandsAnswerTheirCodes) {
  // Left open after "channel": so that each call adds the number and the closing brace, as in up +
  // "0}".
  const std::string up = R"({"ptz type": "normal", "operation": "up", "flag": "start", "speed": 1, "channel": )";
  // Invalid commands and bad JSON never reach the device.
  const size_t before = Received(101).size();
  // JSON that parses but names no valid command gives -12; text cut off in the middle gives -3.
  // Operation names are matched with their case ("Up" fails), and each function takes only its own
  // family's names: "up" is unknown to the lens function.
  const struct {
    bool lens;
    const char* json;
    int result;
  } invalid[] = {
      {false, R"({"ptz type": "normal", "operation": "Up", "channel": 0})", -12},
      {false, R"({"ptz type": "normal", "operation": "sideways", "channel": 0})", -12},
      {false, R"({"ptz type": "tour", "operation": "up", "channel": 0})", -12},
      {false, R"({"ptz type": "preset", "operation": "goto", "channel": 0})", -12},
      {false, R"({"ptz type": "cruise", "flag": "start", "channel": 4294967295})", -12},
      {false, R"({"ptz type": "normal", "operation": "up", "channel": -2})", -12},
      {true, R"({"ptz type": "preset", "operation": "zoom in", "channel": 0})", -12},
      {true, R"({"ptz type": "normal", "operation": "up", "channel": 0})", -12},
      {false, R"({"ptz type": )", -3},
      {true, R"({"ptz type": )", -3},
  };
  for (const auto& c : invalid)
    EXPECT_EQ(c.lens ? qv_new_ptz_control(&device, c.json) : qv_ptz_control(&device, c.json), c.result) << c.json;
  // One comparison after the loop covers every row, since a single message from any of them would
  // raise the count.
  EXPECT_EQ(Received(101).size(), before);

  // The device refuses (1), or does not answer within the PTZ wait.
  ASSERT_EQ(sim->Command("refuse 101 1"), "ok");
  // A refusal and a missing answer both come back as -1, so the caller cannot tell them apart by
  // the result. Each simulator order is used up by one command, which is why the last call here
  // succeeds.
  EXPECT_EQ(qv_ptz_control(&device, (up + "0}").c_str()), -1);
  ASSERT_EQ(sim->Command("ignore 101"), "ok");
  EXPECT_EQ(qv_new_ptz_control(&device, R"({"ptz type": "normal", "operation": "refresh", "channel": 0})"), -1);
  EXPECT_EQ(qv_ptz_control(&device, (up + "0}").c_str()), 0) << "answered again";

  // An account with the PTZ right on channel 0 only.
  wraptest::WrapperRecorder viewerRec;
  // Declared after its recorder, so it is destroyed first, while the recorder still exists.
  CQVDevice viewer;
  Login(viewer, viewerRec, "viewer", "viewer1");
  EXPECT_EQ(qv_ptz_control(&viewer, (up + "0}").c_str()), 0);
  // The viewer's "ptz = 0" names a channel and is not an off switch: channel 0 is steered, while 1
  // and 2 answer -18.
  EXPECT_EQ(qv_ptz_control(&viewer, (up + "1}").c_str()), -18);
  EXPECT_EQ(qv_new_ptz_control(&viewer, R"({"ptz type": "normal", "operation": "auto focus", "channel": 2})"), -18);
  viewer.logout();

  // Logged out: -12 and nothing sent.
  wraptest::LogCapture log;
  device.logout();
  // Counted after the logout, so that only messages caused by the two calls below could change it.
  const size_t sent = Received(101).size();
  EXPECT_EQ(qv_ptz_control(&device, (up + "0}").c_str()), -12);
  EXPECT_EQ(qv_new_ptz_control(&device, R"({"ptz type": "normal", "operation": "refresh", "channel": 0})"), -12);
  EXPECT_EQ(Received(101).size(), sent);
  // "ptz_control" is also part of "new_ptz_control", so one search finds the lines of both
  // functions. Being logged out is logged as a parameter error, in keeping with the -12.
  EXPECT_EQ(LinesAbout(log, "ptz_control"), (std::vector<std::string>{
                             "[" + LogName() + "] call <ptz_control start> error:qv_parse_ptz_param_error\n",
                             "[" + LogName() + "] call <new_ptz_control start> error:qv_parse_ptz_param_error\n"}));
}

TEST_F(DeviceCommandsE2E, TheDevicesPictureIsWrittenToTheNamedFileAndDecodes) {
  qvtest::TempDir dir;
  const devsim::DevSimConfig& cfg = sim->Config();
  const std::string path = dir.file("gate.jpg");
  Json::Value request;
  request["channel"] = 2;
  request["picture name"] = path;
  ASSERT_EQ(qv_capture_picture_from_device(&device, qvwrapper::WriteJsonText(request).c_str()), 0);
  // Decodes the file and compares it with what the simulator draws on channel 2, so a picture of
  // another channel would fail even though it is a valid JPEG.
  EXPECT_TRUE(picturetest::ShowsChannel(path, "mjpeg", cfg, 2, -1, cfg.channels[2].main));
  std::vector<devsim::LogEntry> asked = Received(306);
  ASSERT_EQ(asked.size(), 1u);
  // Five words of four bytes. The size must hold before `word` reads, because word(4) takes bytes
  // 16 to 19, the last ones.
  ASSERT_EQ(asked[0].body.size(), 20u);
  const auto word = [&](size_t i) {
    uint32_t w;
    std::memcpy(&w, asked[0].body.data() + 4 * i, 4);
    return w;
  };
  EXPECT_EQ(word(2), 2u) << "channel";
  EXPECT_EQ(word(3), 8u);
  EXPECT_EQ(word(4), 0u);

  // Without "channel": channel 0.
  const std::string first = dir.file("first.jpg");
  ASSERT_EQ(qv_capture_picture_from_device(&device, ("{\"picture name\": \"" + first + "\"}").c_str()), 0);
  EXPECT_TRUE(picturetest::ShowsChannel(first, "mjpeg", cfg, 0, -1, cfg.channels[0].main));

  // An offline channel has no picture: -1 and no file.
  request["channel"] = 3;
  // The request is reused: assigning to a member replaces its old value, so only the channel and
  // the name change.
  request["picture name"] = dir.file("offline.jpg");
  EXPECT_EQ(qv_capture_picture_from_device(&device, qvwrapper::WriteJsonText(request).c_str()), -1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("offline.jpg")));
}

// Three requests that fail before anything is sent, each with its own result: a name that is too
// long (-1), broken JSON (-3) and no login (-13).
TEST_F(DeviceCommandsE2E, APictureRequestThatCannotBeMetAsAskedSendsNothing) {
  qvtest::TempDir dir;
  wraptest::LogCapture log;
  // A name longer than the request holds would be cut into another file.
  const std::string longName = dir.file(std::string(300 - dir.path().string().size() - 1, 'p'));
  ASSERT_EQ(longName.size(), 300u);
  Json::Value request;
  request["channel"] = 1;
  request["picture name"] = longName;
  EXPECT_EQ(qv_capture_picture_from_device(&device, qvwrapper::WriteJsonText(request).c_str()), -1);
  EXPECT_EQ(qv_capture_picture_from_device(&device, "{\"channel\": "), -3);
  device.logout();
  request["channel"] = 2;
  request["picture name"] = dir.file("late.jpg");
  // Channel and name are both usable here, so the missing login is the only reason left to fail.
  // Unlike the PTZ commands, which answer -12, this call has a code of its own for it.
  EXPECT_EQ(qv_capture_picture_from_device(&device, qvwrapper::WriteJsonText(request).c_str()), -13);
  EXPECT_TRUE(Received(306).empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  const std::string name = LogName();
  // In the order of the calls. The channel appears in the brackets only where the request could be
  // parsed, so the line for the broken JSON has none.
  EXPECT_EQ(LinesAbout(log, "capture_from_device"), (std::vector<std::string>{
                             "[" + name + " ch:1] call <capture_from_device> error:qv_picture_name_error\n",
                             "[" + name + "] call <capture_from_device> error:qv_parse_json_error\n",
                             "[" + name + " ch:2] call <capture_from_device> error:qv_need_login_first\n"}));
}

TEST_F(DeviceCommandsE2E, AResetConnectionLogsInAgainAndSaysSo) {
  wraptest::LogCapture log;
  // The position of the first login's "success" among the recorded statuses, or a negative number
  // if none came in time.
  const int first = loginRec.WaitForStatus("success", kWaitMs);
  ASSERT_GE(first, 0);
  // Counts the login messages in the whole log; the condition adds 1 for a match and 0 otherwise.
  const auto logins = [&] {
    size_t n = 0;
    for (const devsim::LogEntry& e : sim->Log().Snapshot()) n += e.head.MsgType == 31 && e.enveloped;
    return n;
  };
  const size_t before = logins();
  ASSERT_EQ(qv_reset_connection(&device), 0);
  // The reset returns before the new login has to be complete, so the test waits for it. Searching
  // from first + 1 skips the old "success", which would otherwise satisfy the wait at once.
  EXPECT_GE(loginRec.WaitForStatus("success", kWaitMs, static_cast<size_t>(first) + 1), 0);
  // Exactly one more login: a reset that logged in twice would fail here.
  EXPECT_EQ(logins(), before + 1);
  EXPECT_EQ(LinesAbout(log, "reset_connection"),
            std::vector<std::string>{"[" + LogName() + "] call <connection reset_connection> result:success\n"});
  // The device answers commands on the new connection.
  EXPECT_EQ(qv_ptz_control(&device, R"({"ptz type": "normal", "operation": "left", "channel": 0})"), 0);
}
