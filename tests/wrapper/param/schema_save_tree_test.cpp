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
      if (s->oneChannel) ASSERT_EQ(direct->QueryOne(1), values->QueryOne(1)) << where;
    }
    ExpectSameSaves(
        *s, [&] { return RegistryPage(s->key, false); }, [&] { return RegistryPage(s->key, true); }, random);
    ++pages;
  }
  EXPECT_GT(pages, 40u);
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
    if (v.isInt64()) EXPECT_EQ(n.asInt64(), v.asInt64()) << text;
    if (v.isNumeric()) EXPECT_EQ(n.asDouble(), v.asDouble()) << text;
    if (v.isString()) EXPECT_EQ(n.asString(), v.asString()) << text;
  }
}

}  // namespace
