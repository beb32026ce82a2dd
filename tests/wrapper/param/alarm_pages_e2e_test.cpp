// The alarm family's pages through qv_query_param / qv_set_param against
// the simulator's block store: for every key, one value of the page's own
// answer changed and the answer saved back changes exactly those bytes of
// the stored blocks; the motion page's one-channel query; the sensor page's
// message by device type (the simulator's message log); the new sensor
// page's element order; the e-mail schedule's unmapped bit; the PTZ
// linkage save of 64 channels without its table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimServices.h"
#include "sdk/net/msg/MsgTypes.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/param/ParamEnvelope.h"

using namespace sessiontest;

namespace {

// Runs each page through the public query and save calls and compares the simulator's stored
// blocks before and after. Every test calls Start first, since the store, the log and the device
// session depend on the running simulator. Query then fetches a page's JSON, the test edits it,
// Save sends it back, and Stored shows which bytes moved. Received reads the message log instead,
// for cases where the message number matters. The configuration text built here fixes the channel
// count and the device type, on which the pages' shape depends.
std::string Config(uint32_t channels, uint32_t deviceType) {
  return "[device]\nname = AlarmPages\nchannels = " + std::to_string(channels) +
         "\ntype = " + std::to_string(deviceType) +
         "\n[login]\nprofile = srp\nmax_users = 8\n[user admin]\npassword = admin1\nadmin = 1\n";
}

class AlarmPagesE2E : public SessionSimTest {
 protected:
  // The tests use type 6 for a recorder and type 4 for an IP camera; the sensor page picks its
  // message by it.
  void Start(uint32_t channels = 8, uint32_t deviceType = 6) { StartSim(Config(channels, deviceType)); }

  // Type 1000 asks for the whole page, while a channel number such as 5 asks for that channel
  // alone. A failed call is reported and gives a null value, which callers can test with isNull.
  Json::Value Query(int key, int type = 1000) {
    std::vector<char> buffer(1024 * 1024);
    const int result =
        qv_query_param(&device, wraptest::ParamEnvelope(key, type).c_str(), buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(result, 0) << key;
    return result == 0 ? wraptest::ParsedJson(buffer.data()) : Json::Value();
  }
  // Returns the call's own result, so that a test can expect a refusal: 0 is success and -1 a
  // refused save.
  int Save(int key, const Json::Value& v) {
    return qv_set_param(&device, wraptest::ParamEnvelope(key, 2000).c_str(), qvwrapper::WriteJsonText(v).c_str());
  }
  // The block is returned by value, so a copy taken before a save keeps the old bytes for the
  // comparison.
  devsim::ParamBlock Stored(uint16_t message) { return sim->Services().Params().Current(message).value(); }
  // The parameter types of the queries and saves the simulator received.
  std::vector<uint16_t> Received(uint16_t msgType) {
    // Types are listed in the order of the log. Comparing the whole list with a single entry also
    // proves that no second request was sent.
    std::vector<uint16_t> types;
    for (const devsim::LogEntry& e : sim->Log().Snapshot())
      if (e.head.MsgType == msgType) types.push_back(e.head.MsgSubType);
    return types;
  }
};

// One changed value of a page's answer, and the bytes it lands on.
struct OneField {
  int key;
  // The function edits the answer in place as well as returning the text to save, so afterwards
  // the answer is what the next query should give.
  std::function<Json::Value(Json::Value&)> change;  // the save text from the answer
  int block;                                       // -1: the leading block
  // The range is half open: 8, 9 means byte 8 alone.
  uint32_t from, to;                               // the bytes that may change
};

Json::Value& Bump(Json::Value& v) {
  // Adding 1 modulo 256 always gives a different value that still fits its byte; 255 becomes 0.
  v = (v.asUInt() + 1) & 0xFF;
  return v;
}

TEST_F(AlarmPagesE2E, OneValueOfEachPagesAnswerSavedChangesOnlyItsBytes) {
  Start();
  // Readable sensor names: the seed's bytes are not text.
  devsim::ParamBlock names = Stored(818);
  // Sixteen fields of 64 bytes start at byte 32. Name k becomes 2k copies of one letter: name 0 is
  // empty and name 15 is thirty P's, so every name ends inside its field.
  for (uint32_t k = 0; k < 16; ++k) {
    std::fill(names.item.begin() + 32 + 64 * k, names.item.begin() + 96 + 64 * k, 0);
    std::fill(names.item.begin() + 32 + 64 * k, names.item.begin() + 32 + 64 * k + 2 * k, 'A' + k);
  }
  sim->Services().Params().SetCurrent(818, names);
  const auto self = [](Json::Value& v) { return v; };
  // Offsets follow from the layout. In 716, bit 15 of AlarmHi is slot 32 + 15 = 47 of day 6, hence
  // byte 8 + 6 * 48 + 47. In 861, the mask 16 is bit 4, so slot 4 of day 2 at 24 + 96 + 4. Element
  // 0 of page 517 lands in block 2, because that page shows its first three entries in reverse.
  const std::vector<OneField> rows = {
      {516, [&](Json::Value& v) { Bump(v[2]["Sensitivity"]); return self(v); }, 2, 8, 9},
      {517, [&](Json::Value& v) { Bump(v[0]["Enable"]); return self(v); }, 2, 8, 9},
      {518, [&](Json::Value& v) { Bump(v[1]["AlarmOut"]); return self(v); }, 1, 9, 10},
      {578, [&](Json::Value& v) { v[1]["Motion"][0]["MotionLo"] = v[1]["Motion"][0]["MotionLo"].asUInt() ^ 1u; return self(v); }, 1, 8, 9},
      {582, [&](Json::Value& v) { Bump(v["EnableBlock"]); return self(v); }, -1, 9, 10},
      {592, [&](Json::Value& v) { Bump(v[3]["ODSwitch"]); return self(v); }, 3, 8, 9},
      {716, [&](Json::Value& v) { v[0]["Alarm8"][6]["AlarmHi"] = v[0]["Alarm8"][6]["AlarmHi"].asUInt() ^ 0x8000u; return self(v); }, 0, 8 + 6 * 48 + 47, 8 + 6 * 48 + 48},
      {723, [&](Json::Value& v) { v[1]["DetectArea"][7]["y"] = (v[1]["DetectArea"][7]["y"].asUInt() + 1) & 0xFFFF; return self(v); }, 1, 470, 472},
      // Eight blocks, 24 inputs: element 9 is entry 1 of block 1.
      {808, [&](Json::Value& v) { Bump(v[9]["LinkagePtzMode"][10]); return self(v); }, 1, 2864 + 256 + 10, 2864 + 256 + 11},
      {814, [&](Json::Value& v) { Bump(v["AllChData"][2]["IntelliLinkage"]); return v["AllChData"]; }, 2, 12, 13},
      {818, [&](Json::Value& v) { v["SensorName"][3] = "Gate"; return self(v); }, -1, 32 + 64 * 3, 32 + 64 * 4},
      {838, [&](Json::Value& v) { Bump(v[0]["SirenValue"]); return self(v); }, 0, 608, 609},
      {861, [&](Json::Value& v) { v[3]["Sound"][2]["SoundLo"] = v[3]["Sound"][2]["SoundLo"].asUInt() ^ 16u; return self(v); }, 3, 24 + 96 + 4, 24 + 96 + 5},
  };
  for (const OneField& row : rows) {
    SCOPED_TRACE(row.key);
    Json::Value answer = Query(row.key);
    ASSERT_FALSE(answer.isNull());
    const uint16_t message = static_cast<uint16_t>(row.key);
    const devsim::ParamBlock before = Stored(message);
    // For 814 this is only the AllChData list, as a save of that page takes the list and not the
    // whole object.
    const Json::Value text = row.change(answer);
    ASSERT_EQ(Save(row.key, text), 0);
    const devsim::ParamBlock after = Stored(message);
    ASSERT_EQ(after.list.size(), before.list.size());
    const auto& was = row.block < 0 ? before.item : before.list[size_t(row.block)];
    const auto& now = row.block < 0 ? after.item : after.list[size_t(row.block)];
    ASSERT_EQ(now.size(), was.size());
    for (uint32_t b = 0; b < was.size(); ++b)
      if (b < row.from || b >= row.to) {
        ASSERT_EQ(now[b], was[b]) << "byte " << b;
      }
    // The bytes outside the range were held equal above; this makes sure that the save did change
    // something inside it.
    EXPECT_NE(std::vector<uint8_t>(now.begin() + row.from, now.begin() + row.to),
              std::vector<uint8_t>(was.begin() + row.from, was.begin() + row.to));
    // With block -1 no index is skipped, so a change to the leading block must leave every listed
    // block alone.
    for (size_t i = 0; i < before.list.size(); ++i)
      if (int(i) != row.block) {
        EXPECT_EQ(after.list[i], before.list[i]) << "block " << i;
      }
    if (row.block >= 0) {
      EXPECT_EQ(after.item, before.item);
    }
    // The page answers the block as now stored.
    Json::Value again = Query(row.key);
    Json::Value expected = answer;
    // The 814 query answers an object, so the saved list is put back inside it before comparing.
    if (row.key == 814) expected["AllChData"] = text;
    // As text: a parsed number and a computed one differ in jsoncpp's type alone.
    EXPECT_EQ(qvwrapper::WriteFastJsonText(again), qvwrapper::WriteFastJsonText(row.key == 814 ? expected : text));
  }
}

TEST_F(AlarmPagesE2E, MotionSensitivityOfChannel2AndTheOneChannelQueryOf5) {
  Start();
  Json::Value answer = Query(516);
  ASSERT_EQ(answer.size(), 8u);
  const devsim::ParamBlock before = Stored(516);
  Json::Value change(Json::arrayValue);
  // Two null elements leave channels 0 and 1 as they are. The array ends at element 2, and
  // channels 3 to 7, which it does not reach, must stay too.
  change.append(Json::Value());
  change.append(Json::Value());
  change[2]["Sensitivity"] = (answer[2]["Sensitivity"].asUInt() + 3) & 0xFF;
  ASSERT_EQ(Save(516, change), 0);
  const devsim::ParamBlock after = Stored(516);
  for (size_t c = 0; c < 8; ++c) {
    if (c != 2) {
      EXPECT_EQ(after.list[c], before.list[c]) << c;
      continue;
    }
    for (uint32_t b = 0; b < before.list[c].size(); ++b)
      if (b != 8) {
        ASSERT_EQ(after.list[c][b], before.list[c][b]) << b;
      }
    EXPECT_EQ(after.list[c][8], change[2]["Sensitivity"].asUInt());
  }

  // Channel 5 changes on the device; its one-channel query answers it.
  devsim::ParamBlock changed = after;
  // XOR with a non-zero mask is certain to change the byte. Byte 300 and channel 4 change as well,
  // so the one-channel answer is checked beyond a single field and against a neighbour that also
  // moved.
  changed.list[5][8] ^= 0x55;
  changed.list[5][300] ^= 0xFF;
  changed.list[4][8] ^= 0x55;
  sim->Services().Params().SetCurrent(516, changed);
  const Json::Value one = Query(516, 5);
  EXPECT_EQ(one["Sensitivity"].asUInt(), changed.list[5][8]);
  // The one-channel query answers the bare element, equal to element 5 of the full page.
  EXPECT_EQ(one, Query(516)[5]);
}

TEST_F(AlarmPagesE2E, SensorPageOfARecorderUses518) {
  Start(4, 6);
  const Json::Value v = Query(518);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FALSE(v[0].isMember("AlarmOutManager")) << "one alarm output";
  ASSERT_EQ(Save(518, v), 0);
  EXPECT_EQ(Received(qvnet::kMsgTypeParamQuery), std::vector<uint16_t>{518});
  EXPECT_EQ(Received(qvnet::kMsgTypeParamSave), std::vector<uint16_t>{518});
}

TEST_F(AlarmPagesE2E, SensorPageOfAnIpCameraUses531) {
  Start(4, 4);
  const devsim::ParamBlock before = Stored(531);
  Json::Value v = Query(518);
  ASSERT_EQ(v.size(), 4u);
  // The page key stays 518 for the caller; only the message to the device becomes 531.
  v[0]["IoAlarmSet"] = (v[0]["IoAlarmSet"].asUInt() + 1) & 0xFF;
  ASSERT_EQ(Save(518, v), 0);
  EXPECT_EQ(Received(qvnet::kMsgTypeParamQuery), std::vector<uint16_t>{531});
  EXPECT_EQ(Received(qvnet::kMsgTypeParamSave), std::vector<uint16_t>{531});
  EXPECT_EQ(Stored(531).list[0][8], v[0]["IoAlarmSet"].asUInt());
  EXPECT_EQ(Stored(531).list[1], before.list[1]);
}

TEST_F(AlarmPagesE2E, NewSensorPageOfTwoBlocks) {
  Start(4);
  devsim::ParamBlock two = Stored(808);
  // The block count comes from the device's answer, not from the four channels: two blocks of
  // three entries give the six elements below.
  two.list.resize(2);
  sim->Services().Params().SetCurrent(808, two);
  Json::Value v = Query(808);
  ASSERT_EQ(v.size(), 6u);
  // Blocks vary fastest: element 3 is entry 1 of block 1, at byte 8 + 152.
  for (uint32_t a = 0; a < 6; ++a) EXPECT_EQ(v[a]["IoAlarmSet"].asUInt(), two.list[a % 2][8 + 152 * (a / 2)]) << a;
  // Element 2 is entry 1 of block 0. Record is byte 4 of an entry, so the save may change only
  // byte 8 + 152 + 4 = 164.
  v[2]["Record"] = (v[2]["Record"].asUInt() + 1) & 0xFF;
  ASSERT_EQ(Save(808, v), 0);
  const devsim::ParamBlock after = Stored(808);
  ASSERT_EQ(after.list.size(), 2u);
  EXPECT_EQ(after.list[1], two.list[1]);
  for (uint32_t b = 0; b < two.list[0].size(); ++b)
    if (b != 8 + 152 + 4) {
      ASSERT_EQ(after.list[0][b], two.list[0][b]) << b;
    }
  EXPECT_EQ(after.list[0][8 + 152 + 4], v[2]["Record"].asUInt());
}

TEST_F(AlarmPagesE2E, MailScheduleSaveKeepsBit7OfEverySlotByte) {
  Start(4);
  Json::Value v = Query(578);
  const devsim::ParamBlock before = Stored(578);
  // Counts the slot bytes that have bit 7 set. With none set, the check after the save could not
  // tell a kept bit from one that was never there.
  size_t set = 0;
  for (const auto& block : before.list)
    for (uint32_t b = 8; b < 8 + 336; ++b) set += (block[b] >> 7) & 1;
  ASSERT_GT(set, 0u) << "the seed sets bit 7 somewhere";
  for (Json::Value& element : v)
    for (Json::Value& day : element["Motion"]) day["MotionLo"] = 0xFFFFFFFFu;
  ASSERT_EQ(Save(578, v), 0);
  const devsim::ParamBlock after = Stored(578);
  for (size_t c = 0; c < before.list.size(); ++c)
    for (uint32_t b = 8; b < 8 + 336; ++b) {
      ASSERT_EQ(after.list[c][b] & 0x80, before.list[c][b] & 0x80) << c << " " << b;
      // 0x7E covers bits 1 to 6, the other weeks. Together with bit 7 above, only bit 0, the
      // Motion week, may differ.
      ASSERT_EQ(after.list[c][b] & 0x7E, before.list[c][b] & 0x7E) << c << " " << b;
    }
}

TEST_F(AlarmPagesE2E, PtzLinkageOf64ChannelsSavesTheirBlocksWithoutTheTable) {
  Start(64);
  const devsim::ParamBlock before = Stored(814);
  Json::Value v = Query(814);
  ASSERT_EQ(v["AllChData"].size(), 64u);
  ASSERT_EQ(v["NoChData"].size(), 256u);
  // The table starts at byte 8 of the leading block with 256 bytes a row, so row 1, column 2 is
  // byte 266.
  EXPECT_EQ(v["NoChData"][1][2].asUInt(), before.item[8 + 256 + 2]);
  v["AllChData"][63]["ChnSwitch"] = (v["AllChData"][63]["ChnSwitch"].asUInt() + 1) & 0xFF;
  ASSERT_EQ(Save(814, v["AllChData"]), 0);
  EXPECT_EQ(Save(814, v), -1) << "the query's object is no save";
  std::vector<devsim::LogEntry> saves;
  for (const devsim::LogEntry& e : sim->Log().Snapshot())
    if (e.head.MsgType == qvnet::kMsgTypeParamSave && e.head.MsgSubType == 814) saves.push_back(e);
  // The refused save must not have reached the device, so only the accepted one is in the log.
  ASSERT_EQ(saves.size(), 1u);
  devsim::ParamBlock sent;
  ASSERT_TRUE(devsim::ParseSaveBody(saves[0].body.data(), saves[0].body.size(), sent));
  EXPECT_EQ(sent.list.size(), 64u);
  // 65544 is the 8 bytes before the table plus 256 * 256 for the table itself.
  EXPECT_LT(sent.item.size(), 65544u) << "no table";
  EXPECT_EQ(Stored(814).item, before.item);
  EXPECT_EQ(Stored(814).list[63][8], v["AllChData"][63]["ChnSwitch"].asUInt());
}

}  // namespace
