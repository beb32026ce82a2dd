// The login message by OEM type and the meaning of each refusal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/conn/ConnLoginMsg.h"
#include "sdk/net/QVNetStatus.h"

using namespace qvnet;

namespace {

// strnlen stops at the field's end, so a text without a terminator yields the full field instead
// of running into the next one.
std::string TextAt(const std::vector<uint8_t>& b, size_t at, size_t field) {
  const char* p = reinterpret_cast<const char*>(&b[at]);
  return std::string(p, strnlen(p, field));
}

}  // namespace

TEST(ConnLoginMsg, HeaderAndFlagsByOemType) {
  struct Case {
    uint8_t oem;
    uint16_t type;
    uint16_t sub;
    uint32_t size;
    uint32_t bit1;
  };
  // Type 5 alone uses a sub-type and the long body: two 256-byte fields plus 8 bytes make 520,
  // where the others have 2 * 36 + 8 = 80. Type 2 alone expects bit 1 in the flags. Types 8 and
  // 255 give the same result as 0.
  const Case cases[] = {{0, 31, 0, 80, 0},    {1, 617, 0, 80, 0}, {2, 31, 0, 80, 2},   {3, 619, 0, 80, 0},
                        {4, 622, 0, 80, 0},   {5, 31, 621, 520, 0}, {6, 624, 0, 80, 0}, {7, 627, 0, 80, 0},
                        {8, 31, 0, 80, 0},    {255, 31, 0, 80, 0}};
  for (const Case& c : cases) {
    LoginParams p;
    p.oemType = c.oem;
    p.userName = "admin";
    p.password = "pw";
    p.sessionValue = 0x12345678;
    p.alarmSubscribe = true;
    p.loginFlagByte = 0xA5;
    p.codingBits = 2;
    LoginRequest r;
    BuildLoginRequest(p, 99, r);
    EXPECT_EQ(r.head.MsgType, c.type) << int(c.oem);
    EXPECT_EQ(r.head.MsgSubType, c.sub) << int(c.oem);
    EXPECT_EQ(r.head.MsgSize, c.size) << int(c.oem);
    EXPECT_EQ(r.body.size(), c.size);
    EXPECT_EQ(r.head.Seq, 99u);
    EXPECT_EQ(r.head.CodingExt, 2);
    EXPECT_EQ(r.head.AckFlag, 0);
    // Both layouts end with the session value and the flags, 4 bytes each, so the tail starts at
    // 72 in the short body and at 512 in the long one.
    const size_t tail = c.size - 8;
    EXPECT_EQ(LeU32(r.body.data() + tail), 0x12345678u);
    // The login flag byte forms the top byte of the word and the alarm subscription sets bit 0.
    // For type 2 the sum is 0xA5000000 | 1 | 2 = 0xA5000003.
    EXPECT_EQ(LeU32(r.body.data() + tail + 4), 0xA5000001u | c.bit1) << int(c.oem);
  }
}

TEST(ConnLoginMsg, PlainBodyKeepsTextsTerminated) {
  LoginParams p;
  p.userName = std::string(40, 'u');  // longer than the 36-byte field
  p.password = "pass word";
  LoginRequest r;
  BuildLoginRequest(p, 1, r);
  // Only 35 of the 40 characters are kept, because byte 35 must stay zero. Without it the name
  // would run on into the password, which starts at 36.
  EXPECT_EQ(TextAt(r.body, 0, 36), std::string(35, 'u'));
  EXPECT_EQ(r.body[35], 0);
  EXPECT_EQ(TextAt(r.body, 36, 36), "pass word");
  EXPECT_EQ(LeU32(r.body.data() + 76), 0u);  // no subscription, no flag byte
}

TEST(ConnLoginMsg, HashedBodyCarriesSha256DigestsInLowerCaseHex) {
  LoginParams p;
  p.oemType = 5;
  p.userName = "abc";  // FIPS 180-2 example
  p.password = "";
  LoginRequest r;
  BuildLoginRequest(p, 1, r);
  EXPECT_EQ(TextAt(r.body, 0, 256), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(TextAt(r.body, 256, 256), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // The digest's 64 hex characters fill bytes 0 to 63, so byte 64 ends the text, and byte 255
  // shows that the field is zero up to its end.
  EXPECT_EQ(r.body[64], 0);
  EXPECT_EQ(r.body[255], 0);
}

// The first three columns are the inputs: the acknowledge code, the ok flag and whether the login
// was a probe. The others are the expected decision.
TEST(ConnLoginMsg, RefusalsMapToStatusCodes) {
  struct Case {
    uint16_t ack;
    bool ok;
    bool probe;
    bool sends;
    uint32_t status;
    bool fallBack;
    bool rearm;
    bool forbidden;
  };
  // Codes 11 and 12 depend on the probe flag: during a probe they send no status and ask for the
  // plain login, otherwise they are final refusals. Codes 10001 and 10002 rearm the probe, while
  // 10005 reports the same password error without doing so. Code 18 only marks the address as
  // forbidden. The unlisted code 77 ends as a general login failure.
  const Case cases[] = {
      {3, true, true, true, QVNetMsgAdminIsLogin, false, false, false},
      {10, true, true, true, QVNetMsgLoginUserLogined, false, false, false},
      {11, true, true, false, 0, true, false, false},
      {12, true, true, false, 0, true, false, false},
      {11, true, false, true, QVNetMsgLoginNoUserName, false, false, false},
      {12, true, false, true, QVNetMsgLoginPasswordError, false, false, false},
      {10004, true, true, true, QVNetMsgLoginNoUserName, false, false, false},
      {10001, true, true, true, QVNetMsgLoginPasswordError, false, true, false},
      {10002, false, true, true, QVNetMsgLoginPasswordError, false, true, false},
      {10005, true, true, true, QVNetMsgLoginPasswordError, false, false, false},
      {13, true, true, true, QVNetMsgIpFilter, false, false, false},
      {14, true, true, true, QVNetMsgLoginUserDisable, false, false, false},
      {15, true, true, true, QVNetMsgLoginForceChangePWD, false, false, false},
      {16, true, true, true, QVNetMsgLoginForceCloseBrowser, false, false, false},
      {18, true, true, false, 0, false, false, true},
      {50, true, true, true, QVNetMsgLoginNoRight, false, false, false},
      {66, true, true, true, QVNetMsgOverMaxUser, false, false, false},
      {77, true, true, true, QVNetMsgLoginFail, false, false, false},
      {0, false, true, true, QVNetMsgLoginFail, false, false, false},
      {10000, false, true, true, QVNetMsgLoginFail, false, false, false},
  };
  for (const Case& c : cases) {
    const LoginRefusal r = MapLoginRefusal(c.ack, c.ok, c.probe);
    EXPECT_EQ(r.sendStatus, c.sends) << c.ack;
    // The status is compared only if one is to be sent; in the other rows it carries no meaning.
    if (c.sends) {
      EXPECT_EQ(r.status, c.status) << c.ack;
    }
    EXPECT_EQ(r.fallBackToPlain, c.fallBack) << c.ack;
    EXPECT_EQ(r.rearmProbe, c.rearm) << c.ack;
    EXPECT_EQ(r.forbiddenIp, c.forbidden) << c.ack;
  }
}
