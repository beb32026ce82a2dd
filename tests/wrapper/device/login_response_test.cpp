// The login response: every key of the device information block, read at
// its offset with its width, bit fields shifted and masked, texts never
// running into the next field. Expectations come from a hand-written key
// list and from bytes placed at the documented offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <fstream>
#include <sstream>

#include "wrapper/JsonText.h"
#include "wrapper/device/LoginResponse.h"
#include "support/BuildPaths.h"

using namespace qvwrapper;

namespace {

// Builds device information blocks that are zero except for chosen bytes, turns each into the
// login response and checks the keys that those bytes should reach. Response writes the JSON and
// parses it again, so the checks see what a reader of the text would see. PutU32 places words in
// little-endian order, while single bytes are set directly. The all-zero answer serves twice: it
// is compared with a stored file, and its member names drive the loop over the flag keys.
Json::Value ReadJsonFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  Json::Value v;
  EXPECT_TRUE(ParseJsonText(text.str().c_str(), v)) << path;
  return v;
}

// The response as the application receives it: written, then parsed.
Json::Value Response(const DevInfoBlock& block) {
  Json::Value v;
  // EXPECT is used because gtest's fatal ASSERT cannot stand in a function that returns a value. A
  // failed parse is reported and the test goes on with v.
  EXPECT_TRUE(ParseJsonText(WriteJsonText(LoginResponseJson(block)).c_str(), v));
  return v;
}

void PutU32(DevInfoBlock& b, size_t offset, uint32_t v) {
  // Lowest byte first: 0x80000000 at offset 228 sets byte 231 to 0x80 and leaves 228 to 230 at
  // zero.
  for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(LoginResponse, AllZeroBlockGivesEveryKeyWithZeroValues) {
  const Json::Value expected = ReadJsonFile(qvtest::BuildFile("QV_WRAPPER_TEST_DATA", "/login_rsp_zero.json"));
  ASSERT_TRUE(expected.isObject());
  const Json::Value actual = Response(DevInfoBlock{});
  // The names are compared before the values, so a missing or extra key shows up as a short list
  // of names.
  EXPECT_EQ(actual.getMemberNames(), expected.getMemberNames());
  EXPECT_EQ(actual, expected);
}

TEST(LoginResponse, FlagWordsAndBytesSplitIntoTheirKeys) {
  const Json::Value zero = Response(DevInfoBlock{});
  // The values are chosen to fill neighbouring keys completely. 0x7F sets seven bits, which split
  // into widths 1, 1, 2, 2 and 1, so the two-bit keys read 3. 0xF6 leaves bits 0 and 3 clear, and
  // its upper four bits give eSATAEnabled 15.
  const struct {
    const char* what;
    size_t offset;
    uint32_t value;
    int wordBytes;
    std::map<std::string, int> nonZero;  // every other key stays 0
  } cases[] = {
      {"bit 31 alone", 228, 0x80000000u, 4, {{"MainStreamMutex", 1}}},
      {"bits 17-20", 228, 0x001E0000u, 4, {{"CloudSGSerSwitch", 15}}},
      {"bits 24-28", 228, 0x1F000000u, 4, {{"CloudeSGType", 15}, {"CloudeStorageMode", 1}}},
      {"bit 0 and 22", 228, 0x00400001u, 4, {{"WifiStatus", 1}, {"IntelligentAnalysis", 1}}},
      {"byte 247 = F6", 247, 0xF6, 1, {{"ZeroChFlag", 1}, {"GetAlarmChns", 1}, {"eSATAEnabled", 15}}},
      {"byte 232 = 7F", 232, 0x7F, 1,
       {{"NewAapterQTParamFlag", 1}, {"PtzSupported", 1}, {"PasswordSwitch", 3}, {"NvrFlag", 3},
        {"MaintainUserEnabled", 1}}},
      {"byte 244 = 2F", 244, 0x2F, 1, {{"hybirdDVRFlag", 15}, {"customProtolFlag", 1}}},
      {"byte 240 = DF", 240, 0xDF, 1, {}},  // only bit 5 is a key
      {"byte 240 = 20", 240, 0x20, 1, {{"showVersionFlag", 1}}},
      {"byte 287 = 32", 287, 0x32, 1, {{"HkDomeFlag", 1}, {"NewEmailTest", 1}, {"UserNameFlag", 1}}},
  };
  for (const auto& c : cases) {
    DevInfoBlock b{};
    if (c.wordBytes == 4) {
      PutU32(b, c.offset, c.value);
    } else {
      b[c.offset] = static_cast<uint8_t>(c.value);
    }
    const Json::Value r = Response(b);
    for (const std::string& key : zero.getMemberNames()) {
      // Texts, arrays and nested objects are skipped. Each integer key that the row does not name
      // must still be 0, which catches a mask or shift that reaches into a neighbour.
      if (!zero[key].isIntegral()) continue;
      const auto it = c.nonZero.find(key);
      EXPECT_EQ(r[key].asInt64(), it == c.nonZero.end() ? 0 : it->second) << c.what << ": " << key;
    }
  }
}

TEST(LoginResponse, P2pIdOnlyWhenItStartsWithALetterOrDigit) {
  const struct {
    const char* field;
    const char* expected;
  } cases[] = {{" ABC", ""}, {"", ""}, {"-X1", ""}, {"Z12345", "Z12345"}, {"7AB", "7AB"}, {"a", "a"}};
  for (const auto& c : cases) {
    DevInfoBlock b{};
    // strlen leaves out the NUL; the zeroed block supplies the end of the text.
    std::memcpy(&b[248], c.field, std::strlen(c.field));
    EXPECT_EQ(Response(b)["p2pId"].asString(), c.expected) << "'" << c.field << "'";
  }
  // A 34-byte identifier without a NUL stops at its field.
  DevInfoBlock b{};
  std::memset(&b[248], 'Q', 34);
  // Bytes 248 to 281 are the identifier, so 282 is the first byte behind it. Reading one byte too
  // far would append the X.
  b[282] = 'X';
  EXPECT_EQ(Response(b)["p2pId"].asString(), std::string(34, 'Q'));
}

TEST(LoginResponse, TextsStopAtTheirFieldEnd) {
  DevInfoBlock b{};
  // 44 + 36 = 80, so the name runs right up to the address with no NUL between them.
  std::memset(&b[44], 'N', 36);   // a device name filling its whole field
  std::memcpy(&b[80], "02:00:00:00:00:09", 17);
  std::memset(&b[192], 'P', 24);  // product name, then the flag word at 216
  // These four bytes are the letters AAAA, which would show up at the end of ProductName if its
  // reading passed byte 215. The same word must still read as a number under its own key.
  PutU32(b, 216, 0x41414141);
  const Json::Value r = Response(b);
  EXPECT_EQ(r["DeviceName"].asString(), std::string(36, 'N'));
  EXPECT_EQ(r["MacAddr"].asString(), "02:00:00:00:00:09");
  EXPECT_EQ(r["ProductName"].asString(), std::string(24, 'P'));
  EXPECT_EQ(r["PlatFormSwitch"].asUInt(), 0x41414141u);
}

TEST(LoginResponse, NumbersKeepTheirWidthAndArraysTheirOrder) {
  DevInfoBlock b{};
  // With all bits set, a signed reading would give -1 instead of 4294967295.
  PutU32(b, 4, 0xFFFFFFFF);   // HighType: an unsigned 32-bit value
  b[164] = 0x34;              // TotalFPS: 16 bits
  b[165] = 0x12;
  b[182] = 0xFF;              // ChnInfoSize: 16 bits
  b[183] = 0xFF;
  for (uint32_t k = 0; k < 8; ++k) {
    PutU32(b, 288 + 4 * k, k + 1);
    // The top bit is set in every element, so this array also has to be read as unsigned. The
    // three arrays hold different values, which exposes a mixed-up offset.
    PutU32(b, 384 + 4 * k, 0x80000000u + k);
    PutU32(b, 552 + 4 * k, 100 * k);
  }
  b[420] = 1;
  b[424] = 9;
  PutU32(b, 448, 0xFFFFFFFE);
  // 200 is above 127, so a signed byte would come out as -56.
  b[452] = 200;
  const Json::Value r = Response(b);
  EXPECT_EQ(r["HighType"].asUInt(), 0xFFFFFFFFu);
  EXPECT_EQ(r["TotalFPS"].asInt(), 0x1234);
  EXPECT_EQ(r["ChnInfoSize"].asInt(), 0xFFFF);
  ASSERT_EQ(r["PreviewChannel_EX"].size(), 8u);
  for (Json::ArrayIndex k = 0; k < 8; ++k) {
    EXPECT_EQ(r["PreviewChannel_EX"][k].asUInt(), k + 1);
    EXPECT_EQ(r["PtzControlChannel_Ex"][k].asUInt(), 0x80000000u + k);
    EXPECT_EQ(r["ControlBitArray"][k].asUInt(), 100 * k);
  }
  EXPECT_EQ(r["FishEye"]["isFishEye"].asInt(), 1);
  EXPECT_EQ(r["FishEye"]["fishEyeflag"].asInt(), 9);
  EXPECT_EQ(r["autoFocus"]["maxFocusPosition"].asUInt(), 0xFFFFFFFEu);
  EXPECT_EQ(r["autoFocus"]["PTZVersion"].asInt(), 200);
}
