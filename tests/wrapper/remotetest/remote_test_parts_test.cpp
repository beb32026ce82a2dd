// Remote tests and PTZ commands without a device: answers of every shape a
// device could send (empty, short, overlong, texts that fill their field, a
// PIR answer whose step cannot advance), the date of a report count
// search, requests of kinds or variants no device defines, JSON that is not
// an object, and the talk modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/ReportTestUtil.h"
#include "wrapper/device/PtzCommand.h"
#include "wrapper/remotetest/RemoteTestAnswers.h"
#include "wrapper/remotetest/RemoteTestRequests.h"
#include "wrapper/sessions/talk.h"

using namespace wraptest;

namespace {

// The outcome is kept beside the JSON because some cases check only that an answer was refused or
// gave no message.
struct Converted {
  RemoteTestAnswer outcome;
  Json::Value json;
};

// The answer as the application reads it: written as text, parsed back.
Converted Convert(unsigned kind, const void* data, size_t length) {
  Converted c;
  Json::Value answer;
  // The outcome is stored, not asserted, so the same helper serves refused answers, whose JSON the
  // tests then leave alone.
  c.outcome = ConvertRemoteTestAnswer(kind, data, length, answer);
  // The expected JSON goes through ParsedText as well, so both sides get their number types from
  // the parser. Without the round trip, a field stored as unsigned would differ from the same
  // number in the expected text, since jsoncpp compares types as well as values.
  c.json = ParsedText(WriteJsonText(answer).c_str());
  return c;
}

Converted Convert(unsigned kind, const Rec& answer) { return Convert(kind, answer.data(), answer.size()); }

// One 236-byte Wi-Fi entry.
Rec WifiEntries(size_t bytes) {
  // The argument is the size of the whole answer, not a number of entries. It must be at least
  // 200, as the first entry's signal value takes bytes 196 to 199. With 500 bytes there are two
  // entries (472) and 28 spare bytes, which must not become a third.
  Rec r(bytes);
  r.Text(0, "Depot").Text(36, "02:00:00:00:00:0a").Text(68, "WPA2").U32(196, static_cast<uint32_t>(-48));
  // The second name takes all 36 bytes of its field without a terminator, so the reader has to
  // stop at the field's end by itself.
  if (bytes >= 472) r.Text(236, std::string(36, 'N')).Text(236 + 200, "psk");
  return r;
}

}  // namespace

TEST(RemoteTestAnswers, ShortEmptyAndOverlongAnswersReadZerosAndNothingBeyondTheirKind) {
  // Worked values of the rows: the total bandwidth is a 64-bit number with its low half at byte 8
  // and its high half at byte 12, so 1 * 4294967296 + 1000 = 4294968296, and the 99 at byte 24 is
  // ignored. In the signed cloud answer 0xFF reads as -1 and 0x85 as 133 - 256 = -123. The
  // zero-channel list starts at byte 8, so the 3 at byte 9 is its second entry, and the entries
  // past the 10 bytes read as 0.
  const struct {
    const char* what;
    unsigned kind;
    Rec answer;
    const char* json;  // null: no message
  } cases[] = {
      {"a Wi-Fi scan of 0 bytes", 420, Rec(0), R"({"COUNT": 0})"},
      {"a Wi-Fi scan of 500 bytes holds two whole entries", 420, WifiEntries(500),
       R"({"COUNT": 2, "DATA": [
           {"ssid": "Depot", "mac": "02:00:00:00:00:0a", "security": "WPA2", "rssi": -48, "pskValue": ""},
           {"ssid": "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", "mac": "", "security": "", "rssi": 0,
            "pskValue": "psk"}]})"},
      {"a bandwidth answer of 300 bytes is read as its first 24", 425,
       Rec(300).U32(8, 1000).U32(12, 1).U32(16, 7).U32(24, 99),
       R"({"TotalBandWidth": 4294968296.0, "UsedBandWidth": 7.0})"},
      {"a bandwidth answer shorter than its fields", 425, Rec(12).U32(8, 5),
       R"({"TotalBandWidth": 5.0, "UsedBandWidth": 0.0})"},
      {"an empty answer of a kind without one", 301, Rec(0), nullptr},
      {"an empty answer of a kind that reports one anyway", 333, Rec(0), R"({"RetVal": 0, "RetMsg": ""})"},
      {"a text that fills its field ends with it", 403, Rec(40).Text(0, std::string(36, 'D')).U32(36, 7),
       R"({"RetMsg": "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD", "ErrCode": 7})"},
      {"a signed cloud answer", 321, Rec(8).U8(0, 0xFF).U8(1, 0x85).Text(4, "no"),
       R"({"InfoFlag": -1, "ErrCode": -123, "RetMsg": "no"})"},
      {"a zero-channel answer cut short", 336, Rec(10).U8(4, 4).U8(5, 1).U8(9, 3),
       R"({"SplitMode": 4, "PreviewMode": 1,
           "ChnList": [0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]})"},
  };
  // Gives the empty rows a valid address with length 0. A null pointer would take another path:
  // kind 420 then yields no message instead of a count of 0.
  const uint8_t none = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty answer still comes with a pointer.
    const Converted out = Convert(c.kind, c.answer.size() == 0 ? &none : c.answer.data(), c.answer.size());
    if (c.json == nullptr) {
      EXPECT_EQ(out.outcome, RemoteTestAnswer::Nothing);
      continue;
    }
    ASSERT_EQ(out.outcome, RemoteTestAnswer::Converted);
    EXPECT_EQ(out.json, ParsedText(c.json)) << out.json.toStyledString();
  }
  // A message that fills the whole answer of an unlisted kind.
  const Converted message = Convert(999, Rec(504).U32(0, 2).Text(4, std::string(500, 'm')));
  EXPECT_EQ(message.json["RetVal"], 2);
  // The text runs from byte 4 to byte 503, the last of the answer, so only the answer's length can
  // end it.
  EXPECT_EQ(message.json["RetMsg"].asString(), std::string(500, 'm'));
  // A count answer of 12 bytes: the items it lacks read as 0.
  const Converted counts = Convert(710, Rec(12).U8(0, 3).U8(1, 2).U32(4, 9).U32(8, 11));
  EXPECT_EQ(counts.json["alarmType"], 3);
  EXPECT_EQ(counts.json["version"], 2);
  EXPECT_EQ(counts.json["channel"], 9);
  // Both lists have 32 items whatever the length. Only the first item, at bytes 8 to 11, is
  // present in this answer.
  ASSERT_EQ(counts.json["report"].size(), 32u);
  ASSERT_EQ(counts.json["reportExt"].size(), 32u);
  EXPECT_EQ(counts.json["report"][0]["item"], 11);
  EXPECT_EQ(counts.json["report"][1]["item"], 0);
  EXPECT_EQ(counts.json["reportExt"][31]["item"], 0);
  EXPECT_TRUE(counts.json["filename"].asBool());
  // No data at all (a request that ended without an answer): no message.
  EXPECT_EQ(Convert(420, nullptr, 0).outcome, RemoteTestAnswer::Nothing);
  // The null pointer decides here, even though the length claims 16 bytes.
  EXPECT_EQ(Convert(309, nullptr, 16).outcome, RemoteTestAnswer::Nothing);
}

TEST(RemoteTestAnswers, PirFlagsFollowTheStepAndStayInsideTheAnswer) {
  // Builds elements that each begin with their own size as the step and hold their flag at byte
  // 280. For a size of 284 the three flags lie at 280, 564 and 848 of 852 bytes. A size below 281
  // would put the last flag outside the buffer.
  auto elements = [](uint32_t size, const std::vector<uint8_t>& flags) {
    Rec r(size * flags.size());
    for (size_t i = 0; i < flags.size(); ++i) r.U32(i * size, size).U8(i * size + 280, flags[i]);
    return r;
  };
  const Converted three = Convert(723, elements(284, {1, 0, 1}));
  ASSERT_EQ(three.outcome, RemoteTestAnswer::Converted);
  EXPECT_EQ(three.json, ParsedText(R"({"PirFlag": [1, 0, 1]})"));

  // A step of 1 over 285 bytes: flags only where they lie inside (280-284).
  const Converted small = Convert(723, Rec(285).U32(0, 1).U8(280, 7).U8(284, 9));
  ASSERT_EQ(small.outcome, RemoteTestAnswer::Converted);
  // Five flags can only come out if the step of the first element serves for the whole answer: the
  // bytes at offset 1, read as a new step, would not give 1 again.
  EXPECT_EQ(small.json, ParsedText(R"({"PirFlag": [7, 0, 0, 0, 9]})"));
  // Too short for any flag.
  EXPECT_EQ(Convert(723, Rec(40).U32(0, 40)).json, ParsedText(R"({"PirFlag": []})"));
  // A step that never advances is refused instead of read forever.
  for (uint32_t step : {0u, 0xFFFFFFFFu, 0x80000000u})
    EXPECT_EQ(Convert(723, Rec(300).U32(0, step)).outcome, RemoteTestAnswer::Malformed) << step;
}

TEST(RemoteTestAnswers, AlgorithmAnswersFollowTheirType) {
  // A 16-byte header comes before four entries of 520 bytes, and the type at byte 8 selects this
  // layout. Entry 3 starts at 16 + 3 * 520 = 1576 and gets isSet 3 % 2 = 1 and type 10 + 3 = 13.
  Rec modes(16 + 4 * 520);
  modes.U32(8, 1);
  for (uint32_t i = 0; i < 4; ++i) modes.U32(16 + 520 * i, i % 2).U32(20 + 520 * i, 10 + i).Text(24 + 520 * i, "p");
  const Converted m = Convert(436, modes);
  ASSERT_EQ(m.json["modeParam"].size(), 4u);
  EXPECT_EQ(m.json["modeParam"][3], ParsedText(R"({"isSet": 1, "type": 13, "param": "p"})"));

  Rec status(128);
  // The eight names take 8 bytes each from byte 24, so the statuses begin at 24 + 8 * 8 = 88.
  // "plate123" fills its field and must not run on into the next name.
  status.U32(8, 2).U32(16, 2).Text(24, "face").Text(32, "plate123").U32(88, 1).U32(92, static_cast<uint32_t>(-1));
  const Converted s = Convert(436, status);
  EXPECT_EQ(s.json["alg_num"], 2);
  // All eight slots are listed, although alg_num says 2.
  ASSERT_EQ(s.json["statusParam"].size(), 8u);
  EXPECT_EQ(s.json["statusParam"][0], ParsedText(R"({"alg_list": "face", "alg_status": 1})"));
  EXPECT_EQ(s.json["statusParam"][1], ParsedText(R"({"alg_list": "plate123", "alg_status": -1})"));

  // The parameter text is read up to its end.
  Rec param(32 + 6);
  // The text starts at byte 32 of 38 and has no terminator, so its length of 6 follows from the
  // answer's size.
  param.U32(8, 3).Text(24, "algo").Text(32, "abcdef");
  EXPECT_EQ(Convert(436, param).json,
            ParsedText(R"({"subType": 0, "type": 3, "paramAlgName": "algo", "algParam": "abcdef"})"));
  // A set answer (sub-type 1) reports no more than its kind.
  EXPECT_EQ(Convert(436, Rec(16).U32(8, 3).U8(12, 1)).json, ParsedText(R"({"subType": 1, "type": 3})"));
}

TEST(RemoteTestRequests, KindsAndVariantsNoDeviceDefinesAreRefused) {
  // One request is shared by all the calls, so the check for an empty body after the refusals
  // covers each of them.
  RemoteTestRequest request;
  const Json::Value empty(Json::objectValue);
  // The last kind would turn into 301 if it were cut to 16 bits, so the full value has to be
  // compared.
  for (unsigned kind : {0u, 1u, 300u, 304u, 411u, 724u, 999u, 0x10000u + 301u})
    EXPECT_EQ(BuildRemoteTestRequest(kind, empty, request), RemoteTestBuild::UnknownKind) << kind;
  for (const char* json : {R"({"subType": 2})", R"({"subType": -1})", R"({"subType": 7})"})
    EXPECT_EQ(BuildRemoteTestRequest(436, ParsedText(json), request), RemoteTestBuild::UnknownChoice) << json;
  EXPECT_TRUE(request.body.empty()) << "nothing built";
  // JSON that is no object reads as if every member were missing.
  for (const char* json : {"[1, 2]", "5", "\"text\"", "null"}) {
    // The order matters: 321 follows 309, which leaves 20 bytes in the shared request, so an empty
    // body for 321 shows that a build replaces the earlier one. Kind 436 succeeds because a
    // missing subType, unlike 2, -1 or 7, is an accepted choice.
    for (unsigned kind : {309u, 321u, 329u, 436u, 710u}) {
      ASSERT_EQ(BuildRemoteTestRequest(kind, ParsedText(json), request), RemoteTestBuild::Ok) << kind << json;
      if (kind == 309) { EXPECT_EQ(request.body, std::vector<uint8_t>(20, 0)); }
      if (kind == 321) { EXPECT_TRUE(request.body.empty()) << "no message, no body"; }
    }
  }
}

TEST(RemoteTestRequests, TheCountSearchDateIsReadPartByPart) {
  // Parts are split at each dash, and a missing or unreadable part is 0. "2021--7" therefore has
  // an empty month and day 7, not month -7. A leading space, a plus sign and trailing letters do
  // not spoil a number.
  const struct {
    const char* text;
    int64_t year, month, day;
  } cases[] = {
      {"2021-03-07 10:20:30", 2021, 3, 7}, {"2021-03-07", 2021, 3, 7}, {"2021-3", 2021, 3, 0},
      {"2021", 2021, 0, 0},                {"", 0, 0, 0},              {"x-y-z", 0, 0, 0},
      {" 2024-+12-31x", 2024, 12, 31},     {"2021--7", 2021, 0, 7},
  };
  for (const auto& c : cases) {
    const DateParts d = ReadDateParts(c.text);
    EXPECT_EQ(d.year, c.year) << c.text;
    EXPECT_EQ(d.month, c.month) << c.text;
    EXPECT_EQ(d.day, c.day) << c.text;
  }
}

TEST(PtzCommands, UnknownCommandsAndNegativeChannelsAreInvalid) {
  // Texts match by exact case, and a command of one family is refused by the other. Channel
  // 4294967295 is -1 in 32 signed bits and is refused, while 2147483647, the largest positive
  // value, passes. An array is valid JSON and so gives BadParam, not BadJson.
  const struct {
    PtzFamily family;
    const char* json;
    PtzParse result;
  } cases[] = {
      {PtzFamily::Classic, R"({"ptz type": "normal", "operation": "Up"})", PtzParse::BadParam},
      {PtzFamily::Classic, R"({"ptz type": "Normal", "operation": "up"})", PtzParse::BadParam},
      {PtzFamily::Classic, R"({"ptz type": "preset", "operation": "goto"})", PtzParse::BadParam},
      {PtzFamily::Classic, R"({"ptz type": "cruise", "channel": 4294967295})", PtzParse::BadParam},
      {PtzFamily::Classic, R"({"ptz type": "cruise", "channel": 2147483647})", PtzParse::Ok},
      {PtzFamily::Classic, R"({"operation": "up"})", PtzParse::BadParam},
      {PtzFamily::Classic, R"(["normal"])", PtzParse::BadParam},
      {PtzFamily::Classic, R"({"ptz type": )", PtzParse::BadJson},
      {PtzFamily::Lens, R"({"ptz type": "preset", "operation": "zoom in"})", PtzParse::BadParam},
      {PtzFamily::Lens, R"({"ptz type": "normal", "operation": "up"})", PtzParse::BadParam},
      {PtzFamily::Lens, R"({"ptz type": "normal", "operation": "refresh", "channel": -1})", PtzParse::BadParam},
  };
  for (const auto& c : cases) {
    // Made anew for each row, so the code of an accepted command cannot carry over into the check
    // that a refused one leaves 0.
    PtzCommand command;
    EXPECT_EQ(ParsePtzCommand(c.json, c.family, command), c.result) << c.json;
    if (c.result != PtzParse::Ok) { EXPECT_EQ(command.code, 0u) << c.json; }
  }
}

TEST(TalkModes, OnlyTheExactTextsChooseAMode) {
  // Any other text, the empty one and "Full duplex" with its capital included, falls back to the
  // new protocol with the other flags 0. That differs from "half duplex" only in halfDuplexAudio.
  const struct {
    const char* mode;
    uint8_t newProtocol, fullDuplex, analogAudio;
    int halfDuplexAudio;
  } cases[] = {
      {"half duplex", 1, 0, 0, 1}, {"full duplex", 1, 1, 0, 0}, {"old mode", 0, 0, 0, 0},
      {"analogue audio", 0, 0, 1, 0}, {"Full duplex", 1, 0, 0, 0}, {"", 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const TalkModeFlags f = TalkModeOf(c.mode);
    EXPECT_EQ(f.newProtocol, c.newProtocol) << c.mode;
    EXPECT_EQ(f.fullDuplex, c.fullDuplex) << c.mode;
    EXPECT_EQ(f.analogAudio, c.analogAudio) << c.mode;
    EXPECT_EQ(f.halfDuplexAudio, c.halfDuplexAudio) << c.mode;
  }
}
