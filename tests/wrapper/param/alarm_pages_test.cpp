// The alarm family's parameter pages against a device stand-in
// (ParamTestDevice): the edge cases of each page as a table (rows marked
// mended where the page does the sound thing instead of what the pages
// did), every key served by its built page, and the round trip through
// each page's own answer and save.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "support/LogCapture.h"
#include "wrapper/JsonText.h"
#include "wrapper/ParamPageBed.h"
#include "wrapper/ParamTestDevice.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/param/ParamPageRegistry.h"
#include "wrapper/param/ParamSchema.h"
#include "wrapper/param/SchemaPage.h"
#include "wrapper/params/alarm/AlarmAbnormity.h"
#include "wrapper/params/alarm/AlarmBlock.h"
#include "wrapper/params/alarm/AlarmIO.h"
#include "wrapper/params/alarm/AlarmNewIO.h"
#include "wrapper/params/alarm/AlarmPtz.h"
#include "wrapper/params/alarm/EmailPlan.h"

using namespace qvwrapper;
using wraptest::ParamTestDevice;
using wraptest::ParsedJson;

// Named apart from the engine's tests, with which it shares a unity file.
namespace alarm_pages_test {

// Drives each page against an in-memory device whose blocks the test can set and whose received
// queries and saves it can inspect. A Bed joins page, device and caches: Query stores the device's
// blocks in the cache, Save lays the JSON over those cached blocks, and the result appears in the
// device's list of saves. A save therefore needs an earlier query of the same message; it gives 1
// when sent and 0 when refused. The device takes over what it is sent, so tests copy the blocks
// before saving.
const ParamPageSchema& Schema(int32_t key) {
  const ParamPageSchema* s = FindParamSchema(key);
  EXPECT_NE(s, nullptr) << key;
  return *s;
}

// A page on the stand-in with the device's alarm outputs (and, for the
// sensor page, its type) set by the test.
template <class Page>
class OnStandIn : public Page {
 public:
  // Passes any arguments on, so one template serves both pages built from a schema and pages
  // without arguments.
  template <class... Args>
  explicit OnStandIn(Args&&... args) : Page(std::forward<Args>(args)...) {}
  uint32_t alarmOuts = 0;

 protected:
  // Pages ask for the count anew at each query, so a test can change alarmOuts between two queries
  // on the same bed. The default of 0 hides AlarmOutManager on the pages that depend on it.
  uint32_t AlarmOutputs() const override { return alarmOuts; }
};

class SensorOnStandIn : public OnStandIn<AlarmIO> {
 public:
  uint32_t deviceType = 6;

 protected:
  // Replaces the page's own look-up of the type, which decides between messages 518 and 531.
  uint32_t DeviceType() const override { return deviceType; }
};

template <class Page>
struct Bed {
  template <class... Args>
  Bed(int32_t key, uint32_t channels, Args&&... args)
      : device(Schema(key), channels, 11), page(std::forward<Args>(args)...) {
    // The page keeps the addresses of the device and the caches, so both must be set before the
    // first query.
    page.set_transport_for_test(&device);
    page.set_caches(&caches);
  }
  // Members are destroyed in reverse order: the page goes first, while the device and caches it
  // points to still exist. Keep page last.
  ParamCacheSet caches;
  ParamTestDevice device;
  Page page;

  // The answer has to be JSON. Tests that expect the bare text no_right call QueryAll themselves.
  Json::Value Query(bool defaults = false) { return ParsedJson(page.QueryAll(defaults)); }
  int Save(const Json::Value& v) { return page.SaveAll(WriteFastJsonText(v)); }
  // Valid only after a save was sent, as back() on an empty list is undefined. Fetch it again
  // after a further save, which adds to that list.
  const std::vector<std::vector<uint8_t>>& SentItems() const { return device.saves.back().items; }
};

// The engine's page of a key whose schema says everything.
struct EngineBed : Bed<OnStandIn<SchemaPage>> {
  // The schema is used twice: by Bed to shape the device's blocks and by the page to read and
  // write them.
  explicit EngineBed(int32_t key, uint32_t channels = 4) : Bed(key, channels, Schema(key)) {}
};

using wraptest::One;
using wraptest::RunTable;
using wraptest::SameBytes;
using wraptest::SameOutside;
using wraptest::Week;

TEST(AlarmPages, EveryKeyIsServedByItsBuiltPage) {
  // Build has to run before Find, which looks keys up in the finished registry.
  ParamPageRegistry::Instance().Build();
  for (int32_t key : {516, 517, 518, 578, 582, 592, 716, 723, 808, 814, 818, 838, 861}) {
    SCOPED_TRACE(key);
    const auto row = ParamPageRegistry::Instance().Find(key);
    ASSERT_TRUE(row.has_value());
    // create hands over a raw pointer; the unique_ptr takes ownership and deletes the page at the
    // end of each round.
    std::unique_ptr<CParamBase> page(row->create());
    // Pages with code of their own must derive from SchemaPage as well, or the cast gives null.
    const auto* engine = dynamic_cast<SchemaPage*>(page.get());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->schema().key, key);
    EXPECT_STREQ(engine->schema().className, row->className);
  }
}

TEST(AlarmPages, MotionPage) {
  RunTable({
      {"no alarm output: no AlarmOutManager, and a save writes nothing into bytes 56 to 71", false,
       [] {
         EngineBed bed(516);
         const Json::Value v = bed.Query();
         EXPECT_FALSE(v[0].isMember("AlarmOutManager"));
         // The unwanted key is ignored rather than refused: the save still returns 1 and the block
         // goes out with those bytes as they were.
         ASSERT_EQ(bed.Save(ParsedJson("[{\"AlarmOutManager\":[1,1,1]}]")), 1);
         EXPECT_TRUE(SameBytes(bed.SentItems()[0], bed.device.items[0], 56, 72));
         bed.page.alarmOuts = 2;
         EXPECT_EQ(bed.Query()[0]["AlarmOutManager"].size(), 2u);
       }},
      {"MbRow 200: both forms from the same bytes; a save takes RectRegion and ignores BlockRegion", false,
       [] {
         EngineBed bed(516, 1);
         bed.device.items[0][52] = 200;
         Json::Value v = bed.Query();
         EXPECT_EQ(v[0]["BlockRegion"][0].asUInt(), v[0]["RectRegion"]["MotionNum"][0].asUInt());
         v[0]["BlockRegion"][100] = (v[0]["BlockRegion"][100].asUInt() + 1) & 0xFF;
         // Both forms are edited, but only this edit may land. The region starts at byte 72 with 4
         // counts and 4 rectangles of 8 bytes, so the sensitivities begin at 108 and number 1 is
         // byte 109.
         v[0]["RectRegion"]["Sensitivities"][1] = 9;
         const auto before = bed.device.items[0];
         ASSERT_EQ(bed.Save(v), 1);
         EXPECT_EQ(bed.SentItems()[0][72 + 37], 9);
         EXPECT_TRUE(SameOutside(bed.SentItems()[0], before, 72 + 37, 72 + 38));
       }},
      {"Pirflag, onlySDexit, PageBit, MbRow and MbCol come back as the device holds them", false,
       [] {
         EngineBed bed(516, 1);
         bed.Query();
         const auto before = bed.device.items[0];
         ASSERT_EQ(bed.Save(ParsedJson(
                       "[{\"Pirflag\":1,\"onlySDexit\":2,\"PageBit\":3,\"MbRow\":4,\"MbCol\":5}]")),
                   1);
         // The five keys are accepted and dropped, so the whole block must equal the one received.
         EXPECT_EQ(bed.SentItems()[0], before);
       }},
      {"an element without SensitivityExNight keeps byte 281 (the page wrote 0)", true,
       [] {
         EngineBed bed(516, 1);
         // A known non-zero value makes a byte cleared by the save visible.
         bed.device.items[0][281] = 6;
         bed.Query();
         ASSERT_EQ(bed.Save(ParsedJson("[{\"Sensitivity\":1}]")), 1);
         EXPECT_EQ(bed.SentItems()[0][281], 6);
       }},
      {"a one-channel query of 5 refreshes block 5 alone, not 37 (the page also overwrote 37, 69)", true,
       [] {
         // Forty channels are needed so that block 37, which is 5 + 32, exists.
         EngineBed bed(516, 40);
         bed.Query();
         bed.device.items[5][8] = 0x42;
         bed.device.items[37][8] = 0x43;
         EXPECT_EQ(ParsedJson(bed.page.QueryOne(5))["Sensitivity"].asUInt(), 0x42u);
         // An empty list changes nothing and sends the cached blocks, which makes the cache itself
         // visible: block 37 must still hold its value from the first query, not the 0x43 set on
         // the device since.
         ASSERT_EQ(bed.page.SaveAll("[]"), 1);
         EXPECT_NE(bed.SentItems()[37][8], 0x43);
       }},
      {"a RegionSetting longer than its 32 entries is refused, nothing sent", false,
       [] {
         EngineBed bed(516, 1);
         bed.Query();
         Json::Value e;
         // One entry more than the 32 that fit. The save is refused as a whole instead of being
         // cut to length.
         for (int k = 0; k < 33; ++k) e["RegionSetting"].append(1);
         EXPECT_EQ(bed.Save(One(e)), 0);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
  });
}

TEST(AlarmPages, PirPage) {
  RunTable({
      {"a DetectArea of 6 points changes points 0 to 5 and keeps 6 and 7", false,
       [] {
         EngineBed bed(723, 1);
         bed.Query();
         const auto before = bed.device.items[0];
         Json::Value e;
         // Each point takes 4 bytes from byte 440, x first and then y, both 16 bits. Six points
         // cover 440 to 463, and the largest y, 65535, must survive.
         for (int k = 0; k < 6; ++k) {
           Json::Value p;
           p["x"] = 100 + k;
           p["y"] = 65535;
           e["DetectArea"].append(p);
         }
         ASSERT_EQ(bed.Save(One(e)), 1);
         const auto& sent = bed.SentItems()[0];
         for (uint32_t k = 0; k < 6; ++k) {
           EXPECT_EQ(LeU16(sent.data() + 440 + 4 * k), 100 + k);
           EXPECT_EQ(LeU16(sent.data() + 442 + 4 * k), 65535);
         }
         EXPECT_TRUE(SameOutside(sent, before, 440, 440 + 24));
         // The answer lists all 8 points, whatever number the last save gave.
         EXPECT_EQ(bed.Query()[0]["DetectArea"].size(), 8u);
       }},
      {"PIRFlag never written; bytes 281, 282 and 288 to 311 go back as received", false,
       [] {
         EngineBed bed(723, 1);
         Json::Value v = bed.Query();
         const auto before = bed.device.items[0];
         // The page's full answer goes back with only this key altered, so an unchanged block
         // shows both that PIRFlag is ignored and that the rest survives the round trip.
         v[0]["PIRFlag"] = (v[0]["PIRFlag"].asUInt() + 1) & 0xFF;
         ASSERT_EQ(bed.Save(v), 1);
         EXPECT_EQ(bed.SentItems()[0], before);
       }},
      {"MbRow 202: saved from RectRegion", false,
       [] {
         EngineBed bed(723, 1);
         bed.device.items[0][52] = 202;
         bed.Query();
         ASSERT_EQ(bed.Save(ParsedJson("[{\"RectRegion\":{\"Rect\":[{\"x\":-2,\"y\":3,\"w\":4,\"h\":5}]}}]")), 1);
         // Coordinates are 16-bit: -2 is stored as 0xFFFE and needs the signed cast to compare
         // equal. Rectangle 0 starts at byte 76, so its h is at 82.
         EXPECT_EQ(int16_t(LeU16(bed.SentItems()[0].data() + 76)), -2);
         EXPECT_EQ(LeU16(bed.SentItems()[0].data() + 82), 5);
       }},
      {"a DetectArea of 9 points or a coordinate above 65535 is refused, nothing sent", true,
       [] {
         EngineBed bed(723, 1);
         bed.Query();
         Json::Value nine;
         // The points are empty objects, so their number alone causes the refusal.
         for (int k = 0; k < 9; ++k) nine["DetectArea"].append(Json::Value(Json::objectValue));
         EXPECT_EQ(bed.Save(One(nine)), 0);
         // 65536 needs a 17th bit; cut to 16 bits it would be stored as 0.
         EXPECT_EQ(bed.Save(ParsedJson("[{\"DetectArea\":[{\"x\":65536}]}]")), 0);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
  });
}

TEST(AlarmPages, SensorPage) {
  using IoBed = Bed<SensorOnStandIn>;
  RunTable({
      {"an IP camera is asked and saved with 531, a recorder with 518; the same keys", false,
       [] {
         std::vector<std::string> keys[2];
         for (uint32_t type : {4u, 6u}) {
           IoBed bed(518, 2);
           bed.page.deviceType = type;
           const Json::Value v = bed.Query();
           ASSERT_EQ(bed.page.SaveAll("[{\"IoAlarmSet\":1}]"), 1);
           const uint32_t message = type == 4 ? 531 : 518;
           EXPECT_EQ(bed.device.queries.back().message, message);
           EXPECT_EQ(bed.device.saves.back().message, message);
           // The comparison picks the slot: 1 for the camera and 0 for the recorder.
           keys[type == 4] = v[0].getMemberNames();
         }
         EXPECT_EQ(keys[0], keys[1]);
       }},
      {"the camera's and the recorder's messages keep their own caches", false,
       [] {
         IoBed bed(518, 2);
         bed.page.deviceType = 4;
         bed.Query();
         // The type changes after the camera's query, so only the blocks of 531 are cached. A save
         // as a recorder needs those of 518 and is refused.
         bed.page.deviceType = 6;
         EXPECT_EQ(bed.page.SaveAll("[]"), 0) << "no query of 518 yet";
       }},
      {"one alarm output: no AlarmOutManager, and a save keeps byte 20 (the page cleared it)", true,
       [] {
         IoBed bed(518, 2);
         bed.page.alarmOuts = 1;
         // Byte 20 holds the flag of the first output. It is set in both blocks, so that a cleared
         // flag would show.
         bed.device.items[0][20] = 1;
         bed.device.items[1][20] = 1;
         const Json::Value v = bed.Query();
         EXPECT_FALSE(v[0].isMember("AlarmOutManager"));
         // The first element tries to clear the flag and the second does not mention it; with a
         // single output neither may touch it.
         ASSERT_EQ(bed.page.SaveAll("[{\"AlarmOutManager\":[0]},{}]"), 1);
         EXPECT_EQ(bed.SentItems()[0][20], 1);
         EXPECT_EQ(bed.SentItems()[1][20], 1);
       }},
      {"two alarm outputs: given and saved, a missing entry writing 0", false,
       [] {
         IoBed bed(518, 1);
         bed.page.alarmOuts = 2;
         EXPECT_EQ(bed.Query()[0]["AlarmOutManager"].size(), 2u);
         // A list that is given is taken as complete: entry 0 stores 7 and the missing entry 1
         // stores 0. Leaving out the whole key would keep both bytes.
         ASSERT_EQ(bed.page.SaveAll("[{\"AlarmOutManager\":[7]}]"), 1);
         EXPECT_EQ(bed.SentItems()[0][20], 7);
         EXPECT_EQ(bed.SentItems()[0][21], 0);
       }},
      {"without c2CloudNotify byte 39 stays; with 0 it is cleared; StructSize is given, never read", false,
       [] {
         IoBed bed(518, 1);
         bed.device.items[0][39] = 5;
         EXPECT_EQ(bed.Query()[0]["StructSize"].asUInt(), 136u);
         ASSERT_EQ(bed.page.SaveAll("[{\"StructSize\":1}]"), 1);
         EXPECT_EQ(bed.SentItems()[0][39], 5);
         // The block still starts with its own length, 136, although the save asked for 1.
         EXPECT_EQ(LeU32(bed.SentItems()[0].data()), 136u);
         // A key given as 0 is a change and clears the byte, unlike the absent key of the save
         // before.
         ASSERT_EQ(bed.page.SaveAll("[{\"c2CloudNotify\":0}]"), 1);
         EXPECT_EQ(bed.SentItems()[0][39], 0);
       }},
  });
}

// Entry e of block b of the new sensor page, marked in its bytes.
uint8_t Mark(uint32_t block, uint32_t entry) { return uint8_t(0x10 * (block + 1) + entry); }

TEST(AlarmPages, NewSensorPage) {
  using NewBed = Bed<OnStandIn<AlarmNewIO>>;
  // Marks one field near the start of each block and the last column of each 256-byte row, so a
  // wrong row length shows as well as a wrong start. Block 1, entry 2 is marked 0x22.
  auto marked = [](NewBed& bed) {
    for (uint32_t b = 0; b < bed.device.items.size(); ++b)
      for (uint32_t e = 0; e < 3; ++e) {
        bed.device.items[b][8 + 152 * e] = Mark(b, e);              // IoAlarmSet
        bed.device.items[b][2864 + 256 * e + 255] = Mark(b, e);     // LinkagePtzMode[255]
      }
  };
  RunTable({
      {"two blocks answer six elements: element a is entry a div 2 of block a mod 2", false,
       [&] {
         NewBed bed(808, 2);
         marked(bed);
         const Json::Value v = bed.Query();
         ASSERT_EQ(v.size(), 6u);
         // Element 3 has a mod 2 = 1 and a div 2 = 1, so it must show the mark of block 1, entry
         // 1, which is 0x21.
         for (uint32_t a = 0; a < 6; ++a) {
           EXPECT_EQ(v[a]["IoAlarmSet"].asUInt(), Mark(a % 2, a / 2)) << a;
           EXPECT_EQ(v[a]["LinkagePtzMode"][255].asUInt(), Mark(a % 2, a / 2)) << a;
           EXPECT_EQ(v[a]["LinkagePtzPresetIndex"].size(), 256u);
           EXPECT_EQ(v[a]["AlarmOutManager"].size(), 3u);
           EXPECT_FALSE(v[a].isMember("ch"));
         }
       }},
      {"changing element 2 changes entry 1 of block 0 only", false,
       [&] {
         NewBed bed(808, 2);
         marked(bed);
         Json::Value v = bed.Query();
         const auto before = bed.device.items;
         v[2]["IoAlarmSet"] = 0x7E;
         // Entry 1 begins one row of 256 bytes into the table at 1328, so column 3 is byte 1328 +
         // 256 + 3 = 1587.
         v[2]["LinkagePtzPatrolIndex"][3] = (v[2]["LinkagePtzPatrolIndex"][3].asUInt() + 1) & 0xFF;
         ASSERT_EQ(bed.Save(v), 1);
         const auto& sent = bed.SentItems();
         EXPECT_EQ(sent[0][8 + 152], 0x7E);
         EXPECT_EQ(sent[0][1328 + 256 + 3], uint8_t(before[0][1328 + 256 + 3] + 1));
         // The expected block is the old one with exactly the two edited bytes replaced, so any
         // other difference fails.
         std::vector<uint8_t> expect = before[0];
         expect[8 + 152] = 0x7E;
         expect[1328 + 256 + 3] = sent[0][1328 + 256 + 3];
         EXPECT_EQ(sent[0], expect);
         EXPECT_EQ(sent[1], before[1]);
       }},
      {"a table given short writes 0 into its missing entries; an absent one keeps its row", false,
       [&] {
         NewBed bed(808, 1);
         bed.Query();
         const auto before = bed.device.items[0];
         // null skips entry 0. With one block, element 1 is entry 1, whose row of the table starts
         // at 2864 + 256.
         ASSERT_EQ(bed.page.SaveAll("[null,{\"LinkagePtzMode\":[9]}]"), 1);
         const auto& sent = bed.SentItems()[0];
         EXPECT_EQ(sent[2864 + 256], 9);
         for (uint32_t k = 1; k < 256; ++k) ASSERT_EQ(sent[2864 + 256 + k], 0) << k;
         EXPECT_TRUE(SameOutside(sent, before, 2864 + 256, 2864 + 512));
       }},
      {"more elements than 3 x n inputs are refused, nothing sent", true,
       [&] {
         NewBed bed(808, 1);
         bed.Query();
         // One block has three inputs, so a fourth element has no entry to go to.
         EXPECT_EQ(bed.page.SaveAll("[{},{},{},{}]"), 0);
         EXPECT_TRUE(bed.device.saves.empty());
         NewBed none(808, 0);
         // With no blocks the answer is an empty list and even a single element is too many.
         EXPECT_EQ(none.page.QueryAll(false), "[]\n");
         EXPECT_EQ(none.page.SaveAll("[{}]"), 0);
       }},
  });
}

TEST(AlarmPages, SensorManagementPage) {
  RunTable({
      {"a query refused for lack of rights answers no_right (the page gave 16 empty names)", true,
       [] {
         EngineBed bed(818);
         bed.device.queryResult = 2;
         EXPECT_EQ(bed.page.QueryAll(false), "no_right");
       }},
      {"a name of 70 characters is stored as its first 64 bytes, no NUL, and given back so", false,
       [] {
         EngineBed bed(818);
         const Json::Value v = bed.Query();
         EXPECT_EQ(v["SensorName"].size(), 16u);
         Json::Value save;
         save["SensorName"].append("first");
         // Only 2 of the 16 names are given, the second 6 characters too long for its field.
         save["SensorName"].append(std::string(70, 'n'));
         ASSERT_EQ(bed.Save(save), 1);
         const auto& sent = bed.device.saves.back();
         EXPECT_TRUE(sent.items.empty());
         // Name 1 starts at 32 + 64 = 96. The length is passed explicitly because a full field has
         // no NUL to stop at.
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.header.data() + 96), 64), std::string(64, 'n'));
         EXPECT_EQ(bed.Query()["SensorName"][1].asString(), std::string(64, 'n'));
         // Names the array does not reach are written empty, as its other arrays.
         EXPECT_EQ(bed.Query()["SensorName"][2].asString(), "");
       }},
      {"the factory-default request reads current values: the page has none", false,
       [] {
         EngineBed bed(818);
         bed.Query(true);
         // The page was asked for defaults, yet the query sent to the device must ask for current
         // values.
         EXPECT_FALSE(bed.device.queries.back().defaults);
       }},
  });
}

TEST(AlarmPages, AbnormalEventPage) {
  using AbBed = Bed<OnStandIn<AlarmAbnormity>>;
  RunTable({
      {"six elements whatever the device sends; element 0 is entry 2 and element 2 entry 0", false,
       [] {
         AbBed bed(517, 6);
         // Each entry's Enable byte holds its own index, so the answer shows which entry an
         // element came from.
         for (uint32_t e = 0; e < 6; ++e) bed.device.items[e][8] = uint8_t(e);
         // A device sending three entries: the array's other places stay zero.
         for (uint32_t e = 3; e < 6; ++e) bed.device.items[e].assign(128, 0);
         const Json::Value v = bed.Query();
         ASSERT_EQ(v.size(), 6u);
         // Elements 0 to 2 show entries 2, 1 and 0. The other three read 0 because their entries
         // were zeroed above.
         const uint32_t shown[] = {2, 1, 0, 0, 0, 0};
         for (uint32_t i = 0; i < 6; ++i) {
           EXPECT_EQ(v[i]["Enable"].asUInt(), shown[i]) << i;
           // ch is the element's place in the answer, not the number of the entry behind it.
           EXPECT_EQ(v[i]["ch"].asUInt(), i);
         }
       }},
      {"a one-element save with Enable 1 changes entry 2 only; all six are sent", false,
       [] {
         AbBed bed(517, 6);
         bed.Query();
         const auto before = bed.device.items;
         // Element 0 is entry 2, so that is where the change must land; the other five entries go
         // out as received.
         ASSERT_EQ(bed.page.SaveAll("[{\"Enable\":1}]"), 1);
         const auto& sent = bed.SentItems();
         ASSERT_EQ(sent.size(), 6u);
         EXPECT_EQ(sent[2][8], 1);
         for (uint32_t e = 0; e < 6; ++e)
           if (e != 2) {
             EXPECT_EQ(sent[e], before[e]) << e;
           }
       }},
      {"refused for lack of rights: no_right (the page gave six zero elements)", true,
       [] {
         AbBed bed(517, 6);
         bed.device.queryResult = 2;
         EXPECT_EQ(bed.page.QueryAll(false), "no_right");
       }},
      {"one alarm output: no AlarmOutManager, and a save keeps bytes 16 to 31", false,
       [] {
         AbBed bed(517, 6);
         bed.page.alarmOuts = 1;
         EXPECT_FALSE(bed.Query()[0].isMember("AlarmOutManager"));
         ASSERT_EQ(bed.page.SaveAll("[{\"AlarmOutManager\":[{\"item\":1}]}]"), 1);
         // The range covers the 16 output flags, checked in all six entries and not just the one
         // that was addressed.
         for (uint32_t e = 0; e < 6; ++e) EXPECT_TRUE(SameBytes(bed.SentItems()[e], bed.device.items[e], 16, 32));
       }},
      {"from two outputs: objects {\"item\": flag}, saved back; a bare number is refused", false,
       [] {
         AbBed bed(517, 6);
         bed.page.alarmOuts = 3;
         // Entry 2 is shown as element 0, and byte 17 is the flag of its output 1.
         bed.device.items[2][17] = 0x33;
         const Json::Value v = bed.Query();
         ASSERT_EQ(v[0]["AlarmOutManager"].size(), 3u);
         EXPECT_EQ(v[0]["AlarmOutManager"][1]["item"].asUInt(), 0x33u);
         // Three outputs but two objects, which covers the three cases checked below: a given
         // item, an object without one, and an object that is missing.
         ASSERT_EQ(bed.page.SaveAll("[{\"AlarmOutManager\":[{\"item\":4},{}]}]"), 1);
         const auto& e2 = bed.SentItems()[2];
         EXPECT_EQ(e2[16], 4);
         EXPECT_EQ(e2[17], 0x33);  // an object without "item" keeps its flag
         EXPECT_EQ(e2[18], 0);     // a missing object writes 0
         EXPECT_EQ(bed.page.SaveAll("[{\"AlarmOutManager\":[4]}]"), 0);
       }},
      {"more than six elements are refused, nothing sent", true,
       [] {
         AbBed bed(517, 6);
         bed.Query();
         EXPECT_EQ(bed.page.SaveAll("[{},{},{},{},{},{},{\"Enable\":1}]"), 0);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
  });
}

TEST(AlarmPages, VideoBlockAndLensShadePages) {
  using BlockBed = Bed<OnStandIn<AlarmBlock>>;
  RunTable({
      {"RecordDelayTime \"2\" stores 2, the number 3 stores 3", false,
       [] {
         BlockBed bed(582, 1);
         bed.Query();
         // The text form "2" is converted to a number and stored in byte 16 of the leading block;
         // this page sends no listed blocks.
         ASSERT_EQ(bed.page.SaveAll("{\"RecordDelayTime\":\"2\"}"), 1);
         EXPECT_EQ(bed.device.saves.back().header[16], 2);
         EXPECT_TRUE(bed.device.saves.back().items.empty());
         ASSERT_EQ(bed.page.SaveAll("{\"RecordDelayTime\":3}"), 1);
         EXPECT_EQ(bed.device.saves.back().header[16], 3);
         EXPECT_EQ(bed.Query()["RecordDelayTime"].asUInt(), 3u);
       }},
      {"RecordDelayTime \"\", \"2x\", \"300\", true or [] refused (the page stored 0 or the leading number)", true,
       [] {
         BlockBed bed(582, 1);
         bed.Query();
         qvtest::LogCapture log;
         // The texts cover an empty string, trailing letters, a value above 255, and two types
         // that are neither text nor number. Each is refused whole, with at least one warning
         // naming the key.
         for (const char* text : {"{\"RecordDelayTime\":\"\"}", "{\"RecordDelayTime\":\"2x\"}",
                                  "{\"RecordDelayTime\":\"300\"}", "{\"RecordDelayTime\":true}",
                                  "{\"RecordDelayTime\":[]}"})
           EXPECT_EQ(bed.page.SaveAll(text), 0) << text;
         EXPECT_TRUE(bed.device.saves.empty());
         EXPECT_GE(log.Count(QV_LOG_WARNING, "RecordDelayTime"), 5u);
       }},
      {"video block and lens shade answer current values for QueryAll(true)", false,
       [] {
         BlockBed block(582, 1);
         block.Query(true);
         EXPECT_FALSE(block.device.queries.back().defaults);
         EngineBed lens(592);
         lens.Query(true);
         EXPECT_FALSE(lens.device.queries.back().defaults);
       }},
      {"lens shade: no ch, elements matched by position; masks above 2^31 survive", false,
       [] {
         EngineBed bed(592, 3);
         // RecordChannel starts at byte 24 with 4 bytes an entry, so entry 7 is at 52. All 32 bits
         // are set to show that the mask passes through the JSON unsigned.
         PutLeU32(bed.device.items[1].data() + 24 + 4 * 7, 4294967295u);
         Json::Value v = bed.Query();
         for (const Json::Value& e : v) EXPECT_FALSE(e.isMember("ch"));
         EXPECT_EQ(v[1]["RecordChannel"][7].asUInt(), 4294967295u);
         v[1]["ODSwitch"] = 1;
         // A null element holds the place of block 0, so the edited element still matches block 1
         // by its position.
         v[0] = Json::Value();
         ASSERT_EQ(bed.Save(v), 1);
         EXPECT_EQ(bed.SentItems()[1][8], 1);
         EXPECT_EQ(LeU32(bed.SentItems()[1].data() + 52), 4294967295u);
       }},
  });
}

TEST(AlarmPages, SchedulePages) {
  using MailBed = Bed<OnStandIn<EmailPlan>>;
  RunTable({
      {"alarm outputs: Alarm3 day 1 Lo 1, all other weeks 0: only bit 2 of slot [1][0]", false,
       [] {
         EngineBed bed(716, 1);
         bed.Query();
         const auto before = bed.device.items[0];
         Json::Value e;
         // All eight weeks are given and only Alarm3 has a value: Lo 1 on day 1, which is the
         // first half hour of that day.
         for (int k = 1; k <= 8; ++k) e["Alarm" + std::to_string(k)] = Week("Alarm", k == 3 ? std::map<int, uint64_t>{{1, 1}} : std::map<int, uint64_t>{});
         ASSERT_EQ(bed.Save(One(e)), 1);
         const auto& sent = bed.SentItems()[0];
         // Each alarm owns one bit of a slot byte, so eight given weeks determine the whole byte.
         // Alarm3 is bit 2, value 4, and day 1 starts at 8 + 48; all other slots become 0.
         for (uint32_t b = 8; b < 8 + 7 * 48; ++b) ASSERT_EQ(sent[b], b == 8 + 48 ? 4 : 0) << b;
         EXPECT_TRUE(SameBytes(sent, before, 8 + 7 * 48, 392)) << "row 7 as received";
       }},
      {"alarm outputs: weeks a save leaves out keep their bits (the page rebuilt the bytes from zero)", true,
       [] {
         EngineBed bed(716, 1);
         bed.Query();
         const auto before = bed.device.items[0];
         Json::Value e;
         e["Alarm1"] = Week("Alarm");
         ASSERT_EQ(bed.Save(One(e)), 1);
         // Only Alarm1, bit 0, is given, as an empty week. The mask 0xFE clears that bit in the
         // seven day rows, and 0xFF expects row 7 from byte 344 on untouched.
         for (uint32_t b = 8; b < 392; ++b) ASSERT_EQ(bed.SentItems()[0][b], before[b] & (b < 8 + 336 ? 0xFE : 0xFF)) << b;
       }},
      {"mail: an array, every element with the device-wide Event week; WUDAlarm2 reads as Pir", false,
       [] {
         MailBed bed(578, 2);
         const Json::Value v = bed.Query();
         ASSERT_TRUE(v.isArray());
         ASSERT_EQ(v.size(), 2u);
         // The Event week lies once in the leading block, so every element repeats the same one.
         EXPECT_EQ(v[0]["Event"], v[1]["Event"]);
         EXPECT_EQ(v[0]["Event"].size(), 7u);
         for (int d = 0; d < 7; ++d) {
           // Both weeks read the same bit and differ only in the key names: AlarmLo here, PirLo
           // there.
           EXPECT_EQ(v[1]["WUDAlarm2"][d]["AlarmLo"], v[1]["Pir"][d]["PirLo"]);
           EXPECT_EQ(v[1]["WUDAlarm2"][d]["AlarmHi"], v[1]["Pir"][d]["PirHi"]);
         }
       }},
      {"mail: a WUDAlarm2 other than Pir stores the Pir week and is logged (the page dropped it unsaid)", true,
       [] {
         MailBed bed(578, 1);
         bed.Query();
         Json::Value e;
         e["Pir"] = Week("Pir", {{0, 0xF}});
         // The two weeks contradict each other: 0xF switches on slots 0 to 3 and 0xF0 slots 4 to
         // 7. Both map to bit 5, so one has to give way.
         e["WUDAlarm2"] = Week("Alarm", {{0, 0xF0}});
         qvtest::LogCapture log;
         ASSERT_EQ(bed.Save(One(e)), 1);
         const auto& sent = bed.SentItems()[0];
         for (uint32_t s = 0; s < 8; ++s) EXPECT_EQ((sent[8 + s] >> 5) & 1, s < 4 ? 1 : 0) << s;
         EXPECT_EQ(log.Count(QV_LOG_WARNING, "WUDAlarm2 differs from Pir"), 1u);
         e["WUDAlarm2"] = Week("Alarm", {{0, 0xF}});
         ASSERT_EQ(bed.Save(One(e)), 1);
         // The weeks now agree, so the count stays at the 1 from the first save.
         EXPECT_EQ(log.Count(QV_LOG_WARNING, "WUDAlarm2 differs from Pir"), 1u);
       }},
      {"mail: Event from element 0 alone; the other elements' Event is ignored", false,
       [] {
         MailBed bed(578, 2);
         bed.Query();
         Json::Value save(Json::arrayValue);
         Json::Value first, second;
         first["Event"] = Week("Event", {{2, 1}});
         // Lo 2 would set slot 1 of day 2, while the first element's Lo 1 sets slot 0. In the
         // leading block these are bytes 4 + 96 and 4 + 97, so the two bits tell which element was
         // used.
         second["Event"] = Week("Event", {{2, 2}});
         save.append(first);
         save.append(second);
         ASSERT_EQ(bed.Save(save), 1);
         const auto& lead = bed.device.saves.back().header;
         ASSERT_EQ(lead.size(), 1924u);
         EXPECT_EQ(lead[4 + 96] & 1, 1);
         EXPECT_EQ(lead[4 + 97] & 1, 0);
       }},
      {"mail: an empty array sends every block unchanged and keeps the event week (the page cleared it)", true,
       [] {
         MailBed bed(578, 2);
         bed.Query();
         ASSERT_EQ(bed.page.SaveAll("[]"), 1);
         EXPECT_EQ(bed.SentItems(), bed.device.items);
         // The leading block carries the event week and goes out too, so it has to be unchanged
         // along with the channel blocks.
         EXPECT_EQ(bed.device.saves.back().header, bed.device.lead);
       }},
      {"mail: bit 7 of every slot byte kept (the page cleared it); row 7 and lead bytes 340 on as received", true,
       [] {
         MailBed bed(578, 1);
         // Sets the unmapped bit in one byte, so at least one slot has something to lose.
         bed.device.items[0][8 + 5] |= 0x80;
         bed.Query();
         const auto item = bed.device.items[0];
         const auto lead = bed.device.lead;
         Json::Value e;
         for (const char* k : {"Motion", "Alarm", "WUDEvent", "Intelli", "WUDAlarm1", "Pir", "WUDAlarm3"}) e[k] = Week("x");
         e["Motion"] = Week("Motion");
         e["Event"] = Week("Event");
         ASSERT_EQ(bed.Save(One(e)), 1);
         const auto& sent = bed.SentItems()[0];
         for (uint32_t b = 8; b < 8 + 336; ++b) ASSERT_EQ(sent[b] & 0x80, item[b] & 0x80) << b;
         EXPECT_TRUE(SameBytes(sent, item, 8 + 336, 392));
         const auto& sentLead = bed.device.saves.back().header;
         EXPECT_TRUE(SameBytes(sentLead, lead, 340, 1924));
         // The Event week is bit 0 of bytes 4 to 339; an empty week clears that bit and keeps the
         // other seven.
         for (uint32_t b = 4; b < 340; ++b) ASSERT_EQ(sentLead[b], lead[b] & 0xFE) << b;
       }},
  });
}

TEST(AlarmPages, PtzLinkagePage) {
  using PtzBed = Bed<OnStandIn<AlarmPtz>>;
  RunTable({
      {"the answer: AllChData per channel and NoChData, the 256 x 256 table", false,
       [] {
         PtzBed bed(814, 3);
         // Marks a cell of the last row. The table starts at byte 8, so row 255, column 7 is 8 +
         // 256 * 255 + 7.
         bed.device.lead[8 + 256 * 255 + 7] = 0x99;
         const Json::Value v = bed.Query();
         ASSERT_EQ(v.getMemberNames(), (std::vector<std::string>{"AllChData", "NoChData"}));
         EXPECT_EQ(v["AllChData"].size(), 3u);
         EXPECT_EQ(v["AllChData"][2]["ch"].asUInt(), 2u);
         ASSERT_EQ(v["NoChData"].size(), 256u);
         EXPECT_EQ(v["NoChData"][255].size(), 256u);
         EXPECT_EQ(v["NoChData"][255][7].asUInt(), 0x99u);
       }},
      {"no leading block from the device: 256 rows of 256 zeros", false,
       [] {
         PtzBed bed(814, 1);
         // An answer without a leading block must still give the full table, so readers can index
         // any row and column.
         bed.device.lead.clear();
         const Json::Value v = bed.Query();
         for (const Json::Value& row : v["NoChData"])
           for (const Json::Value& x : row) ASSERT_EQ(x.asUInt(), 0u);
       }},
      {"a save takes the AllChData array and sends the channels' blocks, never the table", false,
       [] {
         PtzBed bed(814, 3);
         Json::Value v = bed.Query();
         v["AllChData"][1]["AlarmLinkagePtzChn"][31] = 5;
         ASSERT_EQ(bed.Save(v["AllChData"]), 1);
         // The table lives in the leading block; a save without that block cannot overwrite the
         // device's table.
         EXPECT_FALSE(bed.device.saves.back().withHeader);
         ASSERT_EQ(bed.SentItems().size(), 3u);
         EXPECT_EQ(bed.SentItems()[1][16 + 31], 5);
       }},
      {"the query's object as a save is refused, nothing sent", false,
       [] {
         PtzBed bed(814, 2);
         const Json::Value v = bed.Query();
         qvtest::LogCapture log;
         // AllChData is present inside the object, yet the page does not pick it out: it refuses
         // and logs what it takes instead.
         EXPECT_EQ(bed.Save(v), 0);
         EXPECT_TRUE(bed.device.saves.empty());
         EXPECT_EQ(log.Count(QV_LOG_WARNING, "a save takes the AllChData list"), 1u);
       }},
  });
}

TEST(AlarmPages, FloodlightAndSoundPages) {
  RunTable({
      {"Flood day 0 Lo 3: slots 00:00 to 01:00 of Sunday on, the day's others off; other bits kept "
       "(the page cleared them)",
       true,
       [] {
         EngineBed bed(838, 1);
         bed.Query();
         const auto before = bed.device.items[0];
         Json::Value e;
         Json::Value day;
         // 3 sets bits 0 and 1, the first two half-hour slots of the day.
         day["FloodLo"] = 3;
         day["FloodHi"] = 0;
         e["Flood"].append(day);
         ASSERT_EQ(bed.Save(One(e)), 1);
         const auto& sent = bed.SentItems()[0];
         for (uint32_t s = 0; s < 48; ++s) {
           EXPECT_EQ(sent[16 + s] & 1, s < 2 ? 1 : 0) << s;
           EXPECT_EQ(sent[16 + s] & 0xFE, before[16 + s] & 0xFE) << s;
         }
         // The list holds one day, so only the 48 bytes of day 0 may change and the other six days
         // stay as they were.
         EXPECT_TRUE(SameOutside(sent, before, 16, 16 + 48));
       }},
      {"floodlight MbRow 202: saved from RectRegion; MbRow and MbCol in a save ignored", false,
       [] {
         EngineBed bed(838, 1);
         // On this page MbRow is byte 13, not byte 52 as on the motion page.
         bed.device.items[0][13] = 202;
         bed.Query();
         const auto before = bed.device.items[0];
         ASSERT_EQ(bed.Save(ParsedJson("[{\"MbRow\":1,\"MbCol\":1,\"RectRegion\":{\"MotionNum\":[1,2,3,4]}}]")), 1);
         const auto& sent = bed.SentItems()[0];
         EXPECT_EQ(sent[13], 202);
         EXPECT_EQ(sent[14], before[14]);
         // MotionNum fills bytes 400 to 403, so its last value lands at 403 and the first
         // rectangle begins at 404.
         EXPECT_EQ(sent[403], 4);
         EXPECT_EQ(LeU16(sent.data() + 404), 0);  // missing rectangles write 0
       }},
      {"a Sound week of 7 zero days clears bit 0 of rows 0 to 6, row 7 as received", false,
       [] {
         EngineBed bed(861, 1);
         bed.Query();
         const auto before = bed.device.items[0];
         Json::Value e;
         e["Sound"] = Week("Sound");
         ASSERT_EQ(bed.Save(One(e)), 1);
         const auto& sent = bed.SentItems()[0];
         // The Sound week uses bit 0 of each slot byte from 24 on. The block comes from the device
         // with its other bits set at will, so the expected value is built from the old byte.
         for (uint32_t b = 24; b < 24 + 336; ++b) ASSERT_EQ(sent[b], before[b] & 0xFE) << b;
         EXPECT_TRUE(SameOutside(sent, before, 24, 24 + 336));
       }},
      {"no alarm output: no AlarmOutManager in the sound answer, and a save keeps 442 to 457", false,
       [] {
         EngineBed bed(861, 1);
         EXPECT_FALSE(bed.Query()[0].isMember("AlarmOutManager"));
         // Outputs are not offered here, so the flags in the save are dropped while the save
         // itself succeeds.
         ASSERT_EQ(bed.page.SaveAll("[{\"AlarmOutManager\":[1,1]}]"), 1);
         EXPECT_TRUE(SameBytes(bed.SentItems()[0], bed.device.items[0], 442, 458));
       }},
  });
}

// Each built page's own answer saved back unchanged sends the blocks as the
// device sent them (bar the bits and bytes a page normalises: none here, as
// the alarm pages carry no texts beyond the sensor names and no floats).
TEST(AlarmPages, EachPagesAnswerSavedBackSendsTheSameBlocks) {
  ParamPageRegistry::Instance().Build();
  for (int32_t key : {516, 517, 518, 578, 582, 592, 716, 723, 808, 814, 818, 838, 861}) {
    // Several seeds give the device different starting bytes, so the round trip does not rest on
    // one lucky pattern.
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(std::to_string(key) + " seed " + std::to_string(seed));
      const ParamPageSchema& s = Schema(key);
      ParamTestDevice device(s, 5, seed);
      // Sensor names that fill or end within their fields.
      if (key == 818)
        for (uint32_t k = 0; k < 16; ++k) {
          // The field is cleared first, then name k gets 4k letters: name 0 is empty and name 15
          // has 60, leaving NULs at the end. Raw seed bytes need not be text and might not survive
          // JSON.
          std::memset(device.lead.data() + 32 + 64 * k, 0, 64);
          std::memset(device.lead.data() + 32 + 64 * k, 'a' + int(k), k * 4);
        }
      ParamCacheSet caches;
      std::unique_ptr<CParamBase> made(ParamPageRegistry::Instance().Find(key)->create());
      // A cast to a reference throws when the page is not a SchemaPage, so no null check is needed
      // here.
      auto& page = dynamic_cast<SchemaPage&>(*made);
      page.set_transport_for_test(&device);
      page.set_caches(&caches);
      const std::string answer = page.QueryAll(false);
      Json::Value v = ParsedJson(answer);
      // A save of 814 takes the channel list alone, not the object that the query answers.
      if (key == 814) v = v["AllChData"];
      // Copies, because the device replaces its blocks with the saved ones; comparing with the
      // live blocks afterwards would prove nothing.
      const auto lead = device.lead;
      const auto items = device.items;
      ASSERT_EQ(page.SaveAll(WriteFastJsonText(v)), 1) << answer.substr(0, 200);
      EXPECT_EQ(device.saves.back().items, items);
      // Some pages send only the listed blocks. The leading block is compared where one was sent.
      if (device.saves.back().withHeader) {
        EXPECT_EQ(device.saves.back().header, lead);
      }
      // A second query reads what the device holds after the save, and its text must match the
      // first answer exactly.
      EXPECT_EQ(page.QueryAll(false), answer);
    }
  }
}

}  // namespace alarm_pages_test
