// The engine's own reading of a save text (ParamJsonTree) against jsoncpp's
// value of the same text: over every key of the schema, the page's answer
// saved back and that answer with its numbers swapped for every form a
// number, a wrong type or a null can take, keys repeated, unknown keys
// added, gives the same result, the same bytes sent and the same refusal;
// the tree answers a number's questions as a Json::Value of it does; a
// text that is not plain JSON is left to jsoncpp's reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "wrapper/FastWriterReference.h"
#include "wrapper/JsonText.h"
#include "wrapper/ParamTestDevice.h"
#include "wrapper/param/ParamCacheSet.h"
#include "wrapper/param/ParamJsonTree.h"
#include "wrapper/param/ParamPageRegistry.h"
#include "wrapper/param/ParamSchema.h"
#include "wrapper/param/SchemaPage.h"

using namespace qvwrapper;
using wraptest::ParamTestDevice;

namespace {

// The engine's page saving through jsoncpp's value, as a family's page does.
class ValueSavePage : public SchemaPage {
 public:
  using SchemaPage::SchemaPage;
  bool SavesAsLaidOut() const override { return false; }
};

struct Outcome {
  int result = -1;
  std::vector<ParamTestDevice::Sent> saves;
  std::vector<std::string> warnings;
};

using PageMaker = std::function<std::unique_ptr<SchemaPage>()>;

template <class Page>
std::unique_ptr<SchemaPage> MakeEnginePage(const ParamPageSchema& s) {
  return std::make_unique<Page>(s);
}

// A page on a device of four channels, its cache filled by a query.
struct QueriedPage {
  QueriedPage(const ParamPageSchema& s, const PageMaker& make) : device(s, 4, 5), page(make()) {
    page->set_transport_for_test(&device);
    page->set_caches(&caches);
    answer = page->QueryAll(false);
  }
  ParamTestDevice device;
  ParamCacheSet caches;
  std::unique_ptr<SchemaPage> page;
  std::string answer;
};

Outcome Save(const ParamPageSchema& s, const PageMaker& make, const std::string& text) {
  QueriedPage bed(s, make);
  Outcome out;
  if (bed.answer == "err") return out;
  qvtest::LogCapture log;
  out.result = bed.page->SaveAll(text);
  out.saves = bed.device.saves;
  for (const auto& line : log.Lines())
    if (line.level == QV_LOG_WARNING) out.warnings.push_back(line.text);
  return out;
}

// The same text saved the direct way and through jsoncpp's value.
void ExpectSameOutcome(const ParamPageSchema& s, const PageMaker& direct, const PageMaker& values,
                       const std::string& text, const std::string& where) {
  const Outcome tree = Save(s, direct, text);
  const Outcome value = Save(s, values, text);
  ASSERT_EQ(tree.result, value.result) << where << ": " << text.substr(0, 300);
  ASSERT_EQ(tree.warnings, value.warnings) << where;
  ASSERT_EQ(tree.saves.size(), value.saves.size()) << where;
  for (size_t i = 0; i < tree.saves.size(); ++i) {
    ASSERT_EQ(tree.saves[i].header, value.saves[i].header) << where;
    ASSERT_EQ(tree.saves[i].items, value.saves[i].items) << where;
  }
}

// Where the numbers of a JSON text start and end (texts skipped).
std::vector<std::pair<size_t, size_t>> NumberTokens(const std::string& text) {
  std::vector<std::pair<size_t, size_t>> tokens;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      ++i;
    } else if (text[i] == '-' || (text[i] >= '0' && text[i] <= '9')) {
      const size_t start = i;
      while (i < text.size() && std::string("+-.eE0123456789").find(text[i]) != std::string::npos) ++i;
      tokens.emplace_back(start, i);
    } else {
      ++i;
    }
  }
  return tokens;
}

const char* const kSwaps[] = {
    "0", "-0", "1", "1.0", "1e2", "1E+2", "2.5e-1", "0.0001", "1.5", "-1", "127", "128", "-128", "-129", "255",
    "256", "65535", "65536", "-32769", "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295",
    "4294967296", "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
    "18446744073709551615", "18446744073709551616", "1e19", "1e300", "-1e-300", "3.4e38", "3.5e38", "true",
    "false", "null", "\"7\"", "\"1.2.3.4\"", "\"\\u00e9t\\u00e9\"", "[]", "{}", "[1,2]", "[null]", "{\"x\":1}",
};

void ExpectSameOutcome(const ParamPageSchema& s, const std::string& text, const std::string& where) {
  ExpectSameOutcome(
      s, [&] { return MakeEnginePage<SchemaPage>(s); }, [&] { return MakeEnginePage<ValueSavePage>(s); }, text,
      where);
}

// The answer of a page, and that answer with a few numbers swapped for other
// forms and members added, saved both ways.
void ExpectSameSaves(const ParamPageSchema& s, const PageMaker& direct, const PageMaker& values, std::mt19937& random) {
  const std::string answer = QueriedPage(s, values).answer;
  const std::string where = std::to_string(s.key) + " " + s.className;
  ExpectSameOutcome(s, direct, values, answer, where + " answer");
  const auto tokens = NumberTokens(answer);
  for (int round = 0; round < 12 && !tokens.empty(); ++round) {
    // A few numbers swapped (from the end, so the places stay right).
    std::vector<size_t> picked;
    for (int k = 0; k < 1 + round % 3; ++k) picked.push_back(random() % tokens.size());
    std::sort(picked.rbegin(), picked.rend());
    std::string text = answer;
    for (size_t t : picked)
      text.replace(tokens[t].first, tokens[t].second - tokens[t].first,
                   kSwaps[random() % (sizeof kSwaps / sizeof kSwaps[0])]);
    // Now and then a member added at the front of the first object: an
    // unknown key, or a known one the later member of the key overrides.
    const size_t brace = text.find('{');
    if (round % 4 == 1 && brace != std::string::npos) text.insert(brace + 1, "\"NoSuchKey\":[1],");
    if (round % 4 == 2 && brace != std::string::npos && s.itemFieldCount > 0)
      text.insert(brace + 1, std::string("\"") + s.itemFields[0].key + "\":\"wrong\",");
    ExpectSameOutcome(s, direct, values, text, where + " round " + std::to_string(round));
  }
}

TEST(SchemaSaveTree, EveryKeysSavesAreTheSameAsThroughJsoncppsValue) {
  std::mt19937 random(102);
  for (const ParamPageSchema* s : ParamSchemas()) {
    if (s->shape == ParamShape::None) continue;
    ExpectSameSaves(
        *s, [&] { return MakeEnginePage<SchemaPage>(*s); }, [&] { return MakeEnginePage<ValueSavePage>(*s); },
        random);
  }
}

// A family's page as the registry makes it, the direct way where its class
// keeps the engine's hooks, against the same page through the values.
std::unique_ptr<SchemaPage> RegistryPage(int32_t key, bool values) {
  ParamPageRegistry::Instance().Build();
  const auto row = ParamPageRegistry::Instance().Find(key);
  if (!row || row->create == nullptr) return nullptr;
  std::unique_ptr<CParamBase> page(row->create());
  auto* engine = dynamic_cast<SchemaPage*>(page.get());
  if (engine == nullptr) return nullptr;
  page.release();
  if (values) engine->use_json_values_for_test();
  return std::unique_ptr<SchemaPage>(engine);
}

TEST(SchemaSaveTree, FamilyPagesAnswerAndSaveTheSameEitherWay) {
  std::mt19937 random(808);
  size_t pages = 0;
  for (const ParamPageSchema* s : ParamSchemas()) {
    if (s->shape == ParamShape::None || RegistryPage(s->key, false) == nullptr) continue;
    const std::string where = std::to_string(s->key) + " " + s->className;
    for (bool defaults : {false, true}) {
      ParamTestDevice a(*s, 5, 9), b(*s, 5, 9);
      ParamCacheSet ca, cb;
      const auto direct = RegistryPage(s->key, false);
      const auto values = RegistryPage(s->key, true);
      direct->set_transport_for_test(&a);
      direct->set_caches(&ca);
      values->set_transport_for_test(&b);
      values->set_caches(&cb);
      ASSERT_EQ(direct->QueryAll(defaults), values->QueryAll(defaults)) << where;
      if (s->oneChannel) {
        ASSERT_EQ(direct->QueryOne(1), values->QueryOne(1)) << where;
      }
    }
    ExpectSameSaves(
        *s, [&] { return RegistryPage(s->key, false); }, [&] { return RegistryPage(s->key, true); }, random);
    ++pages;
  }
  EXPECT_GT(pages, 40u);
}

// The pages that reshape their answer or have their own save (the e-mail
// weeks, the alarm inputs by entry, the event and main streams) write and
// read straight: a real answer, the same bytes as their value's, saved back
// and taken; texts each page refuses in its own way, or takes with a log
// line, give the same result, bytes and log lines either way.
TEST(SchemaSaveTree, ReshapedPagesTakeTheDirectWaysToTheSameResults) {
  std::string tooMany = "[{}";
  for (int i = 1; i < 40; ++i) tooMany += ",{}";
  tooMany += "]";
  const std::vector<std::string> texts = {
      "[]", "{}", "[5]", "[null,{}]", "[{},7]", tooMany, "[{\"NoSuchKey\":1}]",
      // the e-mail weeks: the device-wide week from element 0, a wrong one,
      // the Pir week's alias differing from it
      "[{\"Event\":5}]", "[null,{\"Event\":[{\"EventLo\":\"x\"}]}]",
      "[{\"WUDAlarm2\":[{\"AlarmLo\":1,\"AlarmHi\":2}]}]",
      "[{\"Pir\":[{\"PirLo\":3,\"PirHi\":4}],\"WUDAlarm2\":[{\"AlarmLo\":3,\"AlarmHi\":4}]}]",
      "[{\"WUDAlarm2\":[5,{\"AlarmLo\":18446744073709551615,\"AlarmHi\":-1.0}]}]",
      // the alarm inputs: a table's row and a field of the inputs' record
      "[{},{},{},{},{\"LinkagePtzMode\":[1,2,3]}]", "[{\"AlarmOutManager\":[[1],[2],[300]]}]",
      "[{\"IoAlarmSet\":1,\"LinkagePtzPresetIndex\":\"x\"}]",
      // the event streams under "AlarmStream", the main streams beside it
      "[{\"AlarmStream\":5}]", "[{\"AlarmStream\":null,\"Bitrate\":7}]", "[{\"AlarmStream\":{\"Bitrate\":\"x\"}}]",
      "[{\"AlarmStream\":{\"Bitrate\":9},\"Bitrate\":70000000000}]", "[{\"AlarmStream\":{\"Fps\":2}},null]",
  };
  for (int32_t key : {578, 808, 815}) {
    const ParamPageSchema& s = *FindParamSchema(key);
    const std::string where = std::to_string(key) + " " + s.className;
    const PageMaker direct = [key] { return RegistryPage(key, false); };
    const PageMaker values = [key] { return RegistryPage(key, true); };
    const std::string answer = QueriedPage(s, direct).answer;
    ASSERT_EQ(answer, QueriedPage(s, values).answer) << where;
    ASSERT_EQ(answer.front(), '[') << where << ": " << answer.substr(0, 100);
    const Outcome saved = Save(s, direct, answer);
    EXPECT_EQ(saved.result, 1) << where;
    EXPECT_FALSE(saved.saves.empty()) << where;
    ExpectSameOutcome(s, direct, values, answer, where + " answer");
    for (const std::string& text : texts) ExpectSameOutcome(s, direct, values, text, where + " " + text);
  }
}

// The value of an answer element's segments under the rule pages' former
// rules on the JSON value: a segment whose x1 is negative as four zeros, or
// each negative coordinate as 0; the count of segments changed.
size_t NormaliseSegments(Json::Value& answer, const char* key, bool wholeSegment) {
  size_t changed = 0;
  for (Json::Value& element : answer) {
    if (!element.isMember(key)) continue;
    for (Json::Value& segment : element[key]) {
      bool any = false;
      const bool undrawn = segment["x1"].asInt() < 0;
      for (const char* c : {"x1", "y1", "x2", "y2"}) {
        const bool negative = wholeSegment ? undrawn : segment[c].asInt() < 0;
        if (negative && segment[c].asInt() != 0) any = true;
        if (negative) segment[c] = 0;
      }
      changed += any ? 1 : 0;
    }
  }
  return changed;
}

TEST(SchemaSaveTree, RulePagesAnswerTheirSegmentsAsTheirRulesOnTheValueDid) {
  struct Case {
    int32_t key;
    std::vector<const char*> keys;
    bool wholeSegment;
  };
  const Case cases[] = {
      {566, {"RuleLine"}, true},  {703, {"RuleLine"}, true}, {705, {"RuleRect", "RuleLine"}, true},
      {706, {"RuleRect", "RuleLine"}, true}, {707, {"RuleLine"}, true}, {568, {"RuleRect"}, false},
  };
  for (const Case& c : cases) {
    const ParamPageSchema& s = *FindParamSchema(c.key);
    for (uint32_t seed : {2u, 31u}) {
      const std::string where = std::to_string(c.key) + " " + s.className + " seed " + std::to_string(seed);
      ParamTestDevice device(s, 6, seed);
      ParamCacheSet caches;
      const auto page = RegistryPage(c.key, false);
      page->set_transport_for_test(&device);
      page->set_caches(&caches);
      // The schema's own answer of the same blocks, under the former rule.
      ParamTestDevice plainDevice(s, 6, seed);
      ParamCacheSet plainCaches;
      SchemaPage plain(s);
      plain.set_transport_for_test(&plainDevice);
      plain.set_caches(&plainCaches);
      Json::Value expected;
      ASSERT_TRUE(ParseJsonText(plain.QueryAll(false).c_str(), expected)) << where;
      size_t changed = 0;
      for (const char* key : c.keys) changed += NormaliseSegments(expected, key, c.wholeSegment);
      EXPECT_GT(changed, 10u) << where;  // the random blocks leave many undrawn
      ASSERT_TRUE(page->QueryAll(false) == wraptest::FastWriterText(expected)) << where;
      // The one-channel answer likewise, and the cache keeps the device's bytes.
      if (s.oneChannel) {
        Json::Value one;
        ASSERT_TRUE(ParseJsonText(page->QueryOne(3).c_str(), one)) << where;
        EXPECT_EQ(one, expected[3]) << where;
      }
      ExpectSameOutcome(
          s, [&] { return RegistryPage(c.key, false); }, [&] { return MakeEnginePage<SchemaPage>(s); }, "[]",
          where + " saved untouched");
    }
  }
}

TEST(SchemaSaveTree, TextsOutsidePlainJsonAreLeftToJsoncpp) {
  const std::vector<std::string> texts = {
      "[{} ] // a comment",  "/* c */ []", "\xef\xbb\xbf[]", "[] trailing", "[01]", "[1.]", "[.5]", "[+1]",
      "[\"a\tb\"]",          "[\"\\ud83d\\ude00\"]", "[\"\\udc00\"]", "[1e400]", "['x']", "[1,]", "{\"a\":1,}",
      std::string(300, '[') + std::string(300, ']'), "", "   ", "[\"\\x\"]", "[tru]", "[nul]",
  };
  for (const std::string& text : texts) {
    ParamJsonTree tree;
    EXPECT_FALSE(tree.Parse(text.data(), text.size())) << text;
    EXPECT_TRUE(tree.Root().isNull());
  }
  // Those a save takes, jsoncpp takes; the motion page shows both agree.
  for (const std::string& text : texts) ExpectSameOutcome(*FindParamSchema(516), text, "text " + text);
}

TEST(SchemaSaveTree, NumbersAnswerAsJsoncppsValueOfThem) {
  for (const char* number : kSwaps) {
    const std::string text = std::string("[") + number + "]";
    ParamJsonTree tree;
    ASSERT_TRUE(tree.Parse(text.data(), text.size())) << text;
    Json::Value value;
    ASSERT_TRUE(ParseJsonText(text.c_str(), value)) << text;
    const ParamJsonTree::Node n = tree.Root()[0];
    const Json::Value& v = value[0];
    EXPECT_EQ(n.isNull(), v.isNull()) << text;
    EXPECT_EQ(n.isBool(), v.isBool()) << text;
    EXPECT_EQ(n.isInt64(), v.isInt64()) << text;
    EXPECT_EQ(n.isUInt64(), v.isUInt64()) << text;
    EXPECT_EQ(n.isIntegral(), v.isIntegral()) << text;
    EXPECT_EQ(n.isDouble(), v.isDouble()) << text;
    EXPECT_EQ(n.isNumeric(), v.isNumeric()) << text;
    EXPECT_EQ(n.isString(), v.isString()) << text;
    EXPECT_EQ(n.isArray(), v.isArray()) << text;
    EXPECT_EQ(n.isObject(), v.isObject()) << text;
    EXPECT_EQ(n.size(), v.size()) << text;
    if (v.isInt64()) {
      EXPECT_EQ(n.asInt64(), v.asInt64()) << text;
    }
    if (v.isUInt64()) {
      EXPECT_EQ(n.asUInt64(), v.asUInt64()) << text;
    }
    if (v.isNumeric()) {
      EXPECT_EQ(n.asDouble(), v.asDouble()) << text;
    }
    if (v.isString()) {
      EXPECT_EQ(n.asString(), v.asString()) << text;
    }
  }
}

}  // namespace
