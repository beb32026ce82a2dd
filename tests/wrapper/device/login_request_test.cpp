// A login JSON read into the network SDK's connection record, the status
// texts of the connection codes, and the log name of a device.
#include <gtest/gtest.h>

#include <cstring>

#include "wrapper/device/DeviceLogName.h"
#include "wrapper/device/LoginKinds.h"
#include "wrapper/device/LoginRequest.h"
#include "wrapper/sessions/ConnectionStatusText.h"

using namespace qvwrapper;

namespace {

// Feeds literal JSON and codes straight into the login parser, the record builder and the lookup
// functions, with no device or network involved. A parsed LoginRequest goes through
// MakeConnectionParam, and the record's fields are then compared with the texts, codes and
// pointers they came from. The lookups run as tables of input and expected result, with the input
// streamed into the message so that a failure names its row. The two empty callbacks exist only
// for their addresses, which the record must carry unchanged.
void NoStatus(uintptr_t, void*) {}
void NoReport(uint16_t, const void*, uint32_t, void*) {}

}  // namespace

TEST(LoginRequest, FillsTheConnectionRecord) {
  LoginRequest r;
  ASSERT_TRUE(ParseLoginRequest(R"({"ip or id": "cam-7.example", "media port": 6036, "user": "admin",
                                    "password": "pw", "p2p type": "tutk", "ddns id server addr": "id.example",
                                    "oem type": "wud", "disable auto send msg": true})",
                                r));
  // Only the address of owner matters: the record has to hand the same pointer back as its user
  // value.
  int owner = 0;
  const QVNetConnectionParam p = MakeConnectionParam(r, &owner, &NoReport, &NoStatus);
  EXPECT_STREQ(p.address, "cam-7.example");
  EXPECT_EQ(p.port, 6036u);
  EXPECT_STREQ(p.userName, "admin");
  EXPECT_STREQ(p.password, "pw");
  // No key of the JSON feeds the reserved fields, so they must come out as null and 0.
  EXPECT_EQ(p.reservedPtr, nullptr);
  EXPECT_EQ(p.reservedWord, 0u);
  EXPECT_EQ(p.user, &owner);
  EXPECT_EQ(p.autoReconnect, 1);
  EXPECT_EQ(p.alarmCallback, &NoReport);
  EXPECT_EQ(p.alarmSubscribe, 1);
  EXPECT_EQ(p.statusCallback, &NoStatus);
  // The type text has become a number by now: "tutk" gives 2, as the table in the next test lists
  // it.
  EXPECT_EQ(p.p2pType, 2u);
  EXPECT_STREQ(p.lookupServer, "id.example");
  EXPECT_EQ(p.loginFlag, 0);
  EXPECT_EQ(p.oemType, 2);
  EXPECT_TRUE(r.disableAutoSendMsg);
}

TEST(LoginRequest, KindsAndCodesByExactText) {
  // Matching is by the whole text and by case. "WUD" and "default " with its trailing space match
  // nothing and give 0, which is also the code of "default"; likewise "IP" gives 0, the kind of
  // "ip".
  const struct {
    const char* p2p;
    uint32_t kind;
    const char* oem;
    uint8_t code;
  } cases[] = {
      {"ip", 0, "default", 0},  {"id", 1, "wud", 2},      {"tutk", 2, "edition-oem-1", 1},
      {"bivor", 4, "edition-oem-7", 7}, {"vv", 5, "edition-oem-5", 5}, {"qvvv", 7, "edition-oem-3", 3},
      {"ddns", 23, "WUD", 0},   {"IP", 0, "", 0},         {"edition-p2p-21", 21, "default ", 0},
      {"edition-p2p-10", 10, "edition-oem-4", 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoginAddressKindCode(c.p2p), c.kind) << c.p2p;
    EXPECT_EQ(LoginCustomerCode(c.oem), c.code) << c.oem;
  }
  // Every edition text maps to a distinct code.
  for (size_t i = 0; i < kLoginAddressKindCount; ++i)
    for (size_t j = i + 1; j < kLoginAddressKindCount; ++j)
      EXPECT_NE(kLoginAddressKinds[i].code, kLoginAddressKinds[j].code);
}

TEST(LoginRequest, MissingAndWronglyTypedKeysReadAsEmpty) {
  // A missing key, or a value of an unusable type, reads as empty, 0 or false and the parse still
  // succeeds. Usable values are converted: 17 becomes "17", 6036.0 becomes 6036 and 1 becomes
  // true. A port outside its range, such as 65536 or -1, reads as UINT32_MAX, so it stays distinct
  // from a missing port, which is 0.
  const struct {
    const char* json;
    bool parses;
    uint32_t port;
    const char* address;
    bool disable;
  } cases[] = {
      {R"({"ip or id": "1.2.3.4"})", true, 0, "1.2.3.4", false},
      {R"({"ip or id": ["x"], "media port": "6036", "disable auto send msg": "yes"})", true, 0, "", false},
      {R"({"ip or id": 17, "media port": 6036.0, "disable auto send msg": 1})", true, 6036, "17", true},
      {R"({"media port": 65536})", true, UINT32_MAX, "", false},
      {R"({"media port": -1})", true, UINT32_MAX, "", false},
      {R"({"media port": 18446744073709551615})", true, UINT32_MAX, "", false},
      {R"([1, 2])", false, 0, "", false},
      {R"("text")", false, 0, "", false},
      {R"({"ip or id": )", false, 0, "", false},
      {"", false, 0, "", false},
  };
  for (const auto& c : cases) {
    LoginRequest r;
    ASSERT_EQ(ParseLoginRequest(c.json, r), c.parses) << c.json;
    // A refused text says nothing about the request's fields, so they are not compared.
    if (!c.parses) continue;
    EXPECT_EQ(r.port, c.port) << c.json;
    EXPECT_EQ(r.address, c.address) << c.json;
    EXPECT_EQ(r.disableAutoSendMsg, c.disable) << c.json;
  }
  LoginRequest r;
  EXPECT_FALSE(ParseLoginRequest(nullptr, r));
  ASSERT_TRUE(ParseLoginRequest(R"({"p2p type": "ip", "ddns id server addr": ""})", r));
  const QVNetConnectionParam p = MakeConnectionParam(r, nullptr, nullptr, nullptr);
  EXPECT_EQ(p.p2pType, 0u);
  // An empty lookup server becomes a null pointer in the record, not a pointer to an empty string.
  EXPECT_EQ(p.lookupServer, nullptr);
  EXPECT_EQ(p.oemType, 0);
}

TEST(ConnectionStatus, TextsOfTheCodes) {
  // A null text marks a code that has none. Codes 2, 3 and 4 share one text, as do 103 and 104.
  const struct {
    uintptr_t code;
    const char* text;
  } cases[] = {
      {0, "connecting"},  {1, nullptr},  {2, "close"}, {3, "close"}, {4, "close"}, {100, nullptr},
      {101, "success"},   {102, "user logined"}, {103, "user or password error"}, {104, "user or password error"},
      {105, nullptr},     {106, "user no right"}, {107, "ip filter"}, {108, "max user"}, {109, nullptr},
      {110, "user disabled"}, {111, "force change password"}, {112, "force close brower"},
      {113, "forbidden ip"}, {121, "p2p mode"}, {122, "relay mode"}, {123, nullptr}, {150, nullptr},
  };
  for (const auto& c : cases) {
    const char* text = ConnectionStatusText(c.code);
    // Comparing the pointer itself tells "no text" apart from an empty string.
    if (c.text == nullptr) {
      EXPECT_EQ(text, nullptr) << c.code;
    } else {
      EXPECT_STREQ(text, c.text) << c.code;
    }
  }
}

TEST(DeviceLogName, FirstSixteenHexDigitsOfTheMd5) {
  // RFC 1321, appendix A.5.
  EXPECT_EQ(MakeDeviceLogName(""), "D41D8CD98F00B204");
  // Sixteen digits are the first 8 of the digest's 16 bytes, written in upper case.
  EXPECT_EQ(MakeDeviceLogName("abc"), "900150983CD24FB0");
  EXPECT_EQ(MakeDeviceLogName("message digest"), "F96B697D7CB7938D");
  // Exactly the bytes of the text: no trimming.
  EXPECT_NE(MakeDeviceLogName("abc "), MakeDeviceLogName("abc"));
}
