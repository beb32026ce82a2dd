// The device's system information block (502) and its extended block (803)
// as JSON, without a device: every key at its place, the examples of the
// block's rules (the gateway's digits, the DDNS mark, a P2P identifier
// cleared in the cache only when it holds a foreign byte) and what a save
// writes into the block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/ReportTestUtil.h"
#include "wrapper/params/system/SysInfoBlock.h"

using qvwrapper::SysInfoBlock;

namespace {

uint32_t SysU32At(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void PutSysText(std::vector<uint8_t>& b, size_t at, const std::string& text) {
  std::memcpy(b.data() + at, text.data(), text.size());
}

// A block as a recorder sends it.
std::vector<uint8_t> RecorderBlock() {
  std::vector<uint8_t> b(700, 0);
  wraptest::PutU32(b, 0, 700);
  PutSysText(b, 4, "Gate NVR");
  wraptest::PutU32(b, 40, 17);
  b[44] = 1;
  PutSysText(b, 45, "DS-NVR2");
  PutSysText(b, 81, "00:11:22:33:44:55");
  PutSysText(b, 117, "V4.0.0");
  PutSysText(b, 225, "192.168.1.64");
  wraptest::PutU32(b, 248, 34567);
  wraptest::PutU32(b, 252, 80);
  PutSysText(b, 256, "online");
  b[291] = 0xAA;
  PutSysText(b, 340, "DSNVR-0000001");
  PutSysText(b, 433, "SN0042");
  b[472] = 2;
  const uint8_t gateway[] = {192, 168, 1, 1};
  std::memcpy(b.data() + 601, gateway, 4);
  wraptest::PutU32(b, 696, 443);
  return b;
}

}  // namespace

TEST(SystemInformation, EveryKeyReadsFromItsPlace) {
  Json::Value json;
  SysInfoBlock::ToJson(RecorderBlock(), json);
  EXPECT_EQ(json.size(), 43u) << "every key of the block";
  EXPECT_EQ(json["StructSize"].asUInt(), 700u);
  EXPECT_EQ(json["DeviceName"].asString(), "Gate NVR");
  EXPECT_EQ(json["DeviceID"].asUInt(), 17u);
  EXPECT_EQ(json["TvSystem"].asUInt(), 1u);
  EXPECT_EQ(json["DeviceType"].asString(), "DS-NVR2");
  EXPECT_EQ(json["MacAddr"].asString(), "00:11:22:33:44:55");
  EXPECT_EQ(json["SoftwareVer"].asString(), "V4.0.0");
  EXPECT_EQ(json["IpAddr"].asString(), "192.168.1.64");
  EXPECT_EQ(json["Port"].asUInt(), 34567u);
  EXPECT_EQ(json["WebPort"].asUInt(), 80u);
  EXPECT_EQ(json["DdnsHostStatus"].asString(), "online");
  EXPECT_EQ(json["DdnsHostStatusFirst"].asUInt(), unsigned('o'));
  EXPECT_TRUE(json["IsWUDDDNS"].asBool());
  EXPECT_EQ(json["P2pUID"].asString(), "DSNVR-0000001");
  EXPECT_EQ(json["SerialNumber"].asString(), "SN0042");
  EXPECT_EQ(json["DrivesNumber"].asUInt(), 2u);
  EXPECT_EQ(json["GateWay"].asString(), "192.168.001.001");
  EXPECT_EQ(json["HttpsExtPort"].asUInt(), 443u);
  EXPECT_FALSE(json.isMember("P2PSwitch")) << "only with the extended block";

  // Other marks of the DDNS byte; a text that fills its field ends there; a
  // short block reads zeros where it ends.
  std::vector<uint8_t> b = RecorderBlock();
  b[291] = 0x55;
  std::memset(b.data() + 45, 'X', 36);
  b.resize(300);
  json = Json::Value();
  SysInfoBlock::ToJson(b, json);
  EXPECT_FALSE(json["IsWUDDDNS"].asBool());
  EXPECT_EQ(json["DeviceType"].asString(), std::string(36, 'X'));
  EXPECT_EQ(json["P2pUID"].asString(), "");
  EXPECT_EQ(json["GateWay"].asString(), "000.000.000.000");
}

TEST(SystemInformation, TheExtendedBlockAddsItsKeys) {
  std::vector<uint8_t> ext(208, 0);
  wraptest::PutU32(ext, 0, 208);
  PutSysText(ext, 8, "DEV-EX-9");
  PutSysText(ext, 40, "AF1.2");
  ext[56] = 1;
  PutSysText(ext, 57, "C0-M");
  PutSysText(ext, 72, "NVR 5.1");
  PutSysText(ext, 136, "INT 7");
  Json::Value json;
  SysInfoBlock::ExtToJson(ext, json);
  EXPECT_EQ(json["DeviceIDEx"].asString(), "DEV-EX-9");
  EXPECT_EQ(json["AFVersion"].asString(), "AF1.2");
  EXPECT_EQ(json["P2PSwitch"].asUInt(), 1u);
  EXPECT_EQ(json["c0Model"].asString(), "C0-M");
  EXPECT_EQ(json["NVRVersion"].asString(), "NVR 5.1");
  EXPECT_EQ(json["INTModelVersion"].asString(), "INT 7");
}

// Mended: the identifier is checked for the answer only; the block keeps
// it (the page cleared it there, and the next save sent zeros).
TEST(SystemInformation, AP2pIdentifierWithAForeignByteIsNotShownAndTheBlockKeepsIt) {
  struct Case {
    const char* what;
    std::string id;
    bool kept;
  } cases[] = {
      {"letters, digits, hyphens", "Ab-09-xyZ", true},
      {"a blank", "DSNVR 01", false},
      {"a byte above 127", "DS\xC3\xA9NVR", false},
      {"empty", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> b = RecorderBlock();
    std::memset(b.data() + 340, 0, 45);
    PutSysText(b, 340, c.id);
    // A foreign byte after the first NUL is not looked at.
    b[340 + c.id.size() + 1] = ' ';
    const std::vector<uint8_t> before = b;
    EXPECT_EQ(SysInfoBlock::P2pIdIsClean(b), c.kept);
    EXPECT_EQ(b, before);
  }
}

TEST(SystemInformation, ASaveWritesTheNumberAndTheNameOnly) {
  std::vector<uint8_t> b = RecorderBlock();
  const std::vector<uint8_t> before = b;
  Json::Value wanted;
  ASSERT_TRUE(qvwrapper::ParseJsonText(R"({"DeviceID": 42, "DeviceName": "A name of forty characters, all of it.."})", wanted));
  ASSERT_TRUE(SysInfoBlock::ApplySave(wanted, b));
  EXPECT_EQ(SysU32At(b, 40), 42u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 4), 36), std::string("A name of forty characters, all of it..").substr(0, 36))
      << "the first 36 bytes, without a NUL";
  for (size_t i = 0; i < b.size(); ++i) {
    if (i >= 4 && i < 44) continue;
    ASSERT_EQ(b[i], before[i]) << "byte " << i;
  }
  // A short name clears the rest of its field; no known key changes nothing.
  ASSERT_TRUE(qvwrapper::ParseJsonText(R"({"DeviceName": "Gate"})", wanted));
  ASSERT_TRUE(SysInfoBlock::ApplySave(wanted, b));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 4)), "Gate");
  EXPECT_EQ(b[4 + 35], 0);
  Json::Value nothing(Json::objectValue);
  nothing["Other"] = 1;
  EXPECT_FALSE(SysInfoBlock::ApplySave(nothing, b));

  std::vector<uint8_t> ext(208, 0);
  EXPECT_FALSE(SysInfoBlock::ApplyExtSave(nothing, ext));
  Json::Value on(Json::objectValue);
  on["P2PSwitch"] = 1;
  ASSERT_TRUE(SysInfoBlock::ApplyExtSave(on, ext));
  EXPECT_EQ(ext[56], 1);
}
