// The engine's answers written straight from the blocks, byte for byte
// against jsoncpp's FastWriter on the JSON value the same blocks give, over
// every key of the schema: random blocks (texts of any byte, reals that are
// not numbers), every alarm output count and secrets masked or clear,
// blocks cut short, each query form; and a layout of the test's own where
// keys repeat and a field is called "ch".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wrapper/FastWriterReference.h"
#include "wrapper/JsonText.h"
#include "wrapper/ParamTestDevice.h"
#include "wrapper/common/FastJsonWriter.h"
#include "wrapper/param/ParamBlockText.h"
#include "wrapper/param/ParamCacheSet.h"
#include "wrapper/param/ParamCodecs.h"
#include "wrapper/param/ParamSchema.h"
#include "wrapper/param/SchemaPage.h"

using namespace qvwrapper;
using wraptest::ParamTestDevice;

namespace {

using wraptest::FastWriterText;

// The block's object as BlockToJson builds it, with "ch" as an answer's
// element carries it, through jsoncpp's writer.
std::string Expected(const std::vector<uint8_t>& block, const ParamField* fields, uint32_t count,
                     const ParamCodecContext& context, int ch) {
  Json::Value object(Json::objectValue);
  BlockToJson(block.data(), block.size(), fields, count, context, object);
  if (ch >= 0) object["ch"] = Json::UInt(ch);
  return FastWriterText(object);
}

std::string Direct(const std::vector<uint8_t>& block, const ParamField* fields, uint32_t count,
                   const ParamCodecContext& context, int ch) {
  std::string text;
  FastJsonWriter out(text);
  const ParamBlockText layout(fields, count, ch >= 0 ? "ch" : nullptr);
  const ParamBlockText::Extra extra = [ch](FastJsonWriter& w) { w.UInt(uint32_t(ch)); };
  layout.Write(block.data(), block.size(), context, out, &extra);
  return text + "\n";
}

void ExpectSameText(const ParamField* fields, uint32_t count, uint32_t size, uint32_t seed, const std::string& where) {
  if (size == 0 || count == 0) return;
  const std::vector<uint8_t> block = ParamTestDevice::Block(size, seed, int(seed % 3));
  for (uint32_t outs : {0u, 1u, 2u, 255u}) {
    for (bool clear : {false, true}) {
      ParamCodecContext context;
      context.alarmOuts = outs;
      context.clearSecrets = clear;
      const int ch = int(seed % 2 == 0 ? seed : -1);
      ASSERT_EQ(Direct(block, fields, count, context, ch), Expected(block, fields, count, context, ch))
          << where << " outputs " << outs << (clear ? " clear" : " masked");
    }
  }
  // A block shorter than its layout: the fields past its end are left out.
  const std::vector<uint8_t> cut(block.begin(), block.begin() + size / 2);
  ParamCodecContext context;
  ASSERT_EQ(Direct(cut, fields, count, context, 3), Expected(cut, fields, count, context, 3)) << where << " cut";
}

TEST(SchemaAnswerText, EveryKeysBlocksAreTheFastWritersBytes) {
  size_t pages = 0;
  for (const ParamPageSchema* s : ParamSchemas()) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      const std::string where = std::to_string(s->key) + " " + s->className + " seed " + std::to_string(seed);
      ExpectSameText(s->leadFields, s->leadFieldCount, s->leadSize, seed, where + " lead");
      ExpectSameText(s->itemFields, s->itemFieldCount, s->itemSize, seed, where + " item");
      for (uint32_t p = 0; p < s->partCount; ++p) {
        const ParamPagePart& part = s->parts[p];
        ExpectSameText(part.leadFields, part.leadFieldCount, part.leadSize, seed, where + " part lead");
        ExpectSameText(part.itemFields, part.itemFieldCount, part.itemSize, seed, where + " part item");
      }
    }
    ++pages;
  }
  EXPECT_EQ(pages, 93u);
}

// The engine's page answering through its JSON value, as a family's page
// does, beside the reference of that value.
class ValuePage : public SchemaPage {
 public:
  using SchemaPage::SchemaPage;
  bool AnswersAsLaidOut() const override { return false; }
  std::string Reference(const ParamCache& blocks) const {
    return FastWriterText(Answer(blocks, ParamCodecContext{}));
  }
  std::string ReferenceItem(const std::vector<uint8_t>& item, uint32_t index) const {
    return FastWriterText(ItemToJson(item, index, ParamCodecContext{}));
  }
};

TEST(SchemaAnswerText, EveryKeysAnswersAreTheFastWritersBytesOfTheirValue) {
  for (const ParamPageSchema* s : ParamSchemas()) {
    if (s->shape == ParamShape::None) continue;
    for (uint32_t seed : {3u, 17u}) {
      const std::string where = std::to_string(s->key) + " " + s->className + " seed " + std::to_string(seed);
      ParamTestDevice device(*s, 5, seed);
      ParamCacheSet caches;
      SchemaPage page(*s);
      page.set_transport_for_test(&device);
      page.set_caches(&caches);
      const ValuePage reference(*s);
      ParamCache blocks;
      blocks.lead = device.lead;
      blocks.items = device.items;
      ASSERT_EQ(page.QueryAll(false), reference.Reference(blocks)) << where;
      ParamCache defaults;
      defaults.lead = device.defaultLead;
      defaults.items = device.defaultItems;
      ASSERT_EQ(page.QueryAll(true), reference.Reference(s->defaults ? defaults : blocks)) << where << " defaults";
      if (s->oneChannel && !device.items.empty()) {
        ASSERT_EQ(page.QueryOne(2), reference.ReferenceItem(device.items[2], 2)) << where << " channel 2";
      }
    }
  }
}

// Keys that repeat (the last field of a key gives its value, unless it lies
// past the block's end), a field the answer's "ch" takes the place of, and a
// field on the motion area's second key.
const ParamField kInner[] = {
    {"b", 0, 1, ParamCodec::U8, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, nullptr, 0},
    {"a", 1, 4, ParamCodec::Ipv4, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, nullptr, 0},
};
const ParamField kOwnFields[] = {
    {"Same", 0, 2, ParamCodec::I16, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, nullptr, 0},
    {"ch", 2, 1, ParamCodec::U8, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, nullptr, 0},
    {"Same", 300, 4, ParamCodec::Float, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, nullptr, 0},
    {"Grid", 4, 200, ParamCodec::Area, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 0, 3, 1, nullptr, nullptr, 0},
    {"RectRegion", 210, 1, ParamCodec::U8, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, nullptr, 0},
    {"Nest", 212, 5, ParamCodec::Record, ParamArray::Whole, 3, 2, 16, ParamDirection::Both, false, 0, 0, 0, 1, nullptr, kInner, 2},
    {"Week", 0, 0, ParamCodec::Schedule, ParamArray::None, 0, 1, 0, ParamDirection::Both, false, 2, 0, 0, 1, "Day", nullptr, 0, "Hi"},
    {"Hidden", 250, 2, ParamCodec::U16, ParamArray::None, 0, 1, 0, ParamDirection::SaveOnly, false, 0, 0, 0, 1, nullptr, nullptr, 0},
};

TEST(SchemaAnswerText, RepeatedKeysAndTheChannelMemberAreTheFastWritersBytes) {
  const uint32_t count = sizeof kOwnFields / sizeof kOwnFields[0];
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const std::vector<uint8_t> block = ParamTestDevice::Block(400, seed, 1);
    const std::vector<uint8_t> cut(block.begin(), block.begin() + 260);
    ParamCodecContext context;
    for (int ch : {-1, 7}) {
      ASSERT_EQ(Direct(block, kOwnFields, count, context, ch), Expected(block, kOwnFields, count, context, ch)) << seed;
      ASSERT_EQ(Direct(cut, kOwnFields, count, context, ch), Expected(cut, kOwnFields, count, context, ch)) << seed;
    }
  }
}

}  // namespace
