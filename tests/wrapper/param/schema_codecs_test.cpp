// The field codecs of the parameter schema: a round trip over every page of
// every family's schema (random block -> JSON -> written over a copy ->
// the same bytes, but for the fields that normalise: texts after their NUL,
// floats to 4 decimals), the codecs no family schema uses yet on a layout of
// the test's own, and the table of bad input a save refuses without
// sending anything or touching the cache.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "wrapper/JsonText.h"
#include "wrapper/ParamTestDevice.h"
#include "wrapper/param/ParamCodecs.h"
#include "wrapper/param/ParamSchema.h"
#include "wrapper/param/SchemaPage.h"

using namespace qvwrapper;
using wraptest::ParamTestDevice;

namespace {

// Bytes of a block whose value a round trip may normalise.
void MarkNormalising(const ParamField* fields, uint32_t count, uint32_t base, std::set<uint32_t>& out) {
  for (uint32_t i = 0; i < count; ++i) {
    const ParamField& f = fields[i];
    const uint32_t at = base + f.at;
    if (f.codec == ParamCodec::Record) {
      const uint32_t entries = f.count == 0 ? 1 : f.count;
      for (uint32_t e = 0; e < entries; ++e) MarkNormalising(f.fields, f.fieldCount, at + e * f.width, out);
    } else if (f.normalises || f.codec == ParamCodec::Text || f.codec == ParamCodec::Secret ||
               f.codec == ParamCodec::Float) {
      for (uint32_t b = 0; b < ParamFieldExtent(f); ++b) out.insert(at + b);
    }
  }
}

// The round trip of one block: false with a message when it breaks.
void RoundTrip(const ParamField* fields, uint32_t count, uint32_t size, uint32_t seed, const std::string& where) {
  if (size == 0) return;
  std::vector<uint8_t> block = ParamTestDevice::Block(size, seed, 0);
  ParamCodecContext context;
  context.alarmOuts = 255;
  context.clearSecrets = true;
  Json::Value first(Json::objectValue);
  BlockToJson(block.data(), block.size(), fields, count, context, first);
  // Through the answer's text and back, as a caller would send it.
  Json::Value parsed;
  ASSERT_TRUE(ParseJsonText(WriteFastJsonText(first).c_str(), parsed)) << where;
  std::vector<uint8_t> written = block;
  ParamFault fault;
  ASSERT_TRUE(JsonToBlock(first, fields, count, context, written.data(), written.size(), fault))
      << where << ": " << fault.key << ": " << fault.reason;
  std::set<uint32_t> loose;
  MarkNormalising(fields, count, 0, loose);
  for (uint32_t b = 0; b < size; ++b)
    if (loose.count(b) == 0) {
      ASSERT_EQ(written[b], block[b]) << where << " byte " << b;
    }
  // What normalised stays put: a second round gives the same JSON.
  Json::Value second(Json::objectValue);
  BlockToJson(written.data(), written.size(), fields, count, context, second);
  EXPECT_EQ(second, first) << where;
}

TEST(SchemaCodecs, EveryFamilysSchemaRoundTrips) {
  size_t pages = 0;
  for (const ParamPageSchema* s : ParamSchemas()) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
      const std::string where = std::to_string(s->key) + " " + s->className + " seed " + std::to_string(seed);
      RoundTrip(s->leadFields, s->leadFieldCount, s->leadSize, seed, where + " lead");
      RoundTrip(s->itemFields, s->itemFieldCount, s->itemSize, seed, where + " item");
      // The motion area's other form: MbRow in the rectangle range.
      for (uint32_t i = 0; i < s->itemFieldCount; ++i) {
        if (s->itemFields[i].codec != ParamCodec::Area) continue;
        std::vector<uint8_t> block = ParamTestDevice::Block(s->itemSize, seed, 0);
        block[s->itemFields[i].ref] = 201;
        ParamCodecContext context;
        Json::Value json(Json::objectValue);
        BlockToJson(block.data(), block.size(), s->itemFields, s->itemFieldCount, context, json);
        std::vector<uint8_t> written = block;
        ParamFault fault;
        ASSERT_TRUE(JsonToBlock(json, s->itemFields, s->itemFieldCount, context, written.data(), written.size(),
                                fault));
        const uint32_t at = s->itemFields[i].at;
        EXPECT_TRUE(std::equal(written.begin() + at, written.begin() + at + 200, block.begin() + at)) << where;
      }
    }
    ++pages;
  }
  EXPECT_EQ(pages, 93u);
}

// A layout of the codecs no family uses yet: bits, an address, a counted
// array, nested records, signed and float fields.
const ParamField kPointFields[] = {
    {"x", 0, 2, ParamCodec::I16, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, nullptr, 0},
    {"y", 2, 2, ParamCodec::I16, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, nullptr, 0},
};
const ParamField kTestFields[] = {
    {"Low", 4, 2, ParamCodec::Bits, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 3, 0, 1, nullptr, nullptr, 0},
    {"High", 4, 2, ParamCodec::Bits, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 12, 4, 0, 1, nullptr, nullptr, 0},
    {"Addr", 8, 4, ParamCodec::Ipv4, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, nullptr, 0},
    {"Count", 12, 1, ParamCodec::U8, ParamArray::None, 0, 1, 0, ParamDirection::ReadOnly, false, 0, 0, 0, 1, nullptr, nullptr, 0},
    {"Items", 16, 4, ParamCodec::U32, ParamArray::Counted, 4, 1, 0, ParamDirection::Both, false, 0, 0, 12, 1, nullptr, nullptr, 0},
    {"Origin", 32, 4, ParamCodec::Record, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, kPointFields, 2},
    {"Points", 36, 4, ParamCodec::Record, ParamArray::Present, 3, 1, 0, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, kPointFields, 2},
    {"Ratio", 48, 4, ParamCodec::Float, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, nullptr, 0},
    {"Level", 52, 1, ParamCodec::I8, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, nullptr, 0},
    {"Name", 53, 6, ParamCodec::Text, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, nullptr, 0},
    {"Delay", 60, 2, ParamCodec::U16, ParamArray::None, 0, 1, 0, ParamDirection::SaveOnly, false, 0, 0, 0, 1, nullptr, nullptr, 0},
};
constexpr uint32_t kTestFieldCount = sizeof kTestFields / sizeof kTestFields[0];
constexpr uint32_t kTestSize = 64;

TEST(SchemaCodecs, OwnLayoutRoundTrips) {
  for (uint32_t seed = 1; seed <= 50; ++seed)
    RoundTrip(kTestFields, kTestFieldCount, kTestSize, seed, "test layout seed " + std::to_string(seed));
}

struct Written {
  bool ok;
  std::vector<uint8_t> block;
  ParamFault fault;
};

Written Write(const std::string& json, const std::vector<uint8_t>& start) {
  Json::Value v;
  EXPECT_TRUE(ParseJsonText(json.c_str(), v)) << json;
  Written w{false, start, {}};
  w.ok = JsonToBlock(v, kTestFields, kTestFieldCount, ParamCodecContext(), w.block.data(), w.block.size(), w.fault);
  return w;
}

TEST(SchemaCodecs, OwnLayoutReadsAndWritesEachCodec) {
  std::vector<uint8_t> block(kTestSize, 0);
  PutLeU16(block.data() + 4, 0x0FF8);  // bits 3..11 set, Low and High clear
  block[8] = 192, block[9] = 168, block[10] = 1, block[11] = 20;
  block[12] = 2;  // two items counted
  PutLeU32(block.data() + 16, 7), PutLeU32(block.data() + 20, 8), PutLeU32(block.data() + 24, 9);
  PutLeU16(block.data() + 32, static_cast<uint16_t>(-2));
  const float ratio = 0.123456f;
  std::memcpy(block.data() + 48, &ratio, 4);
  block[52] = 0xFF;
  std::memcpy(block.data() + 53, "abc", 3);
  Json::Value json(Json::objectValue);
  BlockToJson(block.data(), block.size(), kTestFields, kTestFieldCount, ParamCodecContext(), json);
  EXPECT_EQ(json["Addr"].asString(), "192.168.1.20");
  EXPECT_EQ(json["Items"].size(), 2u);
  EXPECT_EQ(json["Origin"]["x"].asInt(), -2);
  EXPECT_EQ(json["Points"].size(), 3u);
  EXPECT_DOUBLE_EQ(json["Ratio"].asDouble(), 0.1235);
  EXPECT_EQ(json["Level"].asInt(), -1);
  EXPECT_EQ(json["Name"].asString(), "abc");
  EXPECT_FALSE(json.isMember("Delay"));  // save only

  Written w = Write("{\"Low\":5,\"High\":15,\"Addr\":\"10.0.0.255\",\"Items\":[1],\"Origin\":{\"y\":-7},"
                    "\"Points\":[null,{\"x\":3}],\"Delay\":513,\"Count\":9}",
                    block);
  ASSERT_TRUE(w.ok) << w.fault.key << " " << w.fault.reason;
  EXPECT_EQ(LeU16(w.block.data() + 4), 0xFFFD);  // the bits between kept
  EXPECT_EQ(std::vector<uint8_t>(w.block.begin() + 8, w.block.begin() + 12), (std::vector<uint8_t>{10, 0, 0, 255}));
  EXPECT_EQ(LeU32(w.block.data() + 16), 1u);
  EXPECT_EQ(LeU32(w.block.data() + 20), 8u);  // the counted entry not given keeps its value
  EXPECT_EQ(static_cast<int16_t>(LeU16(w.block.data() + 34)), -7);
  EXPECT_EQ(LeU16(w.block.data() + 40), 3);
  EXPECT_EQ(LeU16(w.block.data() + 60), 513);
  EXPECT_EQ(w.block[12], 2);  // read only
}

TEST(SchemaCodecs, OwnLayoutRefusesBadValues) {
  const std::vector<uint8_t> start(kTestSize, 0);
  struct Row {
    const char* json;
    const char* key;
    const char* reason;
  };
  const Row rows[] = {
      {"{\"Low\":8}", "Low", "number out of range"},
      {"{\"Addr\":\"1.2.3\"}", "Addr", "not an IPv4 address"},
      {"{\"Addr\":\"256.1.1.1\"}", "Addr", "not an IPv4 address"},
      {"{\"Addr\":\"1.2.3.4 \"}", "Addr", "not an IPv4 address"},
      {"{\"Addr\":16909060}", "Addr", "not a text"},
      {"{\"Items\":[1,2,3]}", "Items", "array too long"},  // two counted
      {"{\"Points\":[{},{},{},{}]}", "Points", "array too long"},
      {"{\"Points\":[5]}", "Points[0]", "not an object"},
      {"{\"Origin\":{\"x\":40000}}", "Origin.x", "number out of range"},
      {"{\"Ratio\":\"1\"}", "Ratio", "not a number"},
      {"{\"Ratio\":1e300}", "Ratio", "number out of range"},
      {"{\"Level\":128}", "Level", "number out of range"},
      {"{\"Level\":1.5}", "Level", "not a whole number"},
      {"{\"Name\":7}", "Name", "not a text"},
      {"[1]", "(element)", "not an object"},
  };
  for (const Row& r : rows) {
    const Written w = Write(r.json, start);
    EXPECT_FALSE(w.ok) << r.json;
    EXPECT_EQ(w.fault.key, r.key) << r.json;
    EXPECT_EQ(w.fault.reason, r.reason) << r.json;
  }
}

TEST(SchemaCodecs, TextsAreCutAtACharacterBoundary) {
  EXPECT_EQ(Utf8Prefix("abc", 5), 3u);
  EXPECT_EQ(Utf8Prefix("ab\xC3\xA9", 3), 2u);           // é would straddle the end
  EXPECT_EQ(Utf8Prefix("a\xE2\x82\xAC" "b", 3), 1u);    // so would €
  EXPECT_EQ(Utf8Prefix("a\xE2\x82\xAC" "b", 4), 4u);
  EXPECT_EQ(Utf8Prefix("\xF0\x9F\x98\x80", 3), 0u);
  const Written w = Write("{\"Name\":\"abcd\xC3\xA9xyz\"}", std::vector<uint8_t>(kTestSize, 0xEE));
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.block.data() + 53), 6), std::string("abcd\xC3\xA9", 6));
  const Written cut = Write("{\"Name\":\"abcde\xC3\xA9\"}", std::vector<uint8_t>(kTestSize, 0xEE));
  ASSERT_TRUE(cut.ok);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cut.block.data() + 53), 6), std::string("abcde\0", 6));
}

// Bad input to a save of the motion page: refused, nothing sent, the cache
// as it was; unknown keys are ignored.
TEST(SchemaCodecs, BadInputLeavesBlockAndCacheUnchanged) {
  const ParamPageSchema& motion = *FindParamSchema(516);
  const ParamPageSchema& single = *FindParamSchema(548);
  struct Row {
    const ParamPageSchema* schema;
    const char* text;
  };
  // Deeper than the reader's stack limit: the reader throws (mended: it
  // ended the program), now refused as a text that does not parse.
  const std::string deep = std::string(2000, '[') + std::string(2000, ']');
  const Row rows[] = {
      {&motion, "["},
      {&motion, deep.c_str()},
      {&motion, "null"},
      {&motion, "nonsense"},
      {&motion, "{\"Sensitivity\":1}"},
      {&motion, "[5]"},
      {&motion, "[{\"Sensitivity\":\"1\"}]"},
      {&motion, "[{\"Sensitivity\":[1]}]"},
      {&motion, "[{\"Sensitivity\":{}}]"},
      {&motion, "[{\"Sensitivity\":256}]"},
      {&motion, "[{\"Sensitivity\":-1}]"},
      {&motion, "[{\"Sensitivity\":1.5}]"},
      {&motion, "[{\"RecordChannel\":4294967296}]"},
      {&motion, "[{\"RecordChannel\":-2147483649}]"},
      {&motion, "[{\"RegionSetting\":[" "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0" "]}]"},
      {&motion, "[{\"RegionSetting\":7}]"},
      {&motion, "[{\"AlarmOutManagerEx\":[[],[],[],[]]}]"},
      {&motion, "[{\"AlarmOutManagerEx\":[[1],[2],[\"3\"]]}]"},
      {&motion, "[{},{},{},{},{}]"},
      {&motion, "[{\"Sensitivity\":1},{\"ChnSwitch\":999}]"},
      {&single, "[]"},
      {&single, "{\"RtspUserName\":5}"},
      {&single, "{\"RtspPort\":-2147483649}"},
  };
  for (const Row& r : rows) {
    ParamCacheSet caches;
    ParamTestDevice device(*r.schema, 4, 11);
    SchemaPage page(*r.schema);
    page.set_transport_for_test(&device);
    page.set_caches(&caches);
    ASSERT_NE(page.QueryAll(false), "err");
    const auto lead = device.lead;
    const auto items = device.items;
    EXPECT_EQ(page.SaveAll(r.text), 0) << r.text;
    EXPECT_TRUE(device.saves.empty()) << r.text;
    // The cache: an empty change sends the blocks as queried.
    ASSERT_EQ(page.SaveAll(r.schema->shape == ParamShape::Single ? "{}" : "[]"), 1);
    EXPECT_EQ(device.saves.back().items, items) << r.text;
    if (device.saves.back().withHeader) {
      EXPECT_EQ(device.saves.back().header, lead) << r.text;
    }
  }
  // Unknown keys are ignored: the save goes out, the blocks as they were.
  ParamCacheSet caches;
  ParamTestDevice device(motion, 2, 12);
  SchemaPage page(motion);
  page.set_transport_for_test(&device);
  page.set_caches(&caches);
  ASSERT_NE(page.QueryAll(false), "err");
  const auto items = device.items;
  EXPECT_EQ(page.SaveAll("[{\"NoSuchKey\":[1,2],\"Other\":\"x\"}]"), 1);
  EXPECT_EQ(device.saves.back().items, items);
}

}  // namespace
