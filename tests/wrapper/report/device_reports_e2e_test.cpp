// Reports of simulated devices through the device object: a pushed alarm
// raw and named, the channel and alarm summaries following the device's
// channels and alarms, notices, and the stored channel status records, also
// for a receiver of raw reports only.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sdk/net/conn/ConnTestUtil.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/device/CQVDevice.h"

using namespace qvnet;

using namespace wraptest;

namespace {

class DeviceReports : public ::testing::Test {
 protected:
  // Logs in to a simulator of the profile and waits until the reports the
  // login asks for have arrived.
  void LoginTo(const std::string& profile, const std::string& extraConfig = "", bool messages = true) {
    sim = StartProfile(profile, extraConfig);
    ASSERT_TRUE(sim);
    const device_login_param p = rec.LoginParam(
        &device, LoginJson(sim->Endpoint().host, sim->Endpoint().port, "admin", "admin123"), messages);
    ASSERT_EQ(device.login(&p), 0);
    ASSERT_GE(rec.WaitForStatus("success", kDeviceWaitMs), 0);
    // The raw report comes last of everything a report produces.
    ASSERT_GE(rec.WaitForRaw(610, kDeviceWaitMs), 0);
  }

  // Runs a control command and returns the index from which its effects count.
  size_t Push(const std::string& command) {
    const size_t from = rec.Count();
    const std::string reply = sim->Command(command);
    EXPECT_EQ(reply.rfind("ok", 0), 0u) << command << ": " << reply;
    return from;
  }

  // The next message of that name from `from` on.
  Json::Value Next(const std::string& name, size_t from) {
    const int i = rec.WaitForMessage(name, kDeviceWaitMs, from);
    EXPECT_GE(i, 0) << name;
    return i < 0 ? Json::Value() : rec.Events()[static_cast<size_t>(i)].json;
  }

  // Runs a command that makes the device push one report of `subtype`,
  // waits until that report has been handled whole (its raw form comes
  // last) and returns its message of that name.
  Json::Value After(const std::string& command, uint16_t subtype, const std::string& name) {
    const size_t from = Push(command);
    EXPECT_GE(rec.WaitForRaw(subtype, kDeviceWaitMs, from), 0) << command;
    return Next(name, from);
  }

  qvnettest::TimeScale scale{10};
  std::unique_ptr<devsim::DevSimServer> sim;
  WrapperRecorder rec;  // outlives the device
  CQVDevice device;
};

uint32_t Le32(const std::vector<uint8_t>& b, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b.at(offset + static_cast<size_t>(i));
  return v;
}

}  // namespace

TEST_F(DeviceReports, PushedAlarmArrivesRawAndNamed) {
  LoginTo("ipc-4ch");
  const size_t from = Push("alarm 191 2 1 9");
  const int named = rec.WaitForMessage("MsgMotionAlarm", kDeviceWaitMs, from);
  const int raw = rec.WaitForRaw(191, kDeviceWaitMs, from);
  ASSERT_GE(named, 0);
  ASSERT_GT(raw, named);  // the named report first, the raw one last
  const std::vector<WrapperEvent> events = rec.Events();
  const std::vector<uint8_t>& data = events[static_cast<size_t>(raw)].data;
  ASSERT_EQ(data.size(), 616u);
  const Json::Value& report = events[static_cast<size_t>(named)].json;
  EXPECT_EQ(report["Channel"].asUInt(), Le32(data, 0));
  EXPECT_EQ(report["Channel"].asUInt(), 1u << 2);  // the long form names the channel by its mask bit
  EXPECT_EQ(report["Status"].asInt(), static_cast<int32_t>(Le32(data, 4)));
  EXPECT_EQ(report["AlarmType"].asUInt(), 9u);
  char time[32];
  std::snprintf(time, sizeof time, "%04u-%02u-%02u-%02u-%02u-%02u", data[8] | (data[9] << 8), data[10], data[11],
                data[12], data[13], data[14]);
  EXPECT_EQ(report["AlarmTime"], time);
  // A subtype without a named report reaches the raw receiver alone.
  const size_t before = Push("raw 300 0102030405");
  const int rawOnly = rec.WaitForRaw(300, kDeviceWaitMs, before);
  ASSERT_GE(rawOnly, 0);
  EXPECT_EQ(rec.Events()[static_cast<size_t>(rawOnly)].data, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(static_cast<size_t>(rawOnly), before);
}

TEST_F(DeviceReports, AlarmSummaryFollowsAlarmStartAndEnd) {
  LoginTo("ipc-4ch");
  const struct {
    const char* command;
    uint32_t channel;
    const char* key;
    int value;
  } steps[] = {
      {"alarm 191 2 1", 2, "motion", 1}, {"alarm 192 1 1", 1, "io", 1},  {"alarm 187 3 1", 3, "pir", 1},
      {"alarm 215 0 1", 0, "lcd", 1},    {"alarm 216 1 1", 1, "sod", 1}, {"alarm 218 2 1", 2, "pid", 1},
      {"alarm 191 2 0", 2, "motion", 0}, {"alarm 192 1 0", 1, "io", 0},  {"alarm 215 0 0", 0, "lcd", 0},
  };
  for (const auto& s : steps) {
    const uint16_t subtype = static_cast<uint16_t>(std::stoi(std::string(s.command).substr(6, 3)));
    const Json::Value summary = After(s.command, subtype, "QVSDKAlarmStatus");
    ASSERT_EQ(summary.size(), 4u) << s.command;
    EXPECT_EQ(summary[s.channel][s.key].asInt(), s.value) << s.command;
  }
  const Json::Value last = rec.Messages("QVSDKAlarmStatus").back();
  EXPECT_EQ(last[3]["pir"].asInt(), 1);  // still active
  EXPECT_EQ(last[2]["pid"].asInt(), 1);

  // The all-status report: record codes and active bits (bit 18 of "PageControl").
  Push("all-status u8@300=15 u8@301=5");
  Json::Value summary = After("report 610", 610, "QVSDKAlarmStatus");
  EXPECT_EQ(summary[0]["motion"].asInt(), 2);
  EXPECT_EQ(summary[0]["smart"].asInt(), 2);
  EXPECT_EQ(summary[0]["pir"].asInt(), 2);
  EXPECT_EQ(summary[1]["motion"].asInt(), 2);
  EXPECT_EQ(summary[1]["io"].asInt(), 2);
  EXPECT_EQ(summary[3]["pir"].asInt(), 1);  // the device's PIR state bit
  EXPECT_EQ(summary[0]["hdd"].asInt(), 0);  // disk state 1: fine

  // Motion recording latches the motion state until its stop type.
  Push("all-status u32@12=1");
  After("report 610", 610, "QVSDKAlarmStatus");
  summary = After("notice 212 u32@0=2 u32@12=2", 212, "QVSDKAlarmStatus");
  EXPECT_EQ(summary[1]["motion"].asInt(), 2);
  const size_t latched = Push("alarm 191 1 1");
  ASSERT_GE(rec.WaitForRaw(191, kDeviceWaitMs, latched), 0);
  EXPECT_EQ(rec.WaitForMessage("QVSDKAlarmStatus", 0, latched), -1);
  Push("all-status u32@12=0");
  After("report 610", 610, "QVSDKAlarmStatus");
  summary = After("notice 212 u32@0=5 u32@12=2", 212, "QVSDKAlarmStatus");
  EXPECT_EQ(summary[1]["motion"].asInt(), 0);
  summary = After("alarm 191 1 1", 191, "QVSDKAlarmStatus");
  EXPECT_EQ(summary[1]["motion"].asInt(), 1);
}

TEST_F(DeviceReports, ChannelSummaryFollowsChannelsGoingOfflineAndOnline) {
  LoginTo("nvr-16ch");
  Json::Value online = Next("QVSDKChannelStatus", 0);
  ASSERT_EQ(online.size(), 16u);
  for (const Json::Value& ch : online) EXPECT_TRUE(ch["online"].asBool());

  // A camera drops: the device pushes its state report; its channel status
  // report then shows it offline.
  const Json::Value state = After("online 5 0", 190, "MsgDevStatReport");
  EXPECT_EQ(state["Channel"].asUInt(), 5u);
  EXPECT_EQ(state["Status"].asInt(), 0);
  online = After("report 611", 611, "QVSDKChannelStatus");
  EXPECT_FALSE(online[5]["online"].asBool());
  EXPECT_TRUE(online[4]["online"].asBool());

  // Video loss on channel 3 and its end; each asks for the all-status report.
  size_t from = Push("alarm 189 3 1");
  EXPECT_EQ(Next("MsgVLossAlarm", from), ParsedJson(R"([{"ch": 3, "state": 1}])"));
  online = Next("QVSDKChannelStatus", from);
  EXPECT_FALSE(online[3]["online"].asBool());
  EXPECT_GE(rec.WaitForRaw(610, kDeviceWaitMs, from), 0);  // the all-status report it asked for
  from = Push("alarm 189 3 0");
  online = Next("QVSDKChannelStatus", from);
  EXPECT_TRUE(online[3]["online"].asBool());
  EXPECT_FALSE(online[5]["online"].asBool());
  EXPECT_GE(rec.WaitForRaw(610, kDeviceWaitMs, from), 0);

  After("online 5 1", 190, "MsgDevStatReport");
  online = After("report 611", 611, "QVSDKChannelStatus");
  for (const Json::Value& ch : online) EXPECT_TRUE(ch["online"].asBool());
}

TEST_F(DeviceReports, ChannelStatusRecordsOfRecordersWithOtherRecordSizes) {
  // 200-byte records: each kept with zeros after its 200 bytes.
  LoginTo("nvr-16ch");
  const Json::Value list = Next("MsgRemoteCHStatusReq", 0);
  ASSERT_EQ(list.size(), 16u);
  EXPECT_EQ(list[3]["CurChnName"], "CH4");
  EXPECT_EQ(list[3]["RecState"].asInt(), 1);
  EXPECT_EQ(list[3]["chnName_EX"], "CH4");
  uint8_t record[312];
  device.get_channel_status_rpt(3, record);
  uint32_t size = 0;
  std::memcpy(&size, record, 4);
  EXPECT_EQ(size, 200u);
  EXPECT_EQ(record[36], 2);
  for (size_t i = 200; i < sizeof record; ++i) ASSERT_EQ(record[i], 0) << i;
  std::memset(record, 0xEE, sizeof record);
  device.get_channel_status_rpt(16, record);
  for (uint8_t b : record) ASSERT_EQ(b, 0);
}

// Without a message receiver no named report is built, but the device
// still keeps its channels' status records for its queries and still asks
// for the all-status report after a video loss.
TEST_F(DeviceReports, ReceiverOfRawReportsOnlyKeepsTheRecordsAndTheRequests) {
  LoginTo("nvr-16ch", "", false);
  ASSERT_GE(rec.WaitForRaw(611, kDeviceWaitMs), 0);
  uint8_t record[312];
  device.get_channel_status_rpt(3, record);
  uint32_t size = 0;
  std::memcpy(&size, record, 4);
  EXPECT_EQ(size, 200u) << "the stored record of channel 4";
  EXPECT_EQ(record[36], 2);
  const size_t from = Push("alarm 189 2 1");
  const int loss = rec.WaitForRaw(189, kDeviceWaitMs, from);
  ASSERT_GE(loss, 0);
  EXPECT_GE(rec.WaitForRaw(610, kDeviceWaitMs, static_cast<size_t>(loss)), 0)
      << "the all-status report the video loss asked for";
  for (const WrapperEvent& e : rec.Events()) EXPECT_NE(e.kind, EventKind::Message) << e.name;
}

TEST_F(DeviceReports, HybridRecorderChannelsAndShortStateReports) {
  LoginTo("dvr-8ch");
  const Json::Value list = Next("MsgRemoteCHStatusReq", 0);
  ASSERT_EQ(list.size(), 8u);
  for (Json::ArrayIndex k = 0; k < 8; ++k) {
    const bool ip = k >= 4;
    EXPECT_EQ(list[k]["chnMode"].asInt(), ip ? 1 : 0) << k;
    EXPECT_EQ(list[k]["IPCDevTypeFlag"].asInt(), ip ? 1 : 0) << k;
    EXPECT_EQ(list[k]["ProtocolType"].asUInt(), ip ? 1u : 0u) << k;
    EXPECT_EQ(list[k]["CurChnState"].asInt(), k == 6 ? 0 : 2) << k;
  }
  const Json::Value online = Next("QVSDKChannelStatus", 0);
  ASSERT_EQ(online.size(), 8u);
  EXPECT_FALSE(online[6]["online"].asBool());
  EXPECT_TRUE(online[7]["online"].asBool());

  // Hybrid recorders report state in the short form, wrapped in "Data".
  const Json::Value state = After("report 190 6", 190, "MsgDevStatReport");
  EXPECT_EQ(state["Data"]["Channel"].asUInt(), 6u);
  EXPECT_EQ(state["Data"]["Status"].asInt(), 0);
  EXPECT_EQ(state["Data"]["Abilities"].asUInt(), 3u);

  // The all-status report with the recorder's record codes (and the device
  // recording): channel 4 records for motion, smart and PIR.
  const Json::Value summary = After("report 610", 610, "QVSDKAlarmStatus");
  ASSERT_EQ(summary.size(), 8u);
  EXPECT_EQ(summary[0]["record"].asInt(), 2);
  EXPECT_EQ(summary[1]["motion"].asInt(), 2);
  EXPECT_EQ(summary[4]["pir"].asInt(), 2);
  EXPECT_EQ(summary[4]["smart"].asInt(), 2);
  EXPECT_EQ(summary[2]["record"].asInt(), 0);
  // Motion alarms of recorders are not named and leave the summary alone.
  const size_t from = Push("alarm 191 0 1");
  ASSERT_GE(rec.WaitForRaw(191, kDeviceWaitMs, from), 0);
  EXPECT_EQ(rec.WaitForMessage("MsgMotionAlarm", 0, from), -1);
  EXPECT_EQ(rec.WaitForMessage("QVSDKAlarmStatus", 0, from), -1);
}

TEST_F(DeviceReports, NoticesBecomeTheirNamedReports) {
  LoginTo("nvr-16ch");
  const struct {
    const char* command;
    const char* name;
    const char* json;  // every member must match
  } cases[] = {
      {"notice 256 text@8/256=Depot", "MsgDevNameChange", R"({"Name": "Depot"})"},
      {"notice 255 u32@4=3 text@8/256=Gate", "MsgChNameChange", R"({"chn": 3, "Name": "Gate"})"},
      {"notice 257 u32@4=2 u32@8=31", "MsgDevParamChangeReport", R"({"chn": 2, "pageType": 31})"},
      {"notice 203 u8@0=40 u8@1=1", "MsgFtpUpgradeAlarm", R"({"pos": 40, "status": 1})"},
      {"notice 252 u8@2=2", "MsgAlarmFishEyeIpcStat", R"({"curStreamNum": 2})"},
      {"notice 286 u32@0=768 u32@4=2 u32@8=1 text@12/32=note", "MsgCustomReportInfo",
       R"({"structsize": 768, "type": 2, "alarmSwitch": 1, "s8Reserve": "note"})"},
  };
  for (const auto& c : cases) {
    const uint16_t subtype = static_cast<uint16_t>(std::stoi(std::string(c.command).substr(7, 3)));
    EXPECT_EQ(After(c.command, subtype, c.name), ParsedJson(c.json)) << c.command;
  }
  const Json::Value disk = After("notice 213 u8@0=4 text@4/32=SN123", 213, "MsgHddStatusReport");
  EXPECT_EQ(disk["HddStatus"].asInt(), 4);
  EXPECT_EQ(disk["HddSN"], "SN123");
  EXPECT_EQ(disk["AlarmTime"].asString().size(), 19u);

  // The recorder's all-status report carries its upgrade offer.
  const Json::Value all = After("report 610", 610, "MsgDevAllStatusReq");
  EXPECT_EQ(all["OldVer"], "V5.0.0");
  EXPECT_EQ(all["NewVer"], "V5.1.0");
  EXPECT_EQ(all["DevType"], "DS-NVR16");
  EXPECT_EQ(all["VersFlag"].asInt(), 1);
  EXPECT_EQ(all["AudioStatus"].asUInt(), 3u);
  EXPECT_EQ(all["IntelligentChnStatus"].asUInt(), 4u);
  EXPECT_EQ(all["HddStatus"][0].asInt(), 4);
  EXPECT_EQ(all["RecordAllStatus"][3].asInt(), 1);
}
