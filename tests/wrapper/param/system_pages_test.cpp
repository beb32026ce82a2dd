// The system family's pages on the schema engine against a device stand-in
// (ParamTestDevice): each page's edge cases as a table (rows marked mended
// where the page does the sound thing instead of what the pages did), every
// key served by its built page, and each page's answer saved back.
#include <gtest/gtest.h>

#include "sdk/base/ByteOrder.h"
#include "wrapper/ParamPageBed.h"
#include "wrapper/params/system/Defaultparam.h"
#include "wrapper/params/system/SysInfHdd.h"
#include "wrapper/params/system/SysParamDst.h"
#include "wrapper/params/system/SysParamPTZ.h"

using namespace qvwrapper;
using namespace wraptest;

// Named apart from the other families' tests, with which it shares a unity file.
namespace system_pages_test {

// Keys whose answer can be saved back, as the last test does. 521 is served too, but its page
// answers a query with "err", so it has no answer to send back.
const int32_t kEngineKeys[] = {503, 504, 510, 524, 525, 556, 558};

// The PTZ page with the device's analog channels and UiType set by the test.
class PtzOnStandIn : public SysParamPTZ {
 public:
  // Both values are read at the time of the call, so a test may set them after the bed has built
  // the page.
  uint32_t analog = 4;
  // The character code, not the number: '1' is 49, and the tests compare and print it as a
  // character.
  uint32_t uiType = '1';

 protected:
  uint32_t AnalogChannels() const override { return analog; }
  uint32_t UiType() const override { return uiType; }
};

// Writes the PTZ flag (byte 13) and the address (bytes 16 to 19, little-endian) straight into a
// device block and leaves its other seeded bytes alone. The block must hold at least 20 bytes.
// Call it before the page queries, since the duplicate check works on the blocks the page has
// read.
void SetPtz(std::vector<uint8_t>& block, uint8_t enabled, uint32_t address) {
  block[13] = enabled;
  PutLeU32(block.data() + 16, address);
}

TEST(SystemPages, EveryKeyIsServedByItsBuiltPage) {
  // 521 belongs here although it is left out of kEngineKeys: it is served like the others and only
  // lacks an answer to save back.
  ExpectServedByBuiltPages({503, 504, 510, 521, 524, 525, 556, 558});
}

TEST(SystemPages, DiskPage) {
  RunTable({
      {"a 2 TB disk gives HddTotalSize 2097152; every disk carries the header; no ch; asked without the header", false,
       [] {
         PageBed<SysInfHdd> bed(503, 2);
         PutLeU32(bed.device.items[1].data() + 16, 0);
         // The total is 64 bits wide, low word at 16 and high word at 20. The high word is cleared
         // so that the seeded bytes don't add to the size: 0x80000000 >> 10 = 2097152.
         PutLeU32(bed.device.items[1].data() + 20, 0);
         PutLeU32(bed.device.items[1].data() + 16, 0x80000000u);  // 2^31 units of a kilobyte
         PutLeU32(bed.device.items[1].data() + 24, 0x400);
         PutLeU32(bed.device.items[1].data() + 28, 1);  // 2^32 + 1024: cut to 32 bits after the shift
         const Json::Value v = bed.Query();
         ASSERT_EQ(v.size(), 2u);
         EXPECT_EQ(v[1]["HddTotalSize"].asUInt(), 2097152u);
         // 0x100000400 >> 10 is 4194305. Dropping the high word before the shift would give 1
         // instead, so this catches a sum done in 32 bits.
         EXPECT_EQ(v[1]["HddFreeSize"].asUInt(), (0x100000000ull + 0x400) >> 10);
         EXPECT_EQ(v[0]["OverWrite"], v[1]["OverWrite"]);
         EXPECT_EQ(v[1]["OverWriteList"].size(), 24u);
         EXPECT_FALSE(v[0].isMember("ch"));
         EXPECT_TRUE(bed.device.queries.back().header.empty());
       }},
      {"a device without disks answers []", false,
       [] {
         PageBed<SysInfHdd> bed(503, 0);
         // The text is compared whole, with the newline that ends it.
         EXPECT_EQ(bed.page.QueryAll(false), "[]\n");
       }},
      {"a save takes OverWrite and ESataRecEnable from element 0 and sends the header alone", false,
       [] {
         PageBed<SysInfHdd> bed(503, 2);
         bed.Query();
         // Copied before the save, to tell the bytes the save may change from those it must leave.
         const auto lead = bed.device.lead;
         // The 5 in element 1 must lose to the 3 in element 0, and RecordState is only answered:
         // its 9 must not reach the header, where byte 5 stays as the device sent it.
         ASSERT_EQ(bed.page.SaveAll("[{\"OverWrite\":3,\"ESataRecEnable\":1,\"RecordState\":9},{\"OverWrite\":5}]"), 1);
         const auto& sent = bed.device.saves.back();
         ASSERT_TRUE(sent.withHeader);
         EXPECT_TRUE(sent.items.empty());
         EXPECT_EQ(sent.header[4], 3);
         EXPECT_EQ(sent.header[7], 1);
         EXPECT_EQ(sent.header[5], lead[5]);
         EXPECT_TRUE(SameBytes(sent.header, lead, 8, 912));
       }},
  });
}

TEST(SystemPages, PtzPage) {
  RunTable({
      {"two analog channels with PTZ at address 3: refused with 5 on UiType '1', nothing sent; sent on '2' and '4'",
       false,
       [] {
         for (uint32_t ui : {uint32_t('1'), uint32_t('2'), uint32_t('4')}) {
           PageBed<PtzOnStandIn> bed(510, 4);
           bed.page.uiType = ui;
           // Clears the seeded flags and addresses first, so the two channels set below are the
           // only possible clash.
           for (auto& b : bed.device.items) SetPtz(b, 0, 0);
           SetPtz(bed.device.items[0], 1, 3);
           SetPtz(bed.device.items[2], 1, 3);
           bed.Query();
           // "[]" changes no channel, so the clash is found in the blocks as queried. A refusal
           // has to come before anything is sent, hence the count of saves below.
           EXPECT_EQ(bed.page.SaveAll("[]"), ui == '1' ? SysParamPTZ::kDuplicateAddress : 1) << char(ui);
           EXPECT_EQ(bed.device.saves.size(), ui == '1' ? 0u : 1u);
         }
       }},
      {"address 0 twice, a channel with PTZ off, and a duplicate beyond the analog channels are no duplicates", false,
       [] {
         PageBed<PtzOnStandIn> bed(510, 4);
         // Three analog channels are 0 to 2. Channels 2 and 3 share address 7, but channel 3 is
         // outside that range, so the pair is not a clash.
         bed.page.analog = 3;
         SetPtz(bed.device.items[0], 1, 0);
         SetPtz(bed.device.items[1], 1, 0);
         SetPtz(bed.device.items[2], 2, 7);
         SetPtz(bed.device.items[3], 1, 7);
         bed.Query();
         EXPECT_EQ(bed.page.SaveAll("[{},{},{\"EnablePtzCruise\":2,\"Number\":7}]"), 1);
       }},
      {"the check looks only at the cached blocks, with more analog channels than blocks", false,
       [] {
         PageBed<PtzOnStandIn> bed(510, 2);
         // Sixteen channels against two cached blocks: a loop bounded by the channel count alone
         // would read past the last block.
         bed.page.analog = 16;
         SetPtz(bed.device.items[0], 1, 5);
         SetPtz(bed.device.items[1], 1, 6);
         bed.Query();
         // The device holds 5 and 6, so the clash arises only once the text's 5 is applied to
         // channel 1. The check must therefore see the new values and not the queried ones. The
         // save after it, with 4, goes through.
         EXPECT_EQ(bed.page.SaveAll("[{},{\"Number\":5}]"), SysParamPTZ::kDuplicateAddress);
         EXPECT_EQ(bed.page.SaveAll("[{},{\"Number\":4}]"), 1);
       }},
      {"a channel's object holds the serial settings and address, not the tour timing or the tours", false,
       [] {
         PageBed<PtzOnStandIn> bed(510, 1);
         const Json::Value v = bed.Query();
         // getMemberNames gives the names in sorted order, capitals before small letters, so the
         // expected list is written that way.
         EXPECT_EQ(v[0].getMemberNames(),
                   (std::vector<std::string>{"Baudrate", "Check", "DataBit", "EnablePtzCruise", "FocusMode", "Number",
                                             "Protocol", "SignalType", "StopBit", "StructSize", "ch"}));
       }},
      {"SignalType and FocusMode live in byte 15, its other bits as they were; StructSize is not written", false,
       [] {
         PageBed<PtzOnStandIn> bed(510, 1);
         // Sets the low five bits, which belong to neither field. SignalType 2 goes in bits 6 and
         // 7 (0x80) and FocusMode 1 in bit 5 (0x20), so the byte becomes 0xBF.
         bed.device.items[0][15] = 0x1F;
         SetPtz(bed.device.items[0], 0, 0);
         bed.Query();
         ASSERT_EQ(bed.page.SaveAll("[{\"SignalType\":2,\"FocusMode\":1,\"StructSize\":5}]"), 1);
         EXPECT_EQ(bed.SentItems()[0][15], 0x80 | 0x20 | 0x1F);
         // 1300 is the whole block: 276 bytes, then 8 tours of 32 points of 4 bytes. The 5 in the
         // text must not replace it.
         EXPECT_EQ(LeU32(bed.SentItems()[0].data()), 1300u);
       }},
      {"the one-channel query answers the tour timing and tours only; channels above 255 are refused", false,
       [] {
         PageBed<PtzOnStandIn> bed(510, 8);
         // Tour 7, point 31, fourth byte: 276 + 896 + 124 + 3 = 1299, the last byte of the block.
         // A wrong tour or point stride would miss it.
         bed.device.items[5][276 + 128 * 7 + 4 * 31 + 3] = 77;
         const Json::Value v = ParsedJson(bed.page.QueryOne(5));
         EXPECT_EQ(v.getMemberNames(), (std::vector<std::string>{"ChnCruiseTime", "Tour"}));
         // One time for each point: 8 tours of 32.
         EXPECT_EQ(v["ChnCruiseTime"].size(), 256u);
         ASSERT_EQ(v["Tour"].size(), 8u);
         EXPECT_EQ(v["Tour"][7][31]["reservel"].asUInt(), 77u);
         EXPECT_EQ(bed.page.QueryOne(256), "err");
         EXPECT_EQ(bed.page.SaveOne(256, "{}"), 0);
         EXPECT_EQ(bed.page.QueryOne(-1), "err");
       }},
      {"SaveOne for channel 5 sends that block alone with selector 32; channel 40 with 0xFFFF0028; missing points are 0",
       false,
       [] {
         PageBed<PtzOnStandIn> bed(510, 41);
         bed.page.QueryOne(5);
         const auto five = bed.device.items[5];
         ASSERT_EQ(bed.page.SaveOne(5, "{\"Tour\":[[{\"preset\":9,\"speed\":8,\"delay\":7,\"reservel\":6}]]}"), 1);
         const auto& sent = bed.device.saves.back().items;
         ASSERT_EQ(sent.size(), 1u);
         // The selector is one bit per channel here: 1 << 5 = 32.
         EXPECT_EQ(LeU32(sent[0].data() + 4), 32u);
         EXPECT_EQ(sent[0][276], 9);
         EXPECT_EQ(sent[0][279], 6);
         EXPECT_EQ(sent[0][280], 0);
         // The first byte of the second point, which the text leaves out. It is cleared and does
         // not keep the device's value.
         EXPECT_TRUE(SameBytes(sent[0], five, 8, 276));
         // A 32-bit mask has no bit for channel 40, so the number itself goes in the low half
         // under 0xFFFF: 40 is 0x28.
         EXPECT_EQ(SysParamPTZ::Selector(40), 0xFFFF0028u);
       }},
      {"SaveOne for another channel than the last QueryOne reads that channel first (the page sent the last "
       "channel's block under the new selector)",
       true,
       [] {
         PageBed<PtzOnStandIn> bed(510, 8);
         bed.page.QueryOne(2);
         const auto six = bed.device.items[6];
         const size_t asked = bed.device.queries.size();
         ASSERT_EQ(bed.page.SaveOne(6, "{\"Tour\":[]}"), 1);
         // Exactly one more query, the one for channel 6. The block sent must then match channel 6
         // from byte 8 up to the tours; the size and selector words before it are left out of the
         // comparison.
         EXPECT_EQ(bed.device.queries.size(), asked + 1);
         const auto& sent = bed.device.saves.back().items[0];
         EXPECT_EQ(LeU32(sent.data() + 4), 64u);
         EXPECT_TRUE(SameBytes(sent, six, 8, 276));
       }},
  });
}

TEST(SystemPages, GeneralSettingsPage) {
  RunTable({
      {"StartDate [2019, 3, 31] and [19, 3, 31] store 19, 3, 31; a query answers [19, 3, 31]", false,
       [] {
         for (const char* date : {"[2019,3,31]", "[19,3,31]"}) {
           PageBed<SysParamDst> bed(524, 0);
           bed.Query();
           // A year may come in full or as its last two digits: 2019 - 2000 = 19. The end year
           // 2255 gives 255, the largest that one byte holds.
           ASSERT_EQ(bed.page.SaveAll(std::string("{\"DSTSet\":{\"StartDate\":") + date + ",\"EndDate\":[2255,1,1]}}"),
                     1);
           const auto& sent = bed.device.saves.back().header;
           EXPECT_EQ(sent[32], 19);
           EXPECT_EQ(sent[33], 3);
           EXPECT_EQ(sent[34], 31);
           EXPECT_EQ(sent[40], 255);
           EXPECT_EQ(bed.Query()["DSTSet"]["StartDate"], ParsedJson("[19,3,31]"));
         }
         PageBed<SysParamDst> bed(524, 0);
         bed.Query();
         // The first number is the largest unsigned 64-bit value and the second is negative.
         // Neither fits a date byte, so the save is refused with 0 and not cut to size.
         EXPECT_EQ(bed.page.SaveAll("{\"DSTSet\":{\"StartDate\":[18446744073709551615,-1]}}"), 0);
       }},
      {"the size word goes back as the device sent it", false,
       [] {
         PageBed<SysParamDst> bed(524, 0);
         // Set before the query, so that the page caches 156 and has to send that back, not a size
         // of its own.
         PutLeU32(bed.device.lead.data(), 156);
         bed.Query();
         ASSERT_EQ(bed.page.SaveAll("{\"WaterMark\":1}"), 1);
         EXPECT_EQ(LeU32(bed.device.saves.back().header.data()), 156u);
       }},
      {"an NtpServAddr of 70 characters stores its first 64; hybirdEnable and ExtendLanguageMask are not written",
       false,
       [] {
         PageBed<SysParamDst> bed(524, 0);
         bed.Query();
         const auto before = bed.device.lead;
         Json::Value v;
         v["NtpServAddr"] = std::string(70, 'n');
         v["hybirdEnable"] = 1;
         v["ExtendLanguageMask"] = 1;
         ASSERT_EQ(bed.Save(v), 1);
         const auto& sent = bed.device.saves.back().header;
         // All 64 bytes of the field are letters, with no NUL at the end, so a reader must stop at
         // the field's width.
         EXPECT_EQ(std::string(sent.begin() + 88, sent.begin() + 152), std::string(64, 'n'));
         // Nothing outside the address may differ, which also shows that the two read-only keys in
         // the text were dropped.
         EXPECT_TRUE(SameOutside(sent, before, 88, 152));
       }},
      {"the clock, the week rule and the NTP settings in their places; bIEChangeTime is saved, never answered", false,
       [] {
         PageBed<SysParamDst> bed(524, 0);
         const Json::Value q = bed.Query();
         EXPECT_FALSE(q.isMember("bIEChangeTime"));
         ASSERT_EQ(bed.page.SaveAll("{\"DSTSet\":{\"Year\":26,\"Second\":59,\"EndSecond\":4},"
                                    "\"NtpSet\":{\"UseNtp\":1,\"TimeZone\":8,\"SyncPeriod\":60},\"bIEChangeTime\":1}"),
                   1);
         const auto& sent = bed.device.saves.back().header;
         // The clock's year is a 16-bit number stored as given, unlike the one-byte years of
         // StartDate and EndDate.
         EXPECT_EQ(LeU16(sent.data() + 8), 26);
         EXPECT_EQ(sent[14], 59);
         EXPECT_EQ(sent[28], 4);
         EXPECT_EQ(sent[56], 1);
         EXPECT_EQ(sent[57], 8);
         EXPECT_EQ(LeU32(sent.data() + 64), 60u);
         EXPECT_EQ(sent[82], 1);
       }},
  });
}

TEST(SystemPages, HousekeepingPages) {
  RunTable({
      {"a restore of the network group alone: every other flag 0, the block built afresh without a query", false,
       [] {
         PageBed<Defaultparam> bed(521, 0);
         EXPECT_EQ(bed.page.QueryAll(false), "err");
         ASSERT_EQ(bed.page.SaveAll("{\"NetworkSet_flag\":1}"), 1);
         // The expected block is its size, 24, then flag bytes with only byte 6 set. The whole
         // header is compared, so a stray flag fails the test: it would restore a group nobody
         // asked for.
         std::vector<uint8_t> expected(24, 0);
         PutLeU32(expected.data(), 24);
         expected[6] = 1;
         EXPECT_EQ(bed.device.saves.back().header, expected);
         EXPECT_TRUE(bed.device.saves.back().items.empty());
         EXPECT_TRUE(bed.device.queries.empty());
         EXPECT_EQ(bed.page.SaveAll("null"), 0);
         // 256 does not fit the one-byte flag. Cut to a byte it would be 0 and the restore would
         // silently leave the group out, so it is refused.
         EXPECT_EQ(bed.page.SaveAll("{\"NetworkSet_flag\":256}"), 0);
       }},
      {"a maintenance save leaves the account names and EnabledUserList as queried", false,
       [] {
         PageBed<SchemaPage> bed(525, 0, PageSchema(525));
         const Json::Value q = bed.Query();
         EXPECT_TRUE(q.isMember("UserName_6"));
         const auto before = bed.device.lead;
         ASSERT_EQ(bed.page.SaveAll("{\"time_0\":3,\"UserName_0\":\"x\",\"EnabledUserList\":0}"), 1);
         EXPECT_EQ(bed.device.saves.back().header[4], 3);
         // Only byte 4, time_0, may change. The name and the user list sent along with it are
         // ignored.
         EXPECT_TRUE(SameOutside(bed.device.saves.back().header, before, 4, 5));
       }},
      {"the system ID with the defaults flag reads the current ID and is saved; the upgrade page's defaults come from "
       "the device",
       false,
       [] {
         PageBed<SchemaPage> id(558, 0, PageSchema(558));
         id.Query(true);
         // The page was asked for defaults, yet the query that reaches the device must not carry
         // the flag.
         EXPECT_FALSE(id.device.queries.back().defaults);
         // Above 2147483647, so the ID must be handled as unsigned from the text to the block.
         ASSERT_EQ(id.page.SaveAll("{\"systemID\":4000000000}"), 1);
         EXPECT_EQ(LeU32(id.device.saves.back().header.data() + 4), 4000000000u);
         EXPECT_EQ(LeU32(id.device.saves.back().header.data()), 24u);
         PageBed<SchemaPage> upgrade(556, 0, PageSchema(556));
         const Json::Value d = upgrade.Query(true);
         EXPECT_TRUE(upgrade.device.queries.back().defaults);
         EXPECT_EQ(d["AutoUpgradeEnable"].asUInt(), upgrade.device.defaultLead[4]);
         EXPECT_EQ(d.size(), 4u);
       }},
  });
}

// Texts of a seeded block that read back as they are: half their field of
// letters, then NULs.
void ReadableTexts(const ParamField* fields, uint32_t count, std::vector<uint8_t>& block) {
  // Seeded bytes need not form a text that survives the way through JSON, so text fields are
  // overwritten. A count of 0 means a single text, otherwise k walks the array. Element k gets its
  // own letter, so swapped elements would show. A field of 36 bytes gets 18 letters and 18 NULs.
  // The block must cover all the fields given, as nothing here checks its length.
  for (uint32_t i = 0; i < count; ++i) {
    const ParamField& f = fields[i];
    if (f.codec != ParamCodec::Text) continue;
    for (uint32_t k = 0; k < (f.count == 0 ? 1 : f.count); ++k) {
      uint8_t* at = block.data() + f.at + k * f.width;
      std::fill(at, at + f.width, 0);
      std::fill(at, at + f.width / 2, uint8_t('a' + k % 26));
    }
  }
}

// Each engine page's own answer saved back unchanged sends the blocks as
// the device sent them.
TEST(SystemPages, EachPagesAnswerSavedBackSendsTheSameBlocks) {
  for (int32_t key : kEngineKeys) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(std::to_string(key) + " seed " + std::to_string(seed));
      const ParamPageSchema& s = PageSchema(key);
      // A new device for each key and seed, so nothing saved in one round shows up in the next.
      ParamTestDevice device(s, 5, seed);
      if (!device.lead.empty()) ReadableTexts(s.leadFields, s.leadFieldCount, device.lead);
      if (key == 510)  // no two channels on one address
        for (uint32_t c = 0; c < device.items.size(); ++c) SetPtz(device.items[c], 1, c + 1);
      // 503 is set apart because its save sends the header alone, without the disks' blocks.
      ExpectAnswerSavedBackUnchanged(key, device, nullptr, key != 503);
    }
  }
}

}  // namespace system_pages_test
