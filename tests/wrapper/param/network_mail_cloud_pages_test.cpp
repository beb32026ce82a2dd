// The e-mail, FTP, cloud storage, Wi-Fi, HTTP post and report pages against
// device stand-ins. Each page's edge cases as a table (rows marked mended
// where the page does the sound thing instead of what the pages did), the
// masked secrets, and each page's own answer saved back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "wrapper/JsonText.h"
#include "wrapper/ParamBlockTexts.h"
#include "wrapper/ParamEdgeCases.h"
#include "wrapper/ParamKeyBed.h"
#include "wrapper/ParamTestDevice.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/param/ParamPageRegistry.h"
#include "wrapper/param/SchemaPage.h"

using namespace qvwrapper;
using wraptest::BlockText;
using wraptest::CleanBlockTexts;
using wraptest::ParamTestDevice;
using wraptest::ParsedJson;
using wraptest::PutBlockText;
using wraptest::RunEdgeCases;
using wraptest::ZeroBytes;

// Named apart from the other pages' tests, with which it shares a unity file.
namespace network_mail_cloud_pages_test {

const ParamPageSchema& Schema(int32_t key) { return *FindParamSchema(key); }

// The bed's last save.
struct Bed : wraptest::KeyBed {
  using KeyBed::KeyBed;
  const ParamTestDevice::Sent& Sent() const { return Last(); }
};

// ---- e-mail (514, 813, 564) ----

TEST(NetworkMailCloudPages, MailPagesEdgeCases) {
  // Each row is a title, the mended flag and a body that builds its own Bed. Device bytes changed
  // in one row therefore cannot reach the next, and rows can be added or reordered freely.
  RunEdgeCases({
      {"an SMTP of 40 characters keeps 36 bytes, no terminator, answered as those 36", false,
       [] {
         Bed bed(514);
         Json::Value v = bed.Query();
         v["SMTP"] = std::string(40, 's');
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         // The field runs from byte 4 up to but not including byte 40, so all 36 bytes are text
         // and no zero ends it. The query that follows must stop at the field's width; a read up
         // to a terminator would run on into the next field.
         EXPECT_EQ(std::string(bed.Sent().header.begin() + 4, bed.Sent().header.begin() + 40), std::string(36, 's'));
         EXPECT_EQ(bed.Query()["SMTP"].asString(), std::string(36, 's'));
       }},
      {"514 and 813 are read in place, 1200 their factory defaults", false,
       [] {
         for (int32_t key : {514, 813}) {
           Bed bed(key);
           bed.Query(true);
           // Query(true) is the 1200 request. The device records whether it was asked for
           // defaults, which the answer alone would not show.
           EXPECT_TRUE(bed.device.queries.back().defaults) << key;
           EXPECT_TRUE(bed.device.queries.back().header.empty()) << key;
         }
       }},
      {"an EnReceivePasswd of two elements writes 0 into the third byte", false,
       [] {
         Bed bed(813);
         // A nonzero byte is planted where the third flag lies, so the 0 expected after the save
         // proves that the page wrote the missing element and did not just leave the byte alone.
         bed.device.lead[6] = 9;
         Json::Value v = bed.Query();
         v["EnReceivePasswd"] = Json::Value(Json::arrayValue);
         v["EnReceivePasswd"].append(1);
         v["EnReceivePasswd"].append(1);
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(bed.Sent().header[5], 1);
         EXPECT_EQ(bed.Sent().header[6], 0);
       }},
      {"564 holds SSLSwitch at 224 and EmailSwitch at 225; 1200 answers the current values", false,
       [] {
         Bed bed(564);
         // The two neighbouring switches get different values, so a page that swapped offsets 224
         // and 225 would fail here.
         bed.device.lead[224] = 1;
         bed.device.lead[225] = 0;
         const Json::Value v = bed.Query(true);
         // Although the defaults were requested, this page must put an ordinary query to the
         // device. Pages 514 and 813 above do the opposite, so the choice belongs to each page.
         EXPECT_FALSE(bed.device.queries.back().defaults);
         EXPECT_EQ(v["SSLSwitch"].asUInt(), 1u);
         EXPECT_EQ(v["EmailSwitch"].asUInt(), 0u);
       }},
      {"a refused mail query answers no_right, not a zeroed record as values", true,
       [] {
         Bed bed(514);
         bed.device.queryResult = 2;
         // QueryAll is called directly because the result here is an error code to compare, not
         // JSON to parse.
         EXPECT_EQ(bed.page->QueryAll(false), CParamBase::kNoRight);
       }},
  });
}

// ---- FTP (549) and its upload plan (866) ----

TEST(NetworkMailCloudPages, FtpEdgeCases) {
  RunEdgeCases({
      {"three items delivered: the third is the slot, answered and sent alone", false,
       [] {
         Bed bed(549, 3);
         // Only the last of the three items gets 0x06 in byte 9, so the answer shows which item
         // the page reads its mask from.
         bed.device.items[2][9] = 0x06;
         Json::Value v = bed.Query();
         EXPECT_EQ(v["ReqTypeMask"].asUInt(), 0x06u);
         EXPECT_FALSE(v.isMember("ch"));
         EXPECT_FALSE(v.isMember("FtpItems"));
         EXPECT_EQ(bed.device.queries.back().header, SchemaPage::ChannelHeader(-1));
         v["ReqTypeMask"] = 2;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         // Three items came in but one goes out, with the new mask in its byte 9.
         ASSERT_EQ(bed.Sent().items.size(), 1u);
         EXPECT_EQ(bed.Sent().items[0][9], 2);
         EXPECT_EQ(std::vector<uint8_t>(bed.Sent().items[0].begin() + 10, bed.Sent().items[0].end()),
                   std::vector<uint8_t>(bed.device.items[0].begin() + 10, bed.device.items[0].end()));
       }},
      {"a NormalVideoSwitch of 4 writes those and zeroes the other 28; useFtpIpAddr2 never written", false,
       [] {
         Bed bed(549, 1);
         const uint8_t flag = bed.device.lead[155];
         Json::Value v = bed.Query();
         v["NormalVideoSwitch"] = Json::Value(Json::arrayValue);
         for (int k = 0; k < 4; ++k) v["NormalVideoSwitch"].append(k + 1);
         // Adding one and keeping the low byte gives a value that differs from the stored flag for
         // any byte, 255 becoming 0. An unchanged byte 155 then proves that the key was ignored.
         v["useFtpIpAddr2"] = (flag + 1) & 0xFF;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         // The switches fill 32 bytes from 8742. The values 1 to 4 land in 8742 to 8745, so the
         // fourth byte holds 4, and 8746 up to 8774 are the 28 bytes that must be zeroed.
         EXPECT_EQ(bed.Sent().header[8742 + 3], 4);
         EXPECT_TRUE(ZeroBytes(bed.Sent().header, 8742 + 4, 8774));
         EXPECT_EQ(bed.Sent().header[155], flag);
       }},
      {"the header's size goes out as queried; 1200 asks the defaults, refused it answers the object", false,
       [] {
         Bed bed(549, 1);
         // A planted size shows that this page passes the device's own value through. Pages 717
         // and 810 below overwrite theirs with a fixed size.
         PutLeU32(bed.device.lead.data(), 8801);
         ASSERT_EQ(bed.Save(bed.Query()), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(bed.Sent().header.data()), 8801u);
         bed.device.queryResult = 2;
         // The same refusal has two outcomes: an ordinary query reports the missing right, while
         // the defaults query still answers an object whose FtpPort is 0.
         EXPECT_EQ(bed.page->QueryAll(false), CParamBase::kNoRight);
         EXPECT_EQ(bed.Query(true)["FtpPort"].asUInt(), 0u);
       }},
      {"no item delivered: the header goes out alone", false,
       [] {
         Bed bed(549, 0);
         const Json::Value v = bed.Query();
         // ReqTypeMask is read from an item, not from the header, so without an item the key is
         // left out instead of being answered as 0.
         EXPECT_FALSE(v.isMember("ReqTypeMask"));
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_TRUE(bed.Sent().items.empty());
       }},
  });
}

// Builds one day's pair of slot masks with the kind in the key names, such as NormalLo and
// NormalHi. The 64-bit parameters let a test pass signed and unsigned 32-bit masks alike without a
// change of value.
Json::Value Day(const char* kind, int64_t lo, int64_t hi) {
  Json::Value day(Json::objectValue);
  day[std::string(kind) + "Lo"] = Json::Int64(lo);
  day[std::string(kind) + "Hi"] = Json::Int64(hi);
  return day;
}

TEST(NetworkMailCloudPages, FtpPlanEdgeCases) {
  RunEdgeCases({
      {"NormalLo -2147483648 and NormalHi 0 switch on slot 31 alone, the other kinds kept", false,
       [] {
         Bed bed(866, 2);
         const std::vector<uint8_t> before = bed.device.items[0];
         Json::Value v = bed.Query();
         v.resize(1);
         // Lo holds slots 0 to 31 and Hi the slots from 32 on, one bit each. As a 32-bit pattern
         // -2147483648 is 0x80000000, so only bit 31 is set, and a Hi of 0 clears slots 32 to 47.
         v[0]["Normal"][0] = Day("Normal", -2147483648LL, 0);
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         const std::vector<uint8_t>& sent = bed.Sent().items[0];
         for (uint32_t k = 0; k < 48; ++k) {
           // Each slot is one byte that all kinds share, with Normal in bit 0. The save must
           // change that bit alone, so the other seven are compared with the copy taken before it.
           EXPECT_EQ(sent[8 + k] & 1, k == 31 ? 1 : 0) << k;
           EXPECT_EQ(sent[8 + k] & 0xFE, before[8 + k] & 0xFE) << k;
         }
         EXPECT_EQ(LeU32(sent.data()), 392u);
       }},
      {"MotionHi 65535, MotionLo 0: motion in slots 32 to 47 only, the other flags kept", false,
       [] {
         Bed bed(866, 1);
         const std::vector<uint8_t> before = bed.device.items[0];
         Json::Value v = bed.Query();
         v[0]["Motion"][3] = Day("Motion", 0, 65535);
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         // A day takes 48 bytes after the item's first 8, so day 3 starts at 8 + 48 * 3 = 152.
         // Motion is bit 1 of each slot byte, and the 16 set bits of 65535 map to slots 32 to 47.
         const uint8_t* day = bed.Sent().items[0].data() + 8 + 48 * 3;
         for (uint32_t k = 0; k < 48; ++k) {
           EXPECT_EQ((day[k] >> 1) & 1, k >= 32 ? 1 : 0) << k;
           EXPECT_EQ(day[k] & ~2, before[8 + 48 * 3 + k] & ~2) << k;
         }
       }},
      {"a shorter array leaves the other items and still sends them all, no header", false,
       [] {
         Bed bed(866, 4);
         // Copied before the save so that all four items can be compared. A shortened array means
         // that the rest stays as it is, not that the rest is removed.
         const auto items = bed.device.items;
         Json::Value v = bed.Query();
         v.resize(1);
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_FALSE(bed.Sent().withHeader);
         EXPECT_EQ(bed.Sent().items, items);
       }},
  });
}

// ---- cloud storage (563, 805) ----

TEST(NetworkMailCloudPages, CloudPagesEdgeCases) {
  RunEdgeCases({
      {"Channel 4294967295 or -1 sets all 32 bits, 3.9 stores 3; 1200 answers current values", false,
       [] {
         Bed bed(563);
         Json::Value v = bed.Query(true);
         EXPECT_FALSE(bed.device.queries.back().defaults);
         // Clients may write a full mask as unsigned or as -1. Both must give the same 32 bits, so
         // a conversion that refuses or clamps negative numbers would break the second form.
         for (const Json::Value& all : {Json::Value(4294967295u), Json::Value(-1)}) {
           v["Channel"] = all;
           ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
           EXPECT_EQ(LeU32(bed.Sent().header.data() + 424), 0xFFFFFFFFu);
         }
         // A fraction is cut off, not rounded: 3.9 would otherwise be stored as 4.
         v["Channel"] = 3.9;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(bed.Sent().header.data() + 424), 3u);
       }},
      {"key0 and secret0 as the web pages spell them are saved at 4 and 196, and answered", true,
       [] {
         Bed bed(563);
         Json::Value v = bed.Query();
         EXPECT_EQ(v["key0"], v["key_0"]);
         EXPECT_EQ(v["secret1"].asString(), kSecretMask);
         // The underscore spelling takes precedence when both are present, so it has to be removed
         // before the other spelling can have an effect.
         v.removeMember("key_0");
         v.removeMember("secret_0");
         v["key0"] = "access";
         v["secret0"] = "hidden";
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(BlockText(bed.Sent().header, 4, 64), "access");
         EXPECT_EQ(BlockText(bed.Sent().header, 196, 64), "hidden");
         // Now key_0 and key0 are both in the object with different texts, and the stored one
         // shows which spelling is preferred.
         v["key_0"] = "wins";
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(BlockText(bed.Sent().header, 4, 64), "wins");
       }},
      {"805 answers one element per item, the header in each, the token masked", false,
       [] {
         Bed bed(805, 3);
         const Json::Value v = bed.Query();
         ASSERT_EQ(v.size(), 3u);
         EXPECT_EQ(v[2]["ch"].asUInt(), 2u);
         // There is one header but three elements, so its values are repeated in each. Byte 4 of
         // the header must show up even in the last element.
         EXPECT_EQ(v[2]["CloudType"].asUInt(), bed.device.lead[4]);
         EXPECT_EQ(v[1]["MotionEnable"].asUInt(), bed.device.items[1][100]);
         EXPECT_EQ(v[0]["Dropboxtoken"].asString(), kSecretMask);
       }},
      {"curCh 2 takes the header from element 2; absent, from element 0", false,
       [] {
         Bed bed(805, 3);
         Json::Value v = bed.Query();
         for (Json::ArrayIndex i = 0; i < 3; ++i) {
           // Every element gets its own header value, 10, 11 and 12. The byte that is sent then
           // tells which element the header was taken from: 12 for curCh 2, and 10 once curCh is
           // gone.
           v[i]["CloudType"] = 10 + i;
           v[i]["curCh"] = 2;
         }
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(bed.Sent().header[4], 12);
         ASSERT_EQ(bed.Sent().items.size(), 3u);
         for (Json::ArrayIndex i = 0; i < 3; ++i) v[i].removeMember("curCh");
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(bed.Sent().header[4], 10);
       }},
      {"curCh 5 of three elements is refused, nothing sent", true,
       [] {
         Bed bed(805, 3);
         Json::Value v = bed.Query();
         // Valid values for three elements are 0 to 2. One value above the range and one below it
         // are tried, and the check for saves comes after both, so neither may have reached the
         // device.
         v[0]["curCh"] = 5;
         EXPECT_EQ(bed.Save(v), CParamBase::kSaveFailed);
         v[0]["curCh"] = -1;
         EXPECT_EQ(bed.Save(v), CParamBase::kSaveFailed);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
      {"an empty array keeps every block and sends every item", false,
       [] {
         Bed bed(805, 2);
         const auto lead = bed.device.lead;
         const auto items = bed.device.items;
         bed.Query();
         // An empty array names no element to take values from, so the header and both items must
         // go out exactly as they were copied above.
         ASSERT_EQ(bed.Save(Json::Value(Json::arrayValue)), CParamBase::kSaveDone);
         EXPECT_EQ(bed.Sent().header, lead);
         EXPECT_EQ(bed.Sent().items, items);
       }},
  });
}

// ---- Wi-Fi (717), HTTP post (804), reports (810) ----

TEST(NetworkMailCloudPages, WifiHttpAndReportEdgeCases) {
  RunEdgeCases({
      {"39 version bytes without a zero are answered whole; a save writes its size, never the version", false,
       [] {
         Bed bed(717);
         // The version text starts at 17 and is 39 bytes wide, so it ends at 56, the very end of
         // the block. Without a zero in it, a read not bounded by the field would leave the block.
         std::memset(bed.device.lead.data() + 17, 'v', 39);
         // A wrong size is planted so that the 56 found after the save can only have been written
         // by the page.
         PutLeU32(bed.device.lead.data(), 3);
         Json::Value v = bed.Query(true);
         EXPECT_TRUE(bed.device.queries.back().defaults);
         v = bed.Query();
         EXPECT_EQ(v["wifiVersion"].asString(), std::string(39, 'v'));
         v["wifiVersion"] = "x";
         v["region"] = 1;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(bed.Sent().header.data()), 56u);
         EXPECT_EQ(bed.Sent().header[17], 'v');
       }},
      {"an AlarmEnable byte 0xFF answers -1; nine entries of five keys", false,
       [] {
         Bed bed(804);
         // Entries are 88 bytes from offset 236, so entry 4 starts at 588 and its AlarmEnable is
         // byte 591. The byte is signed, which makes 0xFF answer -1 and not 255.
         bed.device.lead[236 + 88 * 4 + 3] = 0xFF;
         const Json::Value v = bed.Query(true);
         EXPECT_FALSE(bed.device.queries.back().defaults);
         ASSERT_EQ(v["data"].size(), 9u);
         EXPECT_EQ(v["data"][4]["AlarmEnable"].asInt(), -1);
         EXPECT_EQ(v["data"][4].size(), 5u);
       }},
      {"data of three entries zeroes entries 3 to 8", false,
       [] {
         Bed bed(804);
         Json::Value v = bed.Query();
         v["data"].resize(3);
         v["data"][2]["MessageInfo"] = "door";
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         // Entry 2 starts at 236 + 176 = 412 and its text 8 bytes later, at 420. The text's 80
         // bytes fill the entry exactly, so entry 3 follows at 500, and everything from there up
         // to 1028 must be zero.
         EXPECT_EQ(BlockText(bed.Sent().header, 236 + 88 * 2 + 8, 80), "door");
         EXPECT_TRUE(ZeroBytes(bed.Sent().header, 236 + 88 * 3, 1028));
       }},
      {"an AlarmEnable of 200 is refused, not cut to its low byte", true,
       [] {
         Bed bed(804);
         Json::Value v = bed.Query();
         // 200 does not fit a signed byte. Its low byte is 0xC8, which would be answered as -56,
         // so the whole save is refused before anything is sent.
         v["data"][0]["AlarmEnable"] = 200;
         EXPECT_EQ(bed.Save(v), CParamBase::kSaveFailed);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
      {"810 never writes ReportTypeMask, writes its size 160; 1200 answers current values", false,
       [] {
         Bed bed(810);
         PutLeU32(bed.device.lead.data(), 7);
         // The mask is read before the save, and the JSON then carries a different one. Only
         // ReportType, four bytes further on, may take its new value.
         const uint32_t mask = LeU32(bed.device.lead.data() + 140);
         Json::Value v = bed.Query(true);
         EXPECT_FALSE(bed.device.queries.back().defaults);
         v["ReportTypeMask"] = mask + 1;
         v["ReportType"] = 5;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(bed.Sent().header.data() + 140), mask);
         EXPECT_EQ(LeU32(bed.Sent().header.data() + 144), 5u);
         EXPECT_EQ(LeU32(bed.Sent().header.data()), 160u);
       }},
  });
}

// ---- every key: masked secrets, and its own answer saved back ----

TEST(NetworkMailCloudPages, SecretsAnswerMaskedAndEveryAnswerSavesBackUnchanged) {
  // Pairs each page key with the JSON names that must be masked. A new secret field on one of
  // these pages needs its name here, or a leak of it in the answer would go unnoticed.
  const std::vector<std::pair<int32_t, std::vector<const char*>>> secrets = {
      {514, {"SendEmailPW"}},
      {813, {"SendEmailPW"}},
      {564, {"SendEmailPW"}},
      {549, {"FtpLoginPwd", "CertPwd", "PrivateKey", "PrivateKeyPwd"}},
      {563, {"secret_0", "secret_1", "secret0", "secret1"}},
      {804, {"Password"}},
  };
  for (const auto& [key, names] : secrets) {
    Bed bed(key, 1);
    const Json::Value v = bed.Query();
    for (const char* name : names) EXPECT_EQ(v[name].asString(), kSecretMask) << key << " " << name;
  }
  for (int32_t key : {514, 813, 549, 563, 564, 717, 804, 805, 810, 866}) {
    SCOPED_TRACE(key);
    Bed bed(key, 3, 41);
    const auto lead = bed.device.lead;
    const auto items = bed.device.items;
    // The answer text goes back as it is, masks included. A page that stored the mask as a
    // password would change the header and fail the comparison with the copy made before.
    const std::string answer = bed.page->QueryAll(false);
    ASSERT_EQ(bed.page->SaveAll(answer), CParamBase::kSaveDone);
    // Page 866 sends items without a header, so there is nothing to compare for it.
    if (bed.Sent().withHeader) {
      EXPECT_EQ(bed.Sent().header, lead);
    }
    // FTP sends its one slot, the last item.
    const auto sent = key == 549 ? std::vector<std::vector<uint8_t>>{items.back()} : items;
    EXPECT_EQ(bed.Sent().items, sent);
    // A second query must give the same text, which shows that the save left nothing changed in
    // the device or in the page.
    EXPECT_EQ(bed.page->QueryAll(false), answer);
  }
}

}  // namespace network_mail_cloud_pages_test
