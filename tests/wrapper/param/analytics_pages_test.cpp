// The analytics pages against a device stand-in (ParamTestDevice): each
// page's edge cases as a table (rows marked mended where the page does the
// sound thing instead of what the pages did), the float rounding, and the
// round trip through each of the family's thirteen pages (the device's
// blocks -> the answer -> saved back -> the same bytes, but for the fields
// the schema marks normalising).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "support/LogCapture.h"
#include "wrapper/JsonText.h"
#include "wrapper/ParamTestDevice.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/param/ParamCodecs.h"
#include "wrapper/param/ParamSchema.h"
#include "wrapper/param/SchemaPage.h"
#include "wrapper/params/ParamPageFamilies.h"
#include "wrapper/params/analytics/IntelligentPlan.h"

using qvwrapper::FindParamSchema;
using qvwrapper::ParamCacheSet;
using qvwrapper::ParamPageSchema;
using qvwrapper::SchemaPage;
using wraptest::ParamTestDevice;

namespace {

// The round trip at the end walks this list, so a page whose key is absent here gets no round-trip
// check. The edge-case tables name their keys themselves.
const std::vector<int32_t> kKeys = {522, 566, 568, 703, 705, 706, 707, 708, 724, 725, 726, 817, 826};

// The lookup result is dereferenced without a check, so `key` has to be one that has a schema.
const ParamPageSchema& Schema(int32_t key) { return *FindParamSchema(key); }

// The family's page of `key`, as the registry makes it.
std::unique_ptr<SchemaPage> MakePage(int32_t key) {
  // The first row with this key creates the page, and the unique_ptr takes ownership of it. A key
  // outside the family gives null, which the Bed constructor would dereference at once, so callers
  // must pass keys the family has.
  for (const qvwrapper::ParamPageRow& row : qvwrapper::AnalyticsParamPages())
    if (row.key == key) return std::unique_ptr<SchemaPage>(dynamic_cast<SchemaPage*>(row.create()));
  return nullptr;
}

// The intelligent schedule of a hybrid recorder that keeps it in the slot bytes.
class SlotBytePlan : public qvwrapper::IntelligentPlan {
 protected:
  // Overriding this picks the slot-byte storage directly, so a test can exercise it without
  // setting up a device type. The choice by device type is tested separately through InSlotBytes.
  bool SlotBytes() const override { return true; }
};

// A page of `key` on a stand-in device of `channels` blocks.
struct Bed {
  // Without `made`, the page comes from the family's registry; a test passes its own page to get a
  // variant such as SlotBytePlan. `seed` and `channels` go to the device, which holds one item
  // block per channel.
  explicit Bed(int32_t key, uint32_t channels = 4, uint32_t seed = 1, std::unique_ptr<SchemaPage> made = nullptr)
      : device(Schema(key), channels, seed), page(made ? std::move(made) : MakePage(key)) {
    // The page keeps using the bed's own device and cache set through these pointers, so both are
    // wired up before the first query or save.
    page->set_transport_for_test(&device);
    page->set_caches(&caches);
  }
  // The order of these members matters: they are destroyed in reverse, so the page goes before the
  // device and the caches it was given pointers to.
  ParamCacheSet caches;
  ParamTestDevice device;
  std::unique_ptr<SchemaPage> page;

  // The device's blocks as the last query read them (an accepted save
  // replaces the device's own).
  std::vector<std::vector<uint8_t>> queried;

  Json::Value Query(bool defaults = false) {
    // The copy is taken before the query so that it still shows the old bytes once a save has
    // changed the device. Most comparisons of sent bytes use this snapshot, so a test that saves
    // twice queries again in between if it wants a fresh baseline.
    queried = device.items;
    return wraptest::ParsedJson(page->QueryAll(defaults));
  }
  // The first item block as the last save sent it.
  const std::vector<uint8_t>& Sent(size_t i = 0) const { return device.saves.back().items.at(i); }
};

// The cast to a signed type turns stored 0xFFFF back into -1, which is what the coordinate tests
// compare against.
int16_t I16At(const std::vector<uint8_t>& b, uint32_t at) { return static_cast<int16_t>(LeU16(b.data() + at)); }
void PutI16(std::vector<uint8_t>& b, uint32_t at, int16_t v) { PutLeU16(b.data() + at, static_cast<uint16_t>(v)); }
// A segment takes 8 bytes: x1, y1, x2 and y2 as consecutive 16-bit little-endian values. That is
// where offsets such as 32 + 8 * 5 come from: segment 5 of an array that starts at byte 32.
void PutSegment(std::vector<uint8_t>& b, uint32_t at, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  PutI16(b, at, x1), PutI16(b, at + 2, y1), PutI16(b, at + 4, x2), PutI16(b, at + 6, y2);
}
// The float's bits are copied with memcpy, because reading them through a uint32_t pointer would
// be undefined behaviour.
void PutFloat(std::vector<uint8_t>& b, uint32_t at, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutLeU32(b.data() + at, bits);
}
// The range is half open: `from` is ignored and `to` is compared again. Bytes inside it may differ
// but need not, so this proves that nothing else changed, not that the field itself was written;
// tests add a value check where that matters.
bool SameExcept(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint32_t from, uint32_t to) {
  if (a.size() != b.size()) return false;
  for (uint32_t i = 0; i < a.size(); ++i)
    if ((i < from || i >= to) && a[i] != b[i]) return false;
  return true;
}
// Tests compare whole objects with this one, and Json::Value equality covers the member names and
// the value types as well as the numbers. An answer with an extra key, or with unsigned
// coordinates, would not match.
Json::Value Segment(int x1, int y1, int x2, int y2) {
  Json::Value s;
  s["x1"] = x1, s["y1"] = y1, s["x2"] = x2, s["y2"] = y2;
  return s;
}

// One element whose `key` holds `n` segments, as save text.
std::string SegmentsSave(const char* key, int n) {
  // Segment k holds (k, k+1, k+2, k+3), so segment 3 is (3, 4, 5, 6) and each one can be told from
  // its neighbours. No coordinate is negative, which keeps the x1 rule out of these saves. The
  // first append turns the null element into an object holding an array.
  Json::Value element;
  for (int k = 0; k < n; ++k) element[key].append(Segment(k, k + 1, k + 2, k + 3));
  Json::Value save(Json::arrayValue);
  save.append(element);
  return qvwrapper::WriteFastJsonText(save);
}

// `mended` has no effect on how a row runs; it just puts a mark in the failure trace.
struct EdgeCase {
  const char* name;
  bool mended;
  std::function<void()> run;
};

// Each row is its own function, so a failed ASSERT leaves that row alone and the later rows still
// run. The trace names the row, since the failing line by itself may not say which key or case was
// running.
void RunTable(const std::vector<EdgeCase>& cases) {
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(std::string(c.mended ? "[mended] " : "") + c.name);
    c.run();
  }
}

// ---- 566 and 703: line-crossing and zone rules ----

TEST(AnalyticsPages, LineAndZoneRules) {
  RunTable({
      {"a line whose x1 is -1 is given as four zeros, whatever the rest holds; others as stored", false,
       [] {
         for (int32_t key : {566, 703}) {
           Bed bed(key);
           PutSegment(bed.device.items[0], 32 + 8 * 5, -1, 77, 88, 99);
           PutSegment(bed.device.items[0], 32 + 8 * 6, 3, -4, 5, -6);
           const Json::Value v = bed.Query();
           EXPECT_EQ(v[0]["RuleLine"][5], Segment(0, 0, 0, 0)) << key;
           EXPECT_EQ(v[0]["RuleLine"][6], Segment(3, -4, 5, -6)) << key;
           EXPECT_EQ(v[0]["RuleLine"].size(), 32u);
         }
       }},
      {"four lines saved change lines 0 to 3 only", false,
       [] {
         Bed bed(566);
         bed.Query();
         ASSERT_EQ(bed.page->SaveAll(SegmentsSave("RuleLine", 4)), 1);
         EXPECT_TRUE(SameExcept(bed.Sent(), bed.queried[0], 32, 64));
         EXPECT_EQ(I16At(bed.Sent(), 32 + 8 * 3 + 6), 6);
       }},
      {"an element without AlarmOutManagerEx keeps the three rows (the pages cleared them)", true,
       [] {
         Bed bed(703);
         const auto before = bed.device.items[0];
         bed.Query();
         ASSERT_EQ(bed.page->SaveAll("[{\"Sensitive\":2}]"), 1);
         // Sensitive is the single byte 28. The alarm rows lie outside that range, so clearing
         // them would show up here as a difference.
         EXPECT_TRUE(SameExcept(bed.Sent(), before, 28, 29));
       }},
      {"RecordChannel 4294967295 is stored as all 32 bits", false,
       [] {
         Bed bed(566);
         bed.Query();
         // The number is above the largest signed 32-bit value, so a reading through a signed int
         // could not carry it.
         ASSERT_EQ(bed.page->SaveAll("[{\"RecordChannel\":4294967295}]"), 1);
         EXPECT_EQ(LeU32(bed.Sent().data() + 16), 0xFFFFFFFFu);
       }},
      {"the zone and line pages give the same keys; only the message differs", false,
       [] {
         Bed line(566), zone(703);
         const Json::Value a = line.Query(), b = zone.Query();
         // getMemberNames gives the names in sorted order, so the two lists can be compared
         // directly.
         EXPECT_EQ(a[0].getMemberNames(), b[0].getMemberNames());
         EXPECT_EQ(line.device.queries.back().message, 566u);
         EXPECT_EQ(zone.device.queries.back().message, 703u);
       }},
      {"33 lines are refused, nothing sent", false,
       [] {
         Bed bed(566);
         bed.Query();
         // The block has room for 32 lines. The whole save is refused, rather than the first 32
         // lines being stored and the last dropped.
         EXPECT_EQ(bed.page->SaveAll(SegmentsSave("RuleLine", 33)), 0);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
  });
}

// ---- 568: objects left or lost ----

TEST(AnalyticsPages, ObjectRules) {
  RunTable({
      {"each negative coordinate of a rectangle is given as 0 on its own", false,
       [] {
         Bed bed(568);
         // This is rectangle 2 of the second channel. Unlike the lines of 566 and 703, where a
         // negative x1 clears all four values, here -5 and -1 become 0 while 10 and 100 stay.
         PutSegment(bed.device.items[1], 40 + 8 * 2, -5, 10, 100, -1);
         EXPECT_EQ(bed.Query()[1]["RuleRect"][2], Segment(0, 10, 100, 0));
       }},
      {"four RuleRectEnable entries leave entries 4 to 7 as queried", false,
       [] {
         Bed bed(568);
         bed.Query();
         ASSERT_EQ(bed.page->SaveAll("[{\"RuleRectEnable\":[1,0,1,0]}]"), 1);
         // The flags are one byte each from byte 32, so four entries end at byte 35. Byte 34 is
         // the third entry, which is 1 in the save.
         EXPECT_TRUE(SameExcept(bed.Sent(), bed.queried[0], 32, 36));
         EXPECT_EQ(bed.Sent()[34], 1);
       }},
      {"an element without DetonateTime keeps the code (the pages wrote 0)", true,
       [] {
         Bed bed(568);
         const auto before = bed.device.items[0];
         bed.Query();
         ASSERT_EQ(bed.page->SaveAll("[{\"FtpLink\":1}]"), 1);
         // The one-byte range for FtpLink below already covers byte 428; checking it by itself
         // makes a failure point at the detonation code.
         EXPECT_EQ(bed.Sent()[428], before[428]);
         EXPECT_TRUE(SameExcept(bed.Sent(), before, 424, 425));
       }},
  });
}

// ---- 705 and 706: human and face detection ----

TEST(AnalyticsPages, HumanAndFaceRules) {
  RunTable({
      {"a segment with a negative x1 is four zeros, in RuleRect and RuleLine alike", false,
       [] {
         for (int32_t key : {705, 706}) {
           Bed bed(key);
           PutSegment(bed.device.items[0], 32, -2, 5, 6, 7);
           // RuleRect's 16 segments fill bytes 32 to 159, and RuleLine follows at 160. The value
           // -32768 is the lowest a coordinate can hold, so the rule is tried at the end of the
           // range as well as near zero.
           PutSegment(bed.device.items[0], 160 + 8, -32768, 5, 6, 7);
           const Json::Value v = bed.Query();
           EXPECT_EQ(v[0]["RuleRect"][0], Segment(0, 0, 0, 0));
           EXPECT_EQ(v[0]["RuleLine"][1], Segment(0, 0, 0, 0));
           EXPECT_EQ(v[0]["RuleRect"].size(), 16u);
           EXPECT_EQ(v[0]["RuleLine"].size(), 16u);
         }
       }},
      {"the face settings are the face page's, the detection type the human page's", false,
       [] {
         // Each bed is a temporary that is gone after this statement; that works because the
         // element is copied out of the answer into `human` and `face`.
         const Json::Value human = Bed(705).Query()[0], face = Bed(706).Query()[0];
         EXPECT_TRUE(human.isMember("DetectType"));
         EXPECT_FALSE(face.isMember("DetectType"));
         for (const char* key : {"FaceType", "RollRange", "PitchRange", "YawRange", "BlurStage"}) {
           EXPECT_FALSE(human.isMember(key)) << key;
           EXPECT_TRUE(face.isMember(key)) << key;
         }
       }},
      {"a human save sends 423 to 427 back as received, a face save byte 432", false,
       [] {
         Bed human(705), face(706);
         human.Query(), face.Query();
         // FaceType and RollRange belong to the face page. The human page passes over them without
         // refusing the save, so just the two bytes of MinPixel, 428 and 429, may differ.
         ASSERT_EQ(human.page->SaveAll("[{\"FaceType\":9,\"RollRange\":9,\"MinPixel\":1080}]"), 1);
         EXPECT_TRUE(SameExcept(human.Sent(), human.queried[0], 428, 430));
         ASSERT_EQ(face.page->SaveAll("[{\"DetectType\":9}]"), 1);
         EXPECT_EQ(face.Sent(), face.queried[0]);
       }},
      {"three RuleLine objects overwrite segments 16 to 18 only", false,
       [] {
         Bed bed(705);
         bed.Query();
         ASSERT_EQ(bed.page->SaveAll("[{\"RuleLine\":[{\"x1\":1,\"y1\":2,\"x2\":3,\"y2\":4},{},{\"x1\":9}]}]"), 1);
         // Three segments from byte 160 end at byte 183. The numbering in the row's name counts
         // the 16 rectangles first, so segment 16 is RuleLine 0, and byte 176 is x1 of RuleLine 2.
         EXPECT_TRUE(SameExcept(bed.Sent(), bed.queried[0], 160, 184));
         EXPECT_EQ(I16At(bed.Sent(), 160 + 6), 4);
         EXPECT_EQ(I16At(bed.Sent(), 176), 9);
       }},
      {"MinPixel 1080 is given as 1080", false,
       [] {
         Bed bed(706);
         // The value 1080 is 0x0438 and needs both bytes; a reading of the low byte alone would
         // give 56.
         PutLeU16(bed.device.items[2].data() + 428, 1080);
         EXPECT_EQ(bed.Query()[2]["MinPixel"].asUInt(), 1080u);
       }},
      {"a RuleRect of 17 is refused and never reaches the RuleLine segments", true,
       [] {
         Bed bed(705);
         bed.Query();
         // A 17th rectangle would land on bytes 160 to 167, which are the first RuleLine segment.
         EXPECT_EQ(bed.page->SaveAll(SegmentsSave("RuleRect", 17)), 0);
         EXPECT_TRUE(bed.device.saves.empty());
         // An empty array changes no field but still sends the cached blocks. That makes it a way
         // to look into the cache, and here it shows that the refused save left nothing behind.
         ASSERT_EQ(bed.page->SaveAll("[]"), 1);
         EXPECT_EQ(bed.Sent(), bed.queried[0]);
       }},
      {"defaultKind 873 asks the defaults of message 873 and answers them; the cache stays", false,
       [] {
         Bed bed(706);
         bed.Query();
         // The explicit std::string is needed: a bare literal would convert to bool sooner than to
         // std::string and so pick the QueryAll that takes the defaults flag.
         const std::string text = bed.page->QueryAll(std::string("{\"defaultKind\":873}"));
         const Json::Value v = wraptest::ParsedJson(text);
         ASSERT_EQ(bed.device.queries.back().message, 873u);
         EXPECT_TRUE(bed.device.queries.back().defaults);
         ASSERT_EQ(v.size(), 4u);
         // The expected value comes from the device's default blocks, not its current ones, so an
         // answer built from the wrong set is caught wherever the two differ.
         EXPECT_EQ(v[1]["Sensitive"].asUInt(), bed.device.defaultItems[1][26]);
         EXPECT_EQ(v[1]["ch"].asUInt(), 1u);
         // Had the defaults replaced the cached blocks, this empty save would send them to the
         // device as its new settings.
         ASSERT_EQ(bed.page->SaveAll("[]"), 1);
         EXPECT_EQ(bed.Sent(), bed.queried[0]);
         bed.page->QueryAll(std::string("{\"defaultKind\":874}"));
         EXPECT_EQ(bed.device.queries.back().message, 874u);
       }},
      {"any other kind, a missing one included, answers err and asks nothing (the pages asked message 0 or n)", true,
       [] {
         Bed bed(706);
         for (const char* request : {"{}", "{\"defaultKind\":520}", "{\"defaultKind\":0}", "{\"defaultKind\":\"873\"}",
                                     "{\"defaultKind\":873.5}", "[873]", "not json"}) {
           // The requests cover a missing kind, other numbers, 873 as a string, a fraction, a
           // value that is no object, and text that is no JSON. The number has to be 873 or 874
           // and an integer.
           EXPECT_EQ(bed.page->QueryAll(std::string(request)), "err") << request;
         }
         EXPECT_TRUE(bed.device.queries.empty());
       }},
      {"a refused defaults query answers what arrived; a failed one err", false,
       [] {
         Bed bed(706);
         // Result 2 plays the refusing device and 0 the failing one. The caller can tell them
         // apart: a refusal still gives a valid, empty JSON array, a failure the bare word err.
         bed.device.queryResult = 2;
         EXPECT_EQ(bed.page->QueryAll(std::string("{\"defaultKind\":873}")), "[]\n");
         bed.device.queryResult = 0;
         EXPECT_EQ(bed.page->QueryAll(std::string("{\"defaultKind\":873}")), "err");
       }},
  });
}

// ---- 707: people counting ----

TEST(AnalyticsPages, CountingRules) {
  RunTable({
      {"RuleTypeAdd 2 goes through as 2; a line with x1 -1 is four zeros", false,
       [] {
         Bed bed(707);
         bed.device.items[0][28] = 2;
         PutSegment(bed.device.items[0], 32 + 8 * 31, -1, 1, 1, 1);
         const Json::Value v = bed.Query();
         EXPECT_EQ(v[0]["RuleTypeAdd"].asUInt(), 2u);
         EXPECT_EQ(v[0]["RuleLine"][31], Segment(0, 0, 0, 0));
       }},
      {"one line saved changes line 0 only", false,
       [] {
         Bed bed(707);
         bed.Query();
         ASSERT_EQ(bed.page->SaveAll("[{\"RuleLine\":[{\"x1\":10,\"y1\":20,\"x2\":30,\"y2\":40}]}]"), 1);
         EXPECT_TRUE(SameExcept(bed.Sent(), bed.queried[0], 32, 40));
         EXPECT_EQ(I16At(bed.Sent(), 38), 40);
       }},
  });
}

// ---- 724, 725, 726: meter, intrusion, red vest ----

TEST(AnalyticsPages, TuningFloatsAreRoundedToFourDecimalsHalvesAwayFromZero) {
  struct Row {
    float stored;
    double given;
  };
  // The row -0.00005f shows that halves move away from zero for negative values too. 1234.5678f
  // expects 1234.5677 because the nearest single value is about 1234.56775, already below the
  // written number before any rounding. For -0.00004f the sign of the zero does not matter, as
  // EXPECT_DOUBLE_EQ treats both zeros as equal.
  const Row rows[] = {{0.1f, 0.1},          {1.0f / 3.0f, 0.3333}, {0.12345f, 0.1235}, {-0.00005f, -0.0001},
                      {0.00015f, 0.0002},   {-0.3f, -0.3},         {2.5f, 2.5},        {-0.00004f, 0.0},
                      {1234.5678f, 1234.5677}};
  for (const Row& r : rows) {
    Bed bed(726);
    PutFloat(bed.device.items[0], 8, r.stored);
    PutFloat(bed.device.items[0], 64, r.stored);
    const Json::Value v = bed.Query()[0];
    EXPECT_DOUBLE_EQ(v["fImgResizeFactor"].asDouble(), r.given) << r.stored;
    EXPECT_DOUBLE_EQ(v["toMonitorWaitSeconds"].asDouble(), r.given) << r.stored;
    // What is given goes back as the nearest single value, and is given again.
    ASSERT_EQ(bed.page->SaveAll(qvwrapper::WriteFastJsonText(bed.Query())), 1);
    // This query reads the blocks the save has just stored, so it shows that rounding settles
    // after one pass instead of drifting with each save.
    EXPECT_DOUBLE_EQ(bed.Query()[0]["fImgResizeFactor"].asDouble(), r.given) << r.stored;
  }
}

TEST(AnalyticsPages, MeterIntrusionAndRedVest) {
  RunTable({
      {"Enable 255 is given as -1 on the three pages", false,
       [] {
         // The pairs give the page key and the byte of Enable, which sits at a different place in
         // each block. The stored byte 255 is read as a signed 8-bit value.
         for (const auto& [key, at] : std::vector<std::pair<int32_t, uint32_t>>{{724, 40}, {725, 188}, {726, 72}}) {
           Bed bed(key);
           bed.device.items[0][at] = 255;
           EXPECT_EQ(bed.Query()[0]["Enable"].asInt(), -1) << key;
         }
       }},
      {"totalPoints 0 (or below) gives no points, and saving that writes no vertex", false,
       [] {
         for (int32_t count : {0, -3}) {
           Bed bed(725);
           // The count is a signed 32-bit value at byte 8; -3 is stored as 0xFFFFFFFD and must
           // come back as -3, not as a huge count of vertices.
           PutLeU32(bed.device.items[0].data() + 8, static_cast<uint32_t>(count));
           const Json::Value v = bed.Query();
           EXPECT_FALSE(v[0].isMember("points")) << count;
           EXPECT_EQ(v[0]["totalPoints"].asInt(), count);
           ASSERT_EQ(bed.page->SaveAll(qvwrapper::WriteFastJsonText(v)), 1);
           // Bytes 140 to 187 are left out because rounding may change the floats there. The count
           // and the 16 vertices, bytes 8 to 139, are still compared.
           EXPECT_TRUE(SameExcept(bed.Sent(), bed.queried[0], 140, 188)) << count;  // floats aside
         }
       }},
      {"totalPoints 3 with one point writes (1, 2), then two vertices (0, 0); the rest kept", false,
       [] {
         Bed bed(725);
         bed.Query();
         // The count decides how many vertices are written, not the length of the array. Vertices
         // start at byte 12 with 8 bytes each, so vertex 0 fills 12 to 19, the two missing ones
         // are zeroed in 20 to 35, and byte 36 onwards stays.
         ASSERT_EQ(bed.page->SaveAll("[{\"totalPoints\":3,\"points\":[{\"x\":1,\"y\":2}]}]"), 1);
         const auto& sent = bed.Sent();
         EXPECT_EQ(LeU32(sent.data() + 8), 3u);
         EXPECT_EQ(LeU32(sent.data() + 12), 1u);
         EXPECT_EQ(LeU32(sent.data() + 16), 2u);
         for (uint32_t at = 20; at < 36; at += 4) EXPECT_EQ(LeU32(sent.data() + at), 0u) << at;
         EXPECT_TRUE(SameExcept(sent, bed.queried[0], 8, 36));
       }},
      {"points beyond the new count are not read", false,
       [] {
         Bed bed(725);
         bed.Query();
         ASSERT_EQ(bed.page->SaveAll("[{\"totalPoints\":1,\"points\":[{\"x\":5,\"y\":6},{\"x\":7,\"y\":8}]}]"), 1);
         // The range ends after vertex 0. The second point (7, 8) would fall on bytes 20 to 27, so
         // reading it would break the comparison.
         EXPECT_TRUE(SameExcept(bed.Sent(), bed.queried[0], 8, 20));
       }},
      {"totalPoints 17 from the device gives 16 points and goes back as 17 (left open)", true,
       [] {
         Bed bed(725);
         PutLeU32(bed.device.items[0].data() + 8, 17);
         const Json::Value v = bed.Query();
         EXPECT_EQ(v[0]["points"].size(), 16u);
         EXPECT_EQ(v[0]["totalPoints"].asInt(), 17);
         ASSERT_EQ(bed.page->SaveAll(qvwrapper::WriteFastJsonText(v)), 1);
         // Byte 8 is inside the compared part, so this also proves that the count goes back as 17
         // even though 16 points were given.
         EXPECT_TRUE(SameExcept(bed.Sent(), bed.queried[0], 140, 188));
         // Querying again moves the baseline to the blocks the last save stored, floats already
         // rounded, so the next comparison need not leave them out.
         bed.Query();
         ASSERT_EQ(bed.page->SaveAll("[{\"totalPoints\":20,\"points\":[{\"x\":1,\"y\":1}]}]"), 1);
         const auto& sent = bed.Sent();
         EXPECT_EQ(LeU32(sent.data() + 8), 20u);
         EXPECT_EQ(LeU32(sent.data() + 12), 1u);
         // With a count of 20 and one point, vertices 1 to 15 are zeroed and writing stops at byte
         // 140, where the 16 vertices end (12 + 16 * 8). Vertices 16 to 19 have no place in the
         // block.
         for (uint32_t at = 20; at < 140; at += 4) EXPECT_EQ(LeU32(sent.data() + at), 0u) << at;
         EXPECT_TRUE(SameExcept(sent, bed.queried[0], 8, 140));  // never past vertex 15
       }},
      {"more than 16 points are refused, nothing sent (left open)", true,
       [] {
         Bed bed(725);
         bed.Query();
         // The capture has to exist before the save, since the warning is logged while the save is
         // being refused.
         qvtest::LogCapture log;
         Json::Value e;
         e["totalPoints"] = 17;
         for (int k = 0; k < 17; ++k) {
           Json::Value p;
           p["x"] = k, p["y"] = k;
           e["points"].append(p);
         }
         Json::Value save(Json::arrayValue);
         save.append(e);
         EXPECT_EQ(bed.page->SaveAll(qvwrapper::WriteFastJsonText(save)), 0);
         EXPECT_TRUE(bed.device.saves.empty());
         EXPECT_EQ(log.Count(QV_LOG_WARNING, "[0].points: more vertices than the block holds"), 1u);
       }},
  });
}

// ---- 522, 708, 817, 826 ----

Json::Value AllDay() {
  // The week has one entry, so the save speaks for day 0 alone and days 1 to 6 must stay as they
  // are. The low word covers slots 0 to 31, and the lower 16 bits of the high word cover slots 32
  // to 47.
  Json::Value week(Json::arrayValue);
  Json::Value day;
  day["IntelligentLow"] = 4294967295u;
  day["IntelligentHi"] = 4294967295u;  // bits above slot 47 change nothing
  week.append(day);
  Json::Value element;
  element["Intelligent"] = week;
  Json::Value save(Json::arrayValue);
  save.append(element);
  return save;
}

TEST(AnalyticsPages, IntelligentScheduleAndTuning) {
  RunTable({
      {"the slot bytes for a hybrid recorder of UiType other than '4' and '2', else the slot words", false,
       [] {
         using qvwrapper::IntelligentPlan;
         // The second argument is a character, so '4' and '2' are the digits, not the numbers 4
         // and 2. The value 0 is neither of them and counts as any other type.
         EXPECT_TRUE(IntelligentPlan::InSlotBytes(6, '1'));
         EXPECT_TRUE(IntelligentPlan::InSlotBytes(6, 0));
         EXPECT_FALSE(IntelligentPlan::InSlotBytes(6, '4'));
         EXPECT_FALSE(IntelligentPlan::InSlotBytes(6, '2'));
         EXPECT_FALSE(IntelligentPlan::InSlotBytes(3, '1'));
         EXPECT_FALSE(IntelligentPlan::InSlotBytes(4, '1'));
       }},
      {"a whole day in the slot bytes sets bit 3 of day 0's 48 bytes and nothing else", false,
       [] {
         Bed bed(522, 2, 1, std::make_unique<SlotBytePlan>());
         const Json::Value v = bed.Query();
         ASSERT_EQ(v[0]["Intelligent"].size(), 7u);
         EXPECT_TRUE(v[0]["Intelligent"][0].isMember("IntelligentLow"));
         ASSERT_EQ(bed.page->SaveAll(qvwrapper::WriteFastJsonText(AllDay())), 1);
         const auto& before = bed.queried[0];
         const auto& sent = bed.Sent();
         for (uint32_t b = 0; b < sent.size(); ++b) {
           if (b >= 348 && b < 348 + 48) {
             // The expected byte is the old one with 8 added by OR, as the other bits of a slot
             // byte must survive: 0x01 becomes 0x09, and 0x08 stays as it is.
             EXPECT_EQ(sent[b], before[b] | 8) << b;
           }
           else
             EXPECT_EQ(sent[b], before[b]) << b;
         }
         // The page is registered as 522 but saves through message 520, the record schedule's,
         // whose blocks it edits.
         EXPECT_EQ(bed.device.saves.back().message, 520u);
       }},
      {"the same save on other devices sets bit 0 of day 0's 48 slot words and nothing else", false,
       [] {
         Bed bed(522, 2);
         bed.Query();
         ASSERT_EQ(bed.page->SaveAll(qvwrapper::WriteFastJsonText(AllDay())), 1);
         const auto& before = bed.queried[0];
         const auto& sent = bed.Sent();
         for (uint32_t b = 0; b < sent.size(); ++b) {
           // The slot words start at byte 732, 4 bytes per slot, so 48 slots take 192 bytes. Bit 0
           // of a little-endian word is in its first byte, hence the test for every fourth byte.
           const bool lowByteOfWord = b >= 732 && b < 732 + 192 && (b - 732) % 4 == 0;
           EXPECT_EQ(sent[b], lowByteOfWord ? (before[b] | 1) : before[b]) << b;
         }
       }},
      {"a zero day clears only the intelligent bits of that day", false,
       [] {
         Bed bed(522, 1, 3, std::make_unique<SlotBytePlan>());
         bed.Query();
         // The null in first place stands for day 0 and leaves it alone, so the zeros apply to day
         // 1, whose slot bytes start at 348 + 48 = 396.
         ASSERT_EQ(bed.page->SaveAll("[{\"Intelligent\":[null,{\"IntelligentLow\":0,\"IntelligentHi\":0}]}]"), 1);
         for (uint32_t s = 0; s < 48; ++s)
           EXPECT_EQ(bed.Sent()[348 + 48 + s], bed.queried[0][348 + 48 + s] & ~8) << s;
         EXPECT_TRUE(SameExcept(bed.Sent(), bed.queried[0], 348 + 48, 348 + 96));
       }},
      {"the intelligent page shares the record schedule's cache: a save sends what 520 saved", false,
       [] {
         // Two pages work on one device and one cache set here. If each kept its own blocks, the
         // intelligent page's later save would send the schedule as it was before the recorder
         // page changed it, and so undo that change.
         Bed plan(522, 2);
         auto recorder = std::make_unique<SchemaPage>(Schema(520));
         recorder->set_transport_for_test(&plan.device);
         recorder->set_caches(&plan.caches);
         plan.Query();
         ASSERT_NE(recorder->QueryAll(false), "err");
         ASSERT_EQ(recorder->SaveAll("[{\"Normal\":[{\"NormalLo\":0,\"NormalHi\":0}]}]"), 1);
         // This has to be a copy: the next save adds to `saves`, and back() then means that newer
         // one.
         const auto changed = plan.device.saves.back().items;
         ASSERT_EQ(plan.page->SaveAll("[]"), 1);
         EXPECT_EQ(plan.device.saves.back().items, changed);
       }},
      {"708 with defaults asked still reads the current values", false,
       [] {
         Bed bed(708);
         const Json::Value v = bed.Query(true);
         // The page was asked for defaults, but the request that reached the device did not carry
         // the flag.
         EXPECT_FALSE(bed.device.queries.back().defaults);
         EXPECT_EQ(v[0]["SceneDisplay"].asUInt(), bed.device.items[0][36]);
       }},
      {"a 708 save fails and sends nothing (the pages answered success)", true,
       [] {
         Bed bed(708);
         bed.Query();
         qvtest::LogCapture log;
         EXPECT_EQ(bed.page->SaveAll("[{\"SceneDisplay\":1}]"), 0);
         // Even a save that changes nothing is refused, so the answer does not depend on what the
         // text holds. Both attempts log, which gives the count of 2 below.
         EXPECT_EQ(bed.page->SaveAll("[]"), 0);
         EXPECT_TRUE(bed.device.saves.empty());
         EXPECT_EQ(log.Count(QV_LOG_WARNING, "read only"), 2u);
       }},
      {"817 objects have no ch, and defaults asked read the current values", false,
       [] {
         Bed bed(817);
         const Json::Value v = bed.Query(true);
         EXPECT_FALSE(bed.device.queries.back().defaults);
         ASSERT_EQ(v.size(), 4u);
         EXPECT_FALSE(v[2].isMember("ch"));
         EXPECT_EQ(v[2]["SiaIntSwitch"].asUInt(), bed.device.items[2][84]);
         // Stored as 0xFFFFFFFE, the type must be given as a signed number, -2, and not as
         // 4294967294.
         PutLeU32(bed.device.items[0].data() + 68, static_cast<uint32_t>(-2));
         EXPECT_EQ(bed.Query()[0]["faceImageType"].asInt(), -2);
       }},
      {"826 Rect x saved as 65535 is stored 0xFFFF and given back as -1; -1 is taken too", false,
       [] {
         Bed bed(826);
         bed.Query();
         // A Rect value may be written as signed or unsigned 16 bits, so -32768 to 65535 is taken,
         // but it is always given back signed: 32768 is stored as 0x8000 and returns as -32768. x
         // is at byte 48 and h at 54.
         ASSERT_EQ(bed.page->SaveAll("[{\"Rect\":{\"x\":65535,\"h\":32768}}]"), 1);
         EXPECT_EQ(LeU16(bed.Sent().data() + 48), 0xFFFF);
         EXPECT_EQ(LeU16(bed.Sent().data() + 54), 0x8000);
         EXPECT_TRUE(SameExcept(bed.Sent(), bed.queried[0], 48, 56));
         const Json::Value v = bed.Query();
         EXPECT_EQ(v[0]["Rect"]["x"].asInt(), -1);
         EXPECT_EQ(v[0]["Rect"]["h"].asInt(), -32768);
         ASSERT_EQ(bed.page->SaveAll("[{\"Rect\":{\"x\":-1}}]"), 1);
         EXPECT_EQ(LeU16(bed.Sent().data() + 48), 0xFFFF);
         // Beyond 64-bit integers: refused (mended: the page's reading of
         // them threw, and the save ended the program).
         for (const char* bad : {"[{\"Rect\":{\"x\":65536}}]", "[{\"Rect\":{\"y\":-32769}}]",
                                 "[{\"SnapShotFrame\":[1,2,3]}]", "[{\"Rect\":{\"x\":18446744073709551615}}]",
                                 "[{\"Rect\":{\"w\":1e19}}]"}) {
           // 65536 and -32769 are each one step outside the accepted range. Truncating them to 16
           // bits would silently store 0 and 32767 instead.
           EXPECT_EQ(bed.page->SaveAll(bad), 0) << bad;
         }
         // The two accepted saves are the ones with x 65535 and x -1; none of the refused texts
         // reached the device.
         EXPECT_EQ(bed.device.saves.size(), 2u);
       }},
  });
}

// The round trip through each page: what a query gives, saved back, sends
// the device's bytes again, but for the fields the schema marks normalising.
void MarkNormalising(const ParamPageSchema& s, std::set<uint32_t>& out) {
  // The set holds single byte offsets within a block: a normalising field of 4 bytes at offset 8
  // adds 8, 9, 10 and 11. Offsets are the same for each channel, so one set serves all the blocks.
  for (uint32_t i = 0; i < s.itemFieldCount; ++i) {
    const qvwrapper::ParamField& f = s.itemFields[i];
    if (!f.normalises) continue;
    for (uint32_t b = 0; b < qvwrapper::ParamFieldExtent(f); ++b) out.insert(f.at + b);
  }
}

TEST(AnalyticsPages, EveryPageRoundTripsTheDevicesBlocks) {
  for (int32_t key : kKeys) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      for (bool slotBytes : {false, true}) {
        // Just the 522 page has two ways of storing its plan, so it runs twice per seed and the
        // others once.
        if (slotBytes && key != 522) continue;
        SCOPED_TRACE(std::to_string(key) + " seed " + std::to_string(seed) + (slotBytes ? " slot bytes" : ""));
        Bed bed(key, 3, seed, slotBytes ? std::make_unique<SlotBytePlan>() : nullptr);
        // This copy has to be made before the save, which replaces the device's blocks on success.
        const auto before = bed.device.items;
        const std::string answer = bed.page->QueryAll(false);
        ASSERT_NE(answer, "err");
        const int saved = bed.page->SaveAll(answer);
        if (key == 708) {
          EXPECT_EQ(saved, 0);  // read only
          EXPECT_TRUE(bed.device.saves.empty());
          continue;
        }
        ASSERT_EQ(saved, 1);
        std::set<uint32_t> loose;
        MarkNormalising(Schema(key), loose);
        const auto& sent = bed.device.saves.back().items;
        ASSERT_EQ(sent.size(), 3u);
        for (size_t c = 0; c < sent.size(); ++c) {
          // The block's size word is written by every save.
          for (uint32_t b = 4; b < sent[c].size(); ++b)
            if (loose.count(b) == 0) {
              // ASSERT ends the test at the first wrong byte, so one misplaced field does not
              // print a failure for each byte after it.
              ASSERT_EQ(sent[c][b], before[c][b]) << "block " << c << " byte " << b;
            }
        }
        // What normalised stays put.
        EXPECT_EQ(bed.page->QueryAll(false), answer);
      }
    }
  }
}

}  // namespace
