// The parameter page engine against a device stand-in (ParamTestDevice):
// the edge cases of both page mechanics as one table (rows marked mended
// where the engine does the sound thing instead of what the pages did), the
// cache rules (a save needs a query of the device since its login, one cache
// per device and message shared by its keys, the cache taking a save only
// when the device accepted it), refusals for lack of rights on every query
// form, secrets, and the compact answers byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "support/LogCapture.h"
#include "wrapper/JsonText.h"
#include "wrapper/ParamTestDevice.h"
#include "wrapper/param/ParamDispatch.h"
#include "wrapper/param/ParamPageRegistry.h"
#include "wrapper/param/ParamPageSet.h"
#include "wrapper/param/ParamSchema.h"
#include "wrapper/param/SchemaPage.h"

using qvwrapper::FindParamSchema;
using qvwrapper::ParamCacheSet;
using qvwrapper::ParamPageSchema;
using qvwrapper::SchemaPage;
using wraptest::ParamTestDevice;

namespace {

// The block offsets written as plain numbers in the cases below belong to this key's list item:
// Sensitivity at byte 8, RecordChannel at 12, MbRow at 52, the motion area from 72 to 271,
// RecordChannel_EX from 312. A change of that layout must be followed in the cases by hand.
constexpr int32_t kMotion = 516;       // list, one-channel query, area, alarm outputs
constexpr int32_t kAlarmPlan = 716;    // list of weekly schedules
constexpr int32_t kEmailPlan = 578;    // leading block and list
constexpr int32_t kAbnormity = 517;    // array form
constexpr int32_t kVideoBlock = 582;   // one block
constexpr int32_t kRtsp = 548;         // one block with a secret
constexpr int32_t kRecPlan = 520;      // message 520, shared with 160825 and 522
constexpr int32_t kRecPlanIpc = 160825;

const ParamPageSchema& Schema(int32_t key) {
  const ParamPageSchema* s = FindParamSchema(key);
  EXPECT_NE(s, nullptr) << key;
  return *s;
}

// The engine's page with the device's alarm-output count set by the test.
class TestPage : public SchemaPage {
 public:
  // Without a cache set the page is left as SchemaPage builds it. Bed and the shared-cache test
  // pass one, since what they check depends on blocks kept between calls.
  TestPage(int32_t key, ParamTestDevice& device, ParamCacheSet* caches = nullptr) : SchemaPage(Schema(key)) {
    set_transport_for_test(&device);
    if (caches != nullptr) set_caches(caches);
  }
  // Starts at 0; a case that needs the alarm-output keys in the answer sets it before its query.
  uint32_t alarmOuts = 0;

 protected:
  uint32_t AlarmOutputs() const override { return alarmOuts; }
};

// A page of `key` on a stand-in device of `channels` blocks.
struct Bed {
  explicit Bed(int32_t key, uint32_t channels = 8, uint32_t seed = 1)
      : device(Schema(key), channels, seed), page(key, device, &caches) {}
  // The declaration order matters: members are built in this order, so the cache set and the
  // device exist when the page receives their addresses, and the page is destroyed first.
  ParamCacheSet caches;
  ParamTestDevice device;
  TestPage page;

  // For queries expected to answer JSON. The cases about "err" and "no_right" call the page
  // directly, because those answers are plain words and would fail the parse check here.
  Json::Value Query(bool defaults = false) {
    const std::string text = page.QueryAll(defaults);
    Json::Value v;
    EXPECT_TRUE(qvwrapper::ParseJsonText(text.c_str(), v)) << text;
    return v;
  }
};

// List fields are searched before leading ones, so a key present in both gives the list field. The
// offset in the result counts from the start of its own block, and the caller must know which
// block that is. Null means the schema has no such key, which callers assert on before use.
const qvwrapper::ParamField* FieldOf(const ParamPageSchema& s, const std::string& key) {
  for (uint32_t i = 0; i < s.itemFieldCount; ++i)
    if (key == s.itemFields[i].key) return &s.itemFields[i];
  for (uint32_t i = 0; i < s.leadFieldCount; ++i)
    if (key == s.leadFields[i].key) return &s.leadFields[i];
  return nullptr;
}

// Reads four bytes in little-endian order, whatever the host's order. The caller keeps at + 4
// within the block.
uint32_t U32At(const std::vector<uint8_t>& b, uint32_t at) { return LeU32(b.data() + at); }

struct EdgeCase {
  const char* name;
  // Changes only the label in the failure trace; the case runs the same way either way.
  bool mended;  // the engine departs from the pages' behaviour, soundly
  // A failed ASSERT inside the function returns from that function only, so the remaining cases of
  // the table still run.
  std::function<void()> run;
};

// Built once, on first use. Each entry creates its own Bed when it runs, so no cache, device state
// or recorded save passes from one case to the next.
const std::vector<EdgeCase>& EdgeCases() {
  static const std::vector<EdgeCase> kCases = {
      {"a device with no block answers the empty array and a LF", false,
       [] {
         Bed bed(kMotion, 0);
         EXPECT_EQ(bed.page.QueryAll(false), "[]\n");
       }},
      {"a refused factory-default query answers what arrived, not no_right", false,
       [] {
         Bed bed(kMotion);
         bed.device.queryResult = 2;
         EXPECT_EQ(bed.page.QueryAll(true), "[]\n");
         Bed one(kRtsp);
         one.device.queryResult = 2;
         EXPECT_TRUE(one.Query(true).isObject());
         // A page without factory defaults asks for current values, refused as such.
         Bed none(kVideoBlock);
         none.device.queryResult = 2;
         EXPECT_EQ(none.page.QueryAll(true), "no_right");
         // The recorded query shows that the page really fell back to current values: the request
         // was for defaults, yet the device was not asked for them.
         EXPECT_FALSE(none.device.queries.back().defaults);
       }},
      {"keys in ascending byte order, one LF at the end", false,
       [] {
         Bed bed(kMotion, 1);
         bed.page.alarmOuts = 2;
         const std::string text = bed.page.QueryAll(false);
         ASSERT_EQ(text.back(), '\n');
         EXPECT_EQ(text.find(' '), std::string::npos);
         // The closing quote is part of the search text, so "AlarmOut" cannot match inside
         // "AlarmOutManager".
         const size_t a = text.find("\"AlarmOut\""), b = text.find("\"AlarmOutManager\""),
                      c = text.find("\"BuzzerMooTime\""), ch = text.find("\"ch\"");
         EXPECT_LT(a, b);
         EXPECT_LT(b, c);
         EXPECT_LT(c, ch);  // lower case after upper case
       }},
      {"ch is the block's position even when the device skips channels", false,
       [] {
         Bed bed(kMotion, 8);
         // With the second block gone, position 3 holds what was the fifth block. Its ch must
         // still read 3, because a save also matches elements to blocks by position.
         bed.device.items.erase(bed.device.items.begin() + 1);  // channel 1 missing
         const Json::Value v = bed.Query();
         ASSERT_EQ(v.size(), 7u);
         EXPECT_EQ(v[3]["ch"].asUInt(), 3u);
       }},
      {"two elements over eight blocks send eight, the last six as queried", false,
       [] {
         Bed bed(kMotion);
         bed.Query();
         const auto before = bed.device.items;
         ASSERT_EQ(bed.page.SaveAll("[{\"Sensitivity\":1},{\"Sensitivity\":2}]"), 1);
         ASSERT_EQ(bed.device.saves.size(), 1u);
         const auto& sent = bed.device.saves[0].items;
         ASSERT_EQ(sent.size(), 8u);
         for (size_t i = 2; i < 8; ++i) EXPECT_EQ(sent[i], before[i]) << i;
         EXPECT_EQ(sent[1][8], 2);
       }},
      {"an element without RecordChannel keeps the mask (the pages cleared it)", true,
       [] {
         Bed bed(kMotion);
         bed.Query();
         // The mask is read from the raw block rather than from the answer, so the check covers
         // the bytes sent and not merely the JSON form.
         const uint32_t mask = U32At(bed.device.items[0], 12);
         ASSERT_EQ(bed.page.SaveAll("[{\"Sensitivity\":3}]"), 1);
         EXPECT_EQ(U32At(bed.device.saves[0].items[0], 12), mask);
       }},
      {"masks above 2^31 survive a query and a save", false,
       [] {
         Bed bed(kMotion);
         PutLeU32(bed.device.items[0].data() + 12, 4294967295u);
         // 312 + 8 is the third 32-bit word of RecordChannel_EX, index 2 in the answer and byte
         // 320 in the saved block. 2147483648 is bit 31 alone, the value a signed 32-bit reading
         // would turn negative.
         PutLeU32(bed.device.items[0].data() + 312 + 8, 2147483648u);
         const Json::Value v = bed.Query();
         EXPECT_EQ(v[0]["RecordChannel"].asUInt(), 4294967295u);
         EXPECT_EQ(v[0]["RecordChannel_EX"][2].asUInt(), 2147483648u);
         ASSERT_EQ(bed.page.SaveAll(qvwrapper::WriteFastJsonText(v)), 1);
         EXPECT_EQ(U32At(bed.device.saves[0].items[0], 12), 4294967295u);
         EXPECT_EQ(U32At(bed.device.saves[0].items[0], 320), 2147483648u);
         // The web pages' signed arithmetic: -1 stands for every bit.
         ASSERT_EQ(bed.page.SaveAll("[{\"RecordChannel\":-1}]"), 1);
         // As a 32-bit pattern -1 is 4294967295. The index is 1 because the full answer saved
         // above was the first save.
         EXPECT_EQ(U32At(bed.device.saves[1].items[0], 12), 4294967295u);
       }},
      {"a day of Lo 4294967295 and Hi 65535 turns on 48 slots; higher Hi bits change nothing", false,
       [] {
         Bed bed(kAlarmPlan);
         bed.Query();
         auto before = bed.device.items[0];
         // AlarmLo gives slots 0 to 31 and the low 16 bits of AlarmHi slots 32 to 47, 48 in all.
         // AlarmHi is sent here with its upper 16 bits set as well, to show that they reach no
         // other slot.
         ASSERT_EQ(bed.page.SaveAll("[{\"Alarm1\":[{\"AlarmLo\":4294967295,\"AlarmHi\":4294967295}]}]"), 1);
         const auto& sent = bed.device.saves[0].items[0];
         for (uint32_t s = 0; s < 48; ++s) {
           // Each slot is one byte, the first at offset 8, and Alarm1 owns bit 0 of it. The first
           // day therefore fills bytes 8 to 55, and the next one starts at 56.
           EXPECT_EQ(sent[8 + s] & 1, 1) << s;
           EXPECT_EQ(sent[8 + s] & 0xFE, before[8 + s] & 0xFE) << s;  // the other kinds' bits kept
         }
         // Days 1 to 7 untouched, row 7 included.
         EXPECT_TRUE(std::equal(sent.begin() + 8 + 48, sent.end(), before.begin() + 8 + 48));
       }},
      {"the motion area is saved by MbRow: rectangles at 201, cells at 16", false,
       [] {
         Bed bed(kMotion, 2);
         // MbRow is set before the query because the save text below does not carry it: the form
         // of the area is chosen from the cached block. One device with both values shows that the
         // choice is made per block.
         bed.device.items[0][52] = 201;
         bed.device.items[1][52] = 16;
         bed.Query();
         const auto before = bed.device.items;
         Json::Value save(Json::arrayValue);
         Json::Value rect;
         rect["RectRegion"]["MotionNum"] = Json::Value(Json::arrayValue);
         rect["RectRegion"]["MotionNum"].append(1);
         rect["RectRegion"]["Rect"].append(Json::Value(Json::objectValue));
         rect["RectRegion"]["Rect"][0]["x"] = -5;
         rect["BlockRegion"] = Json::Value(Json::arrayValue);
         rect["BlockRegion"].append(99);  // ignored in the rectangle form
         save.append(rect);
         Json::Value grid;
         for (int k = 0; k < 50; ++k) grid["BlockRegion"].append(7);
         save.append(grid);
         ASSERT_EQ(bed.page.SaveAll(qvwrapper::WriteFastJsonText(save)), 1);
         const auto& a = bed.device.saves[0].items[0];
         EXPECT_EQ(a[72], 1);
         EXPECT_EQ(a[73], 0);  // missing entries of a given list write 0
         // The x of the first rectangle is a signed 16-bit number at byte 76, after the MotionNum
         // bytes that start at 72. The value -5 is stored as FB FF.
         EXPECT_EQ(static_cast<int16_t>(LeU16(a.data() + 76)), -5);
         // Bytes 112 to 271 lie beyond what the rectangle form writes and must keep their queried
         // content.
         EXPECT_TRUE(std::equal(a.begin() + 72 + 40, a.begin() + 272, before[0].begin() + 72 + 40));
         const auto& b = bed.device.saves[0].items[1];
         // In the grid form one byte holds one cell, so 50 cells fill bytes 72 to 121. The rest of
         // the area, from 122, stays as queried.
         for (int k = 0; k < 50; ++k) EXPECT_EQ(b[72 + k], 7);
         EXPECT_TRUE(std::equal(b.begin() + 72 + 50, b.begin() + 272, before[1].begin() + 72 + 50));
         EXPECT_EQ(b[52], 16);  // MbRow is never written
       }},
      {"a one-channel query answers block 3, refreshed from the device", false,
       [] {
         Bed bed(kMotion, 8);
         bed.Query();
         // Changed on the device after the whole query, so an answer of 0x5A can only come from
         // asking the device again and not from the cache.
         bed.device.items[3][8] = 0x5A;
         const std::string text = bed.page.QueryOne(3);
         const Json::Value v = wraptest::ParsedJson(text);
         EXPECT_TRUE(v.isObject());
         EXPECT_EQ(v["Sensitivity"].asUInt(), 0x5Au);
         EXPECT_EQ(v["ch"].asUInt(), 3u);
         // Its header asked for channel 3 alone.
         const auto& header = bed.device.queries.back().header;
         ASSERT_EQ(header.size(), 36u);
         // The value 8 is 1 << 3, the bit of channel 3 in the first mask word. The seven words
         // from byte 8 to 32 must be zero, or further channels would be asked for.
         EXPECT_EQ(U32At(header, 4), 8u);
         for (uint32_t w = 8; w < 36; w += 4) EXPECT_EQ(U32At(header, w), 0u);
       }},
      {"one-channel answer refreshes slot ch only, not ch+32 (the pages also overwrote 35, 67)", true,
       [] {
         // Forty channels, so that slot 35 = 3 + 32 exists and an overwrite of it would show.
         Bed bed(kMotion, 40);
         bed.Query();
         // A device marking its block with bit 3 and the stand-in's channel 35 alike.
         bed.device.items[3][8] = 0x11;
         const auto slot35 = bed.device.items[35];
         ASSERT_NE(bed.page.QueryOne(3), "err");
         // Saving an empty array is how these tests look into the cache: it changes nothing, so
         // the blocks the device receives are the cached ones.
         ASSERT_EQ(bed.page.SaveAll("[]"), 1);
         EXPECT_EQ(bed.device.saves[0].items[3][8], 0x11);
         EXPECT_EQ(bed.device.saves[0].items[35], slot35);
       }},
      {"a one-channel query without a whole query before answers err", false,
       [] {
         Bed bed(kMotion);
         EXPECT_EQ(bed.page.QueryOne(2), "err");
         bed.Query();
         // Eight cached blocks have positions 0 to 7, so 8 is the first one out of range.
         EXPECT_EQ(bed.page.QueryOne(8), "err");
       }},
      {"null answers 0 and sends nothing; null and a LF too (the pages sent the cache as queried)", true,
       [] {
         Bed bed(kMotion);
         bed.Query();
         for (const char* text : {"null", "null\n"}) EXPECT_EQ(bed.page.SaveAll(text), 0) << text;
         EXPECT_TRUE(bed.device.saves.empty());
       }},
      {"an empty array sends every cached block unchanged", false,
       [] {
         Bed bed(kMotion);
         bed.Query();
         const auto before = bed.device.items;
         ASSERT_EQ(bed.page.SaveAll("[]"), 1);
         EXPECT_EQ(bed.device.saves[0].items, before);
         // This key has no leading block, so the save consists of list items only.
         EXPECT_FALSE(bed.device.saves[0].withHeader);
       }},
      {"a save before any query fails and sends nothing (the pages sent no items)", true,
       [] {
         Bed bed(kMotion);
         qvtest::LogCapture log;
         EXPECT_EQ(bed.page.SaveAll("[]"), 0);
         EXPECT_TRUE(bed.device.saves.empty());
         EXPECT_EQ(log.Count(QV_LOG_WARNING, "no query of this device since its login"), 1u);
       }},
      {"a text longer than its field is cut to the field, at a character boundary", true,
       [] {
         Bed bed(kRtsp);
         bed.Query();
         const auto* f = FieldOf(Schema(kRtsp), "RtspUserName");
         // With a field of W bytes the text has W + 1. A plain cut at W would keep 0xC3 without
         // its second byte, so the whole character is dropped and the last byte becomes NUL.
         ASSERT_NE(f, nullptr);
         // The width less one byte of ASCII, then a two-byte character.
         const std::string text = std::string(f->width - 1, 'a') + "\xC3\xA9";
         Json::Value save;
         save["RtspUserName"] = text;
         ASSERT_EQ(bed.page.SaveAll(qvwrapper::WriteFastJsonText(save)), 1);
         const auto& sent = bed.device.saves[0].header;
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.data() + f->at), f->width),
                   std::string(f->width - 1, 'a') + '\0');
         // An ASCII text of the full width fills the field without a NUL and comes back whole.
         save["RtspUserName"] = std::string(f->width + 3, 'b');
         ASSERT_EQ(bed.page.SaveAll(qvwrapper::WriteFastJsonText(save)), 1);
         // This queries the device again, so the text has gone out and come back. A reader must
         // stop at the field's width, as there is no NUL to end the text.
         EXPECT_EQ(bed.Query()["RtspUserName"].asString(), std::string(f->width, 'b'));
       }},
      {"300 into a byte field is refused (the pages stored 44), nothing sent, cache untouched", true,
       [] {
         Bed bed(kMotion);
         bed.Query();
         qvtest::LogCapture log;
         // 300 is 256 + 44, so keeping only the low byte would silently store 44. One bad number
         // refuses the whole save.
         EXPECT_EQ(bed.page.SaveAll("[{\"Sensitivity\":300}]"), 0);
         EXPECT_TRUE(bed.device.saves.empty());
         EXPECT_EQ(log.Count(QV_LOG_WARNING, "Sensitivity: number out of range"), 1u);
         ASSERT_EQ(bed.page.SaveAll("[]"), 1);
         EXPECT_EQ(bed.device.saves[0].items, bed.device.items);
       }},
      {"ch in an element has no effect: element 2 goes to block 2", false,
       [] {
         Bed bed(kMotion);
         bed.Query();
         // The null elements only hold places 0 and 1, which makes the object the element at
         // position 2 despite its ch of 6.
         ASSERT_EQ(bed.page.SaveAll("[null,null,{\"ch\":6,\"Sensitivity\":9}]"), 1);
         EXPECT_EQ(bed.device.saves[0].items[2][8], 9);
         EXPECT_NE(bed.device.saves[0].items[6][8], 9);
       }},
      {"a per-channel save or password change the page does not offer fails (the pages answered 1)", true,
       [] {
         Bed bed(kMotion);
         bed.Query();
         // These go through the dispatcher, which picks the kind of save from the request's type.
         // A kind the page does not offer must come back as a failure, not as the 1 of an accepted
         // save.
         EXPECT_EQ(qvwrapper::RunParamSave(bed.page, 5, "{}"), CParamBase::kSaveFailed);
         EXPECT_EQ(qvwrapper::RunParamSave(bed.page, 800, "x"), CParamBase::kSaveFailed);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
      {"no right: no_right from every query form of current values (the array form showed zeros)", true,
       [] {
         // One key for each page form: list, leading block with list, array form and single block.
         for (int32_t key : {kMotion, kEmailPlan, kAbnormity, kVideoBlock}) {
           Bed bed(key);
           bed.device.queryResult = 2;
           EXPECT_EQ(bed.page.QueryAll(false), "no_right") << key;
         }
         Bed bed(kMotion);
         // The whole query has to succeed before rights are withdrawn; without cached blocks the
         // one-channel query would answer "err" instead.
         bed.Query();
         bed.device.queryResult = 2;
         EXPECT_EQ(bed.page.QueryOne(1), "no_right");
       }},
      {"more elements than cached blocks are refused, nothing sent", true,
       [] {
         Bed bed(kMotion, 2);
         bed.Query();
         // The elements are empty objects, so no field can be at fault and the count alone, three
         // against two blocks, causes the refusal.
         EXPECT_EQ(bed.page.SaveAll("[{},{},{}]"), 0);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
      {"a failed query answers err", false,
       [] {
         Bed bed(kMotion);
         bed.device.queryResult = 0;
         EXPECT_EQ(bed.page.QueryAll(false), "err");
       }},
  };
  return kCases;
}

TEST(SchemaEngine, EdgeCasesOfBothPageMechanics) {
  for (const EdgeCase& c : EdgeCases()) {
    // Adds the case's name to failures reported from inside its function, since they otherwise
    // show only a line within the table. The trace ends with the loop step.
    SCOPED_TRACE(std::string(c.mended ? "[mended] " : "") + c.name);
    c.run();
  }
}

TEST(SchemaEngine, CacheTakesASaveOnlyWhenTheDeviceAcceptedIt) {
  Bed bed(kMotion);
  bed.Query();
  const auto queried = bed.device.items;
  // Both ways a device can turn a save down: 0 is reported as a plain failure, 2 as a lack of
  // rights. Neither may leave the new Sensitivity in the cache.
  for (int refusal : {0, 2}) {
    bed.device.saveResult = refusal;
    EXPECT_EQ(bed.page.SaveAll("[{\"Sensitivity\":4}]"), refusal == 2 ? CParamBase::kSaveNoRight : 0);
  }
  // The cache is still what the device holds: a save of nothing sends it.
  bed.device.saveResult = 1;
  ASSERT_EQ(bed.page.SaveAll("[]"), 1);
  // Had a refused save reached the cache, byte 8 of block 0 would now be sent as 4.
  EXPECT_EQ(bed.device.saves.back().items, queried);
  // An accepted save is the new state.
  ASSERT_EQ(bed.page.SaveAll("[{\"Sensitivity\":4}]"), 1);
  ASSERT_EQ(bed.page.SaveAll("[]"), 1);
  // The second, empty save carries no Sensitivity, so the 4 can come only from the cache updated
  // by the save before it.
  EXPECT_EQ(bed.device.saves.back().items[0][8], 4);
}

TEST(SchemaEngine, KeysOnOneMessageShareTheDevicesCache) {
  ASSERT_EQ(Schema(kRecPlan).message, Schema(kRecPlanIpc).message);
  // Set up by hand because a Bed gives its page a cache set of its own, while here two pages must
  // share one set and one device.
  ParamCacheSet caches;
  ParamTestDevice device(Schema(kRecPlan), 4, 3);
  TestPage recorder(kRecPlan, device, &caches);
  TestPage camera(kRecPlanIpc, device, &caches);
  ASSERT_NE(recorder.QueryAll(false), "err");
  // Both pages query before the change. If the camera page kept a private copy, that copy would
  // now be out of date and the last comparison would expose it.
  ASSERT_NE(camera.QueryAll(false), "err");
  // The recorder view changes channel 1; the camera view then saves an
  // empty change and must send that change, not its own older copy.
  ASSERT_EQ(recorder.SaveAll("[null,{\"Normal\":[{\"NormalLo\":1,\"NormalHi\":0}]}]"), 1);
  const auto changed = device.saves.back().items;
  ASSERT_EQ(camera.SaveAll("[]"), 1);
  EXPECT_EQ(device.saves.back().items, changed);
}

TEST(SchemaEngine, FactoryDefaultsLeaveTheCacheAlone) {
  Bed bed(kMotion);
  bed.Query();
  const Json::Value defaults = bed.Query(true);
  EXPECT_TRUE(bed.device.queries.back().defaults);
  EXPECT_EQ(defaults[0]["Sensitivity"].asUInt(), bed.device.defaultItems[0][8]);
  // Had the default query replaced the cached blocks, this save would write factory settings to
  // the device.
  ASSERT_EQ(bed.page.SaveAll("[]"), 1);
  EXPECT_EQ(bed.device.saves[0].items, bed.device.items);
}

// A key served by the engine on the motion message, for the page set.
CParamBase* NewMotionSchemaPage() { return new SchemaPage(*FindParamSchema(kMotion)); }

TEST(SchemaEngine, LogoutForgetsTheBlocksSoASaveNeedsAQueryAgain) {
  // The page set finds the page by this key, while the message and fields come from the schema of
  // key 516.
  constexpr int32_t kKey = 990516;
  qvwrapper::ParamPageRegistry::Instance().Build();
  qvwrapper::ParamPageRegistry::Instance().Add({kKey, "MotionSchemaProbe", &NewMotionSchemaPage});
  qvwrapper::ParamPageSet pages(nullptr);
  ParamTestDevice device(Schema(kMotion), 4, 5);
  auto run = [&](const std::function<void(SchemaPage&)>& op) {
    ASSERT_TRUE(pages.Run(kKey, nullptr, [&](CParamBase& page) {
      auto& engine = dynamic_cast<SchemaPage&>(page);
      engine.set_transport_for_test(&device);
      op(engine);
    }));
  };
  run([](SchemaPage& p) { EXPECT_NE(p.QueryAll(false), "err"); });
  run([](SchemaPage& p) { EXPECT_EQ(p.SaveAll("[]"), 1); });
  // The same null handle as in the runs above, so this logs out the very device whose blocks were
  // cached.
  pages.OnLogout(nullptr);
  run([](SchemaPage& p) { EXPECT_EQ(p.SaveAll("[]"), 0); });
  // Only the save made before the logout reached the device; the later one was stopped before
  // sending.
  EXPECT_EQ(device.saves.size(), 1u);
}

TEST(SchemaEngine, SecretsAnswerMaskedUnlessTheRequestAsksAndAreNeverLogged) {
  Bed bed(kRtsp);
  const auto* f = FieldOf(Schema(kRtsp), "RtspPassword");
  ASSERT_NE(f, nullptr);
  // Clearing the whole field first gives the nine copied characters a NUL after them and makes the
  // later comparison of the full width predictable.
  std::memset(bed.device.lead.data() + f->at, 0, f->width);
  std::memcpy(bed.device.lead.data() + f->at, "s3cret-Pw", 9);
  // Eight asterisks stand for a nine-character password, so the mask does not follow the length of
  // the stored text.
  EXPECT_EQ(bed.Query()["RtspPassword"].asString(), "********");
  // Clear text for one request only, through the dispatcher.
  const Json::Value clear = wraptest::ParsedJson(qvwrapper::RunParamQuery(bed.page, 1000, "", true));
  EXPECT_EQ(clear["RtspPassword"].asString(), "s3cret-Pw");
  // The permission for clear text must not stay behind on the page: the next ordinary query is
  // masked again.
  EXPECT_EQ(bed.Query()["RtspPassword"].asString(), "********");
  // The request's member, a boolean or nothing.
  qvwrapper::ParamEnvelope envelope;
  ASSERT_TRUE(qvwrapper::ReadParamEnvelope("{\"message\":548,\"type\":1000,\"clearText\":true}", envelope));
  EXPECT_TRUE(envelope.clearText);
  ASSERT_TRUE(qvwrapper::ReadParamEnvelope("{\"message\":548,\"type\":1000}", envelope));
  EXPECT_FALSE(envelope.clearText);
  // A clearText of the wrong type makes the whole request unreadable instead of counting as false.
  EXPECT_FALSE(qvwrapper::ReadParamEnvelope("{\"message\":548,\"clearText\":\"yes\"}", envelope));

  // Taken over the full width of the field, so the comparisons below also notice a change in the
  // bytes after the text.
  const auto stored = std::vector<uint8_t>(bed.device.lead.begin() + f->at, bed.device.lead.begin() + f->at + f->width);
  // Reads the most recent save, so it may be called only once a save has reached the device.
  auto sentSecret = [&] {
    const auto& h = bed.device.saves.back().header;
    return std::vector<uint8_t>(h.begin() + f->at, h.begin() + f->at + f->width);
  };
  // The mask, or no key, keeps the stored value.
  ASSERT_EQ(bed.page.SaveAll(qvwrapper::WriteFastJsonText(bed.Query())), 1);
  EXPECT_EQ(sentSecret(), stored);
  ASSERT_EQ(bed.page.SaveAll("{}"), 1);
  EXPECT_EQ(sentSecret(), stored);
  // A new one is written, and a refused save does not log it.
  qvtest::LogCapture log;
  ASSERT_EQ(bed.page.SaveAll("{\"RtspPassword\":\"n3w-Secret\"}"), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sentSecret().data())), "n3w-Secret");
  // The password itself is acceptable; the port that is not a number causes the refusal. The log
  // therefore gets a line about this save, where the rejected text could leak.
  EXPECT_EQ(bed.page.SaveAll("{\"RtspPassword\":\"L3aked-Pw\",\"RtspPort\":\"x\"}"), 0);
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("L3aked"), std::string::npos) << line.text;
  // Proves that the refusal was logged and captured, so the search above did not pass merely on an
  // empty log.
  EXPECT_GE(log.Count(QV_LOG_WARNING, "RtspPort: not a number"), 1u);
}

TEST(SchemaEngine, AnswersAreTheFastWritersBytes) {
  Json::Value v;
  v["b"] = 1;
  v["B"] = Json::Value(Json::arrayValue);
  v["a"]["z"] = "x\"y";
  v["a"]["A"] = -3;
  // Members were added as b, B, a but come out in byte order: B (66), a (97), b (98). The inner
  // object is sorted too, quotes are escaped, and a single LF ends the text.
  EXPECT_EQ(qvwrapper::WriteFastJsonText(v), "{\"B\":[],\"a\":{\"A\":-3,\"z\":\"x\\\"y\"},\"b\":1}\n");
  EXPECT_EQ(qvwrapper::WriteFastJsonText(Json::Value(Json::arrayValue)), "[]\n");
}

TEST(SchemaEngine, LeadingBlockAndListSaveTogether) {
  Bed bed(kEmailPlan, 3);
  const Json::Value v = bed.Query();
  ASSERT_TRUE(v.isObject());
  ASSERT_EQ(v["list"].size(), 3u);
  // The null leaves block 0 alone. The zero pair clears every slot of the first Motion day in
  // block 1, which is bit 0 of bytes 8 to 55.
  ASSERT_EQ(bed.page.SaveAll("{\"list\":[null,{\"Motion\":[{\"MotionLo\":0,\"MotionHi\":0}]}]}"), 1);
  const auto& sent = bed.device.saves[0];
  EXPECT_TRUE(sent.withHeader);
  // The save text names no leading field, yet the leading block goes out at its full size along
  // with all three list blocks.
  EXPECT_EQ(sent.header.size(), Schema(kEmailPlan).leadSize);
  ASSERT_EQ(sent.items.size(), 3u);
  for (uint32_t s = 0; s < 48; ++s) EXPECT_EQ(sent.items[1][8 + s] & 1, 0);
}

}  // namespace
