// The record family's parameter pages against a device stand-in
// (ParamTestDevice): each page's edge cases as a table (rows marked mended
// where the page does the sound thing instead of what the pages did), every
// key served by its built page, and each page's answer saved back.
#include <gtest/gtest.h>

#include <iterator>

#include "sdk/base/ByteOrder.h"
#include "wrapper/ParamPageBed.h"
#include "wrapper/params/record/CaptureSet.h"
#include "wrapper/params/record/RecConfig.h"
#include "wrapper/params/record/RecInfo.h"
#include "wrapper/params/record/RecPlan.h"
#include "wrapper/params/record/RecPlanIPC.h"
#include "wrapper/params/record/RecPlanSmart.h"

using namespace qvwrapper;
using namespace wraptest;

// Named apart from the other families' tests, with which it shares a unity file.
namespace record_pages_test {

// The slot bytes are 8 rows of 48, which is 384 bytes, so they end at 348 + 384 = 732, where the
// slot words begin. The first seven rows are the days; row 7 belongs to no day and must come back
// as received.
constexpr uint32_t kSlotBytes = 348;  // the record schedule block's slot bytes
constexpr uint32_t kSlotWords = 732;  // and its slot words

// Returns a writable reference, so it needs a block that is not const; tests copy or cast a const
// one before reading through it. Day 1, slot 16 is 348 + 48 + 16 = byte 412.
uint8_t& SlotByte(std::vector<uint8_t>& block, int day, int slot) { return block[kSlotBytes + 48 * day + slot]; }
// A row holds 48 little-endian words of 4 bytes, hence the step of 192 from day to day.
uint32_t SlotWord(const std::vector<uint8_t>& block, int day, int slot) {
  return LeU32(block.data() + kSlotWords + 192 * day + 4 * slot);
}

// Shared by the check of built pages and the round trip at the end, so a key added here enters
// both.
const int32_t kRecordKeys[] = {519, 520, 585, 598, 599, 702, 160825};

TEST(RecordPages, EveryKeyIsServedByItsBuiltPage) {
  ExpectServedByBuiltPages({std::begin(kRecordKeys), std::end(kRecordKeys)});
}

TEST(RecordPages, RecordSchedulePage) {
  RunTable({
      {"NormalLo 4294967295 and NormalHi 65535 turn on all 48 slots; a Hi above 65535 reaches no further", false,
       [] {
         PageBed<RecPlan> bed(520, 1);
         bed.Query();
         const auto before = bed.device.items[0];
         Json::Value e;
         e["Normal"] = Week("Normal", {{3, 0xFFFFFFFFFFFFull}});
         // 24 bits, where only 16 slots remain after the low 32. The surplus bits would be slots
         // 48 to 55, which in the block are the first eight bytes of day 4; the check of day 4
         // below would catch such a spill.
         e["Normal"][3]["NormalHi"] = 0xFFFFFFu;
         ASSERT_EQ(bed.Save(One(e)), 1);
         auto sent = bed.SentItems()[0];
         for (int s = 0; s < 48; ++s) EXPECT_EQ(SlotByte(sent, 3, s) & 1, 1) << s;
         EXPECT_EQ(sent[kSlotBytes + 48 * 4], before[kSlotBytes + 48 * 4] & 0xFE);  // day 4 off: only its bit 0
         EXPECT_TRUE(SameBytes(sent, before, kSlotBytes + 48 * 7, kSlotBytes + 48 * 8));  // row 7 as received
       }},
      {"Monday 08:00 on: the block differs only in bit 0 of byte 412", false,
       [] {
         PageBed<RecPlan> bed(520, 2);
         // Cleared before the query, so that turning the slot on is a real change whatever the
         // device's generated bytes were.
         SlotByte(bed.device.items[0], 1, 16) &= 0xFE;
         Json::Value v = bed.Query();
         // A slot is half an hour, so 08:00 is slot 16, and slots 0 to 31 are the bits of the Lo
         // number.
         v[0]["Normal"][1]["NormalLo"] = v[0]["Normal"][1]["NormalLo"].asUInt() | (1u << 16);
         const auto before = bed.device.items;
         ASSERT_EQ(bed.Save(v), 1);
         auto expected = before[0];
         expected[412] |= 1;
         EXPECT_EQ(bed.SentItems()[0], expected);
         // The second channel was not edited and must go out byte for byte as it came.
         EXPECT_EQ(bed.SentItems()[1], before[1]);
       }},
      {"a save keeps bits 3 to 6 of the slot bytes and bits 1 to 31 of the slot words; Intelligent is bit 0 of the words",
       false,
       [] {
         PageBed<RecPlan> bed(520, 1);
         bed.Query();
         const auto before = bed.device.items[0];
         Json::Value e;
         // A week without entries turns its kind off in every slot, so whatever survives in a slot
         // byte is a bit that no kind owns.
         for (const char* kind : {"Normal", "Motion", "Alarm", "Pir", "Intelligent"}) e[kind] = Week(kind);
         e["Intelligent"] = Week("Intelligent", {{0, 1}});
         ASSERT_EQ(bed.Save(One(e)), 1);
         auto sent = bed.SentItems()[0];
         for (int d = 0; d < 7; ++d)
           for (int s = 0; s < 48; ++s) {
             // 0x78 is bits 3 to 6. The four kinds kept in the bytes own bits 0, 1, 2 and 7, and
             // all of those were turned off. The cast only satisfies SlotByte's parameter; nothing
             // is written through it.
             EXPECT_EQ(SlotByte(sent, d, s), SlotByte(const_cast<std::vector<uint8_t>&>(before), d, s) & 0x78);
             EXPECT_EQ(SlotWord(sent, d, s) & ~1u, SlotWord(before, d, s) & ~1u);
             EXPECT_EQ(SlotWord(sent, d, s) & 1u, d == 0 && s == 0 ? 1u : 0u);
           }
       }},
      {"the day masks are lists of 7 {item} objects; a channel without smart scheduling has no smart lists", false,
       [] {
         PageBed<RecPlan> bed(520, 2);
         // One channel without the flag and one with it, so a single answer shows both shapes.
         bed.device.items[0][RecPlan::kSmartEnableAt] = 0;
         bed.device.items[1][RecPlan::kSmartEnableAt] = 1;
         // Entry 6 of the list that starts at byte 156, so byte 180. The value has its top bit set
         // and would come out negative if it were read as signed.
         PutLeU32(bed.device.items[1].data() + 156 + 4 * 6, 0x89ABCDEFu);
         const Json::Value v = bed.Query();
         EXPECT_FALSE(v[0].isMember("SmartNormalHour"));
         EXPECT_EQ(v[0]["SubMotionHour"].size(), 7u);
         EXPECT_TRUE(v[0]["SubMotionHour"][0].isMember("item"));
         EXPECT_EQ(v[1]["SmartNormalHour"].size(), 7u);
         EXPECT_EQ(v[1]["SmartNormalHour"][6]["item"].asUInt(), 0x89ABCDEFu);
       }},
      {"smart lists are written in schedule mode 1 only when the device offered smart scheduling", false,
       [] {
         PageBed<RecPlan> bed(520, 2);
         // Only channel 1 reports the flag, yet both blocks receive the smart item below: one
         // channel that offers it is enough for the device.
         bed.device.items[0][RecPlan::kSmartEnableAt] = 0;
         bed.device.items[1][RecPlan::kSmartEnableAt] = 1;
         bed.Query();
         const Json::Value e = ParsedJson(
             "{\"ScheduleMode\":1,\"SmartNormalHour\":[{\"item\":7}],\"SubNormalHour\":[{\"item\":9}]}");
         Json::Value both(Json::arrayValue);
         both.append(e);
         both.append(e);
         ASSERT_EQ(bed.Save(both), 1);
         // 2 to the power 64 less 1 does not fit a 32-bit field. The save answers 0, and the
         // checks below still find the earlier save's values in the sent blocks.
         EXPECT_EQ(bed.page.SaveAll("[{\"ScheduleMode\":18446744073709551615}]"), 0);
         EXPECT_EQ(LeU32(bed.SentItems()[0].data() + 156), 7u);
         EXPECT_EQ(LeU32(bed.SentItems()[1].data() + 156), 7u);
         EXPECT_EQ(LeU32(bed.SentItems()[0].data() + 220), 9u);
         // Byte 137 carries the schedule mode.
         EXPECT_EQ(bed.SentItems()[0][137], 1);
       }},
      {"a device without smart scheduling queried after one with it gets no smart fields (the flag was never cleared)",
       true,
       [] {
         PageBed<RecPlan> smart(520, 1);
         smart.device.items[0][RecPlan::kSmartEnableAt] = 1;
         smart.Query();
         // The second device gets its own caches along with its own transport, so only state
         // inside the page object itself could carry the first device's flag over.
         ParamCacheSet otherCaches;
         ParamTestDevice other(PageSchema(520), 1, 12);
         other.items[0][RecPlan::kSmartEnableAt] = 0;
         smart.page.set_transport_for_test(&other);
         smart.page.set_caches(&otherCaches);
         // This query has to come before the save: it is where the page learns what the new device
         // offers.
         ASSERT_TRUE(ParsedJson(smart.page.QueryAll(false)).isArray());
         const auto before = other.items[0];
         ASSERT_EQ(smart.page.SaveAll("[{\"ScheduleMode\":1,\"SmartNormalHour\":[{\"item\":7}]}]"), 1);
         auto expected = before;
         // Only the mode changes. The smart item 7 is dropped, so the bytes from 156 on stay as
         // the device sent them.
         expected[137] = 1;
         EXPECT_EQ(other.saves.back().items[0], expected);
       }},
      {"SmartScheduleEnable goes back as the device reported it (the page wrote its flag into every block)", true,
       [] {
         PageBed<RecPlan> bed(520, 3);
         bed.device.items[0][RecPlan::kSmartEnableAt] = 1;
         bed.device.items[1][RecPlan::kSmartEnableAt] = 0;
         bed.device.items[2][RecPlan::kSmartEnableAt] = 0;
         bed.Query();
         // The empty objects keep channels 0 and 1 as they are. Channel 2 tries to set the flag
         // itself, and channel 1 would show a flag copied over from channel 0.
         ASSERT_EQ(bed.Save(ParsedJson("[{},{},{\"SmartScheduleEnable\":1}]")), 1);
         EXPECT_EQ(bed.SentItems()[1][RecPlan::kSmartEnableAt], 0);
         EXPECT_EQ(bed.SentItems()[2][RecPlan::kSmartEnableAt], 0);
       }},
      {"a day mask list that is not of {item} objects is refused, nothing sent", false,
       [] {
         PageBed<RecPlan> bed(520, 1);
         bed.Query();
         // Plain numbers stand where objects with an item member are expected, so the whole save
         // fails instead of skipping the list.
         EXPECT_EQ(bed.page.SaveAll("[{\"SubMotionHour\":[1,2]}]"), 0);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
  });
}

TEST(RecordPages, CameraSchedulePage) {
  RunTable({
      {"the flat form sets its kinds and Sound (bit 6 of the words); bits it does not map stay as queried (the page "
       "rebuilt the bytes and words, clearing the intelligent schedule)",
       true,
       [] {
         PageBed<RecPlanIPC> bed(160825, 1);
         bed.Query();
         const auto before = bed.device.items[0];
         // The flat form holds one list of seven numbers per key, where the query answers with a
         // list of seven objects per kind.
         Json::Value e(Json::objectValue);
         for (const char* key : {"NormalLo", "NormalHi", "MotionLo", "MotionHi", "AlarmLo", "AlarmHi", "PirLo", "PirHi",
                                 "SoundLo", "SoundHi"})
           for (int d = 0; d < 7; ++d) e[key].append(0);
         e["NormalLo"][2] = 1u << 5;
         // Bit 15 of a Hi number is slot 32 + 15 = 47, the last of the day, and day 6 is the last
         // of the week: the far corner of the mapped words.
         e["SoundHi"][6] = 1u << 15;
         ASSERT_EQ(bed.Save(One(e)), 1);
         auto sent = bed.SentItems()[0];
         // A second copy that is not const, because SlotByte needs one.
         auto was = before;
         for (int d = 0; d < 7; ++d)
           for (int s = 0; s < 48; ++s) {
             EXPECT_EQ(SlotByte(sent, d, s), (SlotByte(was, d, s) & 0x78) | (d == 2 && s == 5 ? 1 : 0));
             // 64 is bit 6. The other 31 bits stay, including bit 0, where the intelligent
             // schedule lives.
             EXPECT_EQ(SlotWord(sent, d, s), (SlotWord(before, d, s) & ~64u) | (d == 6 && s == 47 ? 64u : 0u));
           }
         // These three ranges, with the loop above, cover the block from byte 4 to its end at
         // 2268: everything before the slots, row 7 of the bytes (684 to 732) and row 7 of the
         // words (2076 to 2268).
         EXPECT_TRUE(SameBytes(sent, before, 4, kSlotBytes));
         EXPECT_TRUE(SameBytes(sent, before, kSlotBytes + 48 * 7, kSlotWords));
         EXPECT_TRUE(SameBytes(sent, before, kSlotWords + 192 * 7, 2268));
       }},
      {"a kind the element leaves out keeps its slots", true,
       [] {
         PageBed<RecPlanIPC> bed(160825, 1);
         bed.Query();
         const auto before = bed.device.items[0];
         // Only PirLo is given, so slots 0 to 31 lose bit 7 and keep every other kind. PirHi is
         // left out, and the loop below stops at slot 32 accordingly.
         ASSERT_EQ(bed.page.SaveAll("[{\"PirLo\":[0,0,0,0,0,0,0]}]"), 1);
         auto sent = bed.SentItems()[0];
         auto was = before;
         for (int d = 0; d < 7; ++d)
           for (int s = 0; s < 32; ++s) EXPECT_EQ(SlotByte(sent, d, s), SlotByte(was, d, s) & 0x7F);
       }},
      {"a camera's query and a recorder's query of one device read the same blocks", false,
       [] {
         PageBed<RecPlanIPC> bed(160825, 2);
         RecPlan recorder;
         recorder.set_transport_for_test(&bed.device);
         // Both pages share one device and one cache set, as two pages of the same login would.
         recorder.set_caches(&bed.caches);
         const Json::Value camera = bed.Query();
         const Json::Value full = ParsedJson(recorder.QueryAll(false));
         for (const char* kind : {"Normal", "Motion", "Alarm", "Pir"}) EXPECT_EQ(camera[1][kind], full[1][kind]);
         // The bed was opened for key 160825, but the device is asked with message 520, the record
         // schedule both pages read.
         EXPECT_EQ(bed.device.queries.back().message, 520u);
       }},
      {"a day list longer than 7 or not a list is refused, nothing sent", false,
       [] {
         PageBed<RecPlanIPC> bed(160825, 1);
         bed.Query();
         // Eight entries for seven days.
         EXPECT_EQ(bed.page.SaveAll("[{\"NormalLo\":[0,0,0,0,0,0,0,0]}]"), 0);
         EXPECT_EQ(bed.page.SaveAll("[{\"SoundHi\":5}]"), 0);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
  });
}

TEST(RecordPages, SmartSchedulePage) {
  RunTable({
      {"a slot saved on is the byte 63, off is 0; a byte 1 from the device reads on; row 7 as received", false,
       [] {
         PageBed<RecPlanSmart> bed(585, 1);
         // Turns off the 336 slots of the seven days, so the only slot on is the one set next. Row
         // 7 keeps its generated bytes, which lets the later comparison notice a write there.
         std::fill(bed.device.items[0].begin() + 8, bed.device.items[0].begin() + 8 + 48 * 7, 0);
         bed.device.items[0][8 + 3] = 1;
         Json::Value v = bed.Query();
         // Slot 3 is bit 3, so the number is 8, although the device stored 1 and not 63.
         EXPECT_EQ(v[0]["Smart"][0]["SmartLo"].asUInt(), 8u);
         const auto before = bed.device.items[0];
         v[0]["Smart"][1]["SmartLo"] = 1;
         ASSERT_EQ(bed.Save(v), 1);
         const auto& sent = bed.SentItems()[0];
         // This slot was not edited: it arrived as 1 and leaves as 63, because a save rewrites
         // each mapped slot in the page's own form.
         EXPECT_EQ(sent[8 + 3], RecPlanSmart::kSlotOn);
         EXPECT_EQ(sent[8 + 48], RecPlanSmart::kSlotOn);
         EXPECT_EQ(sent[8 + 49], 0);
         EXPECT_TRUE(SameBytes(sent, before, 8 + 48 * 7, 392));
         // Reads the saved block back, which shows that 63 counts as on just as 1 does.
         EXPECT_EQ(bed.Query()[0]["Smart"][1]["SmartLo"].asUInt(), 1u);
       }},
  });
}

TEST(RecordPages, RecordSettingsPage) {
  RunTable({
      {"curCh 2 takes the device-wide values from element 2", false,
       [] {
         PageBed<RecConfig> bed(519, 4);
         Json::Value v = bed.Query();
         ASSERT_EQ(v.size(), 4u);
         // Every element gets different numbers, so the header reveals which one was used: element
         // 2 gives 12, 22, 32 and 42.
         for (Json::ArrayIndex j = 0; j < 4; ++j) {
           v[j]["curCh"] = 2;
           v[j]["RecordMode"] = 10 + j;
           v[j]["PackTime"] = 20 + j;
           v[j]["PreRecordTime"] = 30 + j;
           v[j]["RedundanceRec"] = 40 + j;
         }
         ASSERT_EQ(bed.Save(v), 1);
         const auto& header = bed.device.saves.back().header;
         ASSERT_TRUE(bed.device.saves.back().withHeader);
         EXPECT_EQ(header[4], 12);
         EXPECT_EQ(header[5], 22);
         EXPECT_EQ(header[6], 32);
         EXPECT_EQ(header[7], 42);
         EXPECT_EQ(LeU32(header.data()), 8u);
       }},
      {"curCh at or beyond the end is refused and nothing sent (the page zeroed the four settings)", true,
       [] {
         PageBed<RecConfig> bed(519, 4);
         Json::Value v = bed.Query();
         // Four elements make 0 to 3 the valid range, so 4 is the first index past the end. The
         // next cases try a negative number, one too large for 32 bits and a text.
         v[0]["curCh"] = 4;
         EXPECT_EQ(bed.Save(v), 0);
         v[0]["curCh"] = -1;
         EXPECT_EQ(bed.Save(v), 0);
         v[0]["curCh"] = Json::UInt64(18446744073709551615ull);
         EXPECT_EQ(bed.Save(v), 0);
         v[0]["curCh"] = "2";
         EXPECT_EQ(bed.Save(v), 0);
         // Checked once at the end, which covers all four refusals.
         EXPECT_TRUE(bed.device.saves.empty());
       }},
      {"EncTypeVal absent or null keeps byte 114; Num, EncTypeList and pageBit are not written", false,
       [] {
         PageBed<RecConfig> bed(519, 1);
         bed.Query();
         const auto before = bed.device.items[0];
         // Here EncTypeVal is present but null; the next save leaves it out. Both must keep byte
         // 114.
         ASSERT_EQ(bed.page.SaveAll("[{\"EncTypeVal\":null,\"Num\":1,\"EncTypeList\":2,\"pageBit\":3}]"), 1);
         EXPECT_EQ(bed.SentItems()[0], before);
         ASSERT_EQ(bed.page.SaveAll("[{\"ChnCloseOrOpen\":1,\"ResolutionIndex\":5}]"), 1);
         EXPECT_EQ(bed.SentItems()[0][8], 1);
         EXPECT_EQ(bed.SentItems()[0][109], 5);
         // The first half allows changes only from byte 8 to 109, the second rules out bytes 9 to
         // 108. Together they leave exactly bytes 8 and 109.
         EXPECT_TRUE(SameOutside(bed.SentItems()[0], before, 8, 110) && SameBytes(bed.SentItems()[0], before, 9, 109));
       }},
      {"every channel carries the header; the capabilities are 8 {item} objects whatever Num says", false,
       [] {
         PageBed<RecConfig> bed(519, 2);
         // Byte 108 says 3, yet the lists checked below must still have eight entries.
         bed.device.items[1][108] = 3;
         // The capability entries start at byte 12 and are 12 bytes each; the width of entry 7 is
         // at 12 + 84 + 4 = byte 100. Using the last entry proves that the entries beyond Num are
         // read too.
         PutLeU16(bed.device.items[1].data() + 12 + 12 * 7 + 4, 1920);
         const Json::Value v = bed.Query();
         EXPECT_EQ(v[0]["RecordMode"], v[1]["RecordMode"]);
         // The value comes from the lead that precedes the channel blocks, not from any channel's
         // own bytes.
         EXPECT_EQ(v[1]["RecordMode"].asUInt(), bed.device.lead[4]);
         EXPECT_EQ(v[1]["ch"].asUInt(), 1u);
         for (const char* key : {"BitrateRange", "FrameRateMin", "FrameRateMax", "ResolutionWidth", "ResolutionHight"})
           EXPECT_EQ(v[1][key].size(), 8u) << key;
         EXPECT_EQ(v[1]["ResolutionWidth"][7]["item"].asUInt(), 1920u);
       }},
  });
}

TEST(RecordPages, RecordStatusPage) {
  RunTable({
      {"presence word 0 gives {ch} alone; 1920 by 1080 gives the text 1920 x 1080", false,
       [] {
         PageBed<RecInfo> bed(702, 2);
         // Offset 4 is the presence word. The rest of this block keeps its generated content, none
         // of which may reach the answer.
         PutLeU32(bed.device.items[0].data() + 4, 0);
         PutLeU32(bed.device.items[1].data() + 4, 1);
         PutLeU16(bed.device.items[1].data() + 16, 1920);
         PutLeU16(bed.device.items[1].data() + 18, 1080);
         PutLeU32(bed.device.items[1].data() + 12, 4096);
         const Json::Value v = bed.Query();
         // Comparing the exact text rules out any further member. The newline is added by the fast
         // writer.
         EXPECT_EQ(WriteFastJsonText(v[0]), "{\"ch\":0}\n");
         EXPECT_EQ(v[1]["Resolution"].asString(), "1920 x 1080");
         EXPECT_EQ(v[1]["ChnNo"].asUInt(), 1u);
         EXPECT_EQ(v[1]["Bitrate"].asUInt(), 4096u);
         for (const char* key : {"RecStatus", "RecType", "Fps", "RecStreamMode", "RecordSwitch"})
           EXPECT_TRUE(v[1].isMember(key)) << key;
         // The presence word decides the shape of the answer and is not itself given out.
         EXPECT_FALSE(v[1].isMember("Present"));
       }},
      {"the defaults flag asks the current state; a save answers failure and sends nothing", false,
       [] {
         PageBed<RecInfo> bed(702, 1);
         bed.Query(true);
         // The page was asked for defaults, but the request that reached the device has the flag
         // off.
         EXPECT_FALSE(bed.device.queries.back().defaults);
         EXPECT_EQ(bed.page.SaveAll("[{}]"), 0);
         EXPECT_TRUE(bed.device.saves.empty());
       }},
  });
}

TEST(RecordPages, SnapshotPages) {
  RunTable({
      {"the picture sizes are three integers each and a save does not change them; AlarmCapQuality absent keeps", false,
       [] {
         PageBed<CaptureSet> bed(598, 1);
         // Byte 16 + 48 + 6 = 70, which the answer must show as the second of the three sub stream
         // heights.
         PutLeU16(bed.device.items[0].data() + 16 + 12 * 4 + 6, 576);
         Json::Value v = bed.Query();
         EXPECT_EQ(v[0]["SubResolutionHeight"].size(), 3u);
         EXPECT_EQ(v[0]["SubResolutionHeight"][1].asUInt(), 576u);
         const auto before = bed.device.items[0];
         // An edit the save must ignore. Together with the removed AlarmCapQuality and the new
         // interval, it leaves byte 11 as the only one allowed to differ.
         v[0]["MainResolutionWidth"][0] = 1;
         v[0].removeMember("AlarmCapQuality");
         v[0]["NormalCapInterv"] = 3;
         ASSERT_EQ(bed.Save(v), 1);
         EXPECT_EQ(bed.SentItems()[0][11], 3);
         EXPECT_TRUE(SameOutside(bed.SentItems()[0], before, 11, 12));
       }},
      {"IntelligentLo 1 turns on bit 3 of slot 0 only; bits 4 to 6 stay as queried (the page cleared them)", true,
       [] {
         PageBed<SchemaPage> bed(599, 1, PageSchema(599));
         bed.Query();
         const auto before = bed.device.items[0];
         Json::Value e;
         e["Intelligent"] = Week("Intelligent", {{0, 1}});
         ASSERT_EQ(bed.Save(One(e)), 1);
         const auto& sent = bed.SentItems()[0];
         for (uint32_t k = 0; k < 48 * 7; ++k)
           EXPECT_EQ(sent[8 + k], (before[8 + k] & ~8) | (k == 0 ? 8 : 0)) << k;
       }},
  });
}

// Each page's own answer saved back unchanged sends the blocks as the
// device sent them (the smart schedule normalises its slots to 63 or 0, so
// its device holds them so already; the cameras' schedule goes back in its
// flat form).
TEST(RecordPages, EachPagesAnswerSavedBackSendsTheSameBlocks) {
  for (int32_t key : kRecordKeys) {
    if (key == 702) continue;  // read only
    // Different seeds give different block contents, so bits that a page does not map are tried
    // with several values.
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(std::to_string(key) + " seed " + std::to_string(seed));
      ParamTestDevice device(PageSchema(key), 5, seed);
      // Bit 0 decides the slot: a generated 7 becomes 63 and a 6 becomes 0. Without this the save
      // would rewrite the slots and the blocks would differ from what the device sent.
      if (key == 585)
        for (auto& item : device.items)
          for (uint32_t k = 8; k < 8 + 48 * 7; ++k) item[k] = (item[k] & 1) != 0 ? RecPlanSmart::kSlotOn : 0;
      ExpectAnswerSavedBackUnchanged(key, device, [key](Json::Value& v) {
        if (key == 519)
          for (Json::Value& e : v) e["curCh"] = 0;
        if (key == 160825)  // the cameras' page saves the flat form of its weeks
          for (Json::Value& e : v) {
            Json::Value flat(Json::objectValue);
            for (const char* kind : {"Normal", "Motion", "Alarm", "Pir", "Sound"})
              for (const Json::Value& day : e[kind]) {
                flat[std::string(kind) + "Lo"].append(day[std::string(kind) + "Lo"]);
                flat[std::string(kind) + "Hi"].append(day[std::string(kind) + "Hi"]);
              }
            // Replaces the whole element, so the save carries the flat lists alone and everything
            // else in the block must come from what was queried.
            e = flat;
          }
      });
    }
  }
}

}  // namespace record_pages_test
