// Named reports: each subtype's record read at its offsets into its JSON,
// the device conditions of the alarm, video loss and state reports, and the
// stored channel status records with their size checks.
#include <gtest/gtest.h>

#include "wrapper/ReportTestUtil.h"

using namespace wraptest;
using Names = std::vector<std::string>;

// One row per subtype. Values are set at the byte offsets the decoder must read, and the JSON is
// compared after parsing, so member order and spacing do not matter but a missing or extra member
// fails.
TEST(NamedReports, NoticeRecordsBecomeTheirJson) {
  // Some rows set bytes that must stay out of the JSON, such as byte 0 of 252, byte 13 of 258 and
  // the channel of 256. Signedness is covered too: 0xFF in 207 becomes -1 and 0xFFFFFFFE in 286
  // becomes -2, while 0xFFFFFFFF in 212 stays 4294967295. In 213 the 32 letters run from byte 4
  // right up to the time at byte 36 with no terminator, so the text must end at its field width.
  const struct {
    uint16_t subtype;
    Rec record;
    const char* name;
    const char* json;
  } cases[] = {
      {113, Rec(8).U32(4, 5), "QVNetMsgLoginForbidIP", R"({"times": 5})"},
      {203, Rec(4).U8(0, 40).U8(1, 2), "MsgFtpUpgradeAlarm", R"({"pos": 40, "status": 2})"},
      {207, Rec(20).U32(0, 3).U32(4, 1).Time(8).U8(16, 0xFF), "MsgVideoHideAlarm",
       R"({"Channel": 3, "Status": 1, "AlarmTime": "2024-03-05-14-07-09", "RecState": -1})"},
      {212, Rec(32).U32(0, 13).Time(4).U32(12, 0x10).U8(16, 1).U32(20, 0xFFFFFFFF), "MsgRecordStatusReport",
       R"({"Type": 13, "AlarmTime": "2024-03-05-14-07-09", "ChannelNum": 16, "RecordStatus": 1,
           "AllChanRecState": 4294967295})"},
      {213, Rec(44).U8(0, 4).Text(4, std::string(32, 'S')).Time(36), "MsgHddStatusReport",
       R"({"HddStatus": 4, "HddSN": "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS", "AlarmTime": "2024-03-05-14-07-09"})"},
      {252, Rec(16).U8(0, 9).U8(2, 3), "MsgAlarmFishEyeIpcStat", R"({"curStreamNum": 3})"},
      {253, Rec(56).U32(4, 2).U32(8, 1000).U32(12, 10).U32(16, 2000).U32(20, 20).U8(24, 1), "MsgAlarmPTZIpcStat",
       R"({"ChannelMask": 2, "curZoomValue": 1000, "zoomStep": 10, "curFocusValue": 2000, "focusStep": 20,
           "autoFocusState": 1})"},
      {255, Rec(264).U32(4, 7).Text(8, "Gate"), "MsgChNameChange", R"({"chn": 7, "Name": "Gate"})"},
      {256, Rec(264).U32(4, 7).Text(8, "Depot"), "MsgDevNameChange", R"({"Name": "Depot"})"},
      {257, Rec(140).U32(4, 2).U32(8, 31), "MsgDevParamChangeReport", R"({"chn": 2, "pageType": 31})"},
      {258, Rec(72).U32(4, 1).U8(8, 2).U8(9, 80).U8(10, 1).U8(11, 1).U8(12, 60).U8(13, 9),
       "MsgDevPreviewChangeReport",
       R"({"chn": 1, "FloodLightMode": 2, "FloodLightValue": 80, "AudioAlarmSwitch": 1, "FlashLight": 1,
           "LineOutVolume": 60})"},
      {286, Rec(768).U32(0, 768).U32(4, 0xFFFFFFFE).U32(8, 1).Text(12, "extra"), "MsgCustomReportInfo",
       R"({"structsize": 768, "type": -2, "alarmSwitch": 1, "s8Reserve": "extra"})"},
  };
  for (const auto& c : cases) {
    // A fresh state per row keeps one report's records from influencing the next.
    ReportState state;
    PrepareState(state, TestDevice{});
    const ReportOutcome out = Report(state, c.subtype, c.record);
    // Compares the complete list of names, so a second message fails as well as a missing one. A
    // mismatch ends the test here, before the remaining rows.
    ASSERT_EQ(NamesOf(out), Names{c.name}) << c.subtype;
    EXPECT_EQ(MessageOf(out, c.name), ParsedText(c.json)) << c.subtype;
  }
}

// The same record goes to different device types, and only the type and controlBit2 decide whether
// a named report appears. For subtype 187, type 3 needs bit 3 of controlBit2: 0x8 gives the
// report, 0x7 with all the lower bits set does not, and type 4 gets it even with 0.
TEST(NamedReports, AlarmsAreNamedForCamerasAndPirWhenTheDeviceAsks) {
  const struct {
    uint32_t type;
    uint32_t controlBit2;
    uint16_t subtype;
    const char* name;  // null: no named report
  } cases[] = {
      {4, 0, 191, "MsgMotionAlarm"},        {3, 0, 191, nullptr},
      {6, 0, 192, nullptr},                 {4, 0, 192, "MsgIOAlarm"},
      {3, 0x8, 187, "MsgPirAlarm"},         {3, 0x7, 187, nullptr},
      {4, 0, 187, "MsgPirAlarm"},           {6, 0x8, 191, nullptr},
      {4, 0, 215, "MsgIntelIpcPeaAlarm"},   {4, 0, 216, "MsgIpcOSCAlarm"},
      {4, 0, 218, "MsgIntelIpcPeaAreaAlarm"}, {4, 0, 251, "MsgAlarmIntManage"},
      {6, 0, 215, nullptr},
  };
  for (const auto& c : cases) {
    ReportState state;
    TestDevice d;
    d.type = c.type;
    d.controlBit2 = c.controlBit2;
    PrepareState(state, d);
    // 36 bytes is the short alarm form, with channel 1 at offset 0 and status 1 at offset 4.
    const ReportOutcome out = Report(state, c.subtype, Rec(36).U32(0, 1).U32(4, 1));
    const Json::Value report = MessageOf(out, c.name ? c.name : "");
    if (c.name == nullptr) {
      // rfind with position 0 matches only at the start, so this is a prefix test. Messages whose
      // names do not begin with "Msg" are allowed here.
      for (const std::string& n : NamesOf(out)) EXPECT_EQ(n.rfind("Msg", 0), std::string::npos) << c.subtype << " " << n;
    } else {
      // A report that was not sent also fails here: MessageOf then gives a null value, whose
      // "Status" reads as 0 instead of 1.
      EXPECT_EQ(report["Status"].asInt(), 1) << c.subtype << " type " << c.type;
    }
  }
}

TEST(NamedReports, ShortAndLongAlarmForms) {
  // A 20-byte motion alarm of a camera without "GetAlarmChns": read as the
  // 36-byte short form, zeros from byte 20 on.
  ReportState shortState;
  PrepareState(shortState, TestDevice{});
  Rec twenty = Rec(20).U32(0, 2).U32(4, 1).Time(8).U32(16, 7);
  EXPECT_EQ(MessageOf(Report(shortState, 191, twenty), "MsgMotionAlarm"),
            ParsedText(R"({"Channel": 2, "Status": 1, "AlarmTime": "2024-03-05-14-07-09", "ProtocolType": 7,
                           "AbilitiesEx": 0, "AlarmType": 0, "IPCDevTypeFlag": 0, "MsgValidFlagIPCWeb": 0})"));

  ReportState longState;
  TestDevice d;
  // This setting, not only the payload length, belongs to the long form, where fields sit
  // elsewhere: ProtocolType moves from offset 16 to 20, and "Abilities" and the two box members
  // are added.
  d.longAlarmRecords = true;
  PrepareState(longState, d);
  // Each field gets a different value so that a swapped offset shows. Byte 99 holds 2, binary 10,
  // which must come out as bBoxEnable 0 and bBoxDisplay 1. The status 0xFFFFFFFF must be read as
  // signed, giving -1.
  Rec full = Rec(616).U32(0, 1).U32(4, 0xFFFFFFFF).Time(8).U32(20, 2).U32(24, 3).U32(92, 4).U8(96, 5).U8(99, 2)
                 .U32(100, 6).U32(560, 8);
  EXPECT_EQ(MessageOf(Report(longState, 191, full), "MsgMotionAlarm"),
            ParsedText(R"({"Channel": 1, "Status": -1, "AlarmTime": "2024-03-05-14-07-09", "ProtocolType": 2,
                           "Abilities": 3, "AbilitiesEx": 8, "AlarmType": 6, "IPCDevTypeFlag": 4,
                           "MsgValidFlagIPCWeb": 5, "bBoxEnable": 0, "bBoxDisplay": 1})"));
}

// Subtype 190 has a flat JSON object for the 616-byte form and a smaller one for the 36-byte form,
// where ProtocolType, Abilities, IPCDevTypeFlag and AbilitiesEx are read at 16, 20, 28 and 32.
TEST(NamedReports, StateReportForms) {
  TestDevice longDevice;
  longDevice.type = 6;
  longDevice.longAlarmRecords = true;
  ReportState state;
  PrepareState(state, longDevice);
  Rec full = Rec(616).U32(0, 5).U32(4, 2).Time(8).U8(16, 0xFF).U8(17, 2).U8(18, 3).U8(19, 1).U32(20, 1).U32(24, 3)
                 .U32(92, 1).U8(97, 4).U8(98, 2).U8(552, 1).U32(560, 9);
  EXPECT_EQ(MessageOf(Report(state, 190, full), "MsgDevStatReport"),
            ParsedText(R"({"Channel": 5, "Status": 2, "AlarmTime": "2024-03-05-14-07-09", "RecState": -1,
                           "CurRecType": 2, "Schedule": 3, "RecEnable": 1, "ProtocolType": 1, "Abilities": 3,
                           "AbilitiesEx": 9, "IPCDevTypeFlag": 1, "InputNum": 4, "OutputNum": 2, "chnMode": 1})"));

  // The short form is reported by hybrid recorders only, wrapped in "Data".
  Rec brief = Rec(36).U32(0, 5).U32(4, 2).Time(8).U32(16, 1).U32(20, 3).U8(28, 1).U32(32, 9);
  for (uint32_t type : {3u, 4u, 6u}) {
    TestDevice d;
    d.type = type;
    ReportState s;
    PrepareState(s, d);
    const ReportOutcome out = Report(s, 190, brief);
    if (type != 3) {
      // Stricter than looking for the one name: types 4 and 6 must send no message of any kind for
      // the short form.
      EXPECT_TRUE(out.messages.empty()) << type;
      continue;
    }
    EXPECT_EQ(MessageOf(out, "MsgDevStatReport"),
              ParsedText(R"({"Data": {"Channel": 5, "Status": 2, "AlarmTime": "2024-03-05-14-07-09",
                                      "ProtocolType": 1, "Abilities": 3, "AbilitiesEx": 9, "IPCDevTypeFlag": 1}})"));
  }
}

TEST(NamedReports, VideoLossListsMaskedChannelsAndAsksForAllStatus) {
  // Offset 0 masks channels 0 to 31, and the words from offset 28 continue at channel 32: bit 8 of
  // the first is 32 + 8 = 40, bit 6 of the second is 64 + 6 = 70. Bit 8 at offset 60 is the state
  // of channel 40; channel 1 has no state bit set and reports 0.
  Rec loss = Rec(616).U32(0, 1u << 1).U32(28, 1u << 8).U32(60, 1u << 8).U32(28 + 4, 1u << 6);  // 1, 40, 70
  TestDevice recorder;
  recorder.type = 6;
  // With 64 channels, channel 70 is out of range, so its mask bit must be left out of the list.
  recorder.channels = 64;
  recorder.longAlarmRecords = true;
  ReportState state;
  PrepareState(state, recorder);
  ReportOutcome out = Report(state, 189, loss);
  EXPECT_EQ(MessageOf(out, "MsgVLossAlarm"), ParsedText(R"([{"ch": 1, "state": 0}, {"ch": 40, "state": 1}])"));
  // Exactly one request, for the all-status report 610, must follow the alarm.
  EXPECT_EQ(out.statusRequests, (std::vector<uint16_t>{610}));

  // Other device types: no named report, the request all the same.
  TestDevice camera = recorder;
  // Only the type differs from the recorder, so the missing list cannot come from the channel
  // count or the record form.
  camera.type = 4;
  ReportState cameraState;
  PrepareState(cameraState, camera);
  out = Report(cameraState, 189, loss);
  EXPECT_TRUE(MessageOf(out, "MsgVLossAlarm").isNull());
  EXPECT_EQ(out.statusRequests, (std::vector<uint16_t>{610}));
}

// Arrays are marked at their first or last elements, so that a wrong start, length or element size
// shows up in the JSON.
TEST(NamedReports, AllStatusObject) {
  Rec all(2220);
  all.Time(0).U32(8, 0xF).U32(12, 1).U32(20, 0x2).U32(32, 0x8);
  for (uint8_t i = 0; i < 8; ++i) all.U8(36 + i, static_cast<uint8_t>(i + 1));
  // The 192 letters fill bytes 108 to 299 with no terminator, and the next array starts at 300.
  // Reading on to a zero byte would add that array's first byte to DevType.
  all.Text(44, "V1").Text(76, "V2").Text(108, std::string(192, 'T')).U8(332, 1).U8(335, 1).U32(336, 3);
  // Byte 448 + 255 is row 7, column 31 of an 8 by 32 table, since 7 * 32 + 31 = 255. The word at
  // 348 + 20 is the sixth and last of its array, as 372 already belongs to IntelligentStatus.
  all.U8(300, 1).U8(331, 17).U32(348 + 20, 0xAB).U32(372, 1).U32(384 + 28, 0xCD).U8(448 + 255, 9);
  // Two arrays have 128 bytes in the record but 256 elements in the JSON. The bytes just behind
  // them are set to 11 (896) and 12 (1993 + 128), so reading past the 128 would put those values
  // at index 128 instead of 0.
  all.U8(768, 1).U8(768 + 127, 2).U8(896, 11).U8(896 + 255, 3).U8(1152, 4).U8(1993 + 127, 5).U8(1993 + 128, 12);
  all.U32(2124, 6);
  all.U32(704, 7).U32(736 + 28, 8).U32(1408, 0xF).U32(1412, 0x4);

  for (uint32_t type : {6u, 4u}) {
    TestDevice d;
    d.type = type;
    ReportState state;
    PrepareState(state, d);
    const Json::Value j = MessageOf(Report(state, 610, all), "MsgDevAllStatusReq");
    ASSERT_TRUE(j.isObject()) << type;
    EXPECT_EQ(j["AlarmTime"], kRecTimeText);
    EXPECT_EQ(j["RecordEnable"].asUInt(), 0xFu);
    EXPECT_EQ(j["MotionStatus"].asUInt(), 2u);
    EXPECT_EQ(j["VLossStatus"].asUInt(), 8u);
    EXPECT_EQ(j["HddStatus"], ParsedText("[1, 2, 3, 4, 5, 6, 7, 8]"));
    EXPECT_EQ(j["RecordAllStatus"].size(), 32u);
    EXPECT_EQ(j["RecordAllStatus"][0].asInt(), 1);
    EXPECT_EQ(j["RecordAllStatus"][31].asInt(), 17);
    EXPECT_EQ(j["FtpNewVersFlag"].asInt(), 1);
    EXPECT_EQ(j["zeroChSwitch"].asInt(), 1);
    EXPECT_EQ(j["AudioStatus"].asUInt(), 3u);
    EXPECT_EQ(j["IntelligentChnStatusExt"], ParsedText("[0, 0, 0, 0, 0, 171]"));
    EXPECT_EQ(j["IntelligentStatus"].asUInt(), 1u);
    EXPECT_EQ(j["MotionStatusExt"][7].asUInt(), 0xCDu);
    // The size is asserted before indexing, so a short array stops the test with a clear message.
    ASSERT_EQ(j["RecordAllStatusExt"].size(), 8u);
    EXPECT_EQ(j["RecordAllStatusExt"][7][31].asInt(), 9);
    EXPECT_EQ(j["PIRStatusExt"][0].asUInt(), 7u);
    EXPECT_EQ(j["SmokeStatusExt"][7].asUInt(), 8u);
    ASSERT_EQ(j["PageIntelligentChn"].size(), 256u);
    EXPECT_EQ(j["PageIntelligentChn"][0].asInt(), 1);
    EXPECT_EQ(j["PageIntelligentChn"][127].asInt(), 2);
    EXPECT_EQ(j["PageIntelligentChn"][128].asInt(), 0);  // the 128 bytes, then zeros
    EXPECT_EQ(j["InputNum"][0].asInt(), 11);
    EXPECT_EQ(j["InputNum"][255].asInt(), 3);
    EXPECT_EQ(j["OutputNum"][0].asInt(), 4);
    EXPECT_EQ(j["PageIntelligentChnExt"][127].asInt(), 5);
    EXPECT_EQ(j["PageIntelligentChnExt"].size(), 256u);
    EXPECT_EQ(j["PageIntelligentChnExt"][128].asInt(), 0);
    EXPECT_EQ(j["AlarmSwitch"].asUInt(), 6u);
    EXPECT_EQ(j["PirEnable"].asUInt(), 0xFu);
    EXPECT_EQ(j["PirStatus"].asUInt(), 4u);
    // Version texts belong to recorders (type 6) only.
    EXPECT_EQ(j.isMember("OldVer"), type == 6);
    if (type == 6) {
      EXPECT_EQ(j["OldVer"], "V1");
      EXPECT_EQ(j["NewVer"], "V2");
      EXPECT_EQ(j["DevType"], std::string(192, 'T'));
      EXPECT_EQ(j["VersFlag"].asInt(), 1);
    }
  }
}

TEST(NamedReports, ChannelStatusRecordsAreStoredWithTheDeviceRecordSize) {
  // Builds records that each state their own size in the first field. A size of zero or less still
  // gets a 312-byte stride, so such a payload has the full length and only the size field is
  // wrong. The trailing bytes stand for an incomplete last record.
  const auto makeReport = [](int32_t size, uint32_t records, uint32_t trailing = 0) {
    const uint32_t stride = size > 0 ? static_cast<uint32_t>(size) : 312;
    Rec r(stride * records + trailing);
    for (uint32_t k = 0; k < records; ++k) {
      const size_t at = k * stride;
      // The 0xFF at 41 and the 0xFE at 184 must be read as signed bytes: VLossState -1 and chnMode
      // -2. The 100 + k at offset 8 differs per record and so shows whether the decoder steps by
      // the right stride.
      r.U32(at, static_cast<uint32_t>(size)).U32(at + 8, 100 + k).U8(at + 36, 2).U8(at + 41, 0xFF);
      r.Text(at + 16, "CH" + std::to_string(k)).U32(at + 52, 3).U8(at + 184, 0xFE);
      // Bytes 199 and 200 lie on either side of the 200-byte record's end. They are written only
      // for longer records; the 200-byte case must then find both zero.
      if (stride > 200) r.U8(at + 199, 0x5A).U8(at + 200, 0xA5);
      if (stride >= 196) r.U32(at + 192, 0x77);
    }
    return r;
  };
  TestDevice d;
  d.type = 6;
  // The device has 4 channels, so an accepted payload needs 4 records of the stated size. The last
  // row has 3 * 400 + 200 = 1400 bytes, enough for four records of 312 but not for four of 400:
  // the check must use the device's size.
  const struct {
    const char* what;
    int32_t size;
    uint32_t records;
    uint32_t trailing;
    bool accepted;
  } cases[] = {
      {"the client's size", 312, 4, 0, true},   {"shorter records", 200, 4, 0, true},
      {"longer records", 400, 4, 0, true},      {"more records than channels", 312, 6, 0, true},
      {"size zero", 0, 4, 0, false},            {"negative size", -312, 4, 0, false},
      {"a record missing", 312, 3, 100, false}, {"the last record cut short", 400, 3, 200, false},
  };
  for (const auto& c : cases) {
    ReportState state;
    PrepareState(state, d);
    // A first, valid report: a refused one leaves it in place.
    Report(state, 611, makeReport(312, 4));
    const ReportOutcome out = Report(state, 611, makeReport(c.size, c.records, c.trailing));
    const Json::Value list = MessageOf(out, "MsgRemoteCHStatusReq");
    if (!c.accepted) {
      EXPECT_TRUE(out.messages.empty()) << c.what;
      // 312 is 0x138, so the first stored byte is 0x38 from the earlier report. The refused
      // payloads have a different first byte for channel 3, so even a partly stored one would
      // show.
      EXPECT_EQ(state.ChannelStatus(3)[0], 312 & 0xFF) << c.what;
      continue;
    }
    // Four entries even when six records arrive: the channel count limits the list.
    ASSERT_EQ(list.size(), 4u) << c.what;
    for (Json::ArrayIndex k = 0; k < 4; ++k) {
      EXPECT_EQ(list[k]["DevTypeL"].asUInt(), 100 + k) << c.what;
      EXPECT_EQ(list[k]["CurChnName"], "CH" + std::to_string(k)) << c.what;
      EXPECT_EQ(list[k]["VLossState"].asInt(), -1) << c.what;
      EXPECT_EQ(list[k]["chnMode"].asInt(), -2) << c.what;
      EXPECT_EQ(list[k]["Abilities"].asUInt(), 3u) << c.what;
      EXPECT_EQ(list[k]["AbilitiesEx"].asUInt(), 0x77u) << c.what;
    }
    // Channel 2 starts at twice the stride, so stepping by 312 through records of 200 or 400 bytes
    // would land in the wrong place.
    const ChannelStatusRecord r = state.ChannelStatus(2);
    if (c.size == 200) {
      // 200 bytes of the payload, then 112 zero bytes.
      EXPECT_EQ(r[199], 0);
      // Record 3 follows directly in the payload and begins with a nonzero size byte, so copying
      // 312 bytes regardless of the stated size would fail at index 200.
      for (size_t i = 200; i < r.size(); ++i) ASSERT_EQ(r[i], 0) << i;
    } else {
      EXPECT_EQ(r[199], 0x5A) << c.what;
      EXPECT_EQ(r[200], 0xA5) << c.what;
    }
  }
}

// The payload carries eight records but the device has four channels: channel 3 is stored, while
// channel 5 reads as zeros although its record was received. Logging out clears the stored ones
// too.
TEST(NamedReports, ChannelStatusOfAChannelBeyondTheCountIsZero) {
  ReportState state;
  TestDevice d;
  d.type = 6;
  // Asked before any login or report, the state must answer with a zero record.
  EXPECT_EQ(state.ChannelStatus(0), ChannelStatusRecord{});  // nothing yet
  PrepareState(state, d);
  Rec r(312 * 8);
  for (uint32_t k = 0; k < 8; ++k) r.U32(k * 312, 312).U8(k * 312 + 36, 2);
  Report(state, 611, r);
  EXPECT_EQ(state.ChannelStatus(3)[36], 2);
  EXPECT_EQ(state.ChannelStatus(5), ChannelStatusRecord{});
  state.FreeForLogout();
  EXPECT_EQ(state.ChannelStatus(3), ChannelStatusRecord{});
}

// Without a message receiver: no JSON at all, the same records kept and the
// same status requests as with one.
TEST(NamedReports, WithoutAMessageReceiverRecordsAndRequestsStayTheSame) {
  TestDevice recorder;
  recorder.type = 6;
  recorder.channels = 8;
  recorder.longAlarmRecords = true;
  Rec status(312 * 8);
  // Offset 52 holds the channel number, which lets the end of the test recognise channel 5's
  // record.
  for (uint32_t k = 0; k < 8; ++k) status.U32(k * 312, 312).U8(k * 312 + 36, 2).U32(k * 312 + 52, k);
  Rec all(2220);
  all.U32(20, 0x6).U8(36, 3);
  const struct {
    const char* what;
    uint16_t subtype;
    const Rec* record;
  } reports[] = {
      {"channel status", 611, &status},
      {"all-status", 610, &all},
      {"video loss", 189, nullptr},
      {"motion", 191, nullptr},
      {"state report", 190, nullptr},
  };
  // Shared by the rows without a record of their own. The value 4 is a mask for channel 2 in the
  // video loss report, and plain channel 4 with status 4 in the motion and state reports; both lie
  // within the 8 channels.
  const Rec alarm = Rec(616).U32(0, 1u << 2).U32(4, 1u << 2);
  // Both states receive the whole sequence of reports, so that their stored records can be
  // compared afterwards.
  ReportState with, without;
  PrepareState(with, recorder);
  PrepareState(without, recorder);
  for (const auto& r : reports) {
    SCOPED_TRACE(r.what);
    const Rec& record = r.record ? *r.record : alarm;
    ReportOutcome named, plain;
    with.OnReport(r.subtype, record.data(), record.size(), named);
    // The last argument says that there is no message receiver; only the JSON may be dropped.
    without.OnReport(r.subtype, record.data(), record.size(), plain, false);
    EXPECT_TRUE(plain.messages.empty());
    EXPECT_EQ(plain.statusRequests, named.statusRequests);
  }
  EXPECT_EQ(without.ChannelStatus(5), with.ChannelStatus(5));
  // Equality alone would also hold if neither state had stored anything, so the value itself is
  // checked as well.
  EXPECT_EQ(without.ChannelStatus(5)[52], 5);
  EXPECT_EQ(without.AllStatusU16(20), with.AllStatusU16(20));
  EXPECT_EQ(without.AllStatusU16(20), 0x6);
}

TEST(NamedReports, SubtypesWithoutAReportSendNothing) {
  // The 616-byte payload with channel and status set is as long as the long alarm form, so silence
  // here comes from the subtype and not from a record too short to read.
  for (uint16_t subtype : {205, 206, 259, 300, 0, 65535}) {
    ReportState state;
    PrepareState(state, TestDevice{});
    const ReportOutcome out = Report(state, subtype, Rec(616).U32(0, 1).U32(4, 1));
    EXPECT_TRUE(out.messages.empty()) << subtype;
    EXPECT_TRUE(out.statusRequests.empty()) << subtype;
  }
}
