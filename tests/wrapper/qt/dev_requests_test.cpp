// Every request a page builds for the device wrapper, read back the way the
// wrapper reads it: through its own parsers where it has one for the kind
// (PTZ commands, fisheye controls, proportions, stream types, play modes,
// the parameter envelope, talk modes, device times, the login, LAN search
// and address change, the user list), else through its JSON readers with
// the keys the wrapper's sessions read. One row per builder: a key spelled differently
// from what the wrapper reads fails its row.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/capi/MediaRequests.h"
#include "wrapper/common/PlayModes.h"
#include "wrapper/common/SessionJson.h"
#include "wrapper/common/SessionTime.h"
#include "wrapper/device/LoginKinds.h"
#include "wrapper/device/LoginRequest.h"
#include "wrapper/device/PtzCommand.h"
#include "wrapper/param/ParamDispatch.h"
#include "wrapper/params/system/DevLogRecords.h"
#include "wrapper/ParamTestDevice.h"
#include "wrapper/param/ParamCacheSet.h"
#include "wrapper/params/system/SysParamUSer.h"
#include "wrapper/qt/DevRequests.h"
#include "wrapper/sessions/search_modify.h"
#include "wrapper/sessions/talk.h"

namespace {

using namespace qvwrapper;

// One built request and the check that reads it back. The name and the text go into the failure
// trace, so a failing row can be found without a debugger.
struct Row {
  const char* name;
  // Usually one JSON object, compact or indented. A few rows join several compact objects with
  // line breaks instead.
  QByteArray text;
  // Gets the text in both forms because some of the wrapper's parsers take the raw text and others
  // a parsed value. For rows with several requests the parsed value stays null, so their checks
  // must work from the text.
  std::function<void(const char* text, const Json::Value& request)> check;
};

// "yyyy-MM-dd hh:mm:ss" as the wrapper reads a device time.
std::vector<int> TimeOf(const Json::Value& request, const char* key) {
  // Returns the six fields as one vector, so a single comparison covers the whole time and a
  // failure prints all of its parts. "2024-06-10 08:30:00" gives 2024, 6, 10, 8, 30, 0.
  const DateTime t = ReadDateTimeText(JsonMemberText(request, key));
  return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

// Compares the command code and the leading words. Pressing "up" on channel 2 with 50 must give
// code 1 and words 2, 0, 50; releasing it changes the second word to 1.
void ExpectPtz(const char* text, uint32_t code, std::vector<uint32_t> words) {
  PtzCommand command;
  // A failed ASSERT leaves this helper only, before the fields of an unparsed command are read.
  ASSERT_EQ(ParsePtzCommand(text, PtzFamily::Classic, command), PtzParse::Ok);
  EXPECT_EQ(command.code, code);
  // Words beyond the expected list are not compared. Presets are counted from one in the words but
  // from zero in the builder: calling preset 4 expects word 5, and setting preset 0 expects word
  // 1.
  for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(command.words[i], words[i]) << "word " << i;
}

// The builders run while this table is made, and the checks run after the function has returned. A
// check must therefore own whatever it needs from here.
std::vector<Row> Rows() {
  using namespace devrequest;
  // The checks capture these two times by value, because a reference to a local of this function
  // would dangle by the time they run.
  const std::vector<int> june10 = {2024, 6, 10, 8, 30, 0};
  const std::vector<int> june10Later = {2024, 6, 10, 9, 0, 5};
  return {
      {"live preview", livePreview(3, 1, true).compact(),
       [](const char*, const Json::Value& r) {
         EXPECT_EQ(JsonMemberInt(r, "channel"), 3);
         // The number 1 passed to the builder has to survive the way through the request and come
         // out of the wrapper's reader as 1 again.
         EXPECT_EQ(StreamTypeOfRequest(r), 1);
         EXPECT_TRUE(JsonMemberBool(r, "auto connect"));
       }},
      {"live preview, mobile stream, no reconnect", livePreview(0, 2, false).compact(),
       [](const char*, const Json::Value& r) {
         EXPECT_EQ(StreamTypeOfRequest(r), 2);
         EXPECT_FALSE(JsonMemberBool(r, "auto connect"));
       }},
      {"P2P directory option", p2pDirectoryOption(QStringLiteral("/opt/qv/Documents")),
       [](const char*, const Json::Value& r) {
         EXPECT_EQ(JsonMemberText(r, "bivor p2p directory"), "/opt/qv/Documents");
       }},
      {"hardware decode option", hardwareDecodeOption(4),
       [](const char*, const Json::Value& r) { EXPECT_EQ(JsonMemberInt(r, "max hardware decode num"), 4); }},
      {"stream switch", streamSwitch(0).compact(),
       [](const char*, const Json::Value& r) {
         // The builder takes the number 0 but writes words. Both ends are checked: the text
         // itself, and that the wrapper's reader turns it back into 0.
         EXPECT_EQ(JsonMemberText(r, "stream type"), "main stream");
         EXPECT_EQ(StreamTypeOfRequest(r), 0);
       }},
      {"display proportion", displayProportion(3).compact(),
       [](const char*, const Json::Value& r) { EXPECT_EQ(ProportionMode(r), 3); }},
      {"display proportion 4:3", displayProportion(2).compact(),
       [](const char*, const Json::Value& r) { EXPECT_EQ(ProportionMode(r), 2); }},
      {"local record", localRecord("/r/a.avi", "/r/a.png", 64).indented(),
       [](const char*, const Json::Value& r) {
         // Requests are built indented in some rows and compact in others; the wrapper's reader
         // must accept either layout.
         EXPECT_EQ(JsonMemberText(r, "file name"), "/r/a.avi");
         EXPECT_EQ(JsonMemberText(r, "picture name"), "/r/a.png");
         EXPECT_EQ(JsonMemberInt(r, "max single file size"), 64);
       }},
      {"local file play", localFilePlay("/r/Manual Record/20260304/12_3_Gate_20260304050607.mp4").indented(),
       [](const char*, const Json::Value& r) {
         // The path has spaces and slashes and must come back unchanged, whatever escaping the
         // JSON text uses.
         EXPECT_EQ(JsonMemberText(r, "file name"), "/r/Manual Record/20260304/12_3_Gate_20260304050607.mp4");
       }},
      {"local file list play",
       localFileListPlay({{QStringLiteral("/r/20260304/a é.rf"), 1772600760500000ull, 1772601359500000ull},
                          {QStringLiteral("/r/20260304/b.rf"), 18446744073709551615ull, 0}}),
       [](const char*, const Json::Value& r) {
         // Whole unsigned 64-bit stamps, as the session reads them.
         const Json::Value& list = r["file list"];
         // These two ASSERTs guard the indexing below: with a wrong type or size the later lines
         // would look at entries that are not there.
         ASSERT_TRUE(list.isArray());
         ASSERT_EQ(list.size(), 2u);
         // The é given as a QString must arrive as its two UTF-8 bytes, C3 A9. The dot after them
         // ends the hex escape, so it is not taken into the byte.
         EXPECT_EQ(JsonMemberText(list[0], "path"), "/r/20260304/a \xc3\xa9.rf");
         EXPECT_TRUE(list[0]["begin time"].isUInt64());
         EXPECT_EQ(list[0]["begin time"].asUInt64(), 1772600760500000ull);
         EXPECT_EQ(list[0]["end time"].asUInt64(), 1772601359500000ull);
         // This is 2^64 - 1, the largest unsigned 64-bit number. Passing through a double would
         // round it up to 2^64, and a signed 64-bit number cannot hold it, so it shows that the
         // digits are written and read whole.
         EXPECT_EQ(list[1]["begin time"].asUInt64(), 18446744073709551615ull);
         EXPECT_EQ(list[1]["end time"].asUInt64(), 0u);
       }},
      {"local record without a picture", localRecord("/r/b.avi", 4096).compact(),
       [](const char*, const Json::Value& r) {
         EXPECT_EQ(JsonMemberText(r, "file name"), "/r/b.avi");
         // Without a picture the key is left out entirely, not written as an empty name.
         EXPECT_FALSE(r.isMember("picture name"));
         EXPECT_EQ(JsonMemberInt(r, "max single file size"), 4096);
       }},
      {"record switch", recordSwitch("/r/c.mp4").compact(),
       [](const char*, const Json::Value& r) {
         EXPECT_EQ(JsonMemberText(r, "file name"), "/r/c.mp4");
         // Exactly one member, so the switch request carries no size limit or picture name left
         // over from the full record request.
         EXPECT_EQ(r.size(), 1u);
       }},
      {"snapshot", snapshot("/p/s.jpg").compact(),
       [](const char*, const Json::Value& r) { EXPECT_EQ(JsonMemberText(r, "picture name"), "/p/s.jpg"); }},
      {"device snapshot", deviceSnapshot(6, "/p/Alarm Capture/d.jpg").compact(),
       [](const char*, const Json::Value& r) {
         // Uses the same "picture name" key as the plain snapshot and adds the channel beside it.
         EXPECT_EQ(JsonMemberText(r, "picture name"), "/p/Alarm Capture/d.jpg");
         EXPECT_EQ(JsonMemberInt(r, "channel"), 6);
       }},
      {"live preview of an unknown stream type", livePreview(1, 7, true).compact(),
       [](const char*, const Json::Value& r) { EXPECT_EQ(StreamTypeOfRequest(r), 0) << "read as the main stream"; }},
      {"remote play", remotePlay(5, 255, "sub stream", "2024-06-10 08:30:00", "2024-06-10 09:00:05", true).compact(),
       [june10, june10Later](const char*, const Json::Value& r) {
         EXPECT_EQ(JsonMemberInt(r, "channel"), 5);
         EXPECT_EQ(JsonMemberInt(r, "record type"), 255);
         // This builder takes the stream as words where the live preview takes a number; "sub
         // stream" must be read as 1.
         EXPECT_EQ(StreamTypeOfRequest(r), 1);
         EXPECT_EQ(TimeOf(r, "begin time"), june10);
         EXPECT_EQ(TimeOf(r, "end time"), june10Later);
         EXPECT_TRUE(JsonMemberBool(r, "sync play"));
       }},
      {"play mode", playMode("pause").compact(),
       [](const char*, const Json::Value& r) {
         // The word is looked up in the wrapper's own table of play modes, so a misspelt operation
         // finds no row. The pointer is tested before its code is read.
         const PlayModeRow* row = FindPlayMode(JsonMemberText(r, "operation type"), ReverseModes::Included);
         ASSERT_NE(row, nullptr);
         EXPECT_EQ(row->code, kModePause);
       }},
      {"record search of a day",
       recordSearchDay(2, 7, "main stream", "2024-06-10 08:30:00", "2024-06-10 09:00:05").compact(),
       [june10, june10Later](const char*, const Json::Value& r) {
         EXPECT_EQ(JsonMemberInt(r, "channel"), 2);
         EXPECT_EQ(JsonMemberInt(r, "record type"), 7);
         EXPECT_EQ(StreamTypeOfRequest(r), 0);
         EXPECT_EQ(TimeOf(r, "begin time"), june10);
         EXPECT_EQ(TimeOf(r, "end time"), june10Later);
       }},
      {"record search of a month", recordSearchMonth(4, 1, "sub stream", "2024-06").compact(),
       [](const char*, const Json::Value& r) {
         EXPECT_EQ(JsonMemberInt(r, "channel"), 4);
         EXPECT_EQ(JsonMemberInt(r, "record type"), 1);
         EXPECT_EQ(StreamTypeOfRequest(r), 1);
         int year = 0, month = 0;
         // sscanf returns the number of converted fields, so 2 means both were found. The dash in
         // the format consumes the dash in "2024-06", so the month is 6 and not -6, and %d reads
         // the leading zero as decimal.
         ASSERT_EQ(std::sscanf(JsonMemberText(r, "time").c_str(), "%d-%d", &year, &month), 2);
         EXPECT_EQ(year, 2024);
         EXPECT_EQ(month, 6);
       }},
      {"download of a file", downloadByFile(9, "/d/f.avi").compact(),
       [](const char*, const Json::Value& r) {
         // A download by file names its source by index and carries no times, while the download
         // of a span below adds begin, end and a size limit.
         EXPECT_EQ(JsonMemberInt(r, "index"), 9);
         EXPECT_EQ(JsonMemberText(r, "file name"), "/d/f.avi");
       }},
      {"download of a span", downloadByTime(1, 128, "/d/s.avi", "2024-06-10 08:30:00", "2024-06-10 09:00:05").compact(),
       [june10, june10Later](const char*, const Json::Value& r) {
         EXPECT_EQ(JsonMemberInt(r, "index"), 1);
         EXPECT_EQ(JsonMemberInt(r, "max single file size"), 128);
         EXPECT_EQ(JsonMemberText(r, "file name"), "/d/s.avi");
         EXPECT_EQ(TimeOf(r, "begin time"), june10);
         EXPECT_EQ(TimeOf(r, "end time"), june10Later);
       }},
      {"talk to a channel", devrequest::talk("full duplex", 6, 8000).compact(),
       [](const char*, const Json::Value& r) {
         // The mode words are translated by the wrapper's own function, so the check is on the
         // flag that it sets and not on the spelling.
         EXPECT_EQ(TalkModeOf(JsonMemberText(r, "talk mode")).fullDuplex, 1);
         EXPECT_EQ(JsonMemberInt(r, "sample rate"), 8000);
         EXPECT_EQ(JsonMemberInt(r, "channel"), 6);
       }},
      {"talk to the device", devrequest::talk("analogue audio", -1, 8000).compact(),
       [](const char*, const Json::Value& r) {
         EXPECT_EQ(TalkModeOf(JsonMemberText(r, "talk mode")).analogAudio, 1);
         // Channel -1 stands for the device itself and must leave the key out. Writing -1 would
         // give the reader a channel number to deal with.
         EXPECT_FALSE(r.isMember("channel"));
       }},
      {"PTZ up, pressed", ptzNormal(2, "up", true, 50).compact(),
       [](const char* text, const Json::Value&) { ExpectPtz(text, 1, {2, 0, 50}); }},
      {"PTZ up, released", ptzNormal(2, "up", false, 50).compact(),
       [](const char* text, const Json::Value&) { ExpectPtz(text, 1, {2, 1, 50}); }},
      {"PTZ preset call", ptzPreset(2, "call", 4).compact(),
       [](const char* text, const Json::Value&) { ExpectPtz(text, 93, {2, 5}); }},
      {"PTZ preset set", ptzPreset(2, "set", 0).compact(),
       [](const char* text, const Json::Value&) { ExpectPtz(text, 91, {2, 1}); }},
      {"PTZ cruise", ptzCruise(2, 3, true, 40).compact(),
       [](const char* text, const Json::Value&) { ExpectPtz(text, 51, {2, 0, 1, 3, 40}); }},
      {"fisheye press", fisheyeMouse(FishMouse::Press, 0.25, 0.5).compact(),
       [](const char*, const Json::Value& r) {
         _FISH_CONTROL_REQ_S_ out;
         // The result has no initial values, so its fields may be read only after the parser has
         // returned true.
         ASSERT_TRUE(FishMouseRequest(r, out));
         EXPECT_EQ(out.s32Type, FISH_REQ_POINTER);
         EXPECT_EQ(out.s32Code, FISH_POINTER_LEFT_DOWN);
         // The position is passed as a fraction; 0.25 and 0.5 are exact in binary, so going from
         // double to float loses nothing.
         EXPECT_FLOAT_EQ(out.f32X, 0.25f);
         EXPECT_FLOAT_EQ(out.f32Y, 0.5f);
       }},
      {"fisheye wheel", fisheyeMouse(FishMouse::Wheel, 0.75, 0.125, -120).indented(),
       [](const char*, const Json::Value& r) {
         _FISH_CONTROL_REQ_S_ out;
         ASSERT_TRUE(FishMouseRequest(r, out));
         EXPECT_EQ(out.s32Code, FISH_POINTER_WHEEL);
         float delta = 0;
         // The wheel movement travels as the raw bytes of a float at the start of szData. Copying
         // them out avoids reading the buffer through a pointer of another type; -120 must come
         // back as -120.0.
         std::memcpy(&delta, out.szData, sizeof delta);
         EXPECT_FLOAT_EQ(delta, -120.0f);
       }},
      {"fisheye release, double clicks, move",
       fisheyeMouse(FishMouse::Release, 0, 0).compact() + "\n" +
           fisheyeMouse(FishMouse::LeftDoubleClick, 0, 0).compact() + "\n" +
           fisheyeMouse(FishMouse::RightDoubleClick, 0, 0).compact() + "\n" +
           fisheyeMouse(FishMouse::Move, 0, 0).compact(),
       [](const char* text, const Json::Value&) {
         // In the same order as the requests joined above: release, left double click, right
         // double click, move. The loop pairs them by index, so a change to one list needs the
         // same change in the other.
         const int codes[] = {FISH_POINTER_LEFT_UP, FISH_POINTER_LEFT_DOUBLE_CLICK, FISH_POINTER_RIGHT_DOUBLE_CLICK,
                              FISH_POINTER_MOVE};
         // Splitting at line breaks works because a compact request has none inside it; an
         // indented one would fall apart here.
         const QList<QByteArray> lines = QByteArray(text).split('\n');
         ASSERT_EQ(lines.size(), 4);
         for (int i = 0; i < 4; ++i) {
           Json::Value r;
           ASSERT_TRUE(ParseJsonObject(lines[i].constData(), r));
           // A new result for each line, so a value from the previous event cannot satisfy the
           // next check.
           _FISH_CONTROL_REQ_S_ out;
           ASSERT_TRUE(FishMouseRequest(r, out)) << i;
           EXPECT_EQ(out.s32Code, codes[i]) << i;
         }
       }},
      {"fisheye events the player ignores",
       fisheyeMouse(FishMouse::None, 0, 0).compact() + "\n" + fisheyeMouse(FishMouse::Other, 0, 0).compact(),
       [](const char* text, const Json::Value&) {
         // The list returned by split is kept alive by the loop for its whole run, and its parts
         // do not depend on the temporary they were cut from.
         for (const QByteArray& line : QByteArray(text).split('\n')) {
           Json::Value r;
           // The text must parse first, so that the refusal below comes from the kind of event and
           // not from broken JSON.
           ASSERT_TRUE(ParseJsonObject(line.constData(), r));
           _FISH_CONTROL_REQ_S_ out;
           EXPECT_FALSE(FishMouseRequest(r, out)) << line.constData();
         }
       }},
      {"fisheye PTZ", fisheyePtz("zoom in", true, 50).indented(),
       [](const char*, const Json::Value& r) {
         _FISH_CONTROL_REQ_S_ out;
         ASSERT_TRUE(FishPtzRequest(r, out));
         EXPECT_EQ(out.s32Type, FISH_REQ_PTZ);
         EXPECT_EQ(out.s32Code, FISH_MOVE_ZOOM_IN);
         // The 50 given to the builder arrives as 5.0, a tenth of it, and the pressed state
         // arrives in the first byte of szData.
         EXPECT_FLOAT_EQ(out.f32X, 5.0f);
         EXPECT_EQ(out.szData[0], 1);
       }},
      {"parameter query", paramQuery(715, 3).indented(),
       [](const char* text, const Json::Value&) {
         ParamEnvelope e;
         ASSERT_TRUE(ReadParamEnvelope(text, e));
         EXPECT_EQ(e.message, 715);
         EXPECT_EQ(e.type, 3);
         // A query without data must read as an empty text and still count as a well-formed
         // envelope.
         EXPECT_EQ(e.data, "");
       }},
      {"parameter query with data", paramQuery(505, 2000, "[1]").compact(),
       [](const char* text, const Json::Value&) {
         ParamEnvelope e;
         ASSERT_TRUE(ReadParamEnvelope(text, e));
         EXPECT_EQ(e.message, 505);
         // Asks the wrapper to classify the type 2000 instead of comparing the number, since being
         // treated as a save is what matters here.
         EXPECT_TRUE(IsSaveType(e.type));
         // The envelope hands its data on as text, so the array comes back as the three characters
         // it was given as.
         EXPECT_EQ(e.data, "[1]");
       }},
      {"device log JSON query", deviceLogQuery(QDateTime(QDate(2024, 5, 6), QTime(0, 0, 0)),
                                               QDateTime(QDate(2024, 5, 6), QTime(23, 59, 58)), 2)
                                    .indented(),
       [](const char*, const Json::Value& r) {
         // This query has no parameter envelope: msgType and data stand at the top level and are
         // read directly.
         EXPECT_EQ(JsonMemberText(r, "msgType"), "LOG_getlogInfo");
         const Json::Value& data = r["data"];
         const Json::Value& start = data["StartTime"]["time"];
         const Json::Value& end = data["EndTime"]["time"];
         EXPECT_EQ(std::vector<int64_t>({JsonMemberInt(start, "year"), JsonMemberInt(start, "month"),
                                         JsonMemberInt(start, "day"), JsonMemberInt(start, "hour"),
                                         JsonMemberInt(start, "minute"), JsonMemberInt(start, "second")}),
                   std::vector<int64_t>({2024, 5, 6, 0, 0, 0}));
         EXPECT_EQ(std::vector<int64_t>({JsonMemberInt(end, "hour"), JsonMemberInt(end, "minute"),
                                         JsonMemberInt(end, "second")}),
                   std::vector<int64_t>({23, 59, 58}));
         EXPECT_EQ(JsonMemberInt(data, "MainType"), 2);
         // A missing member is null, and isInt() is false for null. This tells a written 0 from a
         // key that is not there, which a check of the value alone might not.
         EXPECT_TRUE(data["SubType"].isInt());
         EXPECT_EQ(JsonMemberInt(data, "SubType"), 0);
       }},
      {"device log page query", deviceLogPageQuery(QDateTime(QDate(2024, 5, 6), QTime(1, 2, 3)),
                                                   QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), 255)
                                    .compact(),
       [](const char* text, const Json::Value&) {
         ParamEnvelope e;
         ASSERT_TRUE(ReadParamEnvelope(text, e));
         EXPECT_EQ(e.message, 160608);
         EXPECT_EQ(e.type, 900);
         Json::Value data;
         // The data of the envelope is itself JSON text, so it needs a second parse before the
         // wrapper can read the search condition.
         ASSERT_TRUE(ParseJsonObject(e.data.c_str(), data));
         QVNetLogCondition c;
         ASSERT_TRUE(DevLogRecords::ConditionOf(data, c));
         // Month, day, hour, minute and second all differ from one another, and from those of the
         // end time, so swapped fields or swapped ends show up.
         EXPECT_EQ(std::vector<int>({c.begin.year, c.begin.month, c.begin.day, c.begin.hour, c.begin.minute,
                                     c.begin.second}),
                   std::vector<int>({2024, 5, 6, 1, 2, 3}));
         EXPECT_EQ(std::vector<int>({c.end.year, c.end.month, c.end.day, c.end.hour, c.end.minute, c.end.second}),
                   std::vector<int>({2024, 12, 31, 23, 59, 59}));
         EXPECT_EQ(c.mainType, 255u);
         EXPECT_EQ(c.subType, 0);
       }},
      {"system information with the extended block", systemInfoQuery(502, true).indented(),
       [](const char* text, const Json::Value&) {
         ParamEnvelope e;
         ASSERT_TRUE(ReadParamEnvelope(text, e));
         EXPECT_EQ(e.message, 502);
         EXPECT_EQ(e.type, 900) << "the query that hands its data to the page";
         Json::Value asked;
         ASSERT_TRUE(ParseJsonObject(e.data.c_str(), asked));
         // Must be a JSON true, not the number 1 or the word "true"; the type is checked before
         // the value.
         EXPECT_TRUE(asked["bQuerySecondParam"].isBool());
         EXPECT_TRUE(asked["bQuerySecondParam"].asBool());
       }},
      {"system information alone", systemInfoQuery(502, false).compact(),
       [](const char* text, const Json::Value&) {
         ParamEnvelope e;
         ASSERT_TRUE(ReadParamEnvelope(text, e));
         Json::Value asked;
         ASSERT_TRUE(ParseJsonObject(e.data.c_str(), asked));
         // asBool() gives false for a missing member as well, so this holds whether the builder
         // writes false or leaves the key out.
         EXPECT_FALSE(asked["bQuerySecondParam"].asBool());
       }},
      {"parameter save header", paramHeader(715, 2).indented(),
       [](const char* text, const Json::Value&) {
         ParamEnvelope e;
         ASSERT_TRUE(ReadParamEnvelope(text, e));
         // Only message and type are compared, since this builder is given no data to put in the
         // envelope.
         EXPECT_EQ(e.message, 715);
         EXPECT_EQ(e.type, 2);
       }},
      {"stored pictures of a page",
       picturePage("2024-06-10 08:30:00", "2024-06-10 09:00:05", QJsonArray{1, 3}, 0x80000001ull, 30, 60).indented(),
       [](const char*, const Json::Value& r) {
         EXPECT_EQ(JsonMemberText(r, "msgType"), "PIC_getPicture");
         const Json::Value& data = r["data"];
         EXPECT_EQ(JsonMemberText(data, "MsgId"), "PicPlayBack");
         EXPECT_EQ(JsonMemberText(data, "StartTime"), "2024-06-10 08:30:00");
         EXPECT_EQ(JsonMemberText(data, "EndTime"), "2024-06-10 09:00:05");
         EXPECT_EQ(data["Channel"].size(), 2u);
         // Bits 31 and 0 are set, which makes 2147483649. That is one more than 2^31 and does not
         // fit a signed 32-bit number, so a narrower step on the way would turn it negative.
         EXPECT_EQ(JsonMemberInt(data, "TypeBits"), 0x80000001ll);
         EXPECT_EQ(JsonMemberInt(data, "PicStartIndex"), 30);
         EXPECT_EQ(JsonMemberInt(data, "PicEndIndex"), 60);
       }},
      {"device login by address",
       [] {
         // The row's function is called on the spot, because the builder takes a struct with
         // several members to fill in. Members not set here keep their defaults.
         DeviceLogin l;
         l.customerType = "wud";
         l.address = "10.0.0.5";
         l.mediaPort = 6036;
         l.user = "admin";
         // The quote inside the password has to be escaped by the builder; unescaped it would end
         // the JSON string early and the parse would fail.
         l.password = "pa\"ss";
         l.addressKind = "ip";
         return deviceLogin(l);
       }(),
       [](const char* text, const Json::Value&) {
         LoginRequest login;
         ASSERT_TRUE(ParseLoginRequest(text, login));
         EXPECT_EQ(login.address, "10.0.0.5");
         EXPECT_EQ(login.port, 6036u);
         EXPECT_EQ(login.user, "admin");
         EXPECT_EQ(login.password, "pa\"ss");
         EXPECT_EQ(login.addressKind, 0u);
         EXPECT_EQ(login.customerCode, LoginCustomerCode("wud"));
         // The default customer type gives code 0, as the next login row shows, so a non-zero code
         // proves that "wud" was recognised and did not fall back.
         EXPECT_NE(login.customerCode, 0);
         EXPECT_EQ(login.idServer, "");
       }},
      {"device login by identifier",
       [] {
         DeviceLogin l;
         l.customerType = "default";
         l.address = "QV-P2P-1";
         l.addressKind = "ddns";
         l.idServer = "p2p.example";
         return deviceLogin(l);
       }(),
       [](const char* text, const Json::Value&) {
         LoginRequest login;
         ASSERT_TRUE(ParseLoginRequest(text, login));
         EXPECT_EQ(login.address, "QV-P2P-1");
         EXPECT_EQ(login.addressKind, LoginAddressKindCode("ddns"));
         // The address kind "ip" reads as 0 in the row above. Without this line an unknown kind
         // that also gave 0 could pass the comparison before it.
         EXPECT_NE(login.addressKind, 0u);
         EXPECT_EQ(login.idServer, "p2p.example");
         EXPECT_EQ(login.customerCode, 0);
       }},
      {"file conversion", fileConversion("/r/a.rf", "/r/.a.converting-1.mp4").indented(),
       [](const char*, const Json::Value& r) {
         EXPECT_EQ(JsonMemberText(r, "source file"), "/r/a.rf");
         EXPECT_EQ(JsonMemberText(r, "target file"), "/r/.a.converting-1.mp4");
       }},
      {"LAN search of a range", lanSearch("192.168.1.2", "192.168.1.9"),
       [](const char*, const Json::Value& r) {
         // The wrapper's own function fills the search record, so the key names for both ends of
         // the range are tested through it.
         const LanSearchRequest request = LanSearchRequestFromJson(r);
         EXPECT_EQ(request.customerCode, LoginCustomerCode("default"));
         // Two given addresses make a range. The row below leaves the second one empty and must
         // then not count as a range.
         EXPECT_TRUE(request.IsRange());
         EXPECT_EQ(request.startIp, "192.168.1.2");
         EXPECT_EQ(request.stopIp, "192.168.1.9");
       }},
      {"LAN search of everything", lanSearch("192.168.1.2", ""),
       [](const char*, const Json::Value& r) { EXPECT_FALSE(LanSearchRequestFromJson(r).IsRange()); }},
      {"LAN address change",
       [] {
         // The new, previous and gateway addresses end in 7, 6 and 1, and the two name servers
         // differ as well, so an address written under the wrong key shows in the record.
         LanAddressChange c;
         c.user = "admin";
         c.password = "pw";
         c.ip = "10.0.0.7";
         c.previousIp = "10.0.0.6";
         c.netmask = "255.255.255.0";
         c.gateway = "10.0.0.1";
         c.dns1 = "8.8.8.8";
         c.dns2 = "8.8.4.4";
         c.mac = "00:11:22:33:44:55";
         c.networkMode = "static";
         c.webPort = 80;
         c.mediaPort = 34567;
         c.deviceType = 0xF000000000000001ull;  // all 64 bits
         return lanAddressChange(c);
       }(),
       [](const char*, const Json::Value& r) {
         const QVNetNewDevInfo record = ModifyRecordFromJson(r);
         EXPECT_STREQ(record.userName, "admin");
         EXPECT_STREQ(record.password, "pw");
         EXPECT_EQ(std::vector<int>(record.newIp, record.newIp + 4), (std::vector<int>{10, 0, 0, 7}));
         EXPECT_EQ(std::vector<int>(record.currentIp, record.currentIp + 4), (std::vector<int>{10, 0, 0, 6}));
         EXPECT_EQ(std::vector<int>(record.netmask, record.netmask + 4), (std::vector<int>{255, 255, 255, 0}));
         EXPECT_EQ(std::vector<int>(record.gateway, record.gateway + 4), (std::vector<int>{10, 0, 0, 1}));
         EXPECT_EQ(std::vector<int>(record.dns1, record.dns1 + 4), (std::vector<int>{8, 8, 8, 8}));
         EXPECT_EQ(std::vector<int>(record.dns2, record.dns2 + 4), (std::vector<int>{8, 8, 4, 4}));
         EXPECT_STREQ(record.mac, "00:11:22:33:44:55");
         // The word "static" is turned into the number 2 in the record.
         EXPECT_EQ(record.netMode, 2);
         EXPECT_EQ(record.webPort, 80u);
         EXPECT_EQ(record.mediaPort, 34567u);
         // The highest and the lowest bit are both set: a double would lose the final 1, and a
         // signed number would come out negative.
         EXPECT_EQ(record.devType, 0xF000000000000001ull);
         EXPECT_EQ(record.pointToPoint, 0);
       }},
  };
}

TEST(DevRequests, EveryRequestReadsBackThroughTheWrappersOwnParsers) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    SCOPED_TRACE(row.text.constData());
    // Stays null for a row with several requests. It is declared inside the loop, so nothing from
    // the previous row can reach the next check.
    Json::Value request;
    // A text of several requests is checked line by line by its row.
    if (!row.text.contains("}\n{")) {
      ASSERT_TRUE(ParseJsonObject(row.text.constData(), request));
    }
    // A failed ASSERT inside a check leaves that check only, and the loop goes on with the next
    // row. The ASSERT on the parse above is different: it ends the whole test.
    row.check(row.text.constData(), request);
  }
}

// The user list written back with a new password lands in the record's
// password fields, under the keys the device says it reads, and nowhere else.
TEST(DevRequests, ANewPasswordReachesTheUserRecord) {
  // Runs the save once for each way of sending the password, with a new device and a new page each
  // time, so the first round cannot influence the second.
  for (bool c32 : {false, true}) {
    SCOPED_TRACE(c32 ? "c32Password" : "Password, Password2");
    const qvwrapper::ParamPageSchema& schema = *qvwrapper::FindParamSchema(qvwrapper::SysParamUSer::kKey);
    wraptest::ParamTestDevice device(schema, 2, 3);
    for (auto& item : device.items) {  // readable names: the seed's bytes are not text
      // Both filled ranges lie outside the password bytes, so the comparison below covers them
      // too. They must be filled before the query, which reads these items.
      std::fill(item.begin() + 24, item.begin() + 34, 'a');
      std::fill(item.begin() + 112, item.begin() + 144, 'b');
    }
    qvwrapper::ParamCacheSet caches;
    qvwrapper::SysParamUSer page;
    // The page has to be given its device and caches before the query, because both the query and
    // the save go through them.
    page.set_transport_for_test(&device);
    page.set_caches(&caches);
    const std::string read = page.QueryAll(false);
    // Copied before the save, so the comparison has the bytes as the page read them.
    const std::vector<uint8_t> before = device.items[0];
    QJsonArray users = QJsonDocument::fromJson(QByteArray::fromStdString(read)).array();
    // Only the first user is replaced; the others go back exactly as they were read, the way a
    // page saves the whole list.
    users.replace(0, devrequest::devUserWithPassword(users.at(0).toObject(), QStringLiteral("n3w-Pass"), c32));
    ASSERT_EQ(page.SaveAll(QJsonDocument(users).toJson(QJsonDocument::Compact).toStdString()), 1);
    const std::vector<uint8_t>& record = device.saves.back().items.at(0);
    // Half-open byte ranges where the new password may land: 80 to 111 for the single 32-byte
    // field, or 8 to 23 for the two 8-byte fields that lie next to each other.
    const size_t from = c32 ? 80 : 8, to = c32 ? 112 : 24;
    for (size_t i = 0; i < record.size(); ++i)
      if (i < from || i >= to) {
        // Stops at the first byte that changed outside the range, because one shifted field would
        // otherwise report a long run of bytes.
        ASSERT_EQ(record[i], before[i]) << "byte " << i;
      }
    // Takes an explicit length because the eight letters of the new password fill an 8-byte field
    // completely and leave no room for a terminating zero.
    const auto text = [&record](size_t at, size_t bytes) {
      return std::string(reinterpret_cast<const char*>(record.data() + at), bytes);
    };
    EXPECT_EQ(text(from, 8), "n3w-Pass");
    if (!c32) {
      // Without the long field the password is stored twice, and the second copy starts right
      // after the first, at byte 16.
      EXPECT_EQ(text(16, 8), "n3w-Pass");
    }
  }
}

}  // namespace
