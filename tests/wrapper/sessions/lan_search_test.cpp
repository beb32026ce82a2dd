// LAN search and network modification without a network: what a search JSON
// asks for, the JSON of a found device read from its reply bytes, the
// dotted-address reader and the 744-byte settings record of a modify JSON
// (golden bytes), and the refusals of JSON that does not parse.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devsim/DevSimServiceConfig.h"
#include "wrapper/JsonText.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/sessions/search_modify.h"

using namespace qvwrapper;

namespace {

Json::Value Parsed(const std::string& text) { return wraptest::ParsedJson(text); }

// Takes the record's memory as it stands, so fields nobody set, and any padding, are compared too.
std::vector<uint8_t> RecordBytes(const QVNetNewDevInfo& record) {
  const auto* p = reinterpret_cast<const uint8_t*>(&record);
  return std::vector<uint8_t>(p, p + sizeof record);
}

// A reply as the network SDK hands it over, written byte by byte at the
// offsets of the device protocol.
class ReplyBytes {
 public:
  // Copies the characters without a terminator and without a bounds check. Offset plus length must
  // stay within the 448 bytes, and a text longer than its field runs into the next one. A shorter
  // text ends at the zeros already there.
  ReplyBytes& Text(size_t offset, const std::string& text) {
    std::memcpy(bytes + offset, text.data(), text.size());
    return *this;
  }
  // Lowest byte first, whatever the host's order: 34567 is 0x8707 and is written as 07 87 00 00.
  ReplyBytes& U32(size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return *this;
  }
  ReplyBytes& U64(size_t offset, uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return *this;
  }
  // Lets a test put a non-zero byte right behind a text field.
  ReplyBytes& Byte(size_t offset, uint8_t value) {
    bytes[offset] = value;
    return *this;
  }
  // Copies the bytes into the struct as they lie, so the struct must not be larger than the
  // buffer.
  SearchDevRsp Record() const {
    SearchDevRsp r;
    std::memcpy(&r, bytes, sizeof r);
    return r;
  }

 private:
  // Starts zeroed, so a test writes only the fields it is about and the others read as 0 or as
  // empty texts.
  uint8_t bytes[448] = {};
};

}  // namespace

// Anything short of two non-empty address texts gives no range: one missing, one empty and one
// null are tried. The customer name is matched by case, so "wud" gives 2 but "WUD" gives 0, and an
// array in place of an object gives the defaults.
TEST(LanSearchJson, SearchRequestChoosesRangeOnlyWithBothAddressesAndMapsTheCustomer) {
  struct Case {
    const char* json;
    uint8_t code;
    bool range;
  };
  const Case cases[] = {
      {"{}", 0, false},
      {"[]", 0, false},
      {R"({"oem type": "wud"})", 2, false},
      {R"({"oem type": "edition-oem-4"})", 4, false},
      // The edition that logs in with 5 searches with the default message.
      {R"({"oem type": "edition-oem-5"})", 0, false},
      {R"({"oem type": "edition-oem-6"})", 6, false},
      {R"({"oem type": "WUD"})", 0, false},
      {R"({"start ip": "127.0.0.2"})", 0, false},
      {R"({"start ip": "127.0.0.2", "stop ip": ""})", 0, false},
      {R"({"start ip": null, "stop ip": "127.0.0.9"})", 0, false},
      {R"({"start ip": "127.0.0.2", "stop ip": "127.0.0.9", "oem type": "wud"})", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const LanSearchRequest r = LanSearchRequestFromJson(Parsed(c.json));
    EXPECT_EQ(r.customerCode, c.code);
    EXPECT_EQ(r.IsRange(), c.range);
  }
  const LanSearchRequest range =
      LanSearchRequestFromJson(Parsed(R"({"start ip": "10.0.0.1", "stop ip": "10.0.0.20"})"));
  // Both addresses are handed on as they were written.
  EXPECT_EQ(range.startIp, "10.0.0.1");
  EXPECT_EQ(range.stopIp, "10.0.0.20");
}

// The fields lie end to end, for example 52 + 16 = 68 and 68 + 16 = 84, so a full text has no zero
// byte before its neighbour. The identifier fills 282 to 353, and the 0xFF at 354 would show up in
// it if the reader went one byte too far.
TEST(LanSearchJson, FoundDeviceIsReadFieldByField) {
  // Every text fills its field to the last byte: none may run into the next.
  const SearchDevRsp full = ReplyBytes()
                                .Text(0, std::string(52, 'i'))
                                .Text(52, "255.255.255.128x")
                                .Text(68, "192.168.100.1xyz")
                                .Text(84, "8.8.8.8")
                                .Text(100, "")
                                .U32(116, 34567)
                                .U32(120, 8080)
                                .U32(124, 2)
                                .Text(128, std::string(28, 'T'))
                                .U64(156, 0xFEDCBA9876543210ull)
                                .Text(164, std::string(40, 'V'))
                                .Text(204, std::string(36, 'N'))
                                .Text(240, std::string(36, 'M'))
                                .U32(276, 64)
                                .Text(282, std::string(72, 'P'))
                                .Byte(354, 0xFF)
                                .Record();
  // Goes through the text writer and back through the parser, so the values are checked as a
  // caller would receive them.
  const Json::Value got = Parsed(WriteJsonText(FoundDeviceJson(full)));
  EXPECT_EQ(got["ip"], std::string(52, 'i'));
  EXPECT_EQ(got["netmask"], "255.255.255.128x");
  EXPECT_EQ(got["gateway"], "192.168.100.1xyz");
  EXPECT_EQ(got["dns1"], "8.8.8.8");
  EXPECT_EQ(got["dns2"], "");
  EXPECT_EQ(got["media port"].asUInt(), 34567u);
  EXPECT_EQ(got["web port"].asUInt(), 8080u);
  EXPECT_EQ(got["network mode"], "static");
  EXPECT_EQ(got["device type"], std::string(28, 'T'));
  // The top bit is set, so the number fits only an unsigned 64-bit value and must not turn
  // negative on its way through the text.
  EXPECT_EQ(got["device type ull"].asUInt64(), 0xFEDCBA9876543210ull);
  EXPECT_EQ(got["device version"], std::string(40, 'V'));
  EXPECT_EQ(got["device name"], std::string(36, 'N'));
  EXPECT_EQ(got["mac addr"], std::string(36, 'M'));
  EXPECT_EQ(got["channel number"].asUInt(), 64u);
  EXPECT_EQ(got["p2p id"], std::string(72, 'P'));
  // Comes out as -1 although no field was written for it.
  EXPECT_EQ(got["analogy channel number"].asInt(), -1);
  // The members checked above are all there are, so a new one in the JSON has to be added here as
  // well.
  EXPECT_EQ(got.size(), 16u);
}

// Modes 0 to 2 have names and the other values tried, up to the largest, read "unknown". The
// identifier is kept when it begins with a letter or a digit; a dash, a space or a byte above 127
// in front makes it empty as a whole, not just shortened.
TEST(LanSearchJson, NetworkModeAndIdentifierRules) {
  struct Case {
    uint32_t mode;
    const char* modeText;
    // Written at offset 282. In the last row its first byte is 0xC3, which is negative where char
    // is signed, so a character test has to take it as unsigned.
    std::string p2pField;
    const char* p2pText;
  };
  const Case cases[] = {
      {0, "dhcp", "AB12", "AB12"},
      {1, "pppoe", "7xyz", "7xyz"},
      {2, "static", "", ""},
      {7, "unknown", "-abc", ""},
      {0xFFFFFFFFu, "unknown", " abc", ""},
      {3, "unknown", "\xC3\xA9t", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modeText);
    const SearchDevRsp r = ReplyBytes().U32(124, c.mode).Text(282, c.p2pField).Record();
    const Json::Value got = FoundDeviceJson(r);
    EXPECT_EQ(got["network mode"], c.modeText);
    EXPECT_EQ(got["p2p id"], c.p2pText);
  }
}

TEST(LanModifyJson, DottedAddressReader) {
  struct Case {
    const char* text;
    bool ok;
    // Only meaningful when ok is true; refused rows are compared with the untouched filling.
    uint8_t octets[4];
  };
  // Leading zeros are accepted in any tried number and read as decimal: "010" is 10, not octal 8.
  // The limit is on the value, not on the digits, so the twenty nines must be refused without
  // wrapping round to something small. Signs, spaces, hex, empty parts and a dot at either end are
  // refused.
  const Case cases[] = {
      {"192.168.1.10", true, {192, 168, 1, 10}},
      {"001.002.003.004", true, {1, 2, 3, 4}},
      {"010.0.0.255", true, {10, 0, 0, 255}},
      {"0000000000001.2.3.4", true, {1, 2, 3, 4}},
      {"255.255.255.255", true, {255, 255, 255, 255}},
      {"192.168.1.300", false, {}},
      {"256.1.1.1", false, {}},
      {"99999999999999999999.1.1.1", false, {}},
      {"1.2.3.4.", false, {}},
      {".1.2.3.4", false, {}},
      {"1.2.3", false, {}},
      {"1.2.3.4.5", false, {}},
      {"1..3.4", false, {}},
      {"1.2.3.-4", false, {}},
      {"+1.2.3.4", false, {}},
      {" 1.2.3.4", false, {}},
      {"1.2.3.4 ", false, {}},
      {"1.2.3.0x4", false, {}},
      {"a.b.c.d", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Filled with nines to show that a refused text writes nothing, not even the octets read
    // before the error.
    uint8_t octets[4] = {9, 9, 9, 9};
    EXPECT_EQ(ParseDottedIpv4(c.text, octets), c.ok);
    const uint8_t untouched[4] = {9, 9, 9, 9};
    EXPECT_EQ(std::memcmp(octets, c.ok ? c.octets : untouched, 4), 0);
  }
  // A NUL inside the text is not the end of it.
  uint8_t octets[4] = {};
  EXPECT_FALSE(ParseDottedIpv4(std::string("1.2.3.4\0.5", 10), octets));
}

TEST(LanModifyJson, RecordMatchesTheGoldenBytes) {
  const char* json = R"({"user": "admin", "password": "secret1", "original ip": "192.168.1.10",
      "change ip": "192.168.1.77", "netmask": "255.255.255.0", "gateway": "192.168.1.1",
      "dns1": "8.8.8.8", "dns2": "", "mac addr": "02:00:00:00:02:02",
      "device type ull": 1234605616436508552, "media port": 34567, "web port": 80,
      "network mode": "static", "point to point": true})";
  std::vector<uint8_t> golden;
  ASSERT_TRUE(devsim::ParseHexText(
      "3132000000000000000000000000000061646d696e0000000000000000000000"
      "0000000000000000000000000000000000000000000000000000000000000000"
      "0000000000000000000000000000000073656372657431000000000000000000"
      "0000000000000000000000000000000000000000000000000000000000000000"
      "00000000000000000000000000000000c0a8010ac0a8014dffffff00c0a80101"
      "080808080000000030323a30303a30303a30303a30323a303200000000000000"
      "0000000000000000000000000000000088776655443322110787000050000000"
      "02010001",
      golden));
  // The remaining 516 bytes must be zero, and the comparison also pins the record's size at 744.
  golden.resize(744, 0);
  EXPECT_EQ(RecordBytes(ModifyRecordFromJson(Parsed(json))), golden);
}

TEST(LanModifyJson, OnlyCheckedValuesReachTheRecord) {
  // Nothing given: the fixed bytes alone.
  const QVNetNewDevInfo empty = ModifyRecordFromJson(Parsed("{}"));
  // Byte 225 is 1 whatever the JSON says, and the mode before it stays 0, the same value that
  // "dhcp" gives.
  std::vector<uint8_t> fixed(744, 0);
  fixed[0] = '1';
  fixed[1] = '2';
  fixed[225] = 1;
  EXPECT_EQ(RecordBytes(empty), fixed);

  struct Case {
    const char* json;
    uint32_t mediaPort, webPort;
    uint8_t mode;
    uint64_t devType;
    uint8_t pointToPoint;
  };
  // A port outside 0 to 65535 becomes 0 and is neither wrapped nor clamped: 65536 and -1 both give
  // 0. Texts, booleans and fractions count as not given, but 8000.0 is a whole number and passes.
  // Mode names are matched by case, so "PPPOE" and "Static" fall back to 0. A negative device type
  // becomes 0, while the largest unsigned one is kept.
  const Case cases[] = {
      {R"({"media port": 65535, "web port": 0, "network mode": "pppoe", "device type ull": 18446744073709551615})",
       65535, 0, 1, UINT64_MAX, 0},
      {R"({"media port": 65536, "web port": -1, "network mode": "DHCP", "device type ull": -5})", 0, 0, 0, 0, 0},
      {R"({"media port": "80", "web port": 80.5, "network mode": "PPPOE", "device type ull": "7"})", 0, 0, 0, 0, 0},
      {R"({"media port": 8000.0, "web port": true, "network mode": "Static", "point to point": false})", 8000, 0, 0,
       0, 0},
      {R"({"network mode": "dhcp", "device type ull": 6, "point to point": true})", 0, 0, 0, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const QVNetNewDevInfo r = ModifyRecordFromJson(Parsed(c.json));
    EXPECT_EQ(r.mediaPort, c.mediaPort);
    EXPECT_EQ(r.webPort, c.webPort);
    EXPECT_EQ(r.netMode, c.mode);
    EXPECT_EQ(r.devType, c.devType);
    EXPECT_EQ(r.pointToPoint, c.pointToPoint);
  }

  // Over-long texts are cut to their fields; a bad address leaves zeros
  // while the good ones are kept.
  Json::Value longTexts;
  // Six characters too many for the 64-byte field; the MAC text below is ten over its 40. The
  // password fits exactly and so leaves no room for a terminator.
  longTexts["user"] = std::string(70, 'u');
  longTexts["password"] = std::string(64, 'p');
  longTexts["mac addr"] = std::string(50, 'm');
  // Refused for its trailing dot, as the next address is for its 300. Each leaves its own four
  // bytes zero, and the netmask after them is still read.
  longTexts["original ip"] = "1.2.3.4.";
  longTexts["change ip"] = "10.0.0.300";
  longTexts["netmask"] = "255.255.0.0";
  const std::vector<uint8_t> bytes = RecordBytes(ModifyRecordFromJson(longTexts));
  // The field is full to its last byte, so whoever reads it must go by the field's size and not
  // look for a zero.
  EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 80), std::string(64, 'u'));
  EXPECT_EQ(std::string(bytes.begin() + 80, bytes.begin() + 144), std::string(64, 'p'));
  // Two addresses of four bytes each, the original and the changed one.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 144, bytes.begin() + 152), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 152, bytes.begin() + 156), (std::vector<uint8_t>{255, 255, 0, 0}));
  EXPECT_EQ(std::string(bytes.begin() + 168, bytes.begin() + 208), std::string(40, 'm'));
  // The device type lies right behind the MAC text; zeros here show that the cut characters did
  // not spill into it.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 208, bytes.begin() + 216), std::vector<uint8_t>(8, 0));
}

// Null is treated like a text that does not parse, with the same code and the same line. The
// callback can be null here because the refusal is told by the return value and the log.
TEST(LanSearchJson, TextsThatDoNotParseAreRefusedWithTheirLogLines) {
  wraptest::LogCapture lines;
  EXPECT_EQ(qv_search_device("{", nullptr, nullptr), -3);
  EXPECT_EQ(qv_search_device(nullptr, nullptr, nullptr), -3);
  EXPECT_EQ(qv_modify_device("{\"user\""), -3);
  // Compared whole and in call order, so an additional line from any of the three calls fails the
  // test.
  EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"[:] call <searh_device> error:qv_parse_json_error\n",
                                                     "[:] call <searh_device> error:qv_parse_json_error\n",
                                                     "[:] call <modify_device> error:qv_parse_json_error\n"}));
}
