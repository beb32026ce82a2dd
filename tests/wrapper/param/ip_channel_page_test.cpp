// The IP channel page (530) against a device stand-in: the list and its
// configured addresses, the camera search, the add, modify and delete
// commands and the camera network change, each as a table of edge cases
// (rows marked mended where the page does the sound thing instead of what
// the pages did), with the camera passwords masked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "wrapper/JsonText.h"
#include "wrapper/ParamBlockTexts.h"
#include "wrapper/ParamEdgeCases.h"
#include "wrapper/ParamTestDevices.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/param/ParamPageRegistry.h"
#include "wrapper/params/video/IPCSet.h"

using namespace qvwrapper;
using wraptest::BlockText;
using wraptest::ParamTestDevice;
using wraptest::ParamTestDevices;
using wraptest::ParsedJson;
using wraptest::PutBlockText;
using wraptest::RunEdgeCases;

// Named apart from the other pages' tests, with which it shares a unity file.
namespace ip_channel_page_test {



// A found camera's 408-byte record.
std::vector<uint8_t> Found(std::vector<uint8_t> ip, uint32_t port, const std::string& kind,
                           const std::string& password = "cam-pw") {
  // Bytes that are not set below stay zero, so a found camera has an empty netmask and gateway
  // unless a test fills them in.
  std::vector<uint8_t> r(408, 0);
  PutLeU32(r.data(), 408);
  // The address is four raw bytes in reading order, so the vector must hold at least four
  // elements.
  std::memcpy(r.data() + 4, ip.data(), 4);
  PutLeU32(r.data() + 24, port);
  PutBlockText(r, 32, 8, kind);
  PutBlockText(r, 76, 36, password);
  return r;
}

struct Bed {
  explicit Bed(uint32_t channels = 4) {
    ParamTestDevice& list = devices.Add(530, 0, 520, channels, 17);
    for (uint32_t c = 0; c < channels; ++c) {
      std::vector<uint8_t>& item = list.items[c];
      const uint8_t ip[4] = {10, 0, 0, uint8_t(c + 1)};
      std::memcpy(item.data() + 8, ip, 4);
      PutLeU32(item.data() + 12, 8000);
      PutBlockText(item, 52, 36, "stored-" + std::to_string(c));
      // Byte 90 is the channel's Enable flag. All channels start enabled, and a test clears this
      // byte before the query to get a free one.
      item[90] = 1;
    }
    // The second message takes the camera network change: a record of 832 bytes, with no items to
    // begin with.
    devices.Add(848, 0, 832, 0, 18);
    page.set_transport_for_test(&devices);
    page.set_caches(&caches);
  }
  ParamTestDevice& List() { return devices.Of(530); }
  Json::Value Query() { return ParsedJson(page.QueryAll(false)); }
  Json::Value Search() { return ParsedJson(page.QueryAll2()); }
  // The type picks the command: 0 adds a list of cameras, 1 modifies a single one, 2 deletes a
  // list and 3 changes a camera's network settings. The page gets the envelope as text, as a
  // caller would send it.
  int Save(int type, const Json::Value& data) {
    Json::Value v;
    v["type"] = type;
    v["data"] = data;
    return page.SaveAll(WriteFastJsonText(v));
  }
  // Counts the saves of both messages, so a result of 0 after a refusal shows that neither the
  // channel list nor a network change went out.
  size_t Sent() const { return devices.savedMessages.size(); }
  // Item i of the last save of the channel list (the stand-in keeps the
  // items of a save as its list).
  const std::vector<uint8_t>& LastSent(size_t i = 0) { return devices.Of(530).saves.back().items.at(i); }

  // The page holds pointers to the caches and the devices. Members are destroyed in reverse order,
  // so declaring the page last makes it go first, while both still exist.
  ParamCacheSet caches;
  ParamTestDevices devices;
  IPCSet page;
};

// A complete entry apart from the optional keys: without Enable, the netmask keys and the device
// type, a test can add just the one it is about. The channel is not checked, so callers can pass 4
// or -1.
Json::Value AddEntry(int channel) {
  Json::Value e;
  e["boundchannel"] = channel;
  e["ip"] = "192.168.1.64";
  e["port"] = 8000;
  e["protocol"] = 1;
  e["username"] = "admin";
  e["password"] = "Typed-1";
  return e;
}

Json::Value List(const Json::Value& one) {
  Json::Value list(Json::arrayValue);
  list.append(one);
  return list;
}

TEST(IpChannelPage, ListAndSearchEdgeCases) {
  RunEdgeCases({
      {"the list with ch, addresses, masked passwords; 1200 asks current values", false,
       [] {
         Bed bed;
         // A disabled channel must still appear in the list, which is why four entries are
         // expected below.
         bed.List().items[2][90] = 0;
         Json::Value v = ParsedJson(bed.page.QueryAll(true));
         ASSERT_EQ(v.size(), 4u);
         // The page was asked with true, yet the query that reached the device must not ask for
         // defaults.
         EXPECT_FALSE(bed.devices.Of(530).queries.back().defaults);
         EXPECT_EQ(v[3]["ch"].asUInt(), 3u);
         EXPECT_EQ(v[3]["IP3"].asUInt(), 4u);
         EXPECT_EQ(v[1]["UserPW"].asString(), kSecretMask);
         EXPECT_TRUE(v[1]["mask"].isString());
         EXPECT_EQ(v[1]["GateWay"].size(), 4u);
         EXPECT_EQ(ParsedJson(bed.page.GetAll()), v);
       }},
      {"a list query delivering no items answers [] and configures nothing", false,
       [] {
         Bed bed(0);
         EXPECT_EQ(bed.Query(), Json::Value(Json::arrayValue));
         // This is the address channel 0 would have. With no channels listed it counts as
         // unconfigured, so the search must show it.
         bed.devices.found = {Found({10, 0, 0, 1}, 8000, "IPC")};
         EXPECT_EQ(bed.Search().size(), 1u);
       }},
      {"a disabled channel's address is found again; an enabled one's is not", false,
       [] {
         Bed bed;
         bed.List().items[2][90] = 0;
         bed.Query();
         // The first camera matches channel 0, which is enabled, and is left out. The second
         // matches channel 2, whose flag was cleared before the query, so it is offered again.
         bed.devices.found = {Found({10, 0, 0, 1}, 8000, "IPC"), Found({10, 0, 0, 3}, 8000, "IPC")};
         Json::Value v = bed.Search();
         ASSERT_EQ(v.size(), 1u);
         EXPECT_EQ(v[0]["IPAddr"].asString(), "10.0.0.3");
       }},
      {"the same address with another port, two alike, an NVR4 skipped", false,
       [] {
         Bed bed;
         bed.Query();
         bed.devices.found = {Found({10, 0, 0, 1}, 8000, "IPC"), Found({10, 0, 0, 1}, 8001, "IPC"),
                              Found({10, 9, 9, 9}, 80, "IPC"), Found({10, 9, 9, 9}, 80, "IPC"),
                              Found({10, 9, 9, 8}, 80, "NVR4")};
         Json::Value v = bed.Search();
         ASSERT_EQ(v.size(), 3u);
         EXPECT_EQ(v[0]["port"].asUInt(), 8001u);
         EXPECT_EQ(v[1]["IPAddr"].asString(), "10.9.9.9");
         EXPECT_EQ(v[2]["IPAddr"].asString(), "10.9.9.9");
         EXPECT_EQ(v[0]["UserPW"].asString(), kSecretMask);
         // The answer carries each such mask byte twice, in the array and under a key of its own,
         // and the two must agree.
         EXPECT_EQ(v[0]["Netmask_2"], v[0]["Netmask"][2]);
         EXPECT_FALSE(v[0].isMember("ch"));
       }},
      {"one record at 0.x.x.x answers []", false,
       [] {
         Bed bed;
         bed.devices.found = {Found({0, 1, 2, 3}, 80, "IPC")};
         EXPECT_EQ(bed.Search(), Json::Value(Json::arrayValue));
       }},
      {"a failed search answers err, one without right []", false,
       [] {
         Bed bed;
         // The two search results lead to different answers: 0 is a failure and gives the error
         // text, while 2 means the right is missing and gives an empty list.
         bed.devices.searchResult = 0;
         EXPECT_EQ(bed.page.QueryAll2(), CParamBase::kErr);
         bed.devices.searchResult = 2;
         EXPECT_EQ(bed.Search(), Json::Value(Json::arrayValue));
       }},
  });
}

TEST(IpChannelPage, ChannelCommandEdgeCases) {
  RunEdgeCases({
      {"an add without Enable enables; with Enable 0 the channel stays free", false,
       [] {
         Bed bed;
         // Both channels are freed first, so the 1 found in byte 90 after the first add was put
         // there by the page and is not left over from the bed.
         bed.List().items[1][90] = 0;
         bed.List().items[2][90] = 0;
         bed.Query();
         ASSERT_EQ(bed.Save(0, List(AddEntry(1))), CParamBase::kSaveDone);
         EXPECT_EQ(bed.LastSent()[90], 1);
         Json::Value e = AddEntry(2);
         e["Enable"] = 0;
         ASSERT_EQ(bed.Save(0, List(e)), CParamBase::kSaveDone);
         EXPECT_EQ(bed.LastSent()[90], 0);
         // Even with Enable 0 the camera's address is stored, as text in the 64 bytes from 328.
         EXPECT_EQ(BlockText(bed.LastSent(), 328, 64), "192.168.1.64");
       }},
      {"an add writes the keys it names and no other byte", false,
       [] {
         Bed bed;
         bed.Query();
         const std::vector<uint8_t> before = bed.List().items[3];
         Json::Value e = AddEntry(3);
         e["DevTypeULLlo"] = -2;
         e["DevTypeULLhi"] = 1;
         ASSERT_EQ(bed.Save(0, List(e)), CParamBase::kSaveDone);
         const std::vector<uint8_t>& sent = bed.devices.Of(530).saves.back().items.at(0);
         EXPECT_EQ(LeU32(sent.data() + 96), 0xFFFFFFFEu);
         EXPECT_EQ(LeU32(sent.data() + 100), 1u);
         EXPECT_EQ(BlockText(sent, 52, 36), "Typed-1");
         for (uint32_t b = 0; b < 520; ++b) {
           const bool named = (b >= 12 && b < 52 + 36) || b == 89 || b == 90 || (b >= 96 && b < 104) ||
                              (b >= 328 && b < 392);
           if (!named) {
             ASSERT_EQ(sent[b], before[b]) << b;
           }
         }
       }},
      {"one half of the device type alone writes neither", false,
       [] {
         Bed bed;
         bed.Query();
         const std::vector<uint8_t> before = bed.List().items[1];
         Json::Value e = AddEntry(1);
         e["DevTypeULLlo"] = 5;
         ASSERT_EQ(bed.Save(0, List(e)), CParamBase::kSaveDone);
         // Both halves, bytes 96 to 103, must be unchanged, although the entry did name the low
         // one.
         EXPECT_EQ(std::vector<uint8_t>(bed.LastSent().begin() + 96, bed.LastSent().begin() + 104),
                   std::vector<uint8_t>(before.begin() + 96, before.begin() + 104));
       }},
      {"Netmask_0 without mask_0 writes 0 into the first mask byte; no Netmask_0 keeps it", false,
       [] {
         Bed bed;
         bed.Query();
         const uint8_t was = bed.List().items[0][285];
         Json::Value e = AddEntry(0);
         // Netmask_0 is still missing here, so the page must ignore mask_0 and mask_1 and leave
         // byte 285 as it was.
         e["mask_0"] = 255;
         e["mask_1"] = 255;
         ASSERT_EQ(bed.Save(0, List(e)), CParamBase::kSaveDone);
         EXPECT_EQ(bed.LastSent()[285], was);
         e.removeMember("mask_0");
         // The presence of Netmask_0 switches the mask on, but the bytes come from the mask_ keys.
         // Its own 255 is not used: the missing mask_0 gives 0 at byte 284, and mask_1 gives 255
         // at 285.
         e["Netmask_0"] = 255;
         ASSERT_EQ(bed.Save(0, List(e)), CParamBase::kSaveDone);
         EXPECT_EQ(bed.LastSent()[284], 0);
         EXPECT_EQ(bed.LastSent()[285], 255);
       }},
      {"channel 31's code is 0x80000000, 32's 0xFFFF0020", false,
       [] {
         // 33 channels make 31 and 32 both valid. Up to 31 the code is one bit per channel, so 1
         // shifted by 31 is 0x80000000; channel 32 has no bit left and is sent as 0xFFFF0000 plus
         // its number.
         Bed bed(33);
         bed.Query();
         ASSERT_EQ(bed.Save(0, List(AddEntry(31))), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(bed.devices.Of(530).saves.back().items[0].data() + 4), 0x80000000u);
         ASSERT_EQ(bed.Save(1, AddEntry(32)), CParamBase::kSaveDone);
         EXPECT_EQ(LeU32(bed.devices.Of(530).saves.back().items[0].data() + 4), 0xFFFF0020u);
       }},
      {"a modify of channel = count answers failure, nothing sent", false,
       [] {
         Bed bed;
         bed.Query();
         EXPECT_EQ(bed.Save(1, AddEntry(4)), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.Sent(), 0u);
       }},
      {"an add to a channel outside the list refuses all of it, nothing sent", true,
       [] {
         Bed bed;
         bed.Query();
         // The valid entry stands first, so a page that sent entries as it went would already have
         // saved channel 0 before it met the bad one. The list has to be checked as a whole before
         // anything is sent.
         Json::Value list = List(AddEntry(0));
         list.append(AddEntry(4));
         EXPECT_EQ(bed.Save(0, list), CParamBase::kSaveFailed);
         list[1] = AddEntry(-1);
         EXPECT_EQ(bed.Save(0, list), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.Sent(), 0u);
       }},
      {"an add carrying the mask is refused", true,
       [] {
         Bed bed;
         bed.Query();
         Json::Value e = AddEntry(1);
         // The mask is what queries show in place of a password. Taken literally in an add, it
         // would become the camera's password.
         e["password"] = kSecretMask;
         EXPECT_EQ(bed.Save(0, List(e)), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.Sent(), 0u);
       }},
      {"a modify with the mask or without the password keeps it", true,
       [] {
         Bed bed;
         bed.Query();
         Json::Value e = AddEntry(2);
         e["password"] = kSecretMask;
         ASSERT_EQ(bed.Save(1, e), CParamBase::kSaveDone);
         EXPECT_EQ(BlockText(bed.LastSent(), 52, 36), "stored-2");
         e.removeMember("password");
         ASSERT_EQ(bed.Save(1, e), CParamBase::kSaveDone);
         EXPECT_EQ(BlockText(bed.LastSent(), 52, 36), "stored-2");
       }},
      {"a delete clears Enable alone; a list longer than the channels is cut", false,
       [] {
         Bed bed(2);
         bed.Query();
         const auto before = bed.List().items;
         Json::Value list(Json::arrayValue);
         // With two channels the list is cut to its first two entries, so the 7 is dropped before
         // it could count as a channel outside the list and refuse the delete.
         for (int i : {1, 0, 7}) {
           Json::Value e;
           e["deleteindex"] = i;
           list.append(e);
         }
         ASSERT_EQ(bed.Save(2, list), CParamBase::kSaveDone);
         const auto& sent = bed.devices.Of(530).saves.back().items;
         ASSERT_EQ(sent.size(), 2u);
         // Items go out in the order of the request, so the first one sent is channel 1, and its
         // record must match the queried one in every byte but the Enable flag.
         std::vector<uint8_t> expected = before[1];
         expected[90] = 0;
         EXPECT_EQ(sent[0], expected);
       }},
      {"a delete of a channel outside the list refuses all of it", true,
       [] {
         Bed bed;
         bed.Query();
         Json::Value list(Json::arrayValue);
         list.append(Json::Value());
         // The bed has channels 0 to 3, so 4 is the first index outside. An empty list, tried
         // next, is refused as well.
         list[0]["deleteindex"] = 4;
         EXPECT_EQ(bed.Save(2, list), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.Save(2, Json::Value(Json::arrayValue)), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.Sent(), 0u);
       }},
      {"no command before a query, none of an unknown type, none of broken text", false,
       [] {
         Bed bed;
         // Channel 0 exists on the device, but the page has not queried the list yet and so has no
         // record to modify.
         EXPECT_EQ(bed.Save(1, AddEntry(0)), CParamBase::kSaveFailed);
         bed.Query();
         EXPECT_EQ(bed.Save(4, AddEntry(0)), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.page.SaveAll("null"), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.page.SaveAll("{"), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.Sent(), 0u);
       }},
      {"a refusal for rights answers no-right and leaves the cached list", false,
       [] {
         Bed bed;
         const Json::Value before = bed.Query();
         bed.List().saveResult = 2;
         EXPECT_EQ(bed.Save(1, AddEntry(0)), CParamBase::kSaveNoRight);
         // The refused modify named a new address and password; neither may show up in the list
         // the page keeps, or it would differ from what the device holds.
         EXPECT_EQ(ParsedJson(bed.page.GetAll()), before);
       }},
  });
}

TEST(IpChannelPage, NetworkChangeEdgeCases) {
  RunEdgeCases({
      {"ipaddr 192.168.1.20 goes out as C0 A8 01 14 at 316, then 60 zero bytes", false,
       [] {
         Bed bed;
         // No query comes first: with a typed password the network change does not depend on the
         // channel list. 999 matches none of the bed's channels and is passed on as it is.
         Json::Value d;
         d["ChannelMask"] = 999;
         d["ipaddr"] = Json::Value(Json::arrayValue);
         for (int b : {192, 168, 1, 20}) d["ipaddr"].append(b);
         d["netMode"] = 2;
         d["UserName"] = "admin";
         d["Password"] = "typed";
         ASSERT_EQ(bed.Save(3, d), CParamBase::kSaveDone);
         ASSERT_EQ(bed.devices.savedMessages, std::vector<uint32_t>{848});
         const std::vector<uint8_t>& r = bed.devices.Of(848).saves.back().items.at(0);
         ASSERT_EQ(r.size(), 832u);
         EXPECT_EQ(LeU32(r.data()), 832u);
         EXPECT_EQ(std::vector<uint8_t>(r.begin() + 316, r.begin() + 320),
                   (std::vector<uint8_t>{0xC0, 0xA8, 0x01, 0x14}));
         // The bytes after the four of the address must be zero, so nothing else spills into the
         // rest of this area.
         EXPECT_EQ(std::vector<uint8_t>(r.begin() + 320, r.begin() + 380), std::vector<uint8_t>(60, 0));
         EXPECT_EQ(LeU32(r.data() + 4), 999u);
         EXPECT_EQ(r[29], 2);
         EXPECT_EQ(BlockText(r, 732, 32), "typed");
       }},
      {"missing keys still send a record of zeros", false,
       [] {
         Bed bed;
         ASSERT_EQ(bed.Save(3, Json::Value(Json::objectValue)), CParamBase::kSaveDone);
         std::vector<uint8_t> zeros(832, 0);
         // The record's own size is the one value expected without any keys: 832 is 0x340, so the
         // record starts with 40 03 00 00.
         PutLeU32(zeros.data(), 832);
         EXPECT_EQ(bed.devices.Of(848).saves.back().items.at(0), zeros);
       }},
      {"the mask of a configured camera sends its stored password", true,
       [] {
         Bed bed;
         // The query has to come first, because the page takes the real password from the queried
         // list; ChannelMask 1 then selects channel 1 and its "stored-1".
         bed.Query();
         Json::Value d;
         d["ChannelMask"] = 1;
         d["Password"] = kSecretMask;
         ASSERT_EQ(bed.Save(3, d), CParamBase::kSaveDone);
         EXPECT_EQ(BlockText(bed.devices.Of(848).saves.back().items.at(0), 732, 32), "stored-1");
       }},
      {"the mask of a found camera sends the password it reported", true,
       [] {
         Bed bed;
         bed.devices.found = {Found({10, 7, 7, 7}, 80, "IPC", "found-pw")};
         bed.Search();
         Json::Value d;
         d["ChannelMask"] = 999;
         // A found camera has no channel, so its current address tells the page which search
         // result the mask stands for. The first append turns the missing member into an array.
         for (int b : {10, 7, 7, 7}) d["oldIPAddr"].append(b);
         d["Password"] = kSecretMask;
         ASSERT_EQ(bed.Save(3, d), CParamBase::kSaveDone);
         EXPECT_EQ(BlockText(bed.devices.Of(848).saves.back().items.at(0), 732, 32), "found-pw");
       }},
      {"after a logout the found cameras' passwords are gone", true,
       [] {
         Bed bed;
         bed.devices.found = {Found({10, 7, 7, 7}, 80, "IPC", "found-pw")};
         bed.Search();
         // The request below is the one that succeeded in the row before, so its failure shows
         // that the logout dropped the remembered password.
         bed.page.OnLogout(nullptr);
         Json::Value d;
         d["ChannelMask"] = 999;
         for (int b : {10, 7, 7, 7}) d["oldIPAddr"].append(b);
         d["Password"] = kSecretMask;
         EXPECT_EQ(bed.Save(3, d), CParamBase::kSaveFailed);
       }},
      {"the mask of no known camera is refused", true,
       [] {
         // Neither a query nor a search has run, so the page knows no password that the mask could
         // stand for and must refuse rather than send the mask itself.
         Bed bed;
         Json::Value d;
         d["ChannelMask"] = 999;
         d["Password"] = kSecretMask;
         EXPECT_EQ(bed.Save(3, d), CParamBase::kSaveFailed);
         EXPECT_EQ(bed.Sent(), 0u);
       }},
  });
}

TEST(IpChannelPage, KeyIsServedByItsPage) {
  // The registry is built before the lookup, since Find searches the rows it holds; the row's
  // create function then has to make an IPCSet and not some other page.
  ParamPageRegistry::Instance().Build();
  const auto row = ParamPageRegistry::Instance().Find(530);
  ASSERT_TRUE(row.has_value());
  std::unique_ptr<CParamBase> page(row->create());
  EXPECT_NE(dynamic_cast<IPCSet*>(page.get()), nullptr);
}

}  // namespace ip_channel_page_test
