// The analytics pages through the C interface against the simulator's block
// store: one rule field saved changes that byte alone, the intelligent
// schedule's bit by the device's type and UiType, the face rules' defaults
// of a kind (and no request for a kind not offered), the read-only display
// page, and the intrusion polygon's count above the block's 16 vertices.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "devsim/DevSimServices.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/MsgTypes.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/param/ParamEnvelope.h"

using namespace sessiontest;

// Named apart from the alarm pages' tests, with which it shares a unity file.
namespace analytics_pages_e2e {

// Page key 522 reads and writes blocks stored under this message, so the schedule tests query by
// one number and inspect the store by the other.
constexpr uint32_t kScheduleMessage = 520;

// The session simulator as a device of this type and UiType.
std::string DeviceConfig(int type, char uiType) {
  // The 9 and 10 below are the lengths of the two section headers with their newlines, so each
  // header is replaced by itself plus one line. Both headers must exist in the base config, since
  // replace throws on npos. The UiType goes in as its character code: '1' is written as 49.
  std::string config = SessionSimConfig();
  config.replace(config.find("[device]\n"), 9, "[device]\ntype = " + std::to_string(type) + "\n");
  config.replace(config.find("[devinfo]\n"), 10, "[devinfo]\nu8@234 = " + std::to_string(int(uiType)) + "\n");
  return config;
}

class AnalyticsPagesE2E : public SessionSimTest {
 protected:
  // The reply is emptied on a failed call, so a test can't read text left over from an earlier
  // query.
  int Query(int key, int type, std::string& reply, const std::string& data = "") {
    std::vector<char> buffer(512 * 1024);
    const int result =
        qv_query_param(&device, wraptest::ParamEnvelope(key, type, data).c_str(), buffer.data(), static_cast<int>(buffer.size()));
    reply = result == 0 ? std::string(buffer.data()) : std::string();
    return result;
  }
  // A failed query is recorded with its key but doesn't stop the test; the empty reply is then
  // parsed.
  Json::Value QueryJson(int key) {
    std::string reply;
    EXPECT_EQ(Query(key, 1000, reply), 0) << key;
    return wraptest::ParsedJson(reply);
  }
  int Save(int key, const std::string& text) { return qv_set_param(&device, wraptest::ParamEnvelope(key, 2000).c_str(), text.c_str()); }
  // Reads the simulator's store directly, so expected values don't depend on the wrapper's own
  // decoding. The block is returned by value, which lets a test hold the state from before a save.
  devsim::ParamBlock Stored(uint32_t message) {
    return sim->Services().Params().Current(static_cast<uint16_t>(message)).value();
  }
  // Parameter queries the simulator received from entry `from` on.
  size_t ParamQueriesSince(uint64_t from) {
    // Queries for current values and for defaults both count, so zero means that neither kind
    // arrived. Saves are not counted.
    size_t n = 0;
    for (const devsim::LogEntry& e : sim->Log().Since(from))
      if (e.head.MsgType == qvnet::kMsgTypeParamQuery || e.head.MsgType == qvnet::kMsgTypeParamDefaults) ++n;
    return n;
  }

  // Day 2 of every channel's intelligent schedule switched on, saved
  // through 522: every stored block differs from before only in `bit` of
  // the bytes `slot` names.
  void SaveWholeDayChangesOnly(const std::function<bool(size_t)>& slot, uint8_t bit) {
    devsim::ParamBlock before, after;
    SaveWholeDay(before, after);
    for (size_t c = 0; c < before.list.size(); ++c) {
      ASSERT_EQ(after.list[c].size(), 2268u);
      // The expected byte is the old one with the bit added, so other bits in a slot byte must
      // survive: 0x05 with bit 0x08 must become 0x0D.
      for (size_t b = 0; b < 2268; ++b)
        ASSERT_EQ(after.list[c][b], slot(b) ? (before.list[c][b] | bit) : before.list[c][b])
            << "channel " << c << " byte " << b;
    }
  }
  void SaveWholeDay(devsim::ParamBlock& before, devsim::ParamBlock& after) {
    const Json::Value plan = QueryJson(522);
    ASSERT_EQ(plan.size(), Stored(kScheduleMessage).list.size());
    // This must be taken before the save, as it is what the later comparison starts from.
    before = Stored(kScheduleMessage);
    Json::Value save(Json::arrayValue);
    for (Json::ArrayIndex c = 0; c < plan.size(); ++c) {
      Json::Value day;
      // The low 32 bits and the 16 high bits together switch on 48 slots, the number the slot
      // ranges in the tests cover for a day.
      day["IntelligentLow"] = 4294967295u;
      day["IntelligentHi"] = 65535u;
      Json::Value element;
      element["Intelligent"] = Json::Value(Json::arrayValue);
      // Two null entries hold the places of days 0 and 1 so that the filled one lands at index 2.
      // The byte comparison then proves that null days were left as they were.
      element["Intelligent"].append(Json::Value());
      element["Intelligent"].append(Json::Value());
      element["Intelligent"].append(day);
      save.append(element);
    }
    ASSERT_EQ(Save(522, qvwrapper::WriteJsonText(save)), 0);
    after = Stored(kScheduleMessage);
    ASSERT_EQ(after.list.size(), before.list.size());
  }
};

TEST_F(AnalyticsPagesE2E, OneRuleFieldSavedChangesThatByteAloneAndTheZonePageReadsItsOwnMessage) {
  StartSim();
  const Json::Value line = QueryJson(566);
  ASSERT_GE(line.size(), 2u);
  const devsim::ParamBlock before = Stored(566);
  const uint8_t sensitive = before.list[1][28];
  Json::Value save(Json::arrayValue);
  // The null at index 0 stands for a channel that isn't edited, and the object at index 1 carries
  // a single key.
  save.append(Json::Value());
  save.append(Json::Value(Json::objectValue));
  // The cast wraps 255 to 0, so the new value fits the byte and still differs from the old one.
  save[1]["Sensitive"] = Json::UInt(uint8_t(sensitive + 1));
  ASSERT_EQ(Save(566, qvwrapper::WriteJsonText(save)), 0);
  const devsim::ParamBlock after = Stored(566);
  ASSERT_EQ(after.list.size(), before.list.size());
  for (size_t c = 0; c < before.list.size(); ++c) {
    for (size_t b = 0; b < before.list[c].size(); ++b) {
      if (c == 1 && b == 28) continue;
      ASSERT_EQ(after.list[c][b], before.list[c][b]) << "channel " << c << " byte " << b;
    }
  }
  EXPECT_EQ(after.list[1][28], uint8_t(sensitive + 1));

  // The zone page: the same keys, its own message's values.
  const Json::Value zone = QueryJson(703);
  ASSERT_EQ(zone.size(), line.size());
  EXPECT_EQ(zone[0].getMemberNames(), line[0].getMemberNames());
  const devsim::ParamBlock zoneBlocks = Stored(703);
  EXPECT_EQ(zone[1]["Sensitive"].asUInt(), zoneBlocks.list[1][28]);
  // The two messages must hold different blocks, or a zone page reading 566 by mistake would pass
  // the check above.
  EXPECT_NE(zoneBlocks.list[1], after.list[1]);
}

TEST_F(AnalyticsPagesE2E, IntelligentScheduleOfAHybridRecorderIsBit3OfTheSlotBytes) {
  StartSim(DeviceConfig(6, '1'));
  // One byte per slot, 48 per day from offset 348, so day 2 is bytes 444 to 491.
  SaveWholeDayChangesOnly([](size_t b) { return b >= 348 + 2 * 48 && b < 348 + 3 * 48; }, 0x08);
}

TEST_F(AnalyticsPagesE2E, IntelligentScheduleOfARecorderIsBit0OfTheSlotWords) {
  StartSim(DeviceConfig(3, '1'));
  // One 4-byte word per slot, 192 bytes per day from offset 732, so day 2 is bytes 1116 to 1307.
  // The modulo picks the first byte of each word, where bit 0 of a little-endian value lies. The
  // range test comes first, so b - 732 can't wrap below zero.
  SaveWholeDayChangesOnly([](size_t b) { return b >= 732 + 2 * 192 && b < 732 + 3 * 192 && (b - 732) % 4 == 0; },
                          0x01);
  // And the page reads back what it wrote.
  const Json::Value plan = QueryJson(522);
  EXPECT_EQ(plan[0]["Intelligent"][2]["IntelligentLow"].asUInt(), 4294967295u);
  EXPECT_EQ(plan[0]["Intelligent"][2]["IntelligentHi"].asUInt(), 65535u);
}

TEST_F(AnalyticsPagesE2E, FaceDefaultsOfAKindComeFromThatMessageAndAnotherKindAsksNothing) {
  StartSim();
  std::string reply;
  ASSERT_EQ(Query(706, 900, reply, "{\"defaultKind\":873}"), 0);
  const Json::Value defaults = wraptest::ParsedJson(reply);
  const devsim::ParamBlock frontal = sim->Services().Params().Default(873).value();
  ASSERT_EQ(defaults.size(), frontal.list.size());
  for (Json::ArrayIndex c = 0; c < defaults.size(); ++c) {
    EXPECT_EQ(defaults[c]["Sensitive"].asUInt(), frontal.list[c][26]) << c;
    EXPECT_EQ(defaults[c]["MinPixel"].asUInt(), LeU16(frontal.list[c].data() + 428)) << c;
  }
  // The page's own defaults differ from kind 873's, so the checks above would fail if the
  // requested kind were ignored.
  EXPECT_NE(frontal.list[0], sim->Services().Params().Default(706).value().list[0]);

  const uint64_t from = sim->Log().Count();
  // 520 is a message the simulator does store, so the refusal has to come before any request. A
  // missing kind is refused as well.
  EXPECT_EQ(Query(706, 900, reply, "{\"defaultKind\":520}"), -1);
  EXPECT_EQ(Query(706, 900, reply, "{}"), -1);
  EXPECT_EQ(ParamQueriesSince(from), 0u);
}

TEST_F(AnalyticsPagesE2E, TheDisplayPageReadsTheCurrentValuesAndRefusesEverySave) {
  StartSim();
  std::string reply;
  ASSERT_EQ(Query(708, 1200, reply), 0);
  const Json::Value display = wraptest::ParsedJson(reply);
  const devsim::ParamBlock stored = Stored(708);
  ASSERT_EQ(display.size(), stored.list.size());
  EXPECT_EQ(display[1]["FunSwitchDisplay"].asUInt(), LeU32(stored.list[1].data() + 8));
  // Taken after the page's own query, so the loop below sees only what the refused save caused.
  const uint64_t from = sim->Log().Count();
  EXPECT_EQ(Save(708, "[{\"SceneDisplay\":1}]"), -1);
  EXPECT_EQ(Stored(708).list, stored.list);
  for (const devsim::LogEntry& e : sim->Log().Since(from)) {
    EXPECT_NE(e.head.MsgType, qvnet::kMsgTypeParamSave);
    EXPECT_NE(e.head.MsgType, qvnet::kMsgTypeParamDefaults);
  }
}

TEST_F(AnalyticsPagesE2E, IntrusionCountAbove16GivesSixteenPointsAndIsSavedBackByteForByte) {
  StartSim();
  devsim::ParamBlock seeded = Stored(725);
  // The count is the 32-bit value at offset 8 and the vertices follow from 12, 8 bytes each: 16 of
  // them end at 140, where the floats seeded below begin.
  PutLeU32(seeded.list[0].data() + 8, 17);
  // Floats the device could hold exactly, so that nothing normalises.
  for (uint32_t at = 140; at < 188; at += 4)
    if (at != 148 && (at < 152 || at > 164)) PutLeU32(seeded.list[0].data() + at, 0x3F800000u);  // 1.0
  sim->Services().Params().SetCurrent(725, seeded);
  const Json::Value v = QueryJson(725);
  ASSERT_EQ(v[0]["points"].size(), 16u);
  EXPECT_EQ(v[0]["totalPoints"].asInt(), 17);
  // The last vertex, index 15, has its x at 12 + 120 = 132.
  EXPECT_EQ(v[0]["points"][15]["x"].asInt(), int32_t(LeU32(seeded.list[0].data() + 12 + 15 * 8)));
  Json::Value save(Json::arrayValue);
  save.append(v[0]);
  ASSERT_EQ(Save(725, qvwrapper::WriteJsonText(save)), 0);
  // The whole list is compared, so the count of 17 must survive a save with 16 points, and
  // channels absent from the save must stay unchanged.
  EXPECT_EQ(Stored(725).list, seeded.list);

  // Forty points are refused and nothing is sent.
  Json::Value many = v[0];
  // Only the points are replaced; the copied totalPoints stays 17, so the longer array is the one
  // difference from the save accepted above.
  many["points"] = Json::Value(Json::arrayValue);
  for (int k = 0; k < 40; ++k) {
    Json::Value p;
    p["x"] = k, p["y"] = k;
    many["points"].append(p);
  }
  save[0] = many;
  const uint64_t from = sim->Log().Count();
  EXPECT_EQ(Save(725, qvwrapper::WriteJsonText(save)), -1);
  for (const devsim::LogEntry& e : sim->Log().Since(from)) EXPECT_NE(e.head.MsgType, qvnet::kMsgTypeParamSave);
  EXPECT_EQ(Stored(725).list, seeded.list);
}

}  // namespace analytics_pages_e2e
