// The network pages against device stand-ins: the network base joined with
// its IPv6 and RTSP records, RTSP and DDNS, the custom protocols and the
// two address filters. Each page's edge cases as a table (rows marked
// mended where the page does the sound thing instead of what the pages
// did), the masked passwords, and the round trip of each page's own answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "wrapper/JsonText.h"
#include "wrapper/ParamBlockTexts.h"
#include "wrapper/ParamEdgeCases.h"
#include "wrapper/ParamTestDevice.h"
#include "wrapper/ParamTestDevices.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/param/ParamPageRegistry.h"
#include "wrapper/param/SchemaPage.h"
#include "wrapper/params/network/IPFilter.h"
#include "wrapper/params/network/NetBase.h"
#include "wrapper/params/network/NetFilter.h"

using namespace qvwrapper;
using wraptest::BlockText;
using wraptest::CleanBlockTexts;
using wraptest::ParamEdgeCase;
using wraptest::PutBlockText;
using wraptest::ParamTestDevice;
using wraptest::ParamTestDevices;
using wraptest::ParsedJson;
using wraptest::RunEdgeCases;

// Named apart from the other pages' tests, with which it shares a unity file.
namespace network_pages_test {

// The key must name a page that has a schema, because the lookup's pointer is dereferenced
// directly.
const ParamPageSchema& Schema(int32_t key) { return *FindParamSchema(key); }



// Compares two records byte by byte and skips the positions that fall in a span. A span is half
// open: {24, 25} skips byte 24 alone, {36, 108} skips 36 to 107. A true result says that nothing
// outside the spans changed. It does not say that anything inside them did, so the tests check the
// written values separately.
bool SameOutside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                 std::vector<std::pair<uint32_t, uint32_t>> spans) {
  // A size change counts as a difference, and the test also keeps b[i] within b in the loop below.
  if (a.size() != b.size()) return false;
  for (uint32_t i = 0; i < a.size(); ++i) {
    bool inside = false;
    // The flag is carried over from span to span, so spans may touch or overlap and need no order,
    // as {4, 8} and {8, 48} do in the network filter's test.
    for (auto [from, to] : spans) inside = inside || (i >= from && i < to);
    if (!inside && a[i] != b[i]) return false;
  }
  return true;
}


// ---- the network base (511 with 600 and 548) ----

struct NetBaseBed {
  explicit NetBaseBed(bool useIpv6) {
    ParamTestDevice& base = devices.Add(511, 460, 0, 0, 3);
    CleanBlockTexts(base.lead, Schema(511).leadFields, Schema(511).leadFieldCount);
    base.lead[265] = useIpv6 ? 1 : 0;
    // Mode 0 picks no account texts by itself, so curPage decides. A test that saves another mode
    // therefore also changes this byte and has to allow for {24, 25}.
    base.lead[24] = 0;  // NetworkMode
    ParamTestDevice& ipv6 = devices.Add(600, 136, 0, 0, 4);
    CleanBlockTexts(ipv6.lead, FindParamPart(Schema(511), 600)->leadFields, 4);
    devices.Add(548, 88, 0, 0, 5);
    page.set_transport_for_test(&devices);
    page.set_caches(&caches);
  }
  // QueryAll(false) is the plain 1000 query. It also gives the page the records that a following
  // save starts from, so the tests query before they save.
  Json::Value Query() { return ParsedJson(page.QueryAll(false)); }
  int Save(const Json::Value& v) { return page.SaveAll(WriteFastJsonText(v)); }
  const std::vector<uint8_t>& Stored(uint32_t m) { return devices.Of(m).lead; }

  // The caches and the devices are declared ahead of the page that is given their addresses.
  // Members are destroyed in reverse order, so the page goes first.
  ParamCacheSet caches;
  ParamTestDevices devices;
  NetBase page;
};

// The byte spans of 511's account texts.
const std::vector<std::pair<uint32_t, uint32_t>> kPppoe = {{36, 108}};
// Six texts of 36 bytes each: four from 108 to 251 and two from 280 to 351. The gap from 252 to
// 279 is left out on purpose of the check, so a write that ran on into it would fail the
// comparison.
const std::vector<std::pair<uint32_t, uint32_t>> k3g = {{108, 252}, {280, 352}};

// Works on its own copy of the answer, so the caller's JSON stays as queried. The mode and the
// page are the two values that decide which of the texts below reach the record.
Json::Value WithTexts(Json::Value v, int mode, int page) {
  v["NetworkMode"] = mode;
  v["curPage"] = page;
  // All eight texts get a new value whatever the mode is. A group that the page should have left
  // alone then shows up as changed bytes. The longest value, "new-WirelessUser", has 16 characters
  // and fits a field of 36 bytes.
  for (const char* key : {"PPPOEuser", "Password", "APN", "DialCode", "WirelessUser", "WirelessPwd", "User3G", "Pwd3G"})
    v[key] = std::string("new-") + key;
  return v;
}

// A save of the queried page with IPv6 in use while `message`'s save
// answers `result`: the page's answer and the messages sent, in order.
void ExpectSaveWithFailing(uint32_t message, int result, int answer, const std::vector<uint32_t>& sent) {
  // IPv6 is on, so a save that runs to its end has all three messages to send.
  NetBaseBed bed(true);
  Json::Value v = bed.Query();
  // Set after the query, so that the save alone meets the failure. A result of 2 stands for
  // missing rights and 0 for a plain failure, as the answers expected by the callers show.
  bed.devices.Of(message).saveResult = result;
  EXPECT_EQ(bed.Save(v), answer);
  // The list also holds saves that were refused: a 548 refused for rights still leaves {548} here.
  // It therefore shows what the page tried to send and where it stopped.
  EXPECT_EQ(bed.devices.savedMessages, sent);
}

// The first rows settle which account texts are written. NetworkMode comes first: 1 takes the
// PPPoE texts and 4 the wireless ones. With mode 0 curPage decides: 2 takes the six 3G texts and 0
// takes none. The later rows cover the order of the three messages and what a failure of one does
// to the others. Each row builds its own bed, so no row sees another's records.
TEST(NetworkPages, NetBaseSaveEdgeCases) {
  RunEdgeCases({
      {"curPage 2 and NetworkMode 0 write the six 3G texts alone", false,
       [] {
         NetBaseBed bed(false);
         const std::vector<uint8_t> before = bed.Stored(511);
         ASSERT_EQ(bed.Save(WithTexts(bed.Query(), 0, 2)), CParamBase::kSaveDone);
         const std::vector<uint8_t>& after = bed.Stored(511);
         // Byte 24 needs no span here, since the stored mode was already 0 and is saved as 0.
         EXPECT_TRUE(SameOutside(before, after, k3g));
         EXPECT_EQ(BlockText(after, 108, 36), "new-APN");
         EXPECT_EQ(BlockText(after, 316, 36), "new-Pwd3G");
         EXPECT_EQ(BlockText(after, 216, 36), "new-WirelessPwd");
       }},
      {"curPage 0 and NetworkMode 0 write no account text", false,
       [] {
         NetBaseBed bed(false);
         const std::vector<uint8_t> before = bed.Stored(511);
         ASSERT_EQ(bed.Save(WithTexts(bed.Query(), 0, 0)), CParamBase::kSaveDone);
         // The JSON carried eight new texts, yet the whole record has to stay equal: an unpicked
         // group is dropped without an error.
         EXPECT_EQ(bed.Stored(511), before);
       }},
      {"NetworkMode 1 wins over curPage 2: the PPPoE texts", false,
       [] {
         NetBaseBed bed(false);
         const std::vector<uint8_t> before = bed.Stored(511);
         ASSERT_EQ(bed.Save(WithTexts(bed.Query(), 1, 2)), CParamBase::kSaveDone);
         // Byte 24 changes from 0 to 1 with the mode. The PPPoE pair fills 36 to 107, which is two
         // texts of 36 bytes.
         EXPECT_TRUE(SameOutside(before, bed.Stored(511), {{24, 25}, {36, 108}}));
         EXPECT_EQ(BlockText(bed.Stored(511), 72, 36), "new-Password");
         // The APN starts at 108, right behind the PPPoE texts. It would be the first to change if
         // curPage 2 still had a say.
         EXPECT_EQ(BlockText(bed.Stored(511), 108, 36), BlockText(before, 108, 36));
       }},
      {"NetworkMode 4: the wireless texts alone", false,
       [] {
         NetBaseBed bed(false);
         const std::vector<uint8_t> before = bed.Stored(511);
         ASSERT_EQ(bed.Save(WithTexts(bed.Query(), 4, 0)), CParamBase::kSaveDone);
         // 180 to 251 are the wireless user and password. Mode 4 leaves the APN at 108 alone,
         // although the six-text group of curPage 2 includes it.
         EXPECT_TRUE(SameOutside(before, bed.Stored(511), {{24, 25}, {180, 252}}));
       }},
      {"UseIPV6 0: the IPv6 keys are ignored and no 600 goes out, 548 first", false,
       [] {
         NetBaseBed bed(false);
         Json::Value v = bed.Query();
         v["Local_ipv6_addr"] = "fe80::1";
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         // 548 goes ahead of the page's own record, so a refusal for rights on 548 can stop the
         // save before 511 has changed.
         EXPECT_EQ(bed.devices.savedMessages, (std::vector<uint32_t>{548, 511}));
       }},
      {"UseIPV6 1: 548, 511, then 600 with the IPv6 texts", false,
       [] {
         NetBaseBed bed(true);
         Json::Value v = bed.Query();
         v["Local_ipv6_addr"] = "fe80::1";
         v["prefixlen"] = 64;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(bed.devices.savedMessages, (std::vector<uint32_t>{548, 511, 600}));
         EXPECT_EQ(BlockText(bed.Stored(600), 8, 40), "fe80::1");
         // The prefix length is a little-endian word at 4, just before the 40-byte address text at
         // 8.
         EXPECT_EQ(LeU32(bed.Stored(600).data() + 4), 64u);
       }},
      {"without switchIPAddr the switch mask stays", false,
       [] {
         NetBaseBed bed(false);
         Json::Value v = bed.Query();
         const std::vector<uint8_t> before = bed.Stored(511);
         // The address acts as the gate for its mask: with the address key gone, a new mask alone
         // must not reach the record.
         v.removeMember("switchIPAddr");
         v["switchNetMask"] = Json::Value(Json::arrayValue);
         for (int k = 0; k < 4; ++k) v["switchNetMask"].append(255);
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(bed.Stored(511), before);
       }},
      {"an IPAddr element without item keeps its byte", false,
       [] {
         NetBaseBed bed(false);
         Json::Value v = bed.Query();
         const uint8_t was = bed.Stored(511)[5];
         // Element 1 becomes an object without the item key while element 0 gets a new value. This
         // shows that a gap in the array is skipped by itself and does not stop its neighbours:
         // byte 4 becomes 10 and byte 5 stays.
         v["IPAddr"][1] = Json::Value(Json::objectValue);
         v["IPAddr"][0]["item"] = 10;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(bed.Stored(511)[4], 10);
         EXPECT_EQ(bed.Stored(511)[5], was);
       }},
      {"548 refused for rights: no-right, nothing more sent", false,
       [] { ExpectSaveWithFailing(548, 2, CParamBase::kSaveNoRight, {548}); }},
      {"548 failed with IPv6 in use answers failure", true,
       [] { ExpectSaveWithFailing(548, 0, CParamBase::kSaveFailed, {548, 511, 600}); }},
      {"a failed 511 still lets 600 out, the answer is failure", false,
       [] { ExpectSaveWithFailing(511, 0, CParamBase::kSaveFailed, {548, 511, 600}); }},
      {"IPv6 in use but never read: nothing is sent", false,
       [] {
         NetBaseBed bed(true);
         // The 600 query fails, so the page has no IPv6 record to put the new values into. The
         // save has to notice this before it sends 548, or the device would be left with half of
         // the settings.
         bed.devices.Of(600).queryResult = 0;
         Json::Value v = bed.Query();
         EXPECT_EQ(bed.Save(v), CParamBase::kSaveFailed);
         EXPECT_TRUE(bed.devices.savedMessages.empty());
       }},
      {"\"null\" and broken text send nothing", false,
       [] {
         NetBaseBed bed(true);
         // The query comes first so that the records are there. The failures below can then come
         // from the text alone.
         bed.Query();
         EXPECT_EQ(bed.page.SaveAll("null"), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.page.SaveAll("{"), CParamBase::kSaveFailed);
         EXPECT_TRUE(bed.devices.savedMessages.empty());
       }},
  });
}

// One answer is put together from three records. The first half checks one value or more from each
// of them, the second half what is left when both parts fail.
TEST(NetworkPages, NetBaseQueryJoinsItsParts) {
  NetBaseBed bed(true);
  Json::Value v = bed.Query();
  EXPECT_EQ(v["RtspExtPort"].asUInt(), LeU32(bed.Stored(548).data() + 84));
  EXPECT_EQ(v["Local_ipv6_addr"].asString(), BlockText(bed.Stored(600), 8, 40));
  ASSERT_TRUE(v["IPAddr"].isArray());
  // The address bytes start at 4 of the record, so element 2 is byte 6.
  EXPECT_EQ(v["IPAddr"][2]["item"].asUInt(), bed.Stored(511)[6]);
  for (const char* secret : {"Password", "WirelessPwd", "Pwd3G"}) EXPECT_EQ(v[secret].asString(), kSecretMask);

  NetBaseBed failing(false);
  // The parts fail in two ways, with 0 and with 2, and the page treats them alike: their keys are
  // left out, not answered as zeros or empty texts. Port comes from 511 itself and is still there.
  failing.devices.Of(548).queryResult = 0;
  failing.devices.Of(600).queryResult = 2;
  Json::Value w = failing.Query();
  for (const char* key : {"RtspPort", "RtspExtPort", "IpEyeEnable", "Local_ipv6_addr", "prefixlen"})
    EXPECT_FALSE(w.isMember(key)) << key;
  EXPECT_TRUE(w.isMember("Port"));
}

// A query answers the mask in place of a password, and the web page sends that mask back. The save
// must read it as "not changed", or the stored password would turn into asterisks.
TEST(NetworkPages, MaskedPasswordsSavedBackKeepTheirBytes) {
  // The stored mode is 0, so curPage picks the texts. With page 2 the masked WirelessPwd and Pwd3G
  // are among the texts to be written, and still the record must stay equal.
  for (int page : {1, 2, 3}) {
    NetBaseBed bed(true);
    const std::vector<uint8_t> before = bed.Stored(511);
    Json::Value v = bed.Query();
    v["curPage"] = page;
    ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone) << page;
    EXPECT_EQ(bed.Stored(511), before) << page;
  }
  for (int32_t key : {548, 512}) {
    SCOPED_TRACE(key);
    ParamCacheSet caches;
    ParamTestDevice device(Schema(key), 0, 9);
    CleanBlockTexts(device.lead, Schema(key).leadFields, Schema(key).leadFieldCount);
    SchemaPage page(Schema(key));
    page.set_transport_for_test(&device);
    page.set_caches(&caches);
    const std::vector<uint8_t> before = device.lead;
    Json::Value v = ParsedJson(page.QueryAll(false));
    const char* secret = key == 548 ? "RtspPassword" : "UserPW";
    EXPECT_EQ(v[secret].asString(), kSecretMask);
    ASSERT_EQ(page.SaveAll(WriteFastJsonText(v)), CParamBase::kSaveDone);
    EXPECT_EQ(device.lead, before);
    // A missing password key has to act like the mask: neither of them touches the stored bytes.
    v.removeMember(secret);
    ASSERT_EQ(page.SaveAll(WriteFastJsonText(v)), CParamBase::kSaveDone);
    EXPECT_EQ(device.lead, before);
  }
}

// ---- RTSP, DDNS, custom protocols ----

// A key's page as the registry makes it, on a stand-in of its message.
struct PageBed {
  PageBed(int32_t key, uint32_t channels, uint32_t seed) : device(Schema(key), channels, seed) {
    // The registry has to be built before Find can give a row. Each bed calls Build again, so it
    // has to bear repeated calls.
    ParamPageRegistry::Instance().Build();
    // create() hands over a new page and `made` takes ownership. The key must be registered, as
    // the row is used without a test.
    made.reset(ParamPageRegistry::Instance().Find(key)->create());
    // A second, non-owning view of the same object, since the schema page has the test setters
    // that are called next. The last test of this file checks for each key that this cast
    // succeeds.
    page = dynamic_cast<SchemaPage*>(made.get());
    page->set_transport_for_test(&device);
    page->set_caches(&caches);
  }
  Json::Value Query() { return ParsedJson(page->QueryAll(false)); }
  int Save(const Json::Value& v) { return page->SaveAll(WriteFastJsonText(v)); }
  ParamCacheSet caches;
  ParamTestDevice device;
  // Declared after the caches and the device, so the page is destroyed before the two objects it
  // was given.
  std::unique_ptr<CParamBase> made;
  SchemaPage* page = nullptr;
};

// Four channels give a page with channel items four of them, which the custom protocol tests rely
// on.
struct EngineBed : PageBed {
  explicit EngineBed(int32_t key) : PageBed(key, 4, 7) {}
};

TEST(NetworkPages, RtspDdnsAndProtocolEdgeCases) {
  RunEdgeCases({
      {"an RtspUserName of 40 characters is cut to 32, no terminator", false,
       [] {
         EngineBed bed(548);
         Json::Value v = bed.Query();
         v["RtspUserName"] = std::string(40, 'u');
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         // The field runs from 16 to 47. All 32 bytes are compared as they are, so a terminator
         // written into the last one would be seen.
         EXPECT_EQ(std::string(bed.device.lead.begin() + 16, bed.device.lead.begin() + 48), std::string(32, 'u'));
       }},
      {"an RTSP save keeps the external RTSP port at 84", false,
       [] {
         EngineBed bed(548);
         // This page has to carry the port through untouched, because the network base page
         // answers the same word as its RtspExtPort.
         const uint32_t ext = LeU32(bed.device.lead.data() + 84);
         Json::Value v = bed.Query();
         v["RtspPort"] = 8554;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(bed.device.lead.data() + 84), ext);
         EXPECT_EQ(LeU32(bed.device.lead.data() + 4), 8554u);
       }},
      {"a DDNSID of 12 fills its field, one of 5 leaves 7 zeros", false,
       [] {
         EngineBed bed(512);
         Json::Value v = bed.Query();
         // Fourteen characters for a field of 12 bytes, 120 to 131: the last two, M and N, are
         // dropped.
         v["DDNSID"] = "ABCDEFGHIJKLMN";
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(std::string(bed.device.lead.begin() + 120, bed.device.lead.begin() + 132), "ABCDEFGHIJKL");
         // The shorter text goes over a full field. Without the zeros at 125 to 131 the old tail
         // would stay and the field would read "ABCDEFGHIJKL" again.
         v["DDNSID"] = "ABCDE";
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(std::vector<uint8_t>(bed.device.lead.begin() + 125, bed.device.lead.begin() + 132),
                   std::vector<uint8_t>(7, 0));
       }},
      {"a DDNS save without UserUrl keeps it; an empty one clears it", false,
       [] {
         EngineBed bed(512);
         // Stored before the query, so that the page has read this text by the time it saves.
         PutBlockText(bed.device.lead, 176, 128, "http://example.test/");
         Json::Value v = bed.Query();
         v.removeMember("UserUrl");
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(BlockText(bed.device.lead, 176, 128), "http://example.test/");
         // A key that is there with an empty text is an order to clear the field, unlike a key
         // that is missing. All 128 bytes have to become zero, not just the first.
         v["UserUrl"] = "";
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(std::vector<uint8_t>(bed.device.lead.begin() + 176, bed.device.lead.begin() + 304),
                   std::vector<uint8_t>(128, 0));
       }},
      {"DDNSUseFlag, extendDDNS and P2pKeyID are never written", false,
       [] {
         EngineBed bed(512);
         const std::vector<uint8_t> before = bed.device.lead;
         Json::Value v = bed.Query();
         v["DDNSUseFlag"] = 1;
         v["extendDDNS"] = 2;
         v["P2pKeyID"] = "x";
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         // The spans are the parts a save may write. What is really checked are the gaps: 0 to 3,
         // 112 to 115, 132 to 171 and everything from 304 on.
         EXPECT_TRUE(SameOutside(before, bed.device.lead, {{4, 112}, {116, 132}, {172, 304}}));
       }},
      {"a MainSourcePath of 200 characters is cut to 120 bytes", false,
       [] {
         EngineBed bed(589);
         Json::Value v = bed.Query();
         // This page's answer is an array with one element for each item, so element 1 ends up in
         // item 1, at 36 to 155.
         v[1]["MainSourcePath"] = std::string(200, 'p');
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(std::string(bed.device.items[1].begin() + 36, bed.device.items[1].begin() + 156),
                   std::string(120, 'p'));
         // One element was changed, but the save still carries all four items.
         EXPECT_EQ(bed.device.saves.back().items.size(), 4u);
       }},
      {"a protocol list longer than the device's is refused, nothing sent", true,
       [] {
         EngineBed bed(589);
         Json::Value v = bed.Query();
         // Five elements against four items. The page refuses the whole save and does not cut the
         // list.
         v.append(v[0]);
         EXPECT_EQ(bed.Save(v), CParamBase::kSaveFailed);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
  });
}

// ---- the network filter (809) ----

struct NetFilterBed : PageBed {
  // The row count is a word at 4. A negative count is stored as its two's complement, so -4
  // becomes 0xFFFFFFFC and reaches the page as a device would send it.
  explicit NetFilterBed(int32_t rowNum) : PageBed(809, 0, 21) { PutLeU32(device.lead.data() + 4, uint32_t(rowNum)); }
};

// Makes n rows that can be told apart: row j has type j % 2 and the address bytes 10 + j to 17 +
// j, so row 2 holds 12 to 19 with type 0.
Json::Value Rows(uint32_t n) {
  Json::Value rows(Json::arrayValue);
  for (uint32_t j = 0; j < n; ++j) {
    Json::Value row(Json::objectValue);
    row["Type"] = j % 2;
    // The first append turns the missing member into an array.
    for (uint32_t k = 0; k < 8; ++k) row["AddressArr"].append(10 + j + k);
    rows.append(row);
  }
  return rows;
}

TEST(NetworkPages, NetFilterEdgeCases) {
  RunEdgeCases({
      {"rows as the record holds them", false,
       [] {
         NetFilterBed bed(3);
         Json::Value v = bed.Query();
         ASSERT_EQ(v["RowsData"].size(), 3u);
         // Sixteen rows of 16 bytes fill 8 to 263. The types follow in a table of their own, one
         // byte for each row, so row 2 has its type at 264 + 2.
         EXPECT_EQ(v["RowsData"][2]["Type"].asUInt(), bed.device.lead[266]);
         EXPECT_EQ(v["RowsData"][1]["AddressArr"][7].asUInt(), bed.device.lead[8 + 16 + 7]);
         EXPECT_FALSE(v.isMember("AddressArr"));
       }},
      {"1200 asks the current values, as 1000 does", false,
       [] {
         NetFilterBed bed(1);
         EXPECT_EQ(ParsedJson(bed.page->QueryAll(true)), bed.Query());
         EXPECT_FALSE(bed.device.queries.front().defaults);
       }},
      {"RowNum 0 or less answers no rows", false,
       [] {
         NetFilterBed bed(-4);
         // The count has to be read as signed. Read as unsigned, -4 would be a huge number and
         // would be cut to 16 rows. The answer is an empty array, not a missing key.
         EXPECT_EQ(bed.Query()["RowsData"], Json::Value(Json::arrayValue));
       }},
      {"a save of 3 rows sets RowNum 3 and keeps rows 3 to 15", false,
       [] {
         NetFilterBed bed(9);
         const std::vector<uint8_t> before = bed.device.lead;
         Json::Value v = bed.Query();
         v["RowsData"] = Rows(3);
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         const std::vector<uint8_t>& after = bed.device.lead;
         EXPECT_EQ(LeU32(after.data() + 4), 3u);
         // Row 2 starts at 8 + 32 = 40, so its last address byte is at 47 and holds 19.
         EXPECT_EQ(after[8 + 16 * 2 + 7], 10 + 2 + 7);
         EXPECT_EQ(after[265], 1);
         // The second span ends at 48, after the address of row 2. The spare bytes of that row, 48
         // to 55, are therefore checked here. Those of rows 0 and 1 lie inside the span, which is
         // why one of row 0 is compared by itself below.
         EXPECT_TRUE(SameOutside(before, after, {{4, 8}, {8, 8 + 16 * 2 + 8}, {264, 267}}));
         // The other 8 bytes of a row are not the address.
         EXPECT_EQ(after[8 + 8], before[8 + 8]);
       }},
      {"a save without RowsData keeps every row and RowNum", false,
       [] {
         NetFilterBed bed(5);
         const std::vector<uint8_t> before = bed.device.lead;
         Json::Value v = bed.Query();
         v.removeMember("RowsData");
         // Adding 1 gives a value that surely differs from the stored one, and the mask makes 255
         // turn to 0 so that it still fits the single byte at 281.
         v["FilterMode"] = (v["FilterMode"].asUInt() + 1) & 0xFF;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_TRUE(SameOutside(before, bed.device.lead, {{281, 282}}));
       }},
      {"a queried RowNum above 16 answers 16 rows", true,
       [] {
         NetFilterBed bed(40);
         Json::Value v = bed.Query();
         EXPECT_EQ(v["RowsData"].size(), 16u);
         // The answered count is cut along with the rows, so the two agree when the answer is
         // saved back.
         EXPECT_EQ(v["RowNum"].asInt(), 16);
       }},
      {"more than 16 rows are refused, nothing sent", true,
       [] {
         NetFilterBed bed(2);
         Json::Value v = bed.Query();
         v["RowsData"] = Rows(17);
         EXPECT_EQ(bed.Save(v), CParamBase::kSaveFailed);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
  });
}

// ---- the IP address filter (547) ----

struct IPFilterBed : PageBed {
  // Slots of first address byte `firsts[i]` (0: empty).
  explicit IPFilterBed(std::vector<uint8_t> firsts) : PageBed(547, uint32_t(firsts.size()), 31) {
    // Byte 8 of an item is the first byte of its address, and 0 there marks the slot as empty.
    for (size_t i = 0; i < firsts.size(); ++i) device.items[i][8] = firsts[i];
  }
};

TEST(NetworkPages, IPFilterEdgeCases) {
  RunEdgeCases({
      {"five slots, the third empty: Count 2 and two entries", false,
       [] {
         // The first empty slot ends the list. The slots with 172 and 1 behind it are in use but
         // are not answered, so the count is 2 and not 4.
         IPFilterBed bed({192, 10, 0, 172, 1});
         Json::Value v = bed.Query();
         EXPECT_EQ(v["Count"].asUInt(), 2u);
         ASSERT_EQ(v["IpInfo"].size(), 2u);
         EXPECT_EQ(v["IpInfo"][1]["IPAddr_0"].asUInt(), 10u);
         EXPECT_EQ(v["IpInfo"][1]["Enable"].asUInt(), bed.device.items[1][12]);
         EXPECT_EQ(v["FilterSwitch"].asUInt(), bed.device.lead[4]);
         EXPECT_FALSE(v["IpInfo"][0].isMember("ch"));
       }},
      {"1200 asks the current values of every channel", false,
       [] {
         IPFilterBed bed({1, 0});
         bed.page->QueryAll(true);
         EXPECT_FALSE(bed.device.queries.back().defaults);
         // The header is a word followed by eight mask words of 32 channels each. The word at 32
         // is the last of them.
         EXPECT_EQ(LeU32(bed.device.queries.back().header.data() + 32), 0xFFFFFFFFu);
       }},
      {"Count 0 has no IpInfo", false,
       [] {
         IPFilterBed bed({0, 5});
         Json::Value v = bed.Query();
         EXPECT_EQ(v["Count"].asUInt(), 0u);
         EXPECT_FALSE(v.isMember("IpInfo"));
       }},
      {"a list without an empty slot is listed whole", true,
       [] {
         IPFilterBed bed({1, 2, 3});
         EXPECT_EQ(bed.Query()["Count"].asUInt(), 3u);
       }},
      {"two entries over five slots: 0 and 1 written, 2 to 4 emptied, all five sent", false,
       [] {
         IPFilterBed bed({1, 2, 3, 4, 5});
         Json::Value v = bed.Query();
         // Cutting the array to two entries is how a caller deletes the other three. The slots
         // past the end are emptied and still sent, so that the device does not keep its old ones.
         v["IpInfo"].resize(2);
         v["IpInfo"][1]["IPAddr_3"] = 77;
         v["FilterSwitch"] = 2;
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         const auto& sent = bed.device.saves.back();
         ASSERT_EQ(sent.items.size(), 5u);
         EXPECT_EQ(sent.items[1][11], 77);
         for (size_t i = 2; i < 5; ++i) EXPECT_EQ(sent.items[i][8], 0) << i;
         EXPECT_EQ(sent.header[4], 2);
         EXPECT_EQ(LeU32(sent.header.data()), 8u);
       }},
      {"a save without IpInfo keeps every slot", false,
       [] {
         IPFilterBed bed({1, 2, 0});
         Json::Value v = bed.Query();
         v.removeMember("IpInfo");
         ASSERT_EQ(bed.Save(v), CParamBase::kSaveDone);
         EXPECT_EQ(bed.device.saves.back().items[1][8], 2);
       }},
      {"more entries than slots are refused, nothing sent", true,
       [] {
         IPFilterBed bed({1, 0});
         Json::Value v = bed.Query();
         v["IpInfo"] = Json::Value(Json::arrayValue);
         // Even entries without any keys count towards the limit: three of them do not fit two
         // slots.
         for (int i = 0; i < 3; ++i) v["IpInfo"].append(Json::Value(Json::objectValue));
         EXPECT_EQ(bed.Save(v), CParamBase::kSaveFailed);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
      {"900 with ch 0 asks channels 0 to 15, with ch 1 every channel", false,
       [] {
         IPFilterBed bed({1, 0});
         // The std::string is spelled out because QueryAll also takes a bool. A bare literal is a
         // pointer, and C++ would rather turn that into true than build a string.
         EXPECT_EQ(ParsedJson(bed.page->QueryAll(std::string("{\"ch\":0}")))["Count"].asUInt(), 1u);
         // This refers into the list of recorded queries and is read out before the next query
         // adds to that list.
         const std::vector<uint8_t>& camera = bed.device.queries.back().header;
         ASSERT_EQ(camera.size(), 36u);
         // Sixteen low bits for channels 0 to 15. The seven mask words after it have to be zero.
         EXPECT_EQ(LeU32(camera.data() + 4), 0x0000FFFFu);
         for (uint32_t w = 1; w < 8; ++w) EXPECT_EQ(LeU32(camera.data() + 4 + 4 * w), 0u);
         bed.page->QueryAll(std::string("{\"ch\":1}"));
         EXPECT_EQ(LeU32(bed.device.queries.back().header.data() + 32), 0xFFFFFFFFu);
         EXPECT_EQ(bed.page->QueryAll(std::string("null")), CParamBase::kErr);
         EXPECT_EQ(bed.page->QueryAll(std::string("{")), CParamBase::kErr);
         // The two broken requests above were turned down before anything was sent, so the count
         // stays at the two good ones.
         EXPECT_EQ(bed.device.queries.size(), 2u);
       }},
  });
}

// ---- every key: its page, and its own answer saved back ----

TEST(NetworkPages, EveryKeyIsServedByItsPageAndItsAnswerSavesBackUnchanged) {
  ParamPageRegistry::Instance().Build();
  for (int32_t key : {511, 512, 547, 548, 589, 809}) {
    SCOPED_TRACE(key);
    const auto row = ParamPageRegistry::Instance().Find(key);
    ASSERT_TRUE(row.has_value());
    std::unique_ptr<CParamBase> made(row->create());
    auto* page = dynamic_cast<SchemaPage*>(made.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->schema().key, key);
    EXPECT_STREQ(page->schema().className, row->className);
    ParamCacheSet caches;
    ParamTestDevices devices;
    ParamTestDevice& own = devices.Add(uint32_t(key), page->schema().leadSize, page->schema().itemSize, 4, 41);
    CleanBlockTexts(own.lead, page->schema().leadFields, page->schema().leadFieldCount);
    for (auto& item : own.items) CleanBlockTexts(item, page->schema().itemFields, page->schema().itemFieldCount);
    if (key == 809) PutLeU32(own.lead.data() + 4, 16);  // every row listed
    if (key == 547) own.items.back()[8] = 0;             // the list ends with an empty slot
    for (uint32_t p = 0; p < page->schema().partCount; ++p) {
      const ParamPagePart& part = page->schema().parts[p];
      ParamTestDevice& other = devices.Add(part.message, part.leadSize, part.itemSize, 4, 43 + p);
      CleanBlockTexts(other.lead, part.leadFields, part.leadFieldCount);
    }
    page->set_transport_for_test(&devices);
    page->set_caches(&caches);
    const std::vector<uint8_t> lead = own.lead;
    const auto items = own.items;
    const std::string answer = page->QueryAll(false);
    // The answer goes back as the very text that was returned, without being parsed and written
    // anew here. The page has to understand its own output, masked passwords included.
    ASSERT_EQ(page->SaveAll(answer), CParamBase::kSaveDone);
    EXPECT_EQ(own.lead, lead);
    EXPECT_EQ(own.items, items);
  }
}

}  // namespace network_pages_test
