// The parameter pages' answer writer against jsoncpp's own FastWriter: the
// same bytes for every kind of value, texts of every byte and of broken
// UTF-8, reals of every kind, arrays with missing entries and keys that
// sort by their bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "wrapper/FastWriterReference.h"
#include "wrapper/JsonText.h"
#include "wrapper/common/FastJsonWriter.h"

namespace {

using wraptest::FastWriterText;

// Texts that take each branch of the escaping: plain, quotes and
// backslashes, control characters, every kind of UTF-8 sequence, and the
// broken ones (cut by the end, overlong, surrogates, stray continuation
// bytes, leads above 0xF7, code points above U+10FFFF).
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> kTexts = {
      "",
      "plain ASCII / slash",
      "quote \" backslash \\ end",
      std::string("nul \0 inside", 12),
      "\b\f\n\r\t\x01\x1f\x7f",
      "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80",
      "cut \xc3",
      "cut \xe6\x97",
      "cut \xf0\x9f\x98",
      "overlong \xc0\xaf \xe0\x80\xaf \xf0\x80\x80\xaf",
      "surrogate \xed\xa0\x80 \xed\xbf\xbf",
      "stray \x80 \xbf continuation",
      "leads \xf8\x88\x80\x80\x80 \xff \xfe",
      "above \xf4\x90\x80\x80 \xf7\xbf\xbf\xbf",
      "\xc3\xa9",
      "\xef\xbf\xbf \xee\x80\x80",
  };
  return kTexts;
}

TEST(FastJsonWriter, TextsOfEveryKindAreTheFastWritersBytes) {
  for (const std::string& text : Texts()) {
    EXPECT_EQ(qvwrapper::WriteFastJsonText(Json::Value(text)), FastWriterText(Json::Value(text))) << text;
    Json::Value keyed(Json::objectValue);
    keyed[text] = text;
    EXPECT_EQ(qvwrapper::WriteFastJsonText(keyed), FastWriterText(keyed)) << text;
  }
  // Every byte alone, and every byte before each possible tail.
  for (int b = 0; b < 256; ++b) {
    for (const char* tail : {"", "A", "\x80", "\x80\x80", "\xbf\xbf\xbf"}) {
      const std::string text = std::string(1, char(b)) + tail;
      ASSERT_EQ(qvwrapper::WriteFastJsonText(Json::Value(text)), FastWriterText(Json::Value(text))) << b;
    }
  }
}

TEST(FastJsonWriter, NumbersOfEveryKindAreTheFastWritersBytes) {
  const std::vector<Json::Value> values = {
      Json::Value(0),
      Json::Value(-1),
      Json::Value(std::numeric_limits<Json::Int64>::min()),
      Json::Value(std::numeric_limits<Json::Int64>::max()),
      Json::Value(std::numeric_limits<Json::UInt64>::max()),
      Json::Value(Json::UInt(4294967295u)),
      Json::Value(0.0),
      Json::Value(-0.0),
      Json::Value(3.0),
      Json::Value(0.1),
      Json::Value(1e21),
      Json::Value(1e-7),
      Json::Value(-123.4567),
      Json::Value(std::numeric_limits<double>::max()),
      Json::Value(std::numeric_limits<double>::denorm_min()),
      Json::Value(std::numeric_limits<double>::infinity()),
      Json::Value(-std::numeric_limits<double>::infinity()),
      Json::Value(std::numeric_limits<double>::quiet_NaN()),
      Json::Value(true),
      Json::Value(false),
      Json::Value(),
  };
  for (const Json::Value& v : values) EXPECT_EQ(qvwrapper::WriteFastJsonText(v), FastWriterText(v)) << FastWriterText(v);
  std::mt19937_64 random(102);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    const Json::Value v(d);
    ASSERT_EQ(qvwrapper::WriteFastJsonText(v), FastWriterText(v)) << bits;
    const float f = static_cast<float>(int32_t(bits)) / 10000.0f;
    ASSERT_EQ(qvwrapper::WriteFastJsonText(Json::Value(double(f))), FastWriterText(Json::Value(double(f))));
  }
}

// A random tree of values: members with keys that sort by their bytes
// (upper case, lower case, bytes above ASCII, prefixes of each other),
// arrays whose entries were set out of order or left out.
Json::Value RandomValue(std::mt19937& random, int depth) {
  const int kind = static_cast<int>(random() % (depth > 3 ? 6 : 9));
  switch (kind) {
    case 0:
      return Json::Value();
    case 1:
      return Json::Value(static_cast<Json::Int64>(static_cast<Json::Int64>(random()) - (Json::Int64(1) << 31)));
    case 2:
      return Json::Value(static_cast<Json::UInt64>(random()) << (random() % 33));
    case 3:
      return Json::Value(static_cast<double>(static_cast<int32_t>(random())) / double(1 + random() % 100000));
    case 4:
      return Json::Value(random() % 2 == 0);
    case 5:
      return Json::Value(Texts()[random() % Texts().size()]);
    case 6:
    case 7: {
      Json::Value array(Json::arrayValue);
      const uint32_t n = random() % 6;
      for (uint32_t i = 0; i < n; ++i) {
        // Now and then an entry beyond the end, leaving missing ones.
        const Json::ArrayIndex at = random() % 5 == 0 ? array.size() + random() % 3 : array.size();
        array[at] = RandomValue(random, depth + 1);
      }
      return array;
    }
    default: {
      static const char* const kKeys[] = {"a", "A", "ab", "aB", "b", "ch", "Ch", "list", "\xc3\xa9", "z\"", ""};
      Json::Value object(Json::objectValue);
      const uint32_t n = random() % 6;
      for (uint32_t i = 0; i < n; ++i) object[kKeys[random() % 11]] = RandomValue(random, depth + 1);
      return object;
    }
  }
}

TEST(FastJsonWriter, RandomTreesAreTheFastWritersBytes) {
  std::mt19937 random(808);
  for (int i = 0; i < 3000; ++i) {
    const Json::Value v = RandomValue(random, 0);
    ASSERT_EQ(qvwrapper::WriteFastJsonText(v), FastWriterText(v)) << i;
  }
}

TEST(FastJsonWriter, PiecesWrittenInKeyOrderMatchTheValue) {
  std::string text;
  qvwrapper::FastJsonWriter writer(text);
  writer.Char('{');
  writer.Key("A", 1);
  writer.Real(0.5);
  writer.Char(',');
  writer.Key("b", 1);
  writer.Int(-7);
  writer.Char(',');
  writer.Key("c", 1);
  writer.Text("caf\xc3\xa9");
  writer.Char('}');
  Json::Value v;
  v["b"] = -7;
  v["A"] = 0.5;
  v["c"] = "caf\xc3\xa9";
  EXPECT_EQ(text + "\n", FastWriterText(v));
}

}  // namespace
