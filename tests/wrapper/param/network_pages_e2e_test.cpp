// The IP channel and network pages through qv_query_param / qv_set_param
// against the simulator: the camera search over its found cameras, a found
// camera added to a channel, the modify and delete commands, the camera
// network change on the wire, the network base's account texts, IPv6 and
// RTSP order, and every masked page saved back as queried.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimServices.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/MsgTypes.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/ParamBlockTexts.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/param/ParamCodecs.h"
#include "wrapper/param/ParamSchema.h"

using namespace sessiontest;
using wraptest::BlockText;
using wraptest::CleanBlockTexts;
using wraptest::PutBlockText;

// Named apart from the other pages' tests, with which it shares a unity file.
namespace network_pages_e2e {

// What qv_set_param returns when the device refuses a save for lack of rights, as against the -1
// of a command that the wrapper itself turns down.
constexpr int kSaveNoRight = -18;

// Four channels; five found cameras: one at channel 0's address, one there
// with another port, two alike, one recorder.
std::string Config() {
  // The search is expected to leave out camera 1, which matches channel 0 in address and port, and
  // the recorder, camera 5. Cameras 2, 3 and 4 remain, in this order, and the tests below index
  // the result by it.
  return "[device]\nname = NetPages\nchannels = 4\ntype = 6\n"
         "[login]\nprofile = srp\nmax_users = 8\n[user admin]\npassword = admin1\nadmin = 1\n"
         "[found_camera 1]\nip = 10.0.0.5\nport = 8000\npassword = cam-a\n"
         "[found_camera 2]\nip = 10.0.0.5\nport = 8001\npassword = cam-b\n"
         "[found_camera 3]\nip = 10.0.0.7\nport = 80\nuser = admin\npassword = cam-c\nmac = 00:11:22:33:44:55\n"
         "[found_camera 4]\nip = 10.0.0.7\nport = 80\nuser = admin\npassword = cam-c\n"
         "[found_camera 5]\nip = 10.0.0.9\nport = 80\nkind = NVR4\n";
}

// The request that goes with each call: message is the page key and type the operation. The tests
// use 1000 to query, 1100 to search for cameras and 2000 to save.
std::string Envelope(int key, int type) {
  Json::Value request;
  request["message"] = key;
  request["type"] = type;
  return qvwrapper::WriteJsonText(request);
}




using Spans = std::vector<std::pair<uint32_t, uint32_t>>;

// Checks that nothing changed except within the given spans, each running from its first byte up
// to but not including its second. Bytes inside a span are not looked at, so callers test those
// separately. A failed assertion ends only this helper, not the calling test.
void ExpectSameOutside(const std::vector<uint8_t>& was, const std::vector<uint8_t>& now, const Spans& spans) {
  ASSERT_EQ(was.size(), now.size());
  for (uint32_t b = 0; b < was.size(); ++b) {
    bool inside = false;
    for (const auto& s : spans) inside = inside || (b >= s.first && b < s.second);
    if (!inside) {
      ASSERT_EQ(now[b], was[b]) << "byte " << b;
    }
  }
}

// Drives the wrapper through its public calls and checks the result on the simulator's side, in
// its parameter store and its log of received messages. The store shows what was kept, the log
// what was sent and in which order.
class NetworkPagesE2E : public SessionSimTest {
 protected:
  void SetUp() override {
    StartSim(Config());
    // The channel list: channel 0 enabled at 10.0.0.5:8000, the others free,
    // each with a readable stored password.
    devsim::ParamBlock list = Stored(530);
    for (uint32_t c = 0; c < list.list.size(); ++c) {
      std::vector<uint8_t>& item = list.list[c];
      const qvwrapper::ParamPageSchema& s = *qvwrapper::FindParamSchema(530);
      CleanBlockTexts(item, s.itemFields, s.itemFieldCount);
      const uint8_t ip[4] = {10, 0, 0, uint8_t(c == 0 ? 5 : 100 + c)};
      std::memcpy(item.data() + 8, ip, 4);
      PutLeU32(item.data() + 12, 8000);
      PutBlockText(item, 52, 36, "stored-" + std::to_string(c));
      // Byte 90 is the channel's enable flag, which the add and delete tests look at again.
      item[90] = c == 0 ? 1 : 0;
    }
    // Stored() hands out a copy, so the edits above take effect only once the block is put back
    // here.
    sim->Services().Params().SetCurrent(530, list);
  }

  // Returns a null value after a failed call. The failure is recorded without stopping the test,
  // because a fatal assertion cannot be used in a function that returns a value.
  Json::Value Query(int key, int type = 1000) {
    std::vector<char> buffer(1024 * 1024);
    const int result =
        qv_query_param(&device, Envelope(key, type).c_str(), buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(result, 0) << key;
    return result == 0 ? wraptest::ParsedJson(buffer.data()) : Json::Value();
  }
  // Hands back the raw result without checking it, so tests can expect refusals as well as
  // success.
  int Save(int key, const Json::Value& v) {
    return qv_set_param(&device, Envelope(key, 2000).c_str(), qvwrapper::WriteJsonText(v).c_str());
  }
  // Camera commands travel as saves of page 530 with the command in type: 0 adds, 1 modifies, 2
  // deletes and 3 changes a camera's network settings. Add and delete take an array as data, the
  // other two a single object.
  int Command(int type, const Json::Value& data) {
    Json::Value v;
    v["type"] = type;
    v["data"] = data;
    return Save(530, v);
  }
  devsim::ParamBlock Stored(uint16_t message) { return sim->Services().Params().Current(message).value(); }
  // The parameter types of the saves the simulator received, in order.
  std::vector<uint16_t> Saved() {
    std::vector<uint16_t> types;
    // The log is read from its start, so the list covers every save of the test so far, not just
    // those of the latest call.
    for (const devsim::LogEntry& e : sim->Log().Snapshot())
      if (e.head.MsgType == qvnet::kMsgTypeParamSave) types.push_back(e.head.MsgSubType);
    return types;
  }
  devsim::ParamBlock LastSaveOf(uint16_t message) {
    devsim::ParamBlock sent;
    // Later matches overwrite earlier ones, which leaves the last save. If none was logged the
    // block stays empty, so callers check its list or use at() before reading bytes.
    for (const devsim::LogEntry& e : sim->Log().Snapshot())
      if (e.head.MsgType == qvnet::kMsgTypeParamSave && e.head.MsgSubType == message) {
        EXPECT_TRUE(devsim::ParseSaveBody(e.body.data(), e.body.size(), sent));
      }
    return sent;
  }
  // 511 (and its parts) with readable texts, NetworkMode 0 and UseIPV6 set.
  void CleanNetBase(bool useIpv6) {
    const qvwrapper::ParamPageSchema& s = *qvwrapper::FindParamSchema(511);
    devsim::ParamBlock base = Stored(511);
    CleanBlockTexts(base.item, s.leadFields, s.leadFieldCount);
    // Byte 24 is NetworkMode and byte 265 UseIPV6. Both are fixed here because the tests depend on
    // them: the IPv6 part, 600, is expected to be sent only when UseIPV6 is set.
    base.item[24] = 0;
    base.item[265] = useIpv6 ? 1 : 0;
    sim->Services().Params().SetCurrent(511, base);
    devsim::ParamBlock ipv6 = Stored(600);
    // Part 600 is stored as a message of its own, but its fields are described inside the schema
    // of 511, hence the lookup through the parent.
    CleanBlockTexts(ipv6.item, qvwrapper::FindParamPart(s, 600)->leadFields, 4);
    sim->Services().Params().SetCurrent(600, ipv6);
    for (uint16_t m : {548, 512}) {
      devsim::ParamBlock b = Stored(m);
      const qvwrapper::ParamPageSchema& own = *qvwrapper::FindParamSchema(m);
      CleanBlockTexts(b.item, own.leadFields, own.leadFieldCount);
      sim->Services().Params().SetCurrent(m, b);
    }
  }
};

TEST_F(NetworkPagesE2E, SearchListsTheOtherPortAndBothAlike) {
  ASSERT_EQ(Query(530).size(), 4u);
  const Json::Value found = Query(530, 1100);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0]["IPAddr"].asString(), "10.0.0.5");
  EXPECT_EQ(found[0]["port"].asUInt(), 8001u);
  EXPECT_EQ(found[1]["IPAddr"].asString(), "10.0.0.7");
  EXPECT_EQ(found[2]["IPAddr"].asString(), "10.0.0.7");
  // Only camera 3 is configured with this address, which confirms that it comes before its twin.
  EXPECT_EQ(found[1]["MacAddr"].asString(), "00:11:22:33:44:55");
  EXPECT_EQ(found[1]["UserPW"].asString(), qvwrapper::kSecretMask);
}

TEST_F(NetworkPagesE2E, AFoundCameraAddedToChannel3ChangesOnlyItsNamedFieldsAndEnable) {
  Query(530);
  const Json::Value found = Query(530, 1100)[1];
  const devsim::ParamBlock before = Stored(530);
  Json::Value entry;
  // Channels count from 0, so 3 is the last of the four.
  entry["boundchannel"] = 3;
  entry["ip"] = found["IPAddr"];
  entry["port"] = found["port"];
  entry["protocol"] = found["Protocol"];
  entry["username"] = found["UserName"];
  // A password has to be typed in, since the search answers only a mask for it.
  entry["password"] = "Typed-1";
  entry["mac"] = found["MacAddr"];
  entry["chnmax"] = found["chnmax"];
  entry["WebPort"] = found["WebPort"];
  entry["devtype"] = found["devtype"];
  entry["manufacturer"] = found["manufacturer"];
  Json::Value list(Json::arrayValue);
  list.append(entry);
  ASSERT_EQ(Command(0, list), 0);
  const devsim::ParamBlock after = Stored(530);
  ASSERT_EQ(after.list.size(), 4u);
  for (size_t c = 0; c < 3; ++c) EXPECT_EQ(after.list[c], before.list[c]) << c;
  const std::vector<uint8_t>& now = after.list[3];
  // The spans are the fields that the command names, plus the enable byte at 90. Bytes 8 to 11,
  // the numeric address set in SetUp, are not among them and must stay as they were: the new
  // address goes in as text at 328.
  ExpectSameOutside(before.list[3], now,
                    {{328, 392}, {12, 16}, {89, 90}, {16, 88}, {104, 140}, {91, 92}, {404, 408}, {176, 212},
                     {212, 248}, {90, 91}});
  EXPECT_EQ(BlockText(now, 328, 64), "10.0.0.7");
  EXPECT_EQ(BlockText(now, 52, 36), "Typed-1");
  EXPECT_EQ(now[90], 1);
  // The entry's manufacturer is copied from the search answer, so this text came from the
  // simulator and passed through the wrapper twice.
  EXPECT_EQ(BlockText(now, 212, 36), "DevSim");
  // The list answers the new camera.
  const Json::Value listed = Query(530)[3];
  EXPECT_EQ(listed["sIPAddr"].asString(), "10.0.0.7");
  EXPECT_EQ(listed["UserPW"].asString(), qvwrapper::kSecretMask);
}

TEST_F(NetworkPagesE2E, AModifyAtTheChannelCountSendsNothingAndADeleteClearsEnableOnly) {
  Query(530);
  Json::Value modify;
  // With four channels the valid numbers are 0 to 3, so 4 is the first one out of range. The log
  // is checked too, since the return value alone would not show that nothing was sent.
  modify["boundchannel"] = 4;
  modify["ip"] = "10.1.1.1";
  EXPECT_EQ(Command(1, modify), -1);
  EXPECT_TRUE(Saved().empty());

  const devsim::ParamBlock before = Stored(530);
  Json::Value list(Json::arrayValue);
  list.append(Json::Value());
  list[0]["deleteindex"] = 0;
  ASSERT_EQ(Command(2, list), 0);
  const devsim::ParamBlock after = Stored(530);
  // The expected item is the old one with a single byte cleared. The address, the port and the
  // stored password of a deleted channel stay in place.
  std::vector<uint8_t> expected = before.list[0];
  expected[90] = 0;
  EXPECT_EQ(after.list[0], expected);
  for (size_t c = 1; c < 4; ++c) EXPECT_EQ(after.list[c], before.list[c]) << c;
}

TEST_F(NetworkPagesE2E, ARemoteNetworkChangeSendsTheNewAddressAt316) {
  Json::Value d;
  d["ChannelMask"] = 999;
  // Addresses are given as arrays of four numbers. Appending to a missing key creates the array.
  for (int b : {10, 0, 0, 7}) d["oldIPAddr"].append(b);
  for (int b : {192, 168, 1, 20}) d["ipaddr"].append(b);
  d["netMode"] = 2;
  d["Password"] = "typed";
  ASSERT_EQ(Command(3, d), 0);
  // The command comes in through page 530 but goes out as message 848 alone; the channel list
  // itself is not saved.
  EXPECT_EQ(Saved(), std::vector<uint16_t>{848});
  const devsim::ParamBlock sent = LastSaveOf(848);
  ASSERT_EQ(sent.list.size(), 1u);
  const std::vector<uint8_t>& r = sent.list[0];
  ASSERT_EQ(r.size(), 832u);
  EXPECT_EQ(std::vector<uint8_t>(r.begin() + 316, r.begin() + 320), (std::vector<uint8_t>{0xC0, 0xA8, 0x01, 0x14}));
  EXPECT_EQ(std::vector<uint8_t>(r.begin() + 320, r.begin() + 380), std::vector<uint8_t>(60, 0));
  EXPECT_EQ(r[252], 10);
}

TEST_F(NetworkPagesE2E, NetBaseOn3GPageWritesOnlyThe3GTextsAndNo600WithoutIpv6) {
  CleanNetBase(false);
  const devsim::ParamBlock before = Stored(511);
  Json::Value v = Query(511);
  v["curPage"] = 2;
  v["NetworkMode"] = 0;
  // Each text gets a new value made from its own key, including the PPPoE ones that this page must
  // not write. A text stored in the wrong place can then be recognised by its content.
  for (const char* key : {"PPPOEuser", "Password", "APN", "DialCode", "WirelessUser", "WirelessPwd", "User3G", "Pwd3G"})
    v[key] = std::string("n-") + key;
  v["Local_ipv6_addr"] = "fe80::1";
  ASSERT_EQ(Save(511, v), 0);
  const devsim::ParamBlock after = Stored(511);
  // The PPPoE user and password lie at 36 to 107, outside both spans, so they must keep their old
  // bytes even though the JSON carries new ones.
  ExpectSameOutside(before.item, after.item, {{108, 252}, {280, 352}});
  EXPECT_EQ(BlockText(after.item, 316, 36), "n-Pwd3G");
  EXPECT_EQ(BlockText(after.item, 36, 36), BlockText(before.item, 36, 36));
  // The order matters: 548, with the RTSP part, goes first and 511 after it. 600 is missing
  // despite the IPv6 address in the JSON, because UseIPV6 is off.
  EXPECT_EQ(Saved(), (std::vector<uint16_t>{548, 511}));
}

TEST_F(NetworkPagesE2E, NetBaseWith548RefusedForRightsSendsNothingMore) {
  CleanNetBase(true);
  const Json::Value v = Query(511);
  EXPECT_TRUE(v.isMember("RtspPort"));
  EXPECT_TRUE(v.isMember("Local_ipv6_addr"));
  // Set after the query, so that only the save of 548 meets the refusal.
  sim->Services().SetAnswer(qvnet::kMsgTypeParamSave, false, 548, devsim::CannedAnswer{qvnet::kAckNoRight, {}});
  EXPECT_EQ(Save(511, v), kSaveNoRight);
  // The first of the saves is refused, and the rest must not follow. Otherwise the device would be
  // left with half of the page's settings changed.
  EXPECT_EQ(Saved(), std::vector<uint16_t>{548});
}

TEST_F(NetworkPagesE2E, EveryMaskedPageSavedBackAsQueriedKeepsTheStoredPasswords) {
  CleanNetBase(true);
  const devsim::ParamBlock base = Stored(511), rtsp = Stored(548), ddns = Stored(512), list = Stored(530);
  // Which account texts are written depends on curPage, so one page alone would not put every
  // masked password to the test. Each round queries again and therefore sends the masks back.
  for (int page : {1, 2, 3}) {
    Json::Value v = Query(511);
    v["curPage"] = page;
    ASSERT_EQ(Save(511, v), 0) << page;
  }
  ASSERT_EQ(Save(548, Query(548)), 0);
  ASSERT_EQ(Save(512, Query(512)), 0);
  const devsim::ParamBlock baseAfter = Stored(511);
  // The three passwords of the network base, 36 bytes each, are compared as raw bytes so that a
  // change after the end of the text is noticed too.
  for (const auto& span : Spans{{72, 108}, {216, 252}, {316, 352}})
    EXPECT_EQ(std::vector<uint8_t>(baseAfter.item.begin() + span.first, baseAfter.item.begin() + span.second),
              std::vector<uint8_t>(base.item.begin() + span.first, base.item.begin() + span.second));
  EXPECT_EQ(Stored(548).item, rtsp.item);
  EXPECT_EQ(Stored(512).item, ddns.item);

  // The channel list's password through a modify of the row as listed.
  const Json::Value row = Query(530)[0];
  EXPECT_EQ(row["UserPW"].asString(), qvwrapper::kSecretMask);
  Json::Value modify;
  modify["boundchannel"] = 0;
  modify["ip"] = row["sIPAddr"];
  modify["port"] = row["Port"];
  modify["protocol"] = row["Protocol"];
  modify["username"] = row["UserName"];
  // The listed password is the mask. The modify must take it as unchanged and keep the stored text
  // at 52 to 87, not write the mask over it.
  modify["password"] = row["UserPW"];
  ASSERT_EQ(Command(1, modify), 0);
  const devsim::ParamBlock listAfter = Stored(530);
  EXPECT_EQ(std::vector<uint8_t>(listAfter.list[0].begin() + 52, listAfter.list[0].begin() + 88),
            std::vector<uint8_t>(list.list[0].begin() + 52, list.list[0].begin() + 88));

  // A found camera's network change with its listed (masked) password.
  const Json::Value found = Query(530, 1100)[0];
  Json::Value d;
  d["ChannelMask"] = 999;
  for (int b : {10, 0, 0, 5}) d["oldIPAddr"].append(b);
  d["mediaPort"] = found["port"];
  d["Password"] = found["UserPW"];
  ASSERT_EQ(Command(3, d), 0);
  // Here the mask must be replaced by the real password before sending, since the camera needs it.
  // Cameras 1 and 2 share an address, so getting cam-b and not cam-a shows that the password
  // belongs to the listed entry.
  EXPECT_EQ(BlockText(LastSaveOf(848).list.at(0), 732, 32), "cam-b");
}

}  // namespace network_pages_e2e
