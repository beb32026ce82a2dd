// The network security, certificate and platform pages against device
// stand-ins: the address range lists, the switch, 802.1X, HTTPS, SNMP and
// VPN records, the certificate and key files read by handle, the platform
// pages and the two push pages. Each page's edge cases as a table (rows
// marked mended where the page does the sound thing instead of what the
// pages did), the masked secrets, and each page's own answer saved back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "support/TempDir.h"
#include "wrapper/JsonText.h"
#include "wrapper/ParamBlockTexts.h"
#include "wrapper/ParamEdgeCases.h"
#include "wrapper/ParamKeyBed.h"
#include "wrapper/ParamTestDevice.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/param/ChosenFiles.h"
#include "wrapper/param/ParamPageRegistry.h"
#include "wrapper/param/SchemaPage.h"
#include "wrapper/params/network/SXHTTPS.h"

using namespace qvwrapper;
using wraptest::BlockText;
using wraptest::CleanBlockTexts;
using wraptest::ParamEdgeCase;
using wraptest::ParamTestDevice;
using wraptest::ParsedJson;
using wraptest::PutBlockText;
using wraptest::RunEdgeCases;
using wraptest::ZeroBytes;

// Named apart from the other pages' tests, with which it shares a unity file.
namespace network_security_pages_test {

const ParamPageSchema& Schema(int32_t key) { return *FindParamSchema(key); }

// The sent leading block of the bed's last save.
struct Bed : wraptest::KeyBed {
  using KeyBed::KeyBed;
  const std::vector<uint8_t>& Sent() const { return Last().header; }
};

// The bytes outside the spans alike.
bool SameOutside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                 const std::vector<std::pair<uint32_t, uint32_t>>& spans) {
  if (a.size() != b.size()) return false;
  for (uint32_t i = 0; i < a.size(); ++i) {
    bool inside = false;
    for (auto [from, to] : spans) inside = inside || (i >= from && i < to);
    if (!inside && a[i] != b[i]) return false;
  }
  return true;
}

Json::Value Bytes(std::vector<uint32_t> values, uint32_t count) {
  Json::Value list(Json::arrayValue);
  values.resize(count, 0);
  for (uint32_t v : values) list.append(v);
  return list;
}

Json::Value Range(std::vector<uint32_t> start, std::vector<uint32_t> end, uint32_t type) {
  Json::Value range(Json::objectValue);
  range["StartIPAddress"] = Bytes(std::move(start), 16);
  range["EndIPAddress"] = Bytes(std::move(end), 16);
  range["IPType"] = type;
  return range;
}

// ---- the address range lists (863) ----

TEST(NetworkSecurityPages, IPFilterListEdgeCases) {
  RunEdgeCases({
      {"64 ranges in each list whatever the counts, read in place without a header", false,
       [] {
         Bed bed(863);
         PutLeU32(bed.device.lead.data() + 8, 2);
         PutLeU32(bed.device.lead.data() + 12, 0);
         Json::Value v = bed.Query();
         ASSERT_EQ(v["Blacklist"].size(), 64u);
         ASSERT_EQ(v["Whitelist"].size(), 64u);
         EXPECT_EQ(v["BlacklistCount"].asUInt(), 2u);
         EXPECT_EQ(v["Whitelist"][63]["IPType"].asUInt(), bed.device.lead[2576 + 40 * 63 + 32]);
         EXPECT_EQ(v["Blacklist"][5]["EndIPAddress"][15].asUInt(), bed.device.lead[16 + 40 * 5 + 31]);
         EXPECT_TRUE(bed.device.queries.back().header.empty());
       }},
      {"192.168.1.10 to .20 is 16 bytes each, IPv4 in the first four", false,
       [] {
         Bed bed(863);
         Json::Value v = bed.Query();
         v["Blacklist"] = Json::Value(Json::arrayValue);
         v["Blacklist"].append(Range({192, 168, 1, 10}, {192, 168, 1, 20}, 0));
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         const std::vector<uint8_t>& sent = bed.Sent();
         EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 16, sent.begin() + 20), (std::vector<uint8_t>{192, 168, 1, 10}));
         EXPECT_TRUE(ZeroBytes(sent, 20, 32));
         EXPECT_EQ(sent[32 + 3], 20);
         EXPECT_EQ(sent[48], 0);
         Json::Value again = bed.Query();
         EXPECT_EQ(WriteFastJsonText(again["Blacklist"][0]["StartIPAddress"]),
                   WriteFastJsonText(Bytes({192, 168, 1, 10}, 16)));
       }},
      {"a Blacklist of three writes them and zeroes ranges 3 to 63; the white list stays", false,
       [] {
         Bed bed(863);
         const std::vector<uint8_t> before = bed.device.lead;
         Json::Value v = bed.Query();
         Json::Value three(Json::arrayValue);
         for (uint32_t i = 0; i < 3; ++i) three.append(Range({10, 0, 0, i}, {10, 0, 0, 100 + i}, 0));
         v["Blacklist"] = three;
         v.removeMember("Whitelist");
         v["BlacklistCount"] = 3;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         const std::vector<uint8_t>& sent = bed.Sent();
         EXPECT_EQ(sent[16 + 40 * 2 + 3], 2);
         EXPECT_EQ(sent[16 + 40 * 2 + 16 + 3], 102);
         EXPECT_TRUE(ZeroBytes(sent, 16 + 40 * 3, 2576));
         EXPECT_TRUE(SameOutside(before, sent, {{8, 12}, {16, 2576}}));
       }},
      {"1200 asks the factory defaults", false,
       [] {
         Bed bed(863);
         Json::Value v = bed.Query(true);
         EXPECT_TRUE(bed.device.queries.back().defaults);
         EXPECT_EQ(v["EnableIPFilter"].asUInt(), bed.device.defaultLead[4]);
       }},
      {"a save writes the record's size, 5136", false,
       [] {
         Bed bed(863);
         PutLeU32(bed.device.lead.data(), 77);
         ASSERT_EQ(bed.Save(bed.Query()), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(bed.Sent().data()), 5136u);
       }},
      {"65 ranges or an address of 17 bytes are refused, nothing sent", true,
       [] {
         Bed bed(863);
         Json::Value v = bed.Query();
         Json::Value longer = v;
         longer["Whitelist"].append(v["Whitelist"][0]);
         EXPECT_EQ(bed.Save(longer), CParamBase::kSaveFailed);
         v["Blacklist"][0]["StartIPAddress"].append(1);
         EXPECT_EQ(bed.Save(v), CParamBase::kSaveFailed);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
      {"a refused query answers no_right, not a cleared record as values, and no save follows", true,
       [] {
         Bed bed(863);
         bed.device.queryResult = 2;
         EXPECT_EQ(bed.page->QueryAll(false), CParamBase::kNoRight);
         EXPECT_EQ(bed.Save(Json::Value(Json::objectValue)), CParamBase::kSaveFailed);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
  });
}

// ---- the switch (713) and the pages asked with the channel mask ----

TEST(NetworkSecurityPages, SwitchSetEdgeCases) {
  RunEdgeCases({
      {"asked with the record itself as header: 48 bytes, zero but the size; 1200 asks current values", false,
       [] {
         Bed bed(713);
         bed.Query(true);
         std::vector<uint8_t> record(48, 0);
         record[0] = 48;
         EXPECT_EQ(bed.device.queries.back().header, record);
         EXPECT_FALSE(bed.device.queries.back().defaults);
       }},
      {"the addresses written, TransmissionMode never; the size sent as queried", false,
       [] {
         Bed bed(713);
         PutLeU32(bed.device.lead.data(), 0x3000);
         const std::vector<uint8_t> before = bed.device.lead;
         Json::Value v = bed.Query();
         v["IPAddr"] = Bytes({192, 168, 0, 2}, 4);
         v["TransmissionMode"] = Bytes({}, 16);
         v["SwitchMode"] = 1;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(bed.Sent()[7], 2);
         EXPECT_EQ(bed.Sent()[32], 1);
         EXPECT_EQ(LeU32(bed.Sent().data()), 0x3000u);
         EXPECT_TRUE(SameOutside(before, bed.Sent(), {{4, 8}, {32, 33}}));
       }},
  });
}

TEST(NetworkSecurityPages, ChannelMaskPagesEdgeCases) {
  RunEdgeCases({
      {"819, 822, 825 and 872 ask with the all-channels mask header", false,
       [] {
         for (int32_t key : {819, 822, 825, 872}) {
           Bed bed(key);
           bed.Query();
           EXPECT_EQ(bed.device.queries.back().header, SchemaPage::ChannelHeader(-1)) << key;
         }
       }},
      {"819, 822 and 872 answer current values on 1200; 825 its factory defaults", false,
       [] {
         for (int32_t key : {819, 822, 872}) {
           Bed bed(key);
           bed.Query(true);
           EXPECT_FALSE(bed.device.queries.back().defaults) << key;
         }
         Bed snmp(825);
         const Json::Value v = snmp.Query(true);
         EXPECT_TRUE(snmp.device.queries.back().defaults);
         EXPECT_EQ(v["SnmpPort"].asUInt(), LeU32(snmp.device.defaultLead.data() + 4));
       }},
      {"825 refused: no_right for current values, the cleared record for the defaults", false,
       [] {
         Bed bed(825);
         bed.device.queryResult = 2;
         EXPECT_EQ(bed.page->QueryAll(false), CParamBase::kNoRight);
         const Json::Value v = bed.Query(true);
         EXPECT_EQ(v["SnmpPort"].asUInt(), 0u);
         EXPECT_EQ(v["UserR"]["Username"].asString(), "");
       }},
      {"822 with type 0, HTTPS on at 443: exactly its three keys in key order and a line feed", false,
       [] {
         Bed bed(822);
         std::fill(bed.device.lead.begin() + 4, bed.device.lead.end(), 0);
         bed.device.lead[8] = 1;
         PutLeU32(bed.device.lead.data() + 12, 443);
         EXPECT_EQ(bed.page->QueryAll(false), "{\"HttpsPort\":443,\"HttpsSwitch\":1,\"HttpsType\":0}\n");
       }},
      {"819, 822 and 872 write their size; 825 sends it as queried", false,
       [] {
         for (int32_t key : {819, 822, 872, 825}) {
           Bed bed(key);
           PutLeU32(bed.device.lead.data(), 9);
           ASSERT_EQ(bed.Save(bed.Query()), CParamBase::kSaveDone) << key;
           EXPECT_EQ(LeU32(bed.Sent().data()), key == 825 ? 9u : Schema(key).leadSize) << key;
         }
       }},
      {"an SNMP save without SnmpEnable keeps the agent switch", false,
       [] {
         Bed bed(825);
         const uint8_t was = bed.device.lead[12];
         Json::Value v = bed.Query();
         v.removeMember("SnmpEnable");
         v["SnmpPort"] = 1161;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(bed.Sent()[12], was);
         EXPECT_EQ(LeU32(bed.Sent().data() + 4), 1161u);
       }},
      {"an EncryptedType byte 0xC8 is -56; the users nest their five keys", false,
       [] {
         Bed bed(825);
         bed.device.lead[240 + 1] = 0xC8;
         PutBlockText(bed.device.lead, 184 + 8, 16, "reader");
         const Json::Value v = bed.Query();
         EXPECT_EQ(v["UserRW"]["EncryptedType"].asInt(), -56);
         EXPECT_EQ(v["UserR"]["Username"].asString(), "reader");
         EXPECT_EQ(v["UserR"].size(), 5u);
       }},
      {"a VpnAddOptions of 300 keeps 256 bytes, no terminator; 16 cipher bytes read whole", false,
       [] {
         Bed bed(872);
         std::memset(bed.device.lead.data() + 112, 'c', 16);
         Json::Value v = bed.Query();
         EXPECT_EQ(v["VpnCipher"].asString(), std::string(16, 'c'));
         v["VpnAddOptions"] = std::string(300, 'o');
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(std::string(bed.Sent().begin() + 128, bed.Sent().begin() + 384), std::string(256, 'o'));
         EXPECT_EQ(bed.Sent()[384], bed.device.lead[384]);
       }},
      {"no ranges checked: EAPOL version 3 and port 70000 go out as given", false,
       [] {
         Bed bed(819);
         Json::Value v = bed.Query();
         v["EapolVersion"] = 3;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(bed.Sent().data() + 36), 3u);
         Bed ssl(822);
         Json::Value w = ssl.Query();
         w["HttpsPort"] = 70000;
         ASSERT_EQ(ssl.Save(w), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(ssl.Sent().data() + 12), 70000u);
       }},
  });
}

// ---- the platform pages (709, 722, 529) ----

TEST(NetworkSecurityPages, PlatformPagesEdgeCases) {
  RunEdgeCases({
      {"platform_ip of four items stores 10, 0, 0, 1 at 2308", false,
       [] {
         Bed bed(709);
         Json::Value v = bed.Query();
         ASSERT_EQ(v["platform_ip"].size(), 4u);
         EXPECT_EQ(v["platform_ip"][3]["item"].asUInt(), bed.device.lead[2311]);
         for (int k = 0; k < 4; ++k) v["platform_ip"][k]["item"] = k == 0 ? 10 : (k == 3 ? 1 : 0);
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(std::vector<uint8_t>(bed.Sent().begin() + 2308, bed.Sent().begin() + 2312),
                   (std::vector<uint8_t>{10, 0, 0, 1}));
       }},
      {"remotePort 0xC350 answers -15536, and -15536 saves back to the same bytes", false,
       [] {
         Bed bed(709);
         PutLeU16(bed.device.lead.data() + 2398, 0xC350);
         Json::Value v = bed.Query();
         EXPECT_EQ(v["remotePort"].asInt(), -15536);
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(LeU16(bed.Sent().data() + 2398), 0xC350);
       }},
      {"remotePort 50000 as the forms give it is stored as 0xC350; 65536 is refused", true,
       [] {
         Bed bed(709);
         Json::Value v = bed.Query();
         v["remotePort"] = 50000;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(LeU16(bed.Sent().data() + 2398), 0xC350);
         v["remotePort"] = 65536;
         EXPECT_EQ(bed.Save(v), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.device.saves.size(), 1u);
       }},
      {"709 asks with the mask header, 1200 the factory defaults; the size goes out as queried", false,
       [] {
         Bed bed(709);
         bed.Query(true);
         EXPECT_TRUE(bed.device.queries.back().defaults);
         EXPECT_EQ(bed.device.queries.back().header, SchemaPage::ChannelHeader(-1));
         PutLeU32(bed.device.lead.data(), 2401);
         ASSERT_EQ(bed.Save(bed.Query()), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(bed.Sent().data()), 2401u);
       }},
      {"709 refused: no_right for current values, what the record holds for the defaults", false,
       [] {
         Bed bed(709);
         bed.device.queryResult = 2;
         EXPECT_EQ(bed.page->QueryAll(false), CParamBase::kNoRight);
         EXPECT_EQ(bed.Query(true)["sip_port"].asInt(), 0);
       }},
      {"a channel_nvr_id of 8 writes those and empties ids 8 to 63", false,
       [] {
         Bed bed(722);
         Json::Value v = bed.Query();
         ASSERT_EQ(v["channel_nvr_id"].size(), 64u);
         EXPECT_TRUE(bed.device.queries.back().header.empty());
         Json::Value ids(Json::arrayValue);
         for (int c = 0; c < 8; ++c) ids.append("id" + std::to_string(c));
         v["channel_nvr_id"] = ids;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(BlockText(bed.Sent(), 168 + 64 * 7, 64), "id7");
         EXPECT_TRUE(ZeroBytes(bed.Sent(), 168 + 64 * 8, 4264));
         EXPECT_EQ(LeU32(bed.Sent().data()), 4348u);
       }},
      {"722 on 1200 asks the factory defaults; 529 answers its current values", false,
       [] {
         Bed gb(722);
         gb.Query(true);
         EXPECT_TRUE(gb.device.queries.back().defaults);
         Bed platform(529);
         const Json::Value v = platform.Query(true);
         EXPECT_FALSE(platform.device.queries.back().defaults);
         EXPECT_EQ(v["PlatPort"].asUInt(), LeU32(platform.device.lead.data() + 76));
       }},
      {"529 writes its size, 88, and a PlatPuid of 40 is cut to 36", false,
       [] {
         Bed bed(529);
         PutLeU32(bed.device.lead.data(), 5);
         Json::Value v = bed.Query();
         v["PlatPuid"] = std::string(40, 'p');
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(bed.Sent().data()), 88u);
         EXPECT_EQ(std::string(bed.Sent().begin() + 4, bed.Sent().begin() + 40), std::string(36, 'p'));
       }},
      {"722 and 529 refused answer no_right, not a cleared record as values", true,
       [] {
         for (int32_t key : {722, 529}) {
           Bed bed(key);
           bed.device.queryResult = 2;
           EXPECT_EQ(bed.page->QueryAll(false), CParamBase::kNoRight) << key;
         }
       }},
  });
}

// ---- the push pages (596, 728) ----

Json::Value PushRegistration() {
  Json::Value v(Json::objectValue);
  for (const char* key : {"device token", "channel id", "api key", "secret key", "deviece name", "phone name",
                          "phone type"})
    v[key] = std::string("v-") + key;
  v["msg type"] = 3;
  v["status"] = -1;
  return v;
}

TEST(NetworkSecurityPages, PushPagesEdgeCases) {
  RunEdgeCases({
      {"596 answers err to a query and asks nothing", false,
       [] {
         Bed bed(596);
         EXPECT_EQ(bed.page->QueryAll(false), CParamBase::kErr);
         EXPECT_TRUE(bed.device.queries.empty());
       }},
      {"596 sends a fresh record: its size, the values, zeros elsewhere, without a query", false,
       [] {
         Bed bed(596);
         Json::Value v = PushRegistration();
         v["device token"] = std::string(300, 't');
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         const std::vector<uint8_t>& sent = bed.Sent();
         ASSERT_EQ(sent.size(), 1824u);
         EXPECT_EQ(LeU32(sent.data()), 1824u);
         EXPECT_EQ(LeU32(sent.data() + 4), 3u);
         EXPECT_EQ(LeU32(sent.data() + 20), 0xFFFFFFFFu);
         EXPECT_TRUE(ZeroBytes(sent, 8, 20));
         EXPECT_TRUE(ZeroBytes(sent, 24, 32));
         EXPECT_EQ(std::string(sent.begin() + 32, sent.begin() + 288), std::string(256, 't'));
         EXPECT_EQ(BlockText(sent, 800, 256), "v-secret key");
         EXPECT_EQ(BlockText(sent, 1568, 256), "v-phone type");
         EXPECT_EQ(bed.device.lastWaitMs, 0u);
       }},
      {"596 \"time out\" 5000 is the save's wait", false,
       [] {
         Bed bed(596);
         Json::Value v = PushRegistration();
         v["time out"] = 5000;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(bed.device.lastWaitMs, 5000u);
       }},
      {"596 with a text missing, null or not a text is refused, nothing sent", true,
       [] {
         Bed bed(596);
         for (const Json::Value& wrong : {Json::Value(), Json::Value(7), Json::Value(Json::arrayValue)}) {
           Json::Value v = PushRegistration();
           v["phone name"] = wrong;
           EXPECT_EQ(bed.Save(v), CParamBase::kSaveFailed);
         }
         Json::Value v = PushRegistration();
         v.removeMember("api key");
         EXPECT_EQ(bed.Save(v), CParamBase::kSaveFailed);
         v = PushRegistration();
         v["time out"] = -1;
         EXPECT_EQ(bed.Save(v), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.page->SaveAll("null"), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.page->SaveAll("{"), CParamBase::kSaveFailed);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
      {"596 and 728 refused by the device answer no-right, not success", true,
       [] {
         for (int32_t key : {596, 728}) {
           Bed bed(key);
           bed.device.saveResult = 2;
           EXPECT_EQ(bed.Save(key == 596 ? PushRegistration() : Json::Value(Json::objectValue)),
                     CParamBase::kSaveNoRight)
               << key;
         }
       }},
      {"728 {\"motionAlarm\": [1]}: only the size and the first motion word are not zero", false,
       [] {
         Bed bed(728);
         Json::Value v(Json::objectValue);
         v["motionAlarm"] = Bytes({1}, 1);
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         std::vector<uint8_t> expected(620, 0);
         PutLeU32(expected.data(), 620);
         expected[76] = 1;
         EXPECT_EQ(bed.Sent(), expected);
       }},
      {"728 answers each set as eight signed words; bit 31 is negative and saves back", false,
       [] {
         Bed bed(728);
         PutLeU32(bed.device.lead.data() + 236 + 28, 0x80000001u);
         Json::Value v = bed.Query();
         ASSERT_EQ(v["smartAlarm"].size(), 8u);
         EXPECT_EQ(v["smartAlarm"][7].asInt(), -2147483647);
         EXPECT_TRUE(bed.device.queries.back().header.empty());
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(bed.Sent().data() + 236 + 28), 0x80000001u);
         EXPECT_TRUE(ZeroBytes(bed.Sent(), 268, 620));
       }},
      {"728 on 1200 asks the factory defaults; refused, no_right", true,
       [] {
         Bed bed(728);
         bed.Query(true);
         EXPECT_TRUE(bed.device.queries.back().defaults);
         bed.device.queryResult = 2;
         EXPECT_EQ(bed.page->QueryAll(false), CParamBase::kNoRight);
       }},
  });
}

// ---- the certificate and key files (823, 827) ----

struct Files {
  Files() { EXPECT_TRUE(dir.ok()); }
  // A file of `size` bytes of a pattern from `seed` and its handle.
  std::string Chosen(const std::string& name, size_t size, uint8_t seed) {
    const std::string path = dir.file(name);
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < size; ++i) out.put(char(uint8_t(seed + i * 7 + 1)));
    out.close();
    return ChosenFiles::Instance().Put(path);
  }
  static std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i * 7 + 1);
    return bytes;
  }
  qvtest::TempDir dir;
};

Json::Value Install(int type, const std::string& handle) {
  Json::Value v(Json::objectValue);
  v["CerType"] = type;
  v["bInstall"] = 1;
  v["filePath"] = handle;
  return v;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& b, size_t at, size_t n) {
  return std::vector<uint8_t>(b.begin() + ptrdiff_t(at), b.begin() + ptrdiff_t(at + n));
}

TEST(NetworkSecurityPages, SendCertificateEdgeCases) {
  RunEdgeCases({
      {"a file of 5120 bytes is sent whole with its length; 5121 bytes send nothing", false,
       [] {
         Files files;
         Bed bed(823);
         ASSERT_EQ(bed.Save(Install(3, files.Chosen("cert.pem", 5120, 1))), CParamBase::kSaveDone);
         const std::vector<uint8_t>& sent = bed.Sent();
         ASSERT_EQ(sent.size(), 5144u);
         EXPECT_EQ(LeU32(sent.data()), 5144u);
         EXPECT_EQ(LeU32(sent.data() + 4), 3u);
         EXPECT_EQ(Slice(sent, 8, 5120), Files::Pattern(5120, 1));
         EXPECT_EQ(LeU32(sent.data() + 5128), 5120u);
         EXPECT_TRUE(ZeroBytes(sent, 5132, 5144));
         EXPECT_EQ(bed.Save(Install(3, files.Chosen("long.pem", 5121, 1))), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.device.saves.size(), 1u);
       }},
      {"an empty file is sent with length 0", false,
       [] {
         Files files;
         Bed bed(823);
         ASSERT_EQ(bed.Save(Install(0, files.Chosen("empty.pem", 0, 1))), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(bed.Sent().data() + 5128), 0u);
         EXPECT_TRUE(ZeroBytes(bed.Sent(), 8, 5128));
       }},
      {"a removal sends the type, an empty data area and length 0 whatever filePath holds", false,
       [] {
         Bed bed(823);
         Json::Value v = Install(5, "/etc/hostname");
         v["bInstall"] = false;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(bed.Sent().data() + 4), 5u);
         EXPECT_TRUE(ZeroBytes(bed.Sent(), 8, 5144));
       }},
      {"an install after a longer file sends zeros past its length", true,
       [] {
         Files files;
         Bed bed(823);
         ASSERT_EQ(bed.Save(Install(1, files.Chosen("long.pem", 4000, 2))), CParamBase::kSaveDone);
         ASSERT_EQ(bed.Save(Install(1, files.Chosen("short.pem", 100, 3))), CParamBase::kSaveDone);
         EXPECT_EQ(Slice(bed.Sent(), 8, 100), Files::Pattern(100, 3));
         EXPECT_TRUE(ZeroBytes(bed.Sent(), 108, 5128));
       }},
      {"a path, an unknown or a forgotten handle is refused, nothing sent", true,
       [] {
         Files files;
         Bed bed(823);
         const std::string handle = files.Chosen("cert.pem", 10, 1);
         const std::string path = files.dir.file("cert.pem");
         EXPECT_EQ(bed.Save(Install(0, path)), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.Save(Install(0, std::string(32, '0'))), CParamBase::kSaveFailed);
         Json::Value number = Install(0, "");
         number["filePath"] = 12;
         EXPECT_EQ(bed.Save(number), CParamBase::kSaveFailed);
         EXPECT_TRUE(ChosenFiles::Instance().Forget(handle));
         EXPECT_EQ(bed.Save(Install(0, handle)), CParamBase::kSaveFailed);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
      {"\"null\" answers failure and sends no removal", true,
       [] {
         Bed bed(823);
         EXPECT_EQ(bed.page->SaveAll("null"), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.page->SaveAll("{"), CParamBase::kSaveFailed);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
      {"the device's refusal answers 2, its failure 0; the query answers err", false,
       [] {
         Bed bed(823);
         Json::Value removal = Install(2, "");
         removal["bInstall"] = 0;
         bed.device.saveResult = 2;
         EXPECT_EQ(bed.Save(removal), CParamBase::kSaveNoRight);
         bed.device.saveResult = 0;
         EXPECT_EQ(bed.Save(removal), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.page->QueryAll(false), CParamBase::kErr);
         EXPECT_TRUE(bed.device.queries.empty());
       }},
  });
}

Json::Value Https(const std::string& certificate, const std::string& key) {
  Json::Value v(Json::objectValue);
  v["HttpsEnable"] = 1;
  v["FileType"] = 1;
  if (!certificate.empty()) v["CerFile"] = certificate;
  if (!key.empty()) v["KeyFile"] = key;
  return v;
}

TEST(NetworkSecurityPages, SXHTTPSEdgeCases) {
  RunEdgeCases({
      {"a certificate of 6000 and a key of 4240: the key from 6056, lengths at 16 and 20", false,
       [] {
         Files files;
         Bed bed(827);
         bed.Query();
         ASSERT_EQ(bed.Save(Https(files.Chosen("c.pem", 6000, 4), files.Chosen("k.pem", 4240, 9))),
                   CParamBase::kSaveDone);
         const std::vector<uint8_t>& sent = bed.Sent();
         ASSERT_EQ(sent.size(), 10296u);
         EXPECT_EQ(LeU32(sent.data()), 10296u);
         EXPECT_EQ(LeU32(sent.data() + 16), 6000u);
         EXPECT_EQ(LeU32(sent.data() + 20), 4240u);
         EXPECT_TRUE(ZeroBytes(sent, 24, 56));
         EXPECT_EQ(Slice(sent, 56, 6000), Files::Pattern(6000, 4));
         EXPECT_EQ(Slice(sent, 6056, 4240), Files::Pattern(4240, 9));
       }},
      {"one more byte in either answers 11 and sends nothing", false,
       [] {
         Files files;
         Bed bed(827);
         bed.Query();
         EXPECT_EQ(bed.Save(Https(files.Chosen("c.pem", 6001, 4), files.Chosen("k.pem", 4240, 9))),
                   SXHTTPS::kFilesTooLong);
         EXPECT_EQ(bed.Save(Https(files.Chosen("c2.pem", 6000, 4), files.Chosen("k2.pem", 4241, 9))),
                   SXHTTPS::kFilesTooLong);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
      {"only CerFile: the switches with zero lengths and an empty data area; bytes 7 to 15 as queried", false,
       [] {
         Files files;
         Bed bed(827);
         const std::vector<uint8_t> before = bed.device.lead;
         bed.Query();
         ASSERT_EQ(bed.Save(Https(files.Chosen("c.pem", 100, 4), "")), CParamBase::kSaveDone);
         EXPECT_TRUE(ZeroBytes(bed.Sent(), 16, 10296));
         EXPECT_EQ(Slice(bed.Sent(), 6, 10), Slice(before, 6, 10));
         EXPECT_EQ(bed.Sent()[4], 1);
       }},
      {"FileExist written only when given", false,
       [] {
         Bed bed(827);
         bed.device.lead[6] = 1;
         bed.Query();
         Json::Value v = Https("", "");
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(bed.Sent()[6], 1);
         v["FileExist"] = 0;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(bed.Sent()[6], 0);
       }},
      {"a KeyFile not chosen, a path or an unreadable file answers 10 and sends nothing", true,
       [] {
         Files files;
         Bed bed(827);
         bed.Query();
         const std::string certificate = files.Chosen("c.pem", 100, 4);
         EXPECT_EQ(bed.Save(Https(certificate, std::string(32, 'f'))), SXHTTPS::kFileUnreadable);
         EXPECT_EQ(bed.Save(Https(certificate, files.dir.file("c.pem"))), SXHTTPS::kFileUnreadable);
         const std::string gone = files.Chosen("gone.pem", 10, 1);
         std::remove(files.dir.file("gone.pem").c_str());
         EXPECT_EQ(bed.Save(Https(certificate, gone)), SXHTTPS::kFileUnreadable);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
      {"Filebuff is masked even to a request for secrets in clear; FileSize is the text at 16", true,
       [] {
         Bed bed(827);
         PutBlockText(bed.device.lead, 16, 40, "2048");
         PutBlockText(bed.device.lead, 56, 10240, "-----BEGIN PRIVATE KEY-----");
         bed.page->set_clear_secrets(true);
         const Json::Value v = bed.Query(true);
         EXPECT_EQ(v["Filebuff"].asString(), kSecretMask);
         EXPECT_EQ(v["FileSize"].asString(), "2048");
         EXPECT_FALSE(bed.device.queries.back().defaults);
         EXPECT_EQ(bed.device.queries.back().header, SchemaPage::ChannelHeader(-1));
       }},
      {"\"null\" and a save before any query answer failure, nothing sent", false,
       [] {
         Bed bed(827);
         EXPECT_EQ(bed.page->SaveAll("null"), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.Save(Https("", "")), CParamBase::kSaveFailed);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
  });
}

TEST(NetworkSecurityPages, ChosenFilesHandOutHandlesAndReadOnlyRegularFiles) {
  Files files;
  ChosenFiles& chosen = ChosenFiles::Instance();
  EXPECT_EQ(chosen.Put("relative/cert.pem"), "");
  EXPECT_EQ(chosen.Put(""), "");
  const std::string path = files.dir.file("a.pem");
  const std::string first = files.Chosen("a.pem", 10, 1);
  const std::string second = chosen.Put(path);
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(first, second);
  std::string found;
  ASSERT_TRUE(chosen.Find(second, found));
  EXPECT_EQ(found, path);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(chosen.Read(first, 10, bytes), ChosenFiles::ReadResult::Read);
  EXPECT_EQ(bytes, Files::Pattern(10, 1));
  EXPECT_EQ(chosen.Read(first, 9, bytes), ChosenFiles::ReadResult::TooLong);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(chosen.Read(path, 10, bytes), ChosenFiles::ReadResult::Unknown);
  // A folder or a pipe is no file to send: refused at once, never waited on.
  EXPECT_EQ(chosen.Read(chosen.Put(files.dir.path().string()), 10, bytes), ChosenFiles::ReadResult::Unreadable);
  const std::string fifo = files.dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(chosen.Read(chosen.Put(fifo), 10, bytes), ChosenFiles::ReadResult::Unreadable);
  EXPECT_TRUE(chosen.Forget(first));
  EXPECT_FALSE(chosen.Forget(first));
  EXPECT_EQ(chosen.Read(first, 10, bytes), ChosenFiles::ReadResult::Unknown);

  // Through the C interface.
  char handle[33];
  EXPECT_EQ(qv_choose_file(path.c_str(), handle, 32), -6);
  EXPECT_EQ(qv_choose_file("cert.pem", handle, sizeof handle), -3);
  ASSERT_EQ(qv_choose_file(path.c_str(), handle, sizeof handle), 0);
  ASSERT_TRUE(chosen.Find(handle, found));
  EXPECT_EQ(found, path);
  EXPECT_EQ(qv_forget_file(handle), 0);
  EXPECT_EQ(qv_forget_file(handle), -1);
}

// ---- every key: its page, masked secrets, and its own answer saved back ----

TEST(NetworkSecurityPages, SecretsAnswerMaskedAndSaveBackKeepingTheirBytes) {
  const std::vector<std::pair<int32_t, std::vector<std::string>>> secrets = {
      {819, {"Password"}},
      {825, {"readcommunity", "writecommunity", "UserR.AuthenticationPassword", "UserR.EncryptedPassword",
             "UserRW.AuthenticationPassword", "UserRW.EncryptedPassword"}},
      {872, {"VpnPassword"}},
      {709, {"passwd"}},
      {722, {"pwd"}},
  };
  for (const auto& [key, names] : secrets) {
    SCOPED_TRACE(key);
    Bed bed(key);
    const std::vector<uint8_t> before = bed.device.lead;
    const Json::Value v = bed.Query();
    for (const std::string& name : names) {
      const size_t dot = name.find('.');
      const Json::Value& value = dot == std::string::npos ? v[name] : v[name.substr(0, dot)][name.substr(dot + 1)];
      EXPECT_EQ(value.asString(), kSecretMask) << name;
    }
    ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
    EXPECT_EQ(bed.Sent(), before);
    bed.page->set_clear_secrets(true);
    EXPECT_NE(bed.Query()[names[0].substr(0, names[0].find('.'))], v[names[0].substr(0, names[0].find('.'))]);
  }
}

TEST(NetworkSecurityPages, EveryKeyIsServedByItsPageAndItsAnswerSavesBackUnchanged) {
  ParamPageRegistry::Instance().Build();
  for (int32_t key : {863, 713, 819, 822, 825, 872, 709, 722, 529, 596, 728, 823, 827}) {
    const auto row = ParamPageRegistry::Instance().Find(key);
    ASSERT_TRUE(row.has_value()) << key;
    std::unique_ptr<CParamBase> made(row->create());
    const auto* page = dynamic_cast<SchemaPage*>(made.get());
    ASSERT_NE(page, nullptr) << key;
    EXPECT_EQ(page->schema().key, key);
    EXPECT_STREQ(page->schema().className, row->className);
  }
  for (int32_t key : {863, 713, 819, 822, 825, 872, 709, 722, 529}) {
    SCOPED_TRACE(key);
    Bed bed(key, 0, 41);
    const std::vector<uint8_t> lead = bed.device.lead;
    const std::string answer = bed.page->QueryAll(false);
    ASSERT_EQ(bed.page->SaveAll(answer), CParamBase::kSaveDone);
    EXPECT_EQ(bed.device.lead, lead);
    EXPECT_EQ(bed.page->QueryAll(false), answer);
  }
}

}  // namespace network_security_pages_test
