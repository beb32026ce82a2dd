// The video pages against device stand-ins (ParamTestDevice, one per
// message a page carries): each page's edge cases as a table (rows marked
// mended where the page does the sound thing instead of what the pages
// did), and the round trip and one-field properties over the family's
// eighteen pages (the device's blocks -> the answer -> saved back -> the
// same bytes; one field changed -> only its bytes change).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "support/LogCapture.h"
#include "wrapper/JsonText.h"
#include "wrapper/ParamBlockTexts.h"
#include "wrapper/ParamEdgeCases.h"
#include "wrapper/ParamTestDevice.h"
#include "wrapper/ParamTestDevices.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/param/ParamSchema.h"
#include "wrapper/params/ParamPageFamilies.h"
#include "wrapper/params/video/AlarmEncode.h"
#include "wrapper/params/video/AnalogCh.h"
#include "wrapper/params/video/ImgCtrl.h"
#include "wrapper/params/video/LiveParam.h"
#include "wrapper/params/video/MobileEncode.h"
#include "wrapper/params/video/VideoSet.h"

using qvwrapper::FindParamPart;
using qvwrapper::FindParamSchema;
using qvwrapper::ParamCacheSet;
using qvwrapper::ParamPageSchema;
using qvwrapper::ParamQueryReply;
using qvwrapper::ParamQueryRequest;
using qvwrapper::SchemaPage;
using wraptest::ParamTestDevice;

// Named, not anonymous: the unity build puts the families' tests in one unit.
namespace video_pages_test {

// The round trip test walks this list. Nothing derives it from VideoParamPages, so a new page is
// left out of that test until its key is added here.
const std::vector<int32_t> kKeys = {508, 509, 570, 571, 572, 573, 581, 587, 591,
                                    597, 601, 701, 711, 714, 715, 807, 815, 868};

// A video page with the login reply's values the test gives.
template <class Page>
class OnDevice : public Page {
 public:
  // Values stand in for those of the login reply, by key. A page reads them through LoginValue, so
  // a test has to set them before the query or save that depends on them.
  std::map<std::string, uint32_t> login;
  // Read by VideoSetOnDevice alone, whose PlayVolume hands it to the page.
  int volume = -1;

 protected:
  uint32_t LoginValue(const char* key) const override {
    // Uses find because the method is const. A key the test did not give answers 0, so a page sees
    // an unset PageControl as having no bit set.
    const auto it = login.find(key);
    return it != login.end() ? it->second : 0;
  }
};

// Separate from the template because the override needs a base that declares PlayVolume. The
// volume comes back as "sound" in a channel answer, as the 37 of the colour case shows.
class VideoSetOnDevice : public OnDevice<qvwrapper::VideoSet> {
 protected:
  int PlayVolume() const override { return volume; }
};

// The new page belongs to the returned pointer. A key outside VideoParamPages gives null, and Bed
// uses its page without a test, so the keys in this file must be in that table.
std::unique_ptr<SchemaPage> MakePage(int32_t key) {
  for (const qvwrapper::ParamPageRow& row : qvwrapper::VideoParamPages())
    if (row.key == key) return std::unique_ptr<SchemaPage>(dynamic_cast<SchemaPage*>(row.create()));
  return nullptr;
}

// The second message a page carries, if any.
uint32_t SecondMessage(int32_t key) {
  // Only pages that talk to two messages are listed. The 0 of the default also serves as "none" in
  // Bed's condition, so no second device is added.
  switch (key) {
    case 572:
      return 704;
    case 815:
      return 570;
    case 587:
      return 712;
    default:
      return 0;
  }
}

// One test's page wired to its own devices and caches. A test usually changes the device's blocks,
// queries through the page, saves, and then looks at what the device recorded. A page built by
// With can be passed in when login values matter; otherwise the page comes from the family's
// table.
struct Bed {
  explicit Bed(int32_t key, uint32_t channels = 4, uint32_t seed = 1, std::unique_ptr<SchemaPage> made = nullptr)
      : page(made ? std::move(made) : MakePage(key)) {
    // The schema supplies message number and sizes, so the device's blocks have the layout the
    // page expects. It is dereferenced at once: a key without a schema cannot be used here.
    const ParamPageSchema& own = *FindParamSchema(key);
    devices.Add(own.message, own.leadSize, own.itemSize, channels, seed);
    if (const uint32_t second = SecondMessage(key)) {
      // The second message may be described as a part of this page's schema or by a schema of its
      // own. The part wins when there is one, and the other schema is used only when the part is
      // null.
      const qvwrapper::ParamPagePart* part = FindParamPart(own, second);
      // This local is a schema and hides the member page until the block closes, which is why the
      // transport is set after it.
      const ParamPageSchema* page = FindParamSchema(second);
      // The second device gets another seed than the first, for example 51 beside 1, so the two
      // messages are not filled from the same seed.
      devices.Add(second, part != nullptr ? part->leadSize : page->leadSize,
                  part != nullptr ? part->itemSize : page->itemSize, channels, seed + 50);
    }
    // The page gets plain pointers to the bed's devices and caches, and both must be set before
    // the first query or save.
    page->set_transport_for_test(&devices);
    page->set_caches(&caches);
  }
  ParamTestDevice& device(uint32_t message) { return devices.Of(message); }
  // Parses the answer, so it suits cases that expect JSON. Cases that expect the bare text err
  // call page->QueryAll themselves.
  Json::Value Query(bool defaults = false) { return wraptest::ParsedJson(page->QueryAll(defaults)); }
  int Save(const Json::Value& v) { return page->SaveAll(qvwrapper::WriteFastJsonText(v)); }

  // Declared ahead of page on purpose: members are destroyed in reverse order, so the page goes
  // first while the caches and devices it points to still exist.
  ParamCacheSet caches;
  wraptest::ParamTestDevices devices;
  std::unique_ptr<SchemaPage> page;
};

// Builds a page whose LoginValue answers from the given map, for pages whose layout or element
// count depends on the login reply. The result goes to Bed as its last argument.
template <class Page>
std::unique_ptr<SchemaPage> With(std::map<std::string, uint32_t> login) {
  auto page = std::make_unique<OnDevice<Page>>();
  page->login = std::move(login);
  return page;
}

// True when the blocks agree outside the listed offsets. A listed byte may change but does not
// have to, so the cases that need a certain new value check it separately. An empty list demands
// equal blocks, and blocks of different length are never the same, whatever is listed.
bool SameExcept(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, std::vector<uint32_t> changed) {
  if (a.size() != b.size()) return false;
  for (uint32_t i = 0; i < a.size(); ++i) {
    bool expected = false;
    for (uint32_t c : changed) expected = expected || c == i;
    if (!expected && a[i] != b[i]) return false;
  }
  return true;
}

using EdgeCase = wraptest::ParamEdgeCase;
void RunTable(const std::vector<EdgeCase>& cases) { wraptest::RunEdgeCases(cases); }

// Wraps one element in the array that the list pages take. Such an element goes to block 0, except
// on page 587, where a single element's "ch" picks the block.
Json::Value One(const Json::Value& element) {
  Json::Value list(Json::arrayValue);
  list.append(element);
  return list;
}

// ---- 570, 571, 572 with 704, 815 with 570: the stream encodings ----

TEST(VideoPages, StreamEncodings) {
  RunTable({
      {"the five tables are eight {item} objects each, also when Num is 0", false,
       [] {
         Bed bed(570);
         // Zeroing this byte in each block before the query shows that the eight entries do not
         // depend on the stored count.
         for (auto& item : bed.device(570).items) item[15] = 0;
         const Json::Value answer = bed.Query();
         for (const char* key : {"FrameRateMin", "FrameRateMax", "ResolutionWidth", "ResolutionHight", "BitrateRange"}) {
           ASSERT_EQ(answer[1][key].size(), 8u) << key;
           EXPECT_TRUE(answer[1][key][7].isMember("item")) << key;
         }
         const auto& b = bed.device(570).items[1];
         // The five tables are interleaved: from byte 20 there are eight records of 12 bytes, and
         // each JSON table picks one member of them. Record 2 starts at 20 + 24 with its width at
         // +4; record 7 starts at 20 + 84 with its bitrate at +8. The records end at 20 + 96 =
         // 116, where VideoSwitch lies.
         EXPECT_EQ(answer[1]["ResolutionWidth"][2]["item"].asUInt(), LeU16(b.data() + 20 + 24 + 4));
         EXPECT_EQ(answer[1]["BitrateRange"][7]["item"].asUInt(), LeU32(b.data() + 20 + 84 + 8));
         // UseJPEG is one bit of byte 123, so the expectation masks the other seven.
         EXPECT_EQ(answer[1]["UseJPEG"].asUInt(), b[123] & 1u);
         EXPECT_FALSE(answer[1].isMember("AudioEncType"));  // the main stream saves it, never answers it
       }},
      {"Bitrate 300 and CustomBitrate 70000 are refused and nothing is sent (the pages stored them cut)", true,
       [] {
         Bed bed(570);
         bed.Query();
         // Neither number fits its field. Cut to one byte, 300 would become 44; cut to two, 70000
         // would become 4464. The page has to check the range before it touches a block, and a
         // refused save answers 0.
         for (const char* text : {R"([{"Bitrate":300}])", R"([{"CustomBitrate":70000}])"}) {
           EXPECT_EQ(bed.page->SaveAll(text), 0) << text;
           EXPECT_TRUE(bed.device(570).saves.empty()) << text;
         }
       }},
      {"a main element echoed without AudioEncType keeps byte 117 (the pages zeroed it)", true,
       [] {
         Bed bed(570);
         const auto before = bed.device(570).items;
         // The inner QueryAll runs first and fills the page's blocks; its answer has no
         // AudioEncType. So this save must take byte 117 from the block as read, while the next
         // one names the key and may change it.
         ASSERT_EQ(bed.page->SaveAll(bed.page->QueryAll(false)), 1);
         EXPECT_EQ(bed.device(570).saves.back().items[0][117], before[0][117]);
         ASSERT_EQ(bed.page->SaveAll(R"([{"AudioEncType":9}])"), 1);
         EXPECT_EQ(bed.device(570).saves.back().items[0][117], 9);
       }},
      {"the sub stream neither reads nor writes 117; the mobile stream leaves 121 and 122", false,
       [] {
         Bed sub(571);
         EXPECT_FALSE(sub.Query()[0].isMember("AudioEncType"));
         const auto before = sub.device(571).items[0];
         ASSERT_EQ(sub.page->SaveAll(R"([{"AudioEncType":9,"VideoSwitch":1}])"), 1);
         // Only 116, the VideoSwitch byte, is allowed to move. With 117 left off the list, the 9
         // sent for AudioEncType is proved to be ignored.
         EXPECT_TRUE(SameExcept(sub.device(571).saves.back().items[0], before, {116}));
         Bed mobile(572);
         EXPECT_TRUE(mobile.Query()[0].isMember("AudioEncType"));
         const auto mb = mobile.device(572).items[0];
         ASSERT_EQ(mobile.page->SaveAll(R"([{"AMRSwitch":1,"SoleResolutionMode":1}])"), 1);
         // The list is empty: both keys are accepted without an error, yet no byte of the mobile
         // block may change.
         EXPECT_TRUE(SameExcept(mobile.device(572).saves.back().items[0], mb, {}));
       }},
      {"the mobile stream answers TvSystem from VideoFormat and honours the defaults", false,
       [] {
         // 0xEF is the low byte with bit 4 alone clear (255 - 16), so the page must stay on
         // message 572 although the other seven bits are set.
         Bed bed(572, 3, 1, With<qvwrapper::MobileEncode>({{"VideoFormat", 1}, {"PageControl", 0xEF}}));
         const Json::Value answer = bed.Query(true);
         ASSERT_EQ(answer.size(), 3u);
         EXPECT_EQ(answer[2]["TvSystem"].asInt(), 1);
         EXPECT_TRUE(bed.device(572).queries.back().defaults);
         EXPECT_FALSE(answer[0].isMember("areaSwitch"));
       }},
      {"PageControl bit 4: the area records of 704, current values even for the defaults", false,
       [] {
         // 16 is bit 4 by itself, which moves both query and save from message 572 to 704. The
         // caller asks for defaults here, but the request that reaches the device must not carry
         // that flag.
         Bed bed(572, 3, 1, With<qvwrapper::MobileEncode>({{"PageControl", 16}}));
         const Json::Value answer = bed.Query(true);
         ASSERT_EQ(bed.device(704).queries.size(), 1u);
         EXPECT_TRUE(bed.device(572).queries.empty());
         EXPECT_FALSE(bed.device(704).queries.back().defaults);
         ASSERT_EQ(answer.size(), 3u);
         const auto& b = bed.device(704).items[1];
         // These fields are signed 16-bit values, so the bytes FF FF answer -1 and not 65535. The
         // expectation needs the same cast.
         EXPECT_EQ(answer[1]["rect"]["w"].asInt(), int16_t(LeU16(b.data() + 16)));
         EXPECT_EQ(answer[1]["res_h"].asInt(), int16_t(LeU16(b.data() + 10)));
         EXPECT_EQ(answer[1]["Fps"].asUInt(), b[37]);
         EXPECT_EQ(answer[1]["areaSwitch"].asUInt(), b[152]);
         EXPECT_EQ(answer[1]["TvSystem"].asInt(), 0);
         // The save follows the query: 704, the rect at 12.
         Json::Value element;
         // Only two keys are given and they go to block 0 by position. All three area blocks are
         // still sent, because the save covers the page.
         element["rect"]["x"] = 100;
         element["areaSwitch"] = 1;
         ASSERT_EQ(bed.Save(One(element)), 1);
         const auto& sent = bed.device(704).saves.back().items;
         ASSERT_EQ(sent.size(), 3u);
         EXPECT_EQ(sent[0].size(), 160u);
         EXPECT_EQ(LeU16(sent[0].data() + 12), 100);
         EXPECT_EQ(sent[0][152], 1);
         EXPECT_TRUE(bed.device(572).saves.empty());
       }},
      {"the event stream: main keys of channel i and its AlarmStream", false,
       [] {
         Bed bed(815, 3);
         const Json::Value answer = bed.Query();
         // One query per message serves all three channels; the page then pairs block i of 815
         // with block i of 570.
         EXPECT_EQ(bed.device(815).queries.size(), 1u);
         EXPECT_EQ(bed.device(570).queries.size(), 1u);
         ASSERT_EQ(answer.size(), 3u);
         EXPECT_EQ(answer[2]["ch"].asInt(), 2);
         EXPECT_EQ(answer[2]["Fps"].asUInt(), bed.device(570).items[2][17]);
         EXPECT_EQ(answer[2]["AlarmStream"]["ch"].asInt(), 2);
         EXPECT_EQ(answer[2]["AlarmStream"]["Fps"].asUInt(), bed.device(815).items[2][17]);
       }},
      {"815 and 570 of different counts answer err with a log line", true,
       [] {
         Bed bed(815, 3);
         // Leaves 570 with two blocks against three of 815, so channel 2 has no main stream to be
         // paired with. The page answers err for the whole query instead of a shorter list.
         bed.device(570).items.pop_back();
         qvtest::LogCapture log;
         EXPECT_EQ(bed.page->QueryAll(false), "err");
         EXPECT_EQ(log.Count(QV_LOG_WARNING, "3 event-stream blocks but 2 main-stream blocks"), 1u);
       }},
      {"the save sends 815 then 570; a refused 815 sends no 570", false,
       [] {
         Bed bed(815, 2);
         bed.Query();
         Json::Value element;
         // The same key lives at two levels: the outer Fps belongs to the main stream in 570, the
         // one inside AlarmStream to the event stream in 815. The different values 12 and 7 show
         // that they are not swapped.
         element["Fps"] = 12;
         element["AlarmStream"]["Fps"] = 7;
         ASSERT_EQ(bed.Save(One(element)), 1);
         EXPECT_EQ(bed.devices.savedMessages, (std::vector<uint32_t>{815, 570}));
         EXPECT_EQ(bed.device(815).saves.back().items[0][17], 7);
         EXPECT_EQ(bed.device(570).saves.back().items[0][17], 12);
         // The device now refuses 815. Its result 2 must come back from the save as it is, and the
         // order of sending matters: a refusal of the first message leaves 570 untouched.
         bed.device(815).saveResult = 2;
         // The list grows with each save, so the two entries of the first save are removed before
         // the second is judged.
         bed.devices.savedMessages.clear();
         EXPECT_EQ(bed.Save(One(element)), 2);
         EXPECT_EQ(bed.devices.savedMessages, std::vector<uint32_t>{815});
       }},
      {"texts of the wrong shape send nothing", false,
       [] {
         Bed bed(815, 2);
         bed.Query();
         // A number where an object belongs, an object where the array belongs, a number as
         // element, a text that does not parse, and null. Each is refused before either message is
         // sent, so 815 cannot go out alone.
         for (const char* text : {R"([{"AlarmStream":7}])", R"({"Fps":1})", "[1]", "{", "null"})
           EXPECT_EQ(bed.page->SaveAll(text), 0) << text;
         EXPECT_TRUE(bed.device(815).saves.empty());
         EXPECT_TRUE(bed.device(570).saves.empty());
         Bed colour(508, 2);
         colour.page->QueryOne(0);
         // For a colour save the key must be a number, Brightness must fit a byte (256 does not),
         // and key 1 without any of its values is no command. An array or null is refused as well.
         for (const char* text : {R"({"key":"1","Brightness":1})", R"({"key":1,"Brightness":256})", R"({"key":1})",
                                  "[]", "null"})
           EXPECT_EQ(colour.page->SaveOne(0, text), 0) << text;
         // Key 6 needs no further values and works for channel 0 in a later case, so it is the
         // negative channel that makes this fail.
         EXPECT_EQ(colour.page->SaveOne(-1, R"({"key":6})"), 0);
         EXPECT_TRUE(colour.device(508).saves.empty());
       }},
      {"an element without AlarmStream keeps the event-stream block (the pages zeroed it)", true,
       [] {
         Bed bed(815, 2);
         bed.Query();
         const auto before = bed.device(815).items;
         ASSERT_EQ(bed.page->SaveAll(R"([{"Fps":3}])"), 1);
         // Compares the blocks of both channels whole: block 0, whose element lacks AlarmStream,
         // and block 1, which has no element at all.
         EXPECT_EQ(bed.device(815).saves.back().items, before);
       }},
  });
}

// ---- 573, 701, 597: the channels' text, overview and analog switches ----

TEST(VideoPages, ChannelTextOverviewAndAnalog) {
  RunTable({
      {"TimeMode 1 and DateMode 2 store 33 at 58; each keeps the other's half", false,
       [] {
         Bed bed(573);
         bed.Query();
         // Byte 58 holds two values of four bits: TimeMode low, DateMode high. 1 + 2 * 16 = 33.
         // The next save builds on what this one left, so TimeMode 4 alone gives 0x24 with
         // DateMode still 2. 17 needs a fifth bit and is refused; cut down it would have passed as
         // 1.
         ASSERT_EQ(bed.page->SaveAll(R"([{"TimeMode":1,"DateMode":2}])"), 1);
         EXPECT_EQ(bed.device(573).saves.back().items[0][58], 33);
         ASSERT_EQ(bed.page->SaveAll(R"([{"TimeMode":4}])"), 1);
         EXPECT_EQ(bed.device(573).saves.back().items[0][58], 0x24);
         EXPECT_EQ(bed.page->SaveAll(R"([{"TimeMode":17}])"), 0);  // refused, not cut to its four bits
       }},
      {"an element without signalStrength keeps 71; a 40-byte name fills the field and reads back whole", false,
       [] {
         Bed bed(573);
         const auto before = bed.device(573).items[0];
         bed.Query();
         // Five characters longer than the field of 40 bytes at 16. The name then has no closing
         // zero, so a reader has to stop at the field's length; the comparison below passes 40 for
         // the same reason.
         const std::string name(45, 'N');
         ASSERT_EQ(bed.page->SaveAll("[{\"ChnName\":\"" + name + "\"}]"), 1);
         const auto& sent = bed.device(573).saves.back().items[0];
         EXPECT_EQ(sent[71], before[71]);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.data() + 16), 40), std::string(40, 'N'));
         EXPECT_EQ(bed.Query()[0]["ChnName"].asString(), std::string(40, 'N'));
       }},
      {"three MulitRowOsdContent rows store those and clear the other eight", false,
       [] {
         Bed bed(573);
         bed.Query();
         ASSERT_EQ(bed.page->SaveAll(R"([{"MulitRowOsdContent":["a","b","c"]}])"), 1);
         const auto& sent = bed.device(573).saves.back().items[0];
         // Rows are 64 bytes each from byte 264, so the third starts at 392. A shorter list
         // replaces the whole text: rows 3 to 10 become zero bytes instead of keeping their old
         // content.
         EXPECT_EQ(sent[264 + 64 * 2], 'c');
         for (uint32_t row = 3; row < 11; ++row)
           for (uint32_t b = 0; b < 64; ++b) ASSERT_EQ(sent[264 + 64 * row + b], 0) << row;
         const Json::Value again = bed.Query();
         EXPECT_EQ(again[0]["MulitRowOsdContent"].size(), 11u);
         EXPECT_EQ(again[0]["ColorArr"][3].size(), 4u);
       }},
      {"QueryOne(3) refreshes block 3 alone", false,
       [] {
         Bed bed(573);
         bed.Query();
         const uint8_t two = bed.device(573).items[2][8];
         bed.device(573).items[3][8] = 0x5A;
         // Both blocks change on the device after the first query. A refresh that read more than
         // channel 3 would pick up this byte too. The addition may wrap from 255 to 0, which still
         // differs.
         bed.device(573).items[2][8] = uint8_t(two + 1);
         // ChnNamePos_X spans two bytes and the case replaced only the low one at 8, so the high
         // byte is masked away.
         EXPECT_EQ(wraptest::ParsedJson(bed.page->QueryOne(3))["ChnNamePos_X"].asUInt() & 0xFF, 0x5Au);
         // The cache as a save sends it: block 3 refreshed, block 2 as first read.
         ASSERT_EQ(bed.page->SaveAll("[]"), 1);
         const auto& sent = bed.device(573).saves.back().items;
         EXPECT_EQ(sent[3][8], 0x5A);
         EXPECT_EQ(sent[2][8], two);
       }},
      {"an absent channel answers only ch; a clear stream bit answers 0; a set one its summary", false,
       [] {
         Bed bed(701, 2);
         auto& items = bed.device(701).items;
         // Zero in this word marks the channel as absent, and the answer for it must then hold
         // nothing but its number.
         PutLeU32(items[0].data() + 4, 0);
         auto& b = items[1];
         b[10] = 1;  // only the main stream
         // Width, height, frame rate and bitrate of the main stream are set by hand because the
         // summary text below is checked letter by letter.
         PutLeU16(b.data() + 48, 1920), PutLeU16(b.data() + 56, 1080), b[80] = 25, PutLeU32(b.data() + 64, 4096);
         const Json::Value answer = bed.Query();
         EXPECT_EQ(answer[0].getMemberNames(), std::vector<std::string>{"ch"});
         EXPECT_EQ(answer[1]["Mainstream"].asString(), "1920 x 1080,25Fps,4096Kbps");
         // A stream whose bit is clear answers the number 0 and not a text. The type is checked by
         // itself, so the text "0" would not pass.
         EXPECT_TRUE(answer[1]["Substream"].isInt());
         EXPECT_EQ(answer[1]["Substream"].asInt(), 0);
         EXPECT_EQ(answer[1]["ChnNo"].asInt(), 1);
         EXPECT_EQ(answer[1]["MotionDetection"].asUInt(), b[9] & 1u);
       }},
      {"a save of the overview answers failure and sends nothing (the pages answered success)", true,
       [] {
         Bed bed(701, 2);
         const Json::Value answer = bed.Query();
         // The text is the page's own well-formed answer, so the failure comes from the page
         // having no save and not from the input. This is also why Saves leaves 701 out of the
         // round trip.
         EXPECT_EQ(bed.Save(answer), 0);
         EXPECT_TRUE(bed.device(701).saves.empty());
       }},
      {"4 analog of 12 channels: 4 elements, only their Status saved, all 12 blocks sent", false,
       [] {
         Bed bed(597, 12, 1, With<qvwrapper::AnalogCh>({{"AnalogChNum", 4}}));
         const auto before = bed.device(597).items;
         const Json::Value answer = bed.Query();
         ASSERT_EQ(answer.size(), 4u);
         Json::Value save(Json::arrayValue);
         // Six elements for four analog channels: elements 4 and 5 must be ignored, not refused
         // and not written to their blocks.
         for (int i = 0; i < 6; ++i) {
           Json::Value e;
           // Yields the opposite of the old value's lowest bit, so it differs from what was there:
           // 7 gives 0 and 4 gives 1.
           e["Status"] = 1 - before[size_t(i)][28] % 2;
           e["ChnName"] = "renamed";
           save.append(e);
         }
         ASSERT_EQ(bed.Save(save), 1);
         const auto& sent = bed.device(597).saves.back().items;
         ASSERT_EQ(sent.size(), 12u);
         // Byte 28 may move in the first four blocks only. No byte of a name is listed, which
         // proves that "renamed" is not written, and the other eight blocks go out as read.
         for (size_t i = 0; i < 12; ++i)
           EXPECT_TRUE(SameExcept(sent[i], before[i], i < 4 ? std::vector<uint32_t>{28} : std::vector<uint32_t>{}))
               << i;
       }},
  });
}

// ---- 807, 601, 868: outputs, zero channel, PTZ schedule ----

TEST(VideoPages, OutputsZeroChannelAndPtzSchedule) {
  RunTable({
      {"four VideoIndex rows of 256; a save changes entry j of output i alone; header block, no items", false,
       [] {
         Bed bed(807);
         const auto before = bed.device(807).lead;
         Json::Value answer = bed.Query();
         ASSERT_EQ(answer["VideoIndex"].size(), 4u);
         ASSERT_EQ(answer["VideoIndex"][3].size(), 256u);
         // Entry j of output i lies at 128 + 256 * i + j, here 391. The remainder keeps the new
         // value within a byte, so 255 becomes 0 and is not refused.
         answer["VideoIndex"][1][7] = (before[128 + 256 + 7] + 1) % 256;
         // With these two keys gone from the save, their bytes must stay as read; the header
         // comparison below would show a change.
         answer.removeMember("HideNCD");
         answer.removeMember("IsSpot");
         ASSERT_EQ(bed.Save(answer), 1);
         const auto& sent = bed.device(807).saves.back();
         // A page with a single record travels as the message's header, so its bytes are found in
         // header and the item list stays empty.
         EXPECT_TRUE(sent.withHeader);
         EXPECT_TRUE(sent.items.empty());
         EXPECT_TRUE(SameExcept(sent.header, before, {128 + 256 + 7}));
       }},
      {"a short ChnList keeps the other windows (the pages stored channel 0 there)", true,
       [] {
         Bed bed(601);
         const auto before = bed.device(601).lead;
         bed.Query();
         ASSERT_EQ(bed.page->SaveAll(R"({"ChnList":[9,8]})"), 1);
         const auto& sent = bed.device(601).saves.back().header;
         // The window list starts at byte 80 with one byte per window. Two entries may move 80 and
         // 81 and nothing behind them.
         EXPECT_TRUE(SameExcept(sent, before, {80, 81}));
         EXPECT_EQ(sent[80], 9);
       }},
      {"PTZ program bits: Lo 4294967295 sets slots 0-31, Hi above 16 bits no slot past 47, other programs kept", false,
       [] {
         Bed bed(868);
         const auto before = bed.device(868).items[0];
         bed.Query();
         Json::Value day;
         // Each bit stands for one slot: Lo covers slots 0 to 31 and Hi goes on from 32. All 32
         // bits of Lo are set, while 65536 is bit 16 of Hi, which would be slot 48. The slots end
         // at 47, so that bit is dropped without refusing the save.
         day["PTZLo"] = 4294967295u;
         day["PTZHi"] = 65536;
         Json::Value element;
         element["PTZ3"].append(day);
         ASSERT_EQ(bed.Save(One(element)), 1);
         const auto& sent = bed.device(868).saves.back().items[0];
         for (uint32_t s = 0; s < 48; ++s) {
           // Each slot is a 32-bit word from byte 8, with one bit per program. PTZ3 is bit 3,
           // value 8: the first check reads that bit alone, the second compares the other 31 with
           // the block as read.
           const uint32_t word = LeU32(sent.data() + 8 + 4 * s), old = LeU32(before.data() + 8 + 4 * s);
           EXPECT_EQ((word >> 3) & 1, s < 32 ? 1u : 0u) << s;
           EXPECT_EQ(word & ~8u, old & ~8u) << s;
         }
         // The slot words take 48 * 4 = 192 bytes from byte 8 and were checked bit by bit above.
         // Listing them all here leaves the rest of the block to be compared.
         EXPECT_TRUE(SameExcept(sent, before, [] {
           std::vector<uint32_t> slots;
           for (uint32_t s = 0; s < 48 * 4; ++s) slots.push_back(8 + s);
           return slots;
         }()));
       }},
  });
}

// ---- 587 with 712: image controls and camera modes ----

TEST(VideoPages, ImageControlsAndCameraModes) {
  RunTable({
      {"two elements write blocks 0 and 1 by position and send every block", false,
       [] {
         Bed bed(587, 4);
         bed.Query();
         // With two elements "ch" does not choose the block. Element 0 names channel 3, but its
         // Mirror lands in block 0 at byte 11; element 1 names channel 0, and its Flip lands in
         // block 1 at byte 12.
         ASSERT_EQ(bed.page->SaveAll(R"([{"ch":3,"Mirror":1},{"ch":0,"Flip":1}])"), 1);
         const auto& sent = bed.device(587).saves.back().items;
         ASSERT_EQ(sent.size(), 4u);
         EXPECT_EQ(sent[0][11], 1);
         EXPECT_EQ(sent[1][12], 1);
       }},
      {"one element with ch 3 writes and sends block 3 alone, its schedule times included", false,
       [] {
         Bed bed(587, 4);
         bed.Query();
         const auto before = bed.device(587).items[3];
         // A single element is the other case: its "ch" picks the block, and that block alone is
         // sent. Hour, minute and second go to bytes 38, 39 and 40.
         ASSERT_EQ(bed.page->SaveAll(R"([{"ch":3,"StartTime":{"Hour":6,"Minute":30,"Second":15}}])"), 1);
         const auto& sent = bed.device(587).saves.back().items;
         ASSERT_EQ(sent.size(), 1u);
         EXPECT_TRUE(SameExcept(sent[0], before, {38, 39, 40}));
         EXPECT_EQ(sent[0][40], 15);
         // With four blocks the channels run from 0 to 3, so 4 is the first one out of range. The
         // count of saves below stays at 1, which shows that neither refused text was sent.
         EXPECT_EQ(bed.page->SaveAll(R"([{"ch":4}])"), 0);
         EXPECT_EQ(bed.page->SaveAll(R"([{"ch":-1}])"), 0);
         EXPECT_EQ(bed.device(587).saves.size(), 1u);
         ASSERT_EQ(bed.page->SaveAll("[]"), 1);  // no element: the whole page as read
         EXPECT_EQ(bed.device(587).saves.back().items.size(), 4u);
       }},
      {"read-only keys of a save have no effect", false,
       [] {
         Bed bed(587, 2);
         bed.Query();
         const auto before = bed.device(587).items;
         // None of these keys may change a byte, yet the save still succeeds and sends the blocks,
         // since an answer echoed by a client contains such keys.
         ASSERT_EQ(bed.page->SaveAll(R"([{"AgcMode":9,"AntiShakeLevelFlag":9},{"BackLightLevelCheck":9,"WDRFlag":9}])"), 1);
         EXPECT_EQ(bed.device(587).saves.back().items, before);
       }},
      {"type 900: {ch, mode, item[3]}; a mode 2 save sends that channel alone, HideRotate and seconds as read", false,
       [] {
         Bed bed(587, 3);
         // The std::string wrapper picks the overload. A bare literal would go to QueryAll(bool),
         // because C++ prefers the built-in conversion from pointer to bool over building a
         // string.
         const Json::Value answer = wraptest::ParsedJson(bed.page->QueryAll(std::string(R"({"isDefault":false})")));
         ASSERT_EQ(answer.size(), 3u);
         ASSERT_EQ(answer[1]["item"].size(), 3u);
         EXPECT_EQ(answer[1]["mode"].asUInt(), bed.device(712).items[1][8]);
         EXPECT_FALSE(answer[1]["item"][0].isMember("ch"));
         const auto before = bed.device(712).items[1];
         Json::Value element = answer[1];
         element["mode"] = 2;
         for (int k = 0; k < 3; ++k) {
           // Byte 46 of sub-record k; the sub-records start at 24 and are 104 bytes long, so the
           // three bytes are 70, 174 and 278. The new value differs from the old one, so a write
           // would show.
           element["item"][k]["HideRotate"] = 1 - before[24 + 104 * k + 46] % 2;
           // 61 is no valid second, but the field is not taken from this save and so does not make
           // it fail.
           element["item"][k]["StartTime"]["Second"] = 61;
         }
         ASSERT_EQ(bed.Save(One(element)), 1);
         const auto& sent = bed.device(712).saves.back().items;
         ASSERT_EQ(sent.size(), 1u);
         EXPECT_TRUE(SameExcept(sent[0], before, {8}));
         EXPECT_EQ(sent[0][8], 2);
         EXPECT_TRUE(bed.device(587).saves.empty());
       }},
      {"type 900 refused for its defaults answers the empty list; a data text that does not parse, err", false,
       [] {
         Bed bed(587, 3);
         // Result 2 is the device's refusal. The caller then gets an empty list, while a request
         // text that does not parse gives err.
         bed.device(712).queryResult = 2;
         const Json::Value none = wraptest::ParsedJson(bed.page->QueryAll(std::string(R"({"isDefault":true})")));
         EXPECT_TRUE(none.isArray() && none.empty());
         EXPECT_TRUE(bed.device(712).queries.back().defaults);
         EXPECT_EQ(bed.page->QueryAll(std::string("{")), "err");
       }},
  });
}

// ---- 508, 714, 715: the channel records of the live view ----

TEST(VideoPages, ColourFocusAndLiveControls) {
  RunTable({
      {"the whole colour answer has no channel key; the channel answer adds sound", false,
       [] {
         // Made by hand because With offers login values only and this case needs the volume.
         auto page = std::make_unique<VideoSetOnDevice>();
         page->volume = 37;
         Bed bed(508, 3, 1, std::move(page));
         const Json::Value answer = bed.Query();
         EXPECT_FALSE(answer[0].isMember("ch"));
         EXPECT_TRUE(answer[0]["SunRiseTime"].isMember("Hour"));
         const Json::Value one = wraptest::ParsedJson(bed.page->QueryOne(2));
         EXPECT_EQ(one["sound"].asInt(), 37);
         EXPECT_EQ(one["Brightness"].asUInt(), bed.device(508).items[2][9]);
         // ColorMode takes the two lowest bits of the word at 14. LoadBalancing shares that word
         // in bits 8 and 9, as the key 8 case shows.
         EXPECT_EQ(one["ColorMode"].asUInt(), bed.device(508).items[2][14] & 3u);
       }},
      {"key 1 without switch times keeps them (the pages zeroed them); restore flag 0", true,
       [] {
         Bed bed(508, 3);
         bed.page->QueryOne(1);
         const auto before = bed.device(508).items[1];
         ASSERT_EQ(bed.page->SaveOne(1, R"({"key":1,"Brightness":77})"), 1);
         const auto& sent = bed.device(508).saves.back().items;
         ASSERT_EQ(sent.size(), 1u);
         // Byte 12, the restore flag, is listed beside Brightness because an ordinary key sets it
         // to 0 whatever was read. The switch times are not listed and so must stay.
         EXPECT_TRUE(SameExcept(sent[0], before, {9, 12}));
         EXPECT_EQ(sent[0][9], 77);
         EXPECT_EQ(sent[0][12], 0);
       }},
      {"key 6 sets the restore flag; key 8 LoadBalancing bits 8-9; channel 40's word", false,
       [] {
         Bed bed(508, 3);
         bed.page->QueryOne(0);
         ASSERT_EQ(bed.page->SaveOne(0, R"({"key":6})"), 1);
         EXPECT_EQ(bed.device(508).saves.back().items[0][12], 1);
         // 2 in bits 8 and 9 is 512 in the word at 14, which falls into byte 15 and so leaves
         // ColorMode's bits in byte 14 alone.
         ASSERT_EQ(bed.page->SaveOne(0, R"({"key":8,"LoadBalancing":2})"), 1);
         const auto& sent = bed.device(508).saves.back().items[0];
         EXPECT_EQ((LeU16(sent.data() + 14) >> 8) & 3, 2);
         // A 32-bit mask has no bit for channel 40, so the word holds the number instead: 0x28 is
         // 40, with FFFF in the upper half. Channel 5 in a later case is sent as the bit 1 << 5.
         // The save goes out although this device has only three channels.
         ASSERT_EQ(bed.page->SaveOne(40, R"({"key":4,"Chroma":1})"), 1);
         EXPECT_EQ(LeU32(bed.device(508).saves.back().items[0].data() + 4), 0xFFFF0028u);
       }},
      {"key 5 sends nothing and answers failure", true,
       [] {
         Bed bed(508, 3);
         bed.page->QueryOne(0);
         // Chroma is a valid value under key 4, so the refusal here is due to the key.
         EXPECT_EQ(bed.page->SaveOne(0, R"({"key":5,"Chroma":9})"), 0);
         EXPECT_TRUE(bed.device(508).saves.empty());
       }},
      {"a save for channel 5 after a query of 2 reads channel 5 first (the pages sent 2's record)", true,
       [] {
         Bed bed(508, 8);
         bed.page->QueryOne(2);
         // Copied before the save, since the page has only read channel 2 so far. The record sent
         // must be this one with bytes 9 and 12 changed, so the page has to notice that the record
         // it holds belongs to another channel.
         const auto five = bed.device(508).items[5];
         ASSERT_EQ(bed.page->SaveOne(5, R"({"key":1,"Brightness":200})"), 1);
         const auto& sent = bed.device(508).saves.back().items[0];
         EXPECT_TRUE(SameExcept(sent, five, {9, 12}));
         EXPECT_EQ(LeU32(sent.data() + 4), 1u << 5);
       }},
      {"the first save after a logout reads its channel again", false,
       [] {
         Bed bed(508, 3);
         bed.page->QueryOne(1);
         bed.page->OnLogout(nullptr);
         // Changed after the logout, so a record kept from before it would be sent with the old
         // byte. The query count shows in addition that exactly one new read took place.
         bed.device(508).items[1][10] = 0x33;
         const size_t asked = bed.device(508).queries.size();
         ASSERT_EQ(bed.page->SaveOne(1, R"({"key":1,"Brightness":5})"), 1);
         EXPECT_EQ(bed.device(508).queries.size(), asked + 1);
         EXPECT_EQ(bed.device(508).saves.back().items[0][10], 0x33);
       }},
      {"a channel query that brings no block answers zeros", false,
       [] {
         Bed bed(714, 2);
         // The device has two channels, so 9 brings no block. The answer still names the channel
         // that was asked for and reads its values as zero; it is not err.
         const Json::Value one = wraptest::ParsedJson(bed.page->QueryOne(9));
         EXPECT_EQ(one["chn"].asInt(), 9);
         EXPECT_EQ(one["AFMode"].asInt(), 0);
       }},
      {"focus: type 1200 answers the current values; the channel save writes its three keys", false,
       [] {
         Bed bed(714, 2);
         bed.Query(true);
         // Query(true) asks for defaults, but this page must send the request without that flag.
         EXPECT_FALSE(bed.device(714).queries.back().defaults);
         bed.page->QueryOne(1);
         const auto before = bed.device(714).items[1];
         ASSERT_EQ(bed.page->SaveOne(1, R"({"AFMode":3,"PowerMode":2,"TDNAFSwitch":1})"), 1);
         EXPECT_TRUE(SameExcept(bed.device(714).saves.back().items[0], before, {8, 9, 10}));
       }},
      {"live controls: types 1000 and 2000 fail with no traffic (2000 answered success)", true,
       [] {
         Bed bed(715, 2);
         EXPECT_EQ(bed.page->QueryAll(false), "err");
         EXPECT_EQ(bed.page->SaveAll("[]"), 0);
         EXPECT_TRUE(bed.device(715).queries.empty());
         EXPECT_TRUE(bed.device(715).saves.empty());
         // The query with a text argument is the one way to read all channels of this page; the
         // flag form above answers err without asking the device.
         const Json::Value all = wraptest::ParsedJson(bed.page->QueryAll(std::string("{}")));
         EXPECT_EQ(all[1]["chn"].asInt(), 1);
       }},
      {"live controls: a save without FlashFrequency and OperBtn keeps both; PreviewAudioEnable is never written", false,
       [] {
         Bed bed(715, 3);
         bed.page->QueryOne(2);
         const auto before = bed.device(715).items[2];
         ASSERT_EQ(bed.page->SaveOne(2, R"({"FloodLightMode":1,"PreviewAudioEnable":7})"), 1);
         // Only FloodLightMode's byte 13 may change. That covers the two keys left out of the save
         // and PreviewAudioEnable, whose 7 must be dropped.
         EXPECT_TRUE(SameExcept(bed.device(715).saves.back().items[0], before, {13}));
       }},
      {"audio: type 1200 answers the current values; a save ignores the read-only support bits", false,
       [] {
         Bed bed(581);
         const auto before = bed.device(581).lead;
         bed.Query(true);
         EXPECT_FALSE(bed.device(581).queries.back().defaults);
         // The first two keys are answered but not saved, so the zeros sent for them must have no
         // effect. Only MicInVolume's byte 5 may move.
         ASSERT_EQ(bed.page->SaveAll(R"({"AdecEncodingSupport":0,"AudioSampleEnable":0,"MicInVolume":3})"), 1);
         const auto& sent = bed.device(581).saves.back();
         EXPECT_TRUE(sent.withHeader);
         EXPECT_TRUE(SameExcept(sent.header, before, {5}));
       }},
      {"live controls: the keys the picture dialog sends", false,
       [] {
         Bed bed(715, 3);
         const Json::Value one = wraptest::ParsedJson(bed.page->QueryOne(0));
         for (const char* key : {"chn", "IntCrossSwitch", "PreviewAudioEnable", "FloodLightMode", "FloodLightValue",
                                 "AudioAlarmSwitch", "FlashLight", "LineOutVolume", "FlashFrequency"})
           EXPECT_TRUE(one.isMember(key)) << key;
         // OperBtn goes one way: a save accepts it, an answer does not show it. A client that
         // echoes the answer therefore leaves its byte as read.
         EXPECT_FALSE(one.isMember("OperBtn"));
         ASSERT_EQ(bed.page->SaveOne(0, R"({"AudioAlarmSwitch":1,"OperBtn":1})"), 1);
         const auto& sent = bed.device(715).saves.back().items[0];
         EXPECT_EQ(sent[15], 1);
         EXPECT_EQ(sent[22], 1);
       }},
  });
}

// ---- 509, 591, 711: masks, regions, fisheye ----

TEST(VideoPages, MasksRegionsAndFisheye) {
  // Puts the mask mode into bits 2 and 3 of byte 8 and keeps the other bits. Mode 2 gives 0x08
  // there. The value must be at most 3 or it would spill into bit 4.
  auto mode = [](std::vector<uint8_t>& item, uint8_t m) { item[8] = uint8_t((item[8] & ~0x0C) | (m << 2)); };
  RunTable({
      {"grid mode: eight zero rectangles and the grid bytes; polygon mode neither", false,
       [mode] {
         Bed bed(509, 3);
         mode(bed.device(509).items[0], 0);
         mode(bed.device(509).items[1], 1);
         mode(bed.device(509).items[2], 2);
         const Json::Value answer = bed.Query();
         EXPECT_EQ(answer[0]["regionSonix"][47].asInt(), 0);
         // In this mode the block holds rectangles of 24 bytes from byte 12, with x at +8.
         // Rectangle 7 thus has its x at 12 + 168 + 8 = 188.
         EXPECT_EQ(answer[0]["VideoCoverArea"][7]["x"].asInt(), int32_t(LeU32(bed.device(509).items[0].data() + 12 + 24 * 7 + 8)));
         EXPECT_EQ(answer[1]["VideoCoverArea"][7]["w"].asInt(), 0);
         // The grid starts at byte 12 as well, so cell 47 is byte 59, inside what would be
         // rectangle 1. The same bytes mean different things by mode, which is why the answer
         // fills one form and zeroes the other.
         EXPECT_EQ(answer[1]["regionSonix"][47].asUInt(), bed.device(509).items[1][59]);
         EXPECT_FALSE(answer[2].isMember("VideoCoverArea"));
         EXPECT_FALSE(answer[2].isMember("regionSonix"));
         EXPECT_EQ(answer[2]["VideoCoverArea2"].size(), 4u);
       }},
      {"a save keeps the mask mode and writes only the block's own form", false,
       [mode] {
         Bed bed(509, 2);
         mode(bed.device(509).items[0], 2);
         mode(bed.device(509).items[1], 0);
         const auto before = bed.device(509).items;
         bed.Query();
         Json::Value poly, rects;
         // Block 0 is in polygon mode. ShelterMode 0 must not switch it, and the rectangle and
         // grid values that follow must not be written over the polygon data.
         poly["VideoCoverSwitch"] = 1, poly["ShelterMode"] = 0, poly["mosaicLevel"] = 3;
         poly["VideoCoverArea"][0]["x"] = 5, poly["regionSonix"][0] = 9;
         // Block 1 holds rectangles, so its grid value is ignored. Rectangle 0 is null in the JSON
         // because only index 1 was set, and it must stay as read.
         rects["regionSonix"][0] = 9, rects["VideoCoverArea"][1]["h"] = -2;
         Json::Value save(Json::arrayValue);
         save.append(poly), save.append(rects);
         ASSERT_EQ(bed.Save(save), 1);
         const auto& sent = bed.device(509).saves.back().items;
         EXPECT_TRUE(SameExcept(sent[0], before[0], {8, 11}));
         // The low four bits are the unchanged mode 2 (0x08) and the switch in bit 0.
         EXPECT_EQ(sent[0][8] & 0x0F, 0x08 | 1);
         // Rectangle 1 starts at 12 + 24 with h at +20, which gives bytes 56 to 59. A negative
         // number fills all four, so each of them may change.
         EXPECT_TRUE(SameExcept(sent[1], before[1], {12 + 24 + 20, 13 + 24 + 20, 14 + 24 + 20, 15 + 24 + 20}));
       }},
      {"ROI: asked with the stream mask 7, answered under data, regions numbered 0-7 on save", false,
       [] {
         Bed bed(591, 3);
         const Json::Value answer = bed.Query();
         const auto& asked = bed.device(591).queries.back().header;
         // 7 is bits 0 to 2, one for each of the three streams asked for. The loop below makes
         // sure that nothing after this word is set in the request.
         EXPECT_EQ(LeU32(asked.data() + 4), 7u);
         for (size_t i = 8; i < asked.size(); ++i) ASSERT_EQ(asked[i], 0) << i;
         ASSERT_EQ(answer["data"].size(), 3u);
         EXPECT_EQ(answer["data"][0]["roi"].size(), 8u);
         Json::Value save = answer;
         // Deliberately wrong numbers: the save must put the region's position, 0 to 7, in their
         // place. Each region takes 24 bytes from byte 8, with its number first.
         for (int j = 0; j < 8; ++j) save["data"][1]["roi"][j]["RoiIndex"] = 200;
         ASSERT_EQ(bed.Save(save), 1);
         const auto& sent = bed.device(591).saves.back().items;
         ASSERT_EQ(sent.size(), 3u);
         for (uint32_t j = 0; j < 8; ++j) EXPECT_EQ(sent[1][8 + 24 * j], j);
         // This page answers an object, so an array is refused even if its elements would suit a
         // stream. An object without "data" is accepted and sends the streams as read.
         EXPECT_EQ(bed.page->SaveAll(R"([{"Maxfps":1}])"), 0);
         ASSERT_EQ(bed.page->SaveAll("{}"), 1);  // no "data": the streams as read
         EXPECT_EQ(bed.device(591).saves.back().items.size(), 3u);
       }},
      {"ROI: a query without blocks answers err", false,
       [] {
         Bed bed(591, 0);
         EXPECT_EQ(bed.page->QueryAll(false), "err");
       }},
      {"ROI: a failed query answers err even when blocks arrived", true,
       [] {
         Bed bed(591, 3);
         // 0 is failure here. The blocks are still on the device, so the result has to be checked
         // before any of them is used.
         bed.device(591).queryResult = 0;
         EXPECT_EQ(bed.page->QueryAll(false), "err");
       }},
      {"fisheye: four views; the save is the record as header, no items", false,
       [] {
         Bed bed(711);
         const Json::Value answer = bed.Query();
         ASSERT_EQ(answer["pos"].size(), 4u);
         ASSERT_EQ(bed.Save(answer), 1);
         // The echoed answer goes out as one header record; an item here would mean that the page
         // had been treated as a list.
         EXPECT_TRUE(bed.device(711).saves.back().withHeader);
         EXPECT_TRUE(bed.device(711).saves.back().items.empty());
       }},
  });
}

// ---- every page: round trip and one field ----

bool Saves(int32_t key) { return key != 701 && key != 715; }

// Readable texts: a text is answered up to its first zero byte, so random
// bytes after it cannot come back.
void PlainTexts(const ParamPageSchema& s, ParamTestDevice& device) {
  // Uses the page's own field table to find the texts. It has to run before a test copies the
  // blocks for comparison and before the page reads them.
  for (auto& item : device.items) wraptest::CleanBlockTexts(item, s.itemFields, s.itemFieldCount);
  if (!device.lead.empty()) wraptest::CleanBlockTexts(device.lead, s.leadFields, s.leadFieldCount);
}

// The bytes a save sets whatever was read: 591's region numbers.
std::vector<uint32_t> SetBySave(int32_t key) {
  // Empty for pages other than 591. There the offsets are 8, 32 and so on up to 176, which a
  // comparison has to leave out because the save numbers the regions itself.
  std::vector<uint32_t> bytes;
  if (key == 591)
    for (uint32_t j = 0; j < 8; ++j) bytes.push_back(8 + 24 * j);
  return bytes;
}

TEST(VideoPages, EveryPageRoundTripsTheDevicesBlocks) {
  for (int32_t key : kKeys) {
    if (!Saves(key)) continue;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(std::to_string(key) + " seed " + std::to_string(seed));
      // 597 answers as many elements as AnalogChNum says, so it needs the login value 3 to match
      // the three channels of the bed.
      Bed bed(key, 3, seed, key == 597 ? With<qvwrapper::AnalogCh>({{"AnalogChNum", 3}}) : nullptr);
      const ParamPageSchema& s = *FindParamSchema(key);
      ParamTestDevice& device = bed.device(s.message);
      PlainTexts(s, device);
      // Taken before the page sees the device, so the comparison is with the blocks as first read,
      // whatever the save does to the device.
      const auto items = device.items;
      const auto lead = device.lead;
      const std::string answer = bed.page->QueryAll(false);
      ASSERT_NE(answer, "err");
      ASSERT_EQ(bed.page->SaveAll(answer), 1);
      const auto& sent = device.saves.back();
      if (s.leadSize != 0) {
        EXPECT_EQ(sent.header, lead);
      }
      ASSERT_EQ(sent.items.size(), items.size());
      std::vector<uint32_t> loose = SetBySave(key);
      for (uint32_t b = 0; b < 4; ++b) loose.push_back(b);  // the size word every save writes
      // Offsets not listed in loose must match in each block, so a field the page reads but
      // forgets to write, or puts in the wrong place, shows up with its channel number.
      for (size_t c = 0; c < items.size(); ++c) ASSERT_TRUE(SameExcept(sent.items[c], items[c], loose)) << c;
      // 815 saves a second message. The loop above looked at the event-stream blocks only, so the
      // main-stream blocks are compared here.
      if (key == 815) {
        EXPECT_EQ(bed.device(570).saves.back().items, bed.device(570).items);
      }
    }
  }
}

// The pages saved by channel (715 has no whole save): a channel's answer
// saved back sends that channel's block as read.
TEST(VideoPages, ChannelRecordsRoundTripTheirBlock) {
  // 508 also saves by channel but is not listed: its SaveOne works through a numeric "key" that
  // chooses what is written, not by echoing an answer.
  for (int32_t key : {714, 715}) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(std::to_string(key) + " seed " + std::to_string(seed));
      Bed bed(key, 3, seed);
      const auto block = bed.device(uint32_t(key)).items[1];
      const std::string answer = bed.page->QueryOne(1);
      ASSERT_NE(answer, "err");
      ASSERT_EQ(bed.page->SaveOne(1, answer), 1);
      const auto& sent = bed.device(uint32_t(key)).saves.back().items;
      ASSERT_EQ(sent.size(), 1u);
      // No byte is exempt here, not even the size word at the start, because the block is expected
      // back exactly as the device gave it.
      EXPECT_EQ(sent[0], block);
    }
  }
}

// One writable scalar of each page's first block changed: only its bytes move.
TEST(VideoPages, OneFieldChangesOnlyItsBytes) {
  // One field of a page: where it starts in the block and how many bytes it may touch.
  struct Row {
    int32_t key;
    const char* field;
    uint32_t at;
    uint32_t width;
  };
  // The offsets are written out by hand instead of taken from the schema, so a wrong offset there
  // is caught. 815's row means the Fps inside AlarmStream. The pages without a whole save, 701 and
  // 715, have no row.
  const std::vector<Row> rows = {
      {509, "mosaicLevel", 11, 1}, {570, "Fps", 17, 1}, {571, "CustomBitrate", 10, 2}, {572, "VideoSwitch", 116, 1},
      {573, "ChnNamePos_Y", 10, 2}, {581, "MicInVolume", 5, 1}, {587, "Rgain", 22, 1}, {591, "Maxfps", 200, 1},
      {597, "Status", 28, 1}, {601, "DwellTime", 74, 1}, {711, "cur_pos", 5, 1}, {807, "HDMIOverscan", 84, 1},
      {815, "Fps", 17, 1}, {868, "Recovertime", 1544, 4}, {508, "Gamma", 16, 1}, {714, "PowerMode", 9, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.key) + " " + row.field);
    Bed bed(row.key, 3, 2, row.key == 597 ? With<qvwrapper::AnalogCh>({{"AnalogChNum", 3}}) : nullptr);
    const ParamPageSchema& s = *FindParamSchema(row.key);
    ParamTestDevice& device = bed.device(s.message);
    const bool single = s.shape == qvwrapper::ParamShape::Single;
    const auto before = single ? device.lead : device.items[0];
    Json::Value answer = bed.Query();
    // A reference into answer, so the assignments below change the text that is saved. A
    // single-record page is the object itself, 591 keeps its list under "data", and the others
    // answer the list directly.
    Json::Value& first = single ? answer : (row.key == 591 ? answer["data"][0] : answer[0]);
    // Gives 0, 1 or 2, small enough for the narrow fields, and differs from the value answered: 4
    // becomes 2 and 2 becomes 0.
    const uint32_t value = (first[row.field].asUInt() + 1) % 3;
    // Drops the other keys of the first block, so the test also proves that keys missing from a
    // save keep their bytes. The remaining elements are echoed in full.
    first = Json::Value(Json::objectValue);
    (row.key == 815 ? first["AlarmStream"] : first)[row.field] = value;
    ASSERT_EQ(bed.Save(answer), 1);
    const auto& sent = single ? device.saves.back().header : device.saves.back().items[0];
    // 591 renumbers its regions on each save, so those bytes are allowed beside the field's own.
    std::vector<uint32_t> bytes = SetBySave(row.key);
    for (uint32_t b = 0; b < row.width; ++b) bytes.push_back(row.at + b);
    EXPECT_TRUE(SameExcept(sent, before, bytes));
    // The value is at most 2 and stored low byte first, so the first byte of the field holds it
    // for the wider fields too.
    EXPECT_EQ(sent[row.at], value);
  }
}

}  // namespace video_pages_test
