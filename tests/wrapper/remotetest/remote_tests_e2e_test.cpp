// Remote tests through the C interface against the simulator: each kind's
// request body as the device received it (golden bytes), and the JSON the
// application gets for a scripted answer of success and one of failure;
// kinds and variants no device defines and tests of a logged-out device
// send nothing; the pending e-mail test is the newest, a stop forgets it,
// and answers go to the receiver given last.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "wrapper/QVSdkWrapper.h"
#include "wrapper/ReportTestUtil.h"
#include "wrapper/SessionTestSupport.h"

using namespace sessiontest;
using wraptest::ParsedText;
using wraptest::Rec;

namespace {

// Each test of the fixture starts its simulator from this text: two channels with small main and
// sub pictures, and one account that is an administrator.
const std::string kRemoteTestConfig =
    "[device]\nchannels = 2\n[login]\nprofile = srp\n"
    "[main]\nwidth = 64\nheight = 64\ngop = 1\n[sub]\nwidth = 64\nheight = 64\ngop = 1\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

// What the remote test receiver got: the kind and the parsed JSON.
class Answers {
 public:
  // The C interface takes a plain function, so the object travels as `user` and must be a live
  // Answers for as long as the device may report. The text is parsed before the lock is taken,
  // which keeps the lock to the append and the wake-up.
  static void On(unsigned kind, const char* json, void* user) {
    auto* self = static_cast<Answers*>(user);
    Json::Value value;
    // Null or malformed text is still stored, as the string "unreadable". It then takes up its
    // index and fails the comparison there, where dropping it would look like a time-out.
    const bool parsed = json != nullptr && qvwrapper::ParseJsonText(json, value);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_answers.push_back({kind, parsed ? value : Json::Value("unreadable")});
    self->m_cond.notify_all();
  }
  // The answer at `index`, waited for; false after the time-out.
  bool Wait(size_t index, unsigned& kind, Json::Value& json) const {
    // Answers are appended and stay, so an index keeps its meaning, and an answer that came before
    // the call is returned at once. The condition is tested under the lock, so a wake-up between
    // test and sleep is not lost. On a time-out `kind` and `json` keep their old values.
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_cond.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return m_answers.size() > index; }))
      return false;
    kind = m_answers[index].first;
    json = m_answers[index].second;
    return true;
  }
  // A snapshot without waiting: zero proves silence just when something sent later has already
  // been answered, or when no message went out at all.
  size_t Count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answers.size();
  }

 private:
  // Mutable because the const readers Wait and Count have to lock it too.
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_cond;
  // In order of arrival, which is what lets tests address an answer by its index.
  std::vector<std::pair<unsigned, Json::Value>> m_answers;
};

// {RetVal, RetMsg} answers and their JSON.
Rec RetAnswer(int32_t value, const std::string& message) {
  // The number takes the first 4 bytes and the text follows with its closing NUL: "sent" makes 4 +
  // 4 + 1 = 9 bytes, an empty message 5. A negative value goes in as its two's complement, so -3
  // becomes 0xFFFFFFFD.
  return Rec(4 + message.size() + 1).U32(0, static_cast<uint32_t>(value)).Text(4, message);
}
Json::Value RetJson(int32_t value, const std::string& message) {
  Json::Value v;
  v["RetVal"] = value;
  v["RetMsg"] = message;
  return v;
}

// An array of `n` numbers, zero but for the given places.
Json::Value Numbers(size_t n, const std::vector<std::pair<size_t, int>>& set = {}) {
  // The places in `set` must be below `n`, since jsoncpp would grow the array for a higher one and
  // the length would no longer be `n`. Numbers(32, {{0, 12}, {31, 9}}) gives 12, thirty zeros and
  // 9.
  Json::Value list(Json::arrayValue);
  for (size_t i = 0; i < n; ++i) list.append(0);
  for (const auto& [i, v] : set) list[static_cast<Json::ArrayIndex>(i)] = v;
  return list;
}

// The JSON expected for kind 710. Both lists have 32 entries even when the device's answer ends
// before them: the failure row answers with 8 bytes and still expects 64 items of zero.
Json::Value ReportCountJson(int alarmType, int version, int channel, const std::vector<std::pair<size_t, int>>& report,
                            const std::vector<std::pair<size_t, int>>& reportExt) {
  Json::Value v;
  v["alarmType"] = alarmType;
  v["version"] = version;
  v["channel"] = channel;
  v["filename"] = true;
  const Json::Value items = Numbers(32, report), itemsExt = Numbers(32, reportExt);
  for (Json::ArrayIndex i = 0; i < 32; ++i) {
    // Each number is wrapped in an object of its own, so a 12 at place 0 becomes {"item": 12}, not
    // a bare number.
    v["report"][i]["item"] = items[i];
    v["reportExt"][i]["item"] = itemsExt[i];
  }
  return v;
}

// One answer of the simulated device: the acknowledge flag and body it sends, and the JSON the
// application must get for them. For kind 367 the body is empty and the flag itself becomes
// RetVal, so 12 gives {"RetVal": 12}.
struct Scripted {
  uint16_t ack;
  Rec body;
  Json::Value json;
};

// One request with its two outcomes. The same golden body holds for both, because the request goes
// out before the device decides.
struct RemoteTestRow {
  unsigned kind;
  std::string request;
  Rec golden;  // the body the device must receive (0 bytes: none)
  Scripted success;
  Scripted failure;
};

// The table that pins the wire format. A golden body is a block of the full size in which the
// fields named are set, so bytes not named are expected to be zero. In the row for 309, HddBitmap
// 5 is the word at 0, ChBitmap 4294967295 fills the word at 4 with ones, and the other 12 of the
// 20 bytes stay zero. A changed offset or size here means a changed protocol, not just a changed
// test.
std::vector<RemoteTestRow> Rows() {
  // What remains of the 40 letters given as SMTP in the row for 413: the field runs from 4 to 40,
  // so 36 letters fill it to its last byte.
  const std::string a36(36, 'a');
  // The text as the device sees it, 17 bytes long. Inside the JSON of requests and answers its
  // quotes are escaped, so the rows using it also check that escaping is undone on the way out and
  // applied on the way back.
  const std::string algParam = R"({"threshold": 80})";
  // Two records of 236 bytes; the second uses the same offsets plus 236. The count reported comes
  // from the length of the answer, 472 / 236 = 2, while the failure answer of 100 bytes holds no
  // whole record and gives COUNT 0 without DATA.
  Rec wifi(2 * 236);
  // The signal strength is negative and must come back signed: -48 travels as 0xFFFFFFD0. This
  // record leaves out the key and the next one the mac, and both must appear in the JSON as empty
  // texts.
  wifi.Text(0, "Depot").Text(36, "02:00:00:00:00:0a").Text(68, "WPA2").U32(196, static_cast<uint32_t>(-48));
  wifi.Text(236, "Yard").Text(236 + 68, "open").U32(236 + 196, static_cast<uint32_t>(-70)).Text(236 + 200, "k");
  // Several kinds appear more than once because a member of the request selects the layout. For
  // 334, mode 2 sends the mask and type, modes 1 and 0 send a caption with two codes each, and
  // mode 7 sends the mode alone, although a caption and type were given. For 436, subType 0 asks
  // with 16 bytes while subType 1 sends 261152. For 710 the date of "2021-03-07 10:20:30" becomes
  // 2021, 3 and 7, and the time of day is left out.
  return {
      {301,
       R"({"SSLSwitch": 1, "Port": 465, "SMTP": "smtp.example.org", "SendEmail": "cam@example.org",
           "RecvEmail": "ops@example.org", "SendEmailPW": "pw1", "TestType": 2, "RecvEmail_1": "a@example.org",
           "RecvEmail_2": "b@example.org", "username": "cam"})",
       Rec(308).U16(0, 1).U16(2, 465).Text(4, "smtp.example.org").Text(40, "cam@example.org")
           .Text(76, "ops@example.org").Text(112, "pw1").U8(148, 2).Text(164, "ops@example.org")
           .Text(200, "a@example.org").Text(236, "b@example.org").Text(272, "cam"),
       {0, RetAnswer(0, "sent"), RetJson(0, "sent")},
       {1, RetAnswer(-3, "smtp refused"), RetJson(-3, "smtp refused")}},
      // A text that fills its field goes without a NUL; a negative 16-bit number.
      {413, R"({"SSLSwitch": -1, "SMTP": ")" + std::string(40, 'a') + R"(", "StopTest": 1})",
       Rec(308).U16(0, 0xFFFF).Text(4, a36).U8(149, 1),
       {0, RetAnswer(0, "ok"), RetJson(0, "ok")},
       {1, RetAnswer(5, "timeout"), RetJson(5, "timeout")}},
      {427, R"({"SMTP": "smtp.example.org", "RecvEmail": "ops@example.org", "username": "cam", "Port": 25,
               "TestType": 1, "SendEmailPW": "pw2"})",
       Rec(1044).U16(2, 25).Text(4, "smtp.example.org").Text(260, "ops@example.org").Text(388, "pw2").U8(516, 1)
           .Text(532, "ops@example.org").Text(916, "cam"),
       {0, RetAnswer(0, "ok"), RetJson(0, "ok")},
       {1, RetAnswer(2, "auth"), RetJson(2, "auth")}},
      {412, R"({"StopTest": 1})", Rec(308).U8(149, 1),
       {0, RetAnswer(0, "stopped"), RetJson(0, "stopped")},
       {1, RetAnswer(1, "none running"), RetJson(1, "none running")}},
      {302,
       R"({"ServerAddr": 3, "HostName": "cam.ddns.example", "UserName": "user", "UserPW": "pw",
           "s8C112UseLoginFlag": 1, "s8UseDDNS": 1, "s8IpType": 2, "s8UserUrl": "http://ddns.example/update"})",
       Rec(252).U8(0, 3).Text(1, "cam.ddns.example").Text(37, "user").Text(73, "pw").U8(110, 1).U8(111, 1)
           .U8(112, 2).Text(124, "http://ddns.example/update"),
       {0, RetAnswer(0, "registered"), RetJson(0, "registered")},
       {1, RetAnswer(-1, "host taken"), RetJson(-1, "host taken")}},
      {303, "{}", Rec(0), {0, RetAnswer(0, ""), RetJson(0, "")}, {1, RetAnswer(1, "busy"), RetJson(1, "busy")}},
      {309, R"({"HddBitmap": 5, "ChBitmap": 4294967295})", Rec(20).U32(0, 5).U32(4, 0xFFFFFFFF),
       {0, Rec(3).U8(1, 100), ParsedText(R"({"HddNO": 0, "Process": 100, "State": 0})")},
       {1, Rec(3).U8(0, 1).U8(2, 2), ParsedText(R"({"HddNO": 1, "Process": 0, "State": 2})")}},
      {312, "{}", Rec(0), {0, RetAnswer(0, "added 2"), RetJson(0, "added 2")},
       {1, RetAnswer(3, ""), RetJson(3, "")}},
      {321, R"({"RetMsgInfo": "ACT-123"})", Rec(504).Text(4, "ACT-123"),
       {0, Rec(16).U8(0, 1).Text(4, "activated"), ParsedText(R"({"InfoFlag": 1, "ErrCode": 0, "RetMsg": "activated"})")},
       {1, Rec(8).U8(0, 0xFF).U8(1, 0x85).Text(4, "no"),
        ParsedText(R"({"InfoFlag": -1, "ErrCode": -123, "RetMsg": "no"})")}},
      {321, "{}", Rec(0),
       {0, Rec(8).U8(0, 1), ParsedText(R"({"InfoFlag": 1, "ErrCode": 0, "RetMsg": ""})")},
       {1, Rec(8).U8(1, 2), ParsedText(R"({"InfoFlag": 0, "ErrCode": 2, "RetMsg": ""})")}},
      {323, R"({"FtpIpAddr": "10.0.0.9", "FtpPort": 2121, "FtpLoginName": "ftp", "FtpLoginPwd": "secret"})",
       Rec(128).Text(0, "10.0.0.9").U32(36, 2121).Text(40, "ftp").Text(76, "secret"),
       {0, RetAnswer(0, "uploaded"), RetJson(0, "uploaded")},
       {1, RetAnswer(-2, "login failed"), RetJson(-2, "login failed")}},
      {327, "{}", Rec(0), {0, RetAnswer(0, "online"), RetJson(0, "online")},
       {1, RetAnswer(1, "offline"), RetJson(1, "offline")}},
      {329, R"({"ChannelMask": 6, "ChannelMask_EX": [1, 4294967295, 3]})",
       Rec(48).U32(0, 48).U32(4, 6).U32(16, 1).U32(20, 0xFFFFFFFF).U32(24, 3),
       {0, RetAnswer(0, ""), RetJson(0, "")}, {1, RetAnswer(4, "camera offline"), RetJson(4, "camera offline")}},
      // Eight words at most follow the mask.
      {330, R"({"ChannelMask": 1, "ChannelMask_EX": [0, 0, 0, 0, 0, 0, 0, 128, 9]})",
       Rec(48).U32(0, 48).U32(4, 1).U32(44, 128),
       {0, RetAnswer(0, ""), RetJson(0, "")}, {1, RetAnswer(4, ""), RetJson(4, "")}},
      {333, "{}", Rec(0), {0, RetAnswer(0, "3 cameras"), RetJson(0, "3 cameras")},
       {1, RetAnswer(1, ""), RetJson(1, "")}},
      {334, R"({"mode": 2, "ChannelMask": 12, "type": 3})", Rec(144).U32(0, 144).U8(4, 2).U32(8, 12).U8(12, 3),
       {0, RetAnswer(0, ""), RetJson(0, "")}, {1, RetAnswer(1, "refused"), RetJson(1, "refused")}},
      {334, R"({"mode": 1, "caption": "lens cleaned", "EquipMaintain": 4, "MaintainRes": 1, "ChannelMask": 3})",
       Rec(144).U32(0, 144).U8(4, 1).Text(8, "lens cleaned").U8(136, 4).U8(137, 1),
       {0, RetAnswer(0, ""), RetJson(0, "")}, {1, RetAnswer(1, ""), RetJson(1, "")}},
      {334, R"({"mode": 0, "caption": "cable", "RepaireType": 2, "ErrorType": 5})",
       Rec(144).U32(0, 144).Text(8, "cable").U8(136, 2).U8(137, 5),
       {0, RetAnswer(0, ""), RetJson(0, "")}, {1, RetAnswer(1, ""), RetJson(1, "")}},
      {334, R"({"mode": 7, "caption": "unused", "type": 3})", Rec(144).U32(0, 144).U8(4, 7),
       {0, RetAnswer(0, ""), RetJson(0, "")}, {1, RetAnswer(1, ""), RetJson(1, "")}},
      {336, "{}", Rec(32),
       {0, Rec(40).U8(4, 4).U8(5, 1).U8(8, 1).U8(9, 2).U8(39, 32),
        [] {
          // The channel list starts at byte 8 of the answer, so the bytes at 8, 9 and 39 become
          // places 0, 1 and 31.
          Json::Value v;
          v["SplitMode"] = 4;
          v["PreviewMode"] = 1;
          v["ChnList"] = Numbers(32, {{0, 1}, {1, 2}, {31, 32}});
          return v;
        }()},
       {1, Rec(6),
        [] {
          // This answer stops after 6 bytes, before the list begins. The application still gets a
          // full list of 32 zeros, so it can index the list without checking its length.
          Json::Value v;
          v["SplitMode"] = 0;
          v["PreviewMode"] = 0;
          v["ChnList"] = Numbers(32);
          return v;
        }()}},
      {337, R"({"ReqType": 2, "ReqSubType": 7})", Rec(32).U8(0, 2).U8(1, 7),
       {0, Rec(8).U8(0, 2).U8(1, 7), ParsedText(R"({"MainType": 2, "SubType": 7, "RetValue": 0})")},
       {1, Rec(8).U8(0, 2).U8(1, 7).U32(4, static_cast<uint32_t>(-5)),
        ParsedText(R"({"MainType": 2, "SubType": 7, "RetValue": -5})")}},
      {365, R"({"IP": "192.168.1.64"})", Rec(72).Text(8, "192.168.1.64"),
       {0, Rec(8).U32(4, 1), ParsedText(R"({"ipValid": 1})")}, {1, Rec(8), ParsedText(R"({"ipValid": 0})")}},
      {366, "{}", Rec(0), {0, Rec(4), ParsedText("{}")}, {1, Rec(4).U32(0, 1), ParsedText("{}")}},
      // The device's verdict on deleting its log is the answer's AckFlag.
      {367, "{}", Rec(0), {0, Rec(0), ParsedText(R"({"RetVal": 0})")},
       {12, Rec(0), ParsedText(R"({"RetVal": 12})")}},
      {403, "{}", Rec(0), {0, Rec(40).Text(0, "DDNS-7"), ParsedText(R"({"RetMsg": "DDNS-7", "ErrCode": 0})")},
       {1, Rec(40).U32(36, static_cast<uint32_t>(-2)), ParsedText(R"({"RetMsg": "", "ErrCode": -2})")}},
      {420, "{}", Rec(0),
       {0, wifi,
        ParsedText(R"({"COUNT": 2, "DATA": [
            {"ssid": "Depot", "mac": "02:00:00:00:00:0a", "security": "WPA2", "rssi": -48, "pskValue": ""},
            {"ssid": "Yard", "mac": "", "security": "open", "rssi": -70, "pskValue": "k"}]})")},
       {1, Rec(100), ParsedText(R"({"COUNT": 0})")}},
      {421, R"({"ssid": "Depot", "pskValue": "wifi-pass"})", Rec(236).Text(0, "Depot").Text(200, "wifi-pass"),
       {0, RetAnswer(0, "joined"), RetJson(0, "joined")}, {1, RetAnswer(7, "wrong key"), RetJson(7, "wrong key")}},
      {422, R"({"channel": 3})", Rec(24).U32(0, 24).U32(4, 3),
       {0, Rec(8), ParsedText(R"({"ErrorCode": 0})")},
       {1, Rec(8).U32(4, 0xFFFFFFFF), ParsedText(R"({"ErrorCode": -1})")}},
      {425, "{}", Rec(0),
       {0, Rec(300).U32(8, 100000000).U32(16, 25000000).U32(24, 77),
        ParsedText(R"({"TotalBandWidth": 100000000.0, "UsedBandWidth": 25000000.0})")},
       {1, Rec(8), ParsedText(R"({"TotalBandWidth": 0.0, "UsedBandWidth": 0.0})")}},
      {436, R"({"subType": 0, "type": 0})", Rec(16),
       {0, Rec(32).Text(16, "face").U8(24, 1),
        ParsedText(R"({"subType": 0, "type": 0, "CtrlAlgName": "face", "CtrlAlgEnable": 1})")},
       {1, Rec(32).Text(16, "face"),
        ParsedText(R"({"subType": 0, "type": 0, "CtrlAlgName": "face", "CtrlAlgEnable": 0})")}},
      {436, R"({"subType": 0, "type": 3})", Rec(16).U32(8, 3),
       {0, Rec(64).U32(8, 3).Text(24, "face").Text(32, algParam),
        ParsedText(R"({"subType": 0, "type": 3, "paramAlgName": "face", "algParam": "{\"threshold\": 80}"})")},
       {1, Rec(16).U32(8, 3), ParsedText(R"({"subType": 0, "type": 3, "paramAlgName": "", "algParam": ""})")}},
      {436, R"({"subType": 1, "type": 0, "CtrlAlgName": "plate", "CtrlAlgEnable": 1})",
       Rec(261152).U8(12, 1).Text(16, "plate").U8(24, 1),
       {0, Rec(16).U8(12, 1), ParsedText(R"({"subType": 1, "type": 0})")},
       {1, Rec(16).U8(12, 1), ParsedText(R"({"subType": 1, "type": 0})")}},
      {436, R"({"subType": 1, "type": 1, "modeParam": [{"type": 2, "param": "a"}, {"type": 5, "param": "bb"}]})",
       Rec(261152).U32(8, 1).U8(12, 1).U32(20, 2).Text(24, "a").U32(540, 5).Text(544, "bb"),
       {0, Rec(16).U32(8, 1).U8(12, 1), ParsedText(R"({"subType": 1, "type": 1})")},
       {1, Rec(16).U32(8, 1).U8(12, 1), ParsedText(R"({"subType": 1, "type": 1})")}},
      {436, R"({"subType": 1, "type": 3, "paramAlgName": "face", "algParam": "{\"threshold\": 80}"})",
       Rec(261152).U32(8, 3).U8(12, 1).U32(16, static_cast<uint32_t>(algParam.size())).Text(24, "face")
           .Text(32, algParam),
       {0, Rec(16).U32(8, 3).U8(12, 1), ParsedText(R"({"subType": 1, "type": 3})")},
       {1, Rec(16).U32(8, 3).U8(12, 1), ParsedText(R"({"subType": 1, "type": 3})")}},
      {438, "{}", Rec(0), {0, Rec(8), ParsedText(R"({"RetVal": 0})")},
       {1, Rec(8).U32(4, 2), ParsedText(R"({"RetVal": 2})")}},
      {626, "{}", Rec(0), {0, Rec(8).U32(4, 1), ParsedText(R"({"status": 1})")},
       {1, Rec(8).U32(4, 0xFFFFFFFF), ParsedText(R"({"status": -1})")}},
      {710, R"({"startTime": "2021-03-07 10:20:30", "alarmType": 3, "reportType": 1, "censusType": 2, "channel": 5})",
       Rec(24).U16(0, 2021).U8(2, 3).U8(3, 7).U8(16, 3).U8(17, 1).U8(18, 2).U32(20, 5),
       {0, Rec(296).U8(0, 3).U8(1, 1).U32(4, 5).U32(8, 12).U32(132, 9).U32(136, 4).U32(260, 6),
        ReportCountJson(3, 1, 5, {{0, 12}, {31, 9}}, {{0, 4}, {31, 6}})},
       {1, Rec(8).U8(0, 3).U32(4, 5), ReportCountJson(3, 0, 5, {}, {})}},
  };
}

// The tests keep their Answers as local variables, which die before the fixture and its device.
// Each test therefore logs out before its end, so that no late answer is delivered to a receiver
// that is gone.
class RemoteTestsE2E : public SessionSimTest {
 protected:
  void SetUp() override { StartSim(kRemoteTestConfig); }

  // Sends a test and returns the message the device received for it.
  bool Send(unsigned kind, const std::string& request, uint16_t msgType, Answers& to, devsim::LogEntry& received,
            uint16_t msgSubType = 0) {
    // Taken before the call, so the new message falls inside the search, and an earlier one of the
    // same kind cannot be mistaken for it. That matters in the table test, which sends each row
    // twice.
    const size_t from = sim->Log().Count();
    // Zero says that the test was accepted. Send waits for the device to receive the message, not
    // for the answer, which the caller collects with Wait.
    EXPECT_EQ(qv_remote_test(&device, kind, request.c_str(), &Answers::On, &to), 0);
    return sim->Log().WaitFor(
        [&](const devsim::LogEntry& e) {
          // The type is separate from the kind because they can differ: kind 723 goes out as type
          // 211 with subtype 723.
          return e.index >= from && e.head.MsgType == msgType && e.head.MsgSubType == msgSubType;
        },
        kWaitMs, &received);
  }
  // The next answer, which must come from a test that answers: what was
  // sent before it and produced nothing has produced nothing at all.
  void ExpectNothingBefore(Answers& answers, size_t index) {
    // Sends one more test as a marker, which avoids sleeping to prove silence. Its answer has
    // RetVal 9 in the second little-endian word, a value no other row or test scripts for 438.
    // `index` must be the number of answers already accounted for: had an earlier message produced
    // one more, that answer would sit at `index` and the checks of kind and value would fail.
    ASSERT_EQ(sim->Command("answer 438 0 0000000009000000"), "ok");
    devsim::LogEntry sent;
    ASSERT_TRUE(Send(438, "{}", 438, answers, sent));
    unsigned kind = 0;
    Json::Value json;
    ASSERT_TRUE(answers.Wait(index, kind, json));
    EXPECT_EQ(kind, 438u);
    EXPECT_EQ(json, ParsedText(R"({"RetVal": 9})"));
  }
  // Log entries of these types from `from` on.
  size_t MessagesSince(size_t from, const std::vector<uint16_t>& types) const {
    size_t n = 0;
    // Each entry adds one for every place its type has in `types`, so the list must not repeat a
    // type.
    for (const devsim::LogEntry& e : sim->Log().Since(from))
      n += std::count(types.begin(), types.end(), e.head.MsgType);
    return n;
  }
};

}  // namespace

TEST_F(RemoteTestsE2E, EachKindSendsItsBodyAndReportsTheDevicesAnswerAsJson) {
  Answers answers;
  // Runs on through the whole table, two answers a row: the first row takes 0 and 1, the second 2
  // and 3. A surplus answer would therefore show up as a mismatch in the step after it.
  size_t next = 0;
  for (const RemoteTestRow& row : Rows()) {
    SCOPED_TRACE(std::to_string(row.kind) + " " + row.request);
    for (const Scripted* s : {&row.success, &row.failure}) {
      std::string answer = "answer " + std::to_string(row.kind) + " " + std::to_string(s->ack);
      // Without a body the command ends after the flag, as in "answer 367 12".
      if (s->body.size() != 0) answer += " " + wraptest::HexText(s->body.Bytes());
      // The answer has to be scripted before the test is sent, as the device may reply at once.
      ASSERT_EQ(sim->Command(answer), "ok");
      devsim::LogEntry received;
      ASSERT_TRUE(Send(row.kind, row.request, static_cast<uint16_t>(row.kind), answers, received));
      // Compares length as well as content, so a golden body of 0 bytes demands an empty message,
      // not one filled with zeros.
      EXPECT_EQ(received.body, row.golden.Bytes());
      unsigned kind = 0;
      Json::Value json;
      ASSERT_TRUE(answers.Wait(next++, kind, json));
      EXPECT_EQ(kind, row.kind);
      // Equality in jsoncpp covers the type too. The bandwidths of kind 425 are written as
      // 100000000.0 in the table because they must arrive as real numbers.
      EXPECT_EQ(json, s->json) << json.toStyledString();
    }
  }
  device.logout();  // before the receiver goes
}

TEST_F(RemoteTestsE2E, PirFlagsTravelAsAParameterQueryAndComeBackPerElement) {
  // Three 284-byte elements, each with its flag at 280.
  std::string elements;
  for (uint8_t flag : {1, 0, 1}) elements += " " + [&] {
    // An element opens with its own size, 284, and its flag stands at 280, in the last four bytes.
    Rec e(284);
    e.U32(0, 284).U8(280, flag);
    return std::string(wraptest::HexText(e.Bytes()));
  }();
  // The elements follow a block of 8 bytes that opens with its own length. Nothing of its other
  // four bytes is expected in the JSON.
  ASSERT_EQ(sim->Command("param-set 723 08000000AABBCCDD" + elements), "ok");
  Answers answers;
  devsim::LogEntry received;
  ASSERT_TRUE(Send(723, "{}", 211, answers, received, 723));
  // The length comes twice, once in front of the block and once as the block's own first word,
  // hence 4 + 36 = 40 bytes.
  EXPECT_EQ(received.body, Rec(40).U32(0, 36).U32(4, 36).Bytes()) << "the 36-byte block behind its length";
  unsigned kind = 0;
  Json::Value json;
  ASSERT_TRUE(answers.Wait(0, kind, json));
  EXPECT_EQ(kind, 723u);
  EXPECT_EQ(json, ParsedText(R"({"PirFlag": [1, 0, 1]})"));

  // A device without PIR refuses: no message.
  ASSERT_EQ(sim->Command("refuse 211:723 1"), "ok");
  // The query still reaches the device, so Send succeeds; the refusal shows just in the answer
  // that does not come.
  ASSERT_TRUE(Send(723, "{}", 211, answers, received, 723));
  // Index 1, because the flags read above were answer 0.
  ExpectNothingBefore(answers, 1);
  device.logout();
}

TEST_F(RemoteTestsE2E, KindsAndVariantsNoDeviceDefinesAndLoggedOutDevicesSendNothing) {
  Answers answers;
  // Must exist before the first call, since the lines of all the refusals are compared below.
  wraptest::LogCapture log;
  const std::string name = wraptest::MakeLogNameForTest(sim->Endpoint().host);
  // Leaves out what the login sent, so the count covers the calls of this test alone.
  const size_t from = sim->Log().Count();
  // The kind is checked at its full width. 0x10000 + 301 is 65837, whose low 16 bits are 301, a
  // valid kind, so a check after narrowing would let it pass.
  for (unsigned kind : {0u, 304u, 999u, 0x10000u + 301u})
    EXPECT_EQ(qv_remote_test(&device, kind, "{}", &Answers::On, &answers), -1) << kind;
  // Well-formed JSON with a variant that does not exist, and then JSON that breaks off. Both
  // return -3, and just the log tells them apart. These calls come before the logout, so their
  // codes cannot stem from a missing login.
  EXPECT_EQ(qv_remote_test(&device, 436, R"({"subType": 2, "type": 0})", &Answers::On, &answers), -3);
  EXPECT_EQ(qv_remote_test(&device, 309, R"({"HddBitmap": )", &Answers::On, &answers), -3);
  // Has a code of its own and no line in the expected log: nine calls are made in this test and
  // eight lines are expected.
  EXPECT_EQ(qv_remote_test(nullptr, 309, "{}", &Answers::On, &answers), -4);
  device.logout();
  EXPECT_EQ(qv_remote_test(&device, 303, "{}", &Answers::On, &answers), -13);
  EXPECT_EQ(qv_remote_test(&device, 301, "{}", &Answers::On, &answers), -13) << "an e-mail test too";
  // 0x10000 + 301 would go out as 301.
  EXPECT_EQ(MessagesSince(from, {0, 304, 999, 301, 436, 309, 303}), 0u);
  EXPECT_EQ(answers.Count(), 0u);
  std::vector<std::string> lines;
  for (const std::string& line : log.Lines())
    if (line.find("remote test") != std::string::npos) lines.push_back(line);
  const std::string p = "[" + name + "] call <remote test ";
  // Compares the whole list in order, so an extra, missing or repeated line fails as well as a
  // wrong text.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       p + "0> error:qv_unknown_test_kind\n", p + "304> error:qv_unknown_test_kind\n",
                       p + "999> error:qv_unknown_test_kind\n", p + "65837> error:qv_unknown_test_kind\n",
                       p + "436> error:qv_parse_test_param_error\n", p + "309> error:qv_parse_json_error\n",
                       p + "303> error:qv_need_login_first\n", p + "301> error:qv_need_login_first\n"}));
}

TEST_F(RemoteTestsE2E, AStopForgetsTheNewestEmailTestAndAnswersGoToTheReceiverGivenLast) {
  Answers first, last;
  // Leaves both e-mail tests unanswered, so that they are still pending when the stop is sent.
  ASSERT_EQ(sim->Command("ignore 301 2"), "ok");
  devsim::LogEntry older, newer, stop;
  ASSERT_TRUE(Send(301, R"({"SMTP": "one"})", 301, first, older));
  ASSERT_TRUE(Send(301, R"({"SMTP": "two"})", 301, first, newer));
  // The late answers below pick their test by this number, so equal numbers would make the two
  // cases the same.
  ASSERT_NE(older.head.Seq, newer.head.Seq);
  ASSERT_EQ(sim->Command("answer 412 0 " + wraptest::HexText(RetAnswer(0, "stopped").Bytes())), "ok");
  // The stop names another receiver than the tests before it, and this call is what moves the
  // later answers from `first` to `last`.
  ASSERT_TRUE(Send(412, "{}", 412, last, stop));
  // An empty request for 412 still sends the full block of 308 zero bytes, unlike the kinds whose
  // body is empty for "{}".
  EXPECT_EQ(stop.body, Rec(308).Bytes());
  unsigned kind = 0;
  Json::Value json;
  ASSERT_TRUE(last.Wait(0, kind, json));
  EXPECT_EQ(kind, 412u);
  EXPECT_EQ(json, RetJson(0, "stopped"));

  // The device answers both e-mail tests late: the stopped one reaches
  // nobody, the older one (still waited for) the receiver given last.
  const std::string late = " 0 " + wraptest::HexText(RetAnswer(0, "late").Bytes());
  // The answer to the stopped test goes first. Both late answers carry the same text, so the one
  // read at index 1 does not show which test it belongs to; the count checked at the end does.
  ASSERT_EQ(sim->Command("push-msg 301 " + std::to_string(newer.head.Seq) + late), "ok sent=1");
  ASSERT_EQ(sim->Command("push-msg 301 " + std::to_string(older.head.Seq) + late), "ok sent=1");
  ASSERT_TRUE(last.Wait(1, kind, json));
  EXPECT_EQ(kind, 301u);
  EXPECT_EQ(json, RetJson(0, "late"));
  // `last` must hold "stopped" at 0, one "late" at 1 and the marker at 2. Had the stopped test
  // been delivered too, a second "late" would stand at 2.
  ExpectNothingBefore(last, 2);
  EXPECT_EQ(first.Count(), 0u);
  device.logout();
}
