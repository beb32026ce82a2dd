// The record and system pages through the C interface against the
// simulator's block store: a record schedule slot changes one bit of the
// stored block, the record settings take their device-wide values from the
// element "curCh" names (and refuse one outside the list, sending nothing),
// the record status drops absent channels, the disk sizes read in
// megabytes, and a duplicate PTZ address is refused before anything is sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devsim/DevSimServices.h"
#include "sdk/base/ByteOrder.h"
#include "wrapper/JsonText.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/param/ParamEnvelope.h"

using namespace sessiontest;

namespace {

constexpr uint16_t kRecordSystemSaveType = 216;

class RecordSystemPagesE2E : public SessionSimTest {
 protected:
  // The session simulator with these device information bytes.
  void Start(const std::string& devinfo = "") {
    std::string config = SessionSimConfig();
    if (!devinfo.empty()) config.replace(config.find("[devinfo]\n"), 10, "[devinfo]\n" + devinfo);
    StartSim(config);
  }
  Json::Value Query(int key, int type = 1000) {
    std::vector<char> buffer(1024 * 1024);
    const int result = qv_query_param(&device, wraptest::ParamEnvelope(key, type).c_str(), buffer.data(),
                                      static_cast<int>(buffer.size()));
    EXPECT_EQ(result, 0) << key;
    return result == 0 ? wraptest::ParsedJson(buffer.data()) : Json::Value();
  }
  int Save(int key, const Json::Value& v) {
    return qv_set_param(&device, wraptest::ParamEnvelope(key, 2000).c_str(), qvwrapper::WriteJsonText(v).c_str());
  }
  devsim::ParamBlock Stored(uint16_t message) { return sim->Services().Params().Current(message).value(); }
  void Store(uint16_t message, const devsim::ParamBlock& block) { sim->Services().Params().SetCurrent(message, block); }
  size_t SavesOf(uint16_t message) {
    size_t n = 0;
    for (const devsim::LogEntry& e : sim->Log().Snapshot())
      if (e.head.MsgType == kRecordSystemSaveType && e.head.MsgSubType == message) ++n;
    return n;
  }
};

TEST_F(RecordSystemPagesE2E, NormalRecordingOnMondayAt8OnChannel0ChangesOneBit) {
  Start();
  devsim::ParamBlock seeded = Stored(520);
  seeded.list.at(0)[412] &= 0xFE;
  Store(520, seeded);
  Json::Value plan = Query(520);
  ASSERT_EQ(plan.size(), seeded.list.size());
  // Monday is day 1; 08:00 is slot 16: byte 348 + 48 + 16.
  plan[0]["Normal"][1]["NormalLo"] = plan[0]["Normal"][1]["NormalLo"].asUInt() | (1u << 16);
  ASSERT_EQ(Save(520, plan), 0);
  const devsim::ParamBlock after = Stored(520);
  std::vector<uint8_t> expected = seeded.list[0];
  expected[412] |= 1;
  EXPECT_EQ(after.list[0], expected);
  for (size_t c = 1; c < seeded.list.size(); ++c) EXPECT_EQ(after.list[c], seeded.list[c]) << c;
}

TEST_F(RecordSystemPagesE2E, RecordSettingsTakeTheDeviceWideValuesFromCurCh) {
  Start();
  Json::Value settings = Query(519);
  ASSERT_EQ(settings.size(), 4u);
  for (Json::ArrayIndex j = 0; j < 4; ++j) {
    settings[j]["curCh"] = 2;
    settings[j]["PackTime"] = j;
    settings[j]["RecordMode"] = j == 2 ? 1 : 0;
  }
  ASSERT_EQ(Save(519, settings), 0);
  const devsim::ParamBlock stored = Stored(519);
  EXPECT_EQ(stored.item[5], 2);
  EXPECT_EQ(stored.item[4], 1);
  // "curCh" 4 of four elements: refused, the device sees no save.
  const size_t saves = SavesOf(519);
  settings[0]["curCh"] = 4;
  EXPECT_NE(Save(519, settings), 0);
  EXPECT_EQ(SavesOf(519), saves);
  EXPECT_EQ(Stored(519).item, stored.item);
}

TEST_F(RecordSystemPagesE2E, AbsentChannelsGiveTheirNumberAloneAndDisksReadInMegabytes) {
  Start();
  devsim::ParamBlock status = Stored(702);
  ASSERT_GE(status.list.size(), 2u);
  PutLeU32(status.list[0].data() + 4, 0);
  PutLeU32(status.list[1].data() + 4, 1);
  PutLeU16(status.list[1].data() + 16, 1920);
  PutLeU16(status.list[1].data() + 18, 1080);
  Store(702, status);
  const Json::Value rec = Query(702);
  EXPECT_EQ(qvwrapper::WriteFastJsonText(rec[0]), "{\"ch\":0}\n");
  EXPECT_EQ(rec[1]["Resolution"].asString(), "1920 x 1080");

  devsim::ParamBlock disks = Stored(503);
  ASSERT_FALSE(disks.list.empty());
  PutLeU32(disks.list[0].data() + 16, 0x80000000u);
  PutLeU32(disks.list[0].data() + 20, 0);
  Store(503, disks);
  const Json::Value hdd = Query(503);
  ASSERT_EQ(hdd.size(), disks.list.size());
  EXPECT_EQ(hdd[0]["HddTotalSize"].asUInt(), 2097152u);
}

TEST_F(RecordSystemPagesE2E, TwoPtzChannelsOnAddress3AreRefusedOnUiType1) {
  Start("u8@234 = 49\nu8@245 = 4\n");
  devsim::ParamBlock ptz = Stored(510);
  ASSERT_GE(ptz.list.size(), 2u);
  for (auto& block : ptz.list) {
    block[13] = 0;
    PutLeU32(block.data() + 16, 0);
  }
  Store(510, ptz);
  Json::Value v = Query(510);
  v[0]["EnablePtzCruise"] = 1;
  v[0]["Number"] = 3;
  v[1]["EnablePtzCruise"] = 1;
  v[1]["Number"] = 3;
  const size_t saves = SavesOf(510);
  EXPECT_EQ(Save(510, v), -1);
  EXPECT_EQ(SavesOf(510), saves);
  v[1]["Number"] = 4;
  EXPECT_EQ(Save(510, v), 0);
  EXPECT_EQ(LeU32(Stored(510).list[1].data() + 16), 4u);
}

}  // namespace

namespace {

class SystemInformationE2E : public RecordSystemPagesE2E {
 protected:
  Json::Value QueryInfo(bool second) {
    Json::Value data;
    data["bQuerySecondParam"] = second;
    std::vector<char> buffer(64 * 1024);
    const int result = qv_query_param(&device, wraptest::ParamEnvelope(502, 900, qvwrapper::WriteJsonText(data)).c_str(),
                                      buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(result, 0);
    return result == 0 ? wraptest::ParsedJson(buffer.data()) : Json::Value();
  }
};

}  // namespace

// Mended: a mangled P2P identifier is not shown but stays in the block (the
// page cleared it, and the next save sent zeros); a P2P switch without the
// extended block read answers failure (the page kept it and answered success).
TEST_F(SystemInformationE2E, AMangledP2pIdIsHiddenButKeptAndAP2pSwitchNeedsTheExtendedBlock) {
  Start();
  devsim::ParamBlock info = Stored(502);
  std::fill(info.item.begin() + 340, info.item.begin() + 385, 0);
  const std::string mangled = "DS NVR-01";
  std::copy(mangled.begin(), mangled.end(), info.item.begin() + 340);
  Store(502, info);
  EXPECT_EQ(QueryInfo(false)["P2pUID"].asString(), "");
  Json::Value rename;
  rename["DeviceName"] = "Depot";
  ASSERT_EQ(Save(502, rename), 0);
  const devsim::ParamBlock renamed = Stored(502);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(renamed.item.data() + 340)), mangled);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(renamed.item.data() + 4)), "Depot");

  Json::Value p2p;
  p2p["P2PSwitch"] = 1;
  const size_t saves = SavesOf(803);
  EXPECT_EQ(Save(502, p2p), -1);
  EXPECT_EQ(SavesOf(803), saves);
  const Json::Value full = QueryInfo(true);
  ASSERT_TRUE(full.isMember("P2PSwitch"));
  p2p["P2PSwitch"] = full["P2PSwitch"].asUInt() == 1 ? 0 : 1;
  ASSERT_EQ(Save(502, p2p), 0);
  EXPECT_EQ(Stored(803).item[56], p2p["P2PSwitch"].asUInt());
}
