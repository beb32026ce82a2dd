// The channel online and alarm state summaries: which report changes what,
// the record state codes, the record-linked latches, and what is refused.
#include <gtest/gtest.h>

#include "wrapper/ReportTestUtil.h"

using namespace wraptest;

namespace {

constexpr uint32_t kAllStatusFeedsSummary = 1u << 18;

// "QVSDKAlarmStatus" of a report, or null.
Json::Value AlarmStatus(const ReportOutcome& out) { return MessageOf(out, "QVSDKAlarmStatus"); }

int State(const Json::Value& summary, Json::ArrayIndex channel, const char* key) {
  return summary[channel][key].asInt();
}

TestDevice Camera(uint32_t channels = 4) {
  TestDevice d;
  d.type = 4;
  d.channels = channels;
  d.pageControl = kAllStatusFeedsSummary;
  return d;
}

Rec ShortAlarm(uint32_t mask, int32_t status) {
  return Rec(36).U32(0, mask).U32(4, static_cast<uint32_t>(status)).Time(8);
}

Rec AllStatus(uint32_t recordStatus) { return Rec(2220).U32(12, recordStatus).U8(36, 1); }

}  // namespace

TEST(ChannelSummaries, AlarmSetsTheLowestMaskedChannel) {
  ReportState state;
  PrepareState(state, Camera());
  Json::Value s = AlarmStatus(Report(state, 191, ShortAlarm(0x6, 1)));
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(State(s, 1, "motion"), 1);
  EXPECT_EQ(State(s, 2, "motion"), 0);
  EXPECT_EQ(s[0].getMemberNames(),
            (std::vector<std::string>{"hdd", "io", "lcd", "lens cover", "motion", "pid", "pir", "record", "smart",
                                      "sod"}));
  // An empty mask means channel 0; a status other than 1 clears.
  s = AlarmStatus(Report(state, 191, ShortAlarm(0, 1)));
  EXPECT_EQ(State(s, 0, "motion"), 1);
  s = AlarmStatus(Report(state, 191, ShortAlarm(0x2, 2)));
  EXPECT_EQ(State(s, 1, "motion"), 0);
  EXPECT_EQ(State(s, 0, "motion"), 1);
}

TEST(ChannelSummaries, EachAlarmKindSetsItsCause) {
  const struct {
    uint16_t subtype;
    uint32_t type;
    const char* key;  // null: not acted on
  } cases[] = {
      {187, 4, "pir"}, {191, 4, "motion"}, {192, 4, "io"},   {215, 4, "lcd"},   {216, 6, "sod"},
      {218, 3, "pid"}, {251, 4, "smart"},  {187, 6, nullptr}, {191, 3, nullptr}, {251, 6, nullptr},
      {189, 4, nullptr}, {190, 4, nullptr},
  };
  for (const auto& c : cases) {
    ReportState state;
    TestDevice d = Camera();
    d.type = c.type;
    PrepareState(state, d);
    const Json::Value s = AlarmStatus(Report(state, c.subtype, ShortAlarm(0x8, 1)));
    if (c.key == nullptr) {
      EXPECT_TRUE(s.isNull()) << c.subtype << " on type " << c.type;
      continue;
    }
    ASSERT_EQ(s.size(), 4u) << c.subtype;
    EXPECT_EQ(State(s, 3, c.key), 1) << c.subtype;
    EXPECT_EQ(State(s, 3, "lens cover"), 0);
  }
}

TEST(ChannelSummaries, LongFormAlarmsUseTheChannelsStateBitAndExtendedMask) {
  TestDevice d = Camera(64);
  d.longAlarmRecords = true;
  ReportState state;
  PrepareState(state, d);
  // Motion on channels 0 and 2; the report is about channel 2.
  Json::Value s = AlarmStatus(Report(state, 191, Rec(616).U32(0, 0x4).U32(4, 0x5)));
  EXPECT_EQ(State(s, 2, "motion"), 1);
  // Channel 2 ends while channel 0 goes on (state word 1).
  s = AlarmStatus(Report(state, 191, Rec(616).U32(0, 0x4).U32(4, 0x1)));
  EXPECT_EQ(State(s, 2, "motion"), 0);
  // Channel 40 is named in the extended words.
  s = AlarmStatus(Report(state, 191, Rec(616).U32(28, 1u << 8).U32(60, 1u << 8)));
  EXPECT_EQ(State(s, 40, "motion"), 1);
  EXPECT_EQ(State(s, 0, "motion"), 0);
  // A valid flag of 1 keeps the smart alarm out of the summary.
  EXPECT_TRUE(AlarmStatus(Report(state, 251, Rec(616).U32(0, 1).U32(4, 1).U8(96, 1))).isNull());
  s = AlarmStatus(Report(state, 251, Rec(616).U32(0, 1).U32(4, 1).U8(96, 2)));
  EXPECT_EQ(State(s, 0, "smart"), 1);
}

TEST(ChannelSummaries, ChannelsTheDeviceDoesNotHaveAreRefused) {
  ReportState state;
  PrepareState(state, Camera(4));
  EXPECT_TRUE(AlarmStatus(Report(state, 191, ShortAlarm(0x10, 1))).isNull());     // channel 4
  EXPECT_TRUE(AlarmStatus(Report(state, 191, ShortAlarm(0x80000000, 1))).isNull());
  EXPECT_TRUE(AlarmStatus(Report(state, 212, Rec(32).U32(0, 0).U32(12, 1u << 9))).isNull());
  EXPECT_TRUE(AlarmStatus(Report(state, 212, Rec(32).U32(0, 0).U32(12, 0))).isNull());
  // A mask naming one channel it has and one it has not: the one it has.
  const Json::Value s = AlarmStatus(Report(state, 191, ShortAlarm(0x80000008, 1)));
  EXPECT_EQ(State(s, 3, "motion"), 1);
}

TEST(ChannelSummaries, RecordStatusLatchesOwnTheirCause) {
  ReportState state;
  PrepareState(state, Camera());
  Report(state, 610, AllStatus(1));  // the device records
  Json::Value s = AlarmStatus(Report(state, 212, Rec(32).U32(0, 2).U32(12, 0x2)));  // motion recording, channel 1
  EXPECT_EQ(State(s, 1, "motion"), 2);
  EXPECT_EQ(State(s, 1, "record"), 0);
  // While latched, motion alarms change nothing and send nothing.
  EXPECT_TRUE(AlarmStatus(Report(state, 191, ShortAlarm(0x2, 0))).isNull());
  // The stop type clears cause and latch once the device no longer records.
  Report(state, 610, AllStatus(0));
  s = AlarmStatus(Report(state, 212, Rec(32).U32(0, 5).U32(12, 0x2)));
  EXPECT_EQ(State(s, 1, "motion"), 0);
  s = AlarmStatus(Report(state, 191, ShortAlarm(0x2, 1)));
  EXPECT_EQ(State(s, 1, "motion"), 1);

  const struct {
    uint32_t recordStatus;
    uint32_t type;
    const char* key;
    int value;
  } steps[] = {
      {1, 0, "record", 2}, {1, 3, "io", 2},   {1, 13, "smart", 2}, {1, 15, "pir", 2}, {0, 6, "io", 0},
      {0, 14, "smart", 0}, {0, 16, "pir", 0}, {0, 13, "smart", 2}, {0, 15, "pir", 2},
  };
  for (const auto& step : steps) {
    Report(state, 610, AllStatus(step.recordStatus));
    s = AlarmStatus(Report(state, 212, Rec(32).U32(0, step.type).U32(12, 0x1)));
    EXPECT_EQ(State(s, 0, step.key), step.value) << "type " << step.type;
  }
  // Only cameras act on the record status report.
  ReportState recorder;
  TestDevice d = Camera();
  d.type = 6;
  PrepareState(recorder, d);
  EXPECT_TRUE(AlarmStatus(Report(recorder, 212, Rec(32).U32(0, 0).U32(12, 1))).isNull());
}

TEST(ChannelSummaries, AllStatusRecordCodesAndBits) {
  // Record code -> what it marks as recording (2): record, motion, io, smart, pir.
  const struct {
    uint8_t code;
    int record, motion, io, smart, pir;
  } codes[] = {
      {0, 0, 0, 0, 0, 0},  {1, 2, 0, 0, 0, 0},  {2, 0, 0, 0, 0, 0},  {3, 0, 2, 0, 0, 0},  {4, 0, 0, 2, 0, 0},
      {5, 0, 2, 2, 0, 0},  {6, 0, 0, 0, 2, 0},  {7, 0, 0, 0, 0, 2},  {8, 0, 2, 0, 0, 2},  {9, 0, 0, 2, 0, 2},
      {10, 0, 2, 2, 0, 2}, {11, 0, 0, 2, 2, 0}, {12, 0, 2, 0, 2, 0}, {13, 0, 2, 2, 2, 0}, {14, 0, 0, 0, 2, 2},
      {15, 0, 2, 0, 2, 2}, {16, 0, 0, 2, 2, 2}, {17, 0, 2, 2, 2, 2}, {18, 0, 0, 0, 0, 0}, {255, 0, 0, 0, 0, 0},
  };
  for (const auto& c : codes) {
    ReportState state;
    PrepareState(state, Camera(40));
    Rec all = AllStatus(0);
    all.U8(300 + 1, c.code).U8(448 + 3, c.code);  // channels 1 and 35
    const Json::Value s = AlarmStatus(Report(state, 610, all));
    for (Json::ArrayIndex ch : {1u, 35u}) {
      EXPECT_EQ(State(s, ch, "record"), c.record) << int(c.code) << " ch " << ch;
      EXPECT_EQ(State(s, ch, "motion"), c.motion) << int(c.code) << " ch " << ch;
      EXPECT_EQ(State(s, ch, "io"), c.io) << int(c.code) << " ch " << ch;
      EXPECT_EQ(State(s, ch, "smart"), c.smart) << int(c.code) << " ch " << ch;
      EXPECT_EQ(State(s, ch, "pir"), c.pir) << int(c.code) << " ch " << ch;
    }
    EXPECT_EQ(State(s, 0, "record"), 0);
  }

  // Bits of active alarms: motion wins over a motion code, a PIR code wins
  // over the PIR bit; disk state lands on channel 0.
  ReportState state;
  PrepareState(state, Camera(40));
  Rec all = Rec(2220).U8(36, 2).U8(300, 15).U32(1412, 0x1).U32(20, 0x1 | 0x4).U32(28, 0x8).U8(300 + 2, 3);
  all.U32(344, 0x10).U32(384, 1u << 1).U32(416, 1u << 2).U32(704, 1u << 3).U32(348, 1u << 4);
  Json::Value s = AlarmStatus(Report(state, 610, all));
  EXPECT_EQ(State(s, 0, "hdd"), 2);
  EXPECT_EQ(State(s, 1, "hdd"), 0);
  EXPECT_EQ(State(s, 0, "motion"), 1);
  EXPECT_EQ(State(s, 0, "smart"), 2);
  EXPECT_EQ(State(s, 0, "pir"), 2);
  EXPECT_EQ(State(s, 2, "motion"), 1);  // bit set over record code 3
  EXPECT_EQ(State(s, 3, "io"), 1);
  EXPECT_EQ(State(s, 4, "smart"), 1);
  EXPECT_EQ(State(s, 33, "motion"), 1);  // extended words: channels 33, 34, 35, 36
  EXPECT_EQ(State(s, 34, "io"), 1);
  EXPECT_EQ(State(s, 35, "pir"), 1);
  EXPECT_EQ(State(s, 36, "smart"), 1);
  EXPECT_EQ(State(s, 5, "smart"), 0);
  // A device-wide intelligent state marks every channel without a smart code.
  all.U32(372, 1).U8(36, 1);
  s = AlarmStatus(Report(state, 610, all));
  EXPECT_EQ(State(s, 5, "smart"), 1);
  EXPECT_EQ(State(s, 0, "smart"), 2);
  EXPECT_EQ(State(s, 0, "hdd"), 0);

  // Without bit 18 of "PageControl" the all-status report leaves the summary alone.
  ReportState quiet;
  TestDevice d = Camera();
  d.pageControl = 0;
  PrepareState(quiet, d);
  EXPECT_TRUE(AlarmStatus(Report(quiet, 610, all)).isNull());
}

TEST(ChannelSummaries, OnlineFlagsFromVideoLossAndChannelStatus) {
  TestDevice d;
  d.type = 6;
  d.channels = 8;
  d.longAlarmRecords = true;
  ReportState state;
  std::vector<uint16_t> requests;
  PrepareState(state, d, &requests);
  EXPECT_EQ(requests, (std::vector<uint16_t>{611, 610}));
  EXPECT_TRUE(state.LoginChannelStatus().name.empty());  // recorders report through 611

  Rec status(312 * 8);
  for (uint32_t k = 0; k < 8; ++k) status.U32(k * 312, 312).U8(k * 312 + 36, k == 5 ? 0 : 2);
  status.U8(6 * 312 + 41, 1);  // connected, but its video is lost
  Json::Value online = MessageOf(Report(state, 611, status), "QVSDKChannelStatus");
  ASSERT_EQ(online.size(), 8u);
  for (Json::ArrayIndex k = 0; k < 8; ++k) EXPECT_EQ(online[k]["online"].asBool(), k != 5 && k != 6) << k;

  // Video loss of channel 3 (mask and state bit), then its return.
  online = MessageOf(Report(state, 189, Rec(616).U32(0, 0x8).U32(4, 0x8)), "QVSDKChannelStatus");
  EXPECT_FALSE(online[3]["online"].asBool());
  EXPECT_TRUE(online[2]["online"].asBool());
  online = MessageOf(Report(state, 189, Rec(616).U32(0, 0x8)), "QVSDKChannelStatus");
  EXPECT_TRUE(online[3]["online"].asBool());
  // An empty mask changes nothing and sends no summary.
  EXPECT_TRUE(MessageOf(Report(state, 189, Rec(616).U32(4, 0xFF)), "QVSDKChannelStatus").isNull());
}

TEST(ChannelSummaries, LoginSummaryAndStatusRequestsByDeviceType) {
  const struct {
    uint32_t type;
    uint32_t flagWord;
    std::vector<uint16_t> requests;
    bool allOnline;
  } cases[] = {
      {4, 0, {610}, true},
      {3, 0, {611, 610}, false},
      {6, 1u << 22, {611, 610, 612, 613}, false},
      {4, 1u << 22, {610, 612, 613}, true},
      {2, 0, {}, true},
  };
  for (const auto& c : cases) {
    ReportState state;
    TestDevice d;
    d.type = c.type;
    d.channels = 8;
    d.flagWord = c.flagWord;
    std::vector<uint16_t> requests;
    PrepareState(state, d, &requests);
    EXPECT_EQ(requests, c.requests) << c.type;
    const WrapperMessage m = state.LoginChannelStatus();
    if (!c.allOnline) {
      EXPECT_TRUE(m.name.empty()) << c.type;
      continue;
    }
    EXPECT_EQ(m.name, "QVSDKChannelStatus");
    const Json::Value list = ParsedText(m.json.c_str());
    ASSERT_EQ(list.size(), 8u);
    for (const Json::Value& item : list) EXPECT_EQ(item, ParsedText(R"({"online": true})"));
  }
  // No device information (zero channels): nothing to report.
  ReportState empty;
  empty.ClearForAcceptedLogin();
  EXPECT_TRUE(empty.LoginChannelStatus().name.empty());
}

TEST(ChannelSummaries, ReportsBeforeAnAcceptedLoginChangeNothing) {
  ReportState state;
  state.ClearForLogin();
  EXPECT_TRUE(AlarmStatus(Report(state, 191, ShortAlarm(1, 1))).isNull());
  PrepareState(state, Camera());
  state.FreeForLogout();
  EXPECT_TRUE(AlarmStatus(Report(state, 215, ShortAlarm(1, 1))).isNull());
}
