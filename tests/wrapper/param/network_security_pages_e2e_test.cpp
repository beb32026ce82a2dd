// The network security, certificate and platform pages through
// qv_query_param / qv_set_param against the simulator: the HTTPS record's
// exact answer, the three query forms on the wire, a black list of three
// ranges, certificate and key files sent whole or not at all, the push
// registration's own wait on a device that does not answer, the push
// subscription's fresh record, the signed remote port, and the masked
// pages saved back as queried; the e-mail, FTP, cloud and HTTP post pages:
// the upload plan's signed masks, the cloud keys in the web pages'
// spelling, the cloud header's element, the signed alarm switch.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimServices.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/MsgTypes.h"
#include "support/TempDir.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/ParamBlockTexts.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/param/ParamSchema.h"

using namespace sessiontest;
using wraptest::CleanBlockTexts;

// Named apart from the other pages' tests, with which it shares a unity file.
namespace network_security_pages_e2e {

// The request text that goes with each call: type 1000 asks for the current values and 2000 saves.
std::string Envelope(int key, int type) {
  Json::Value request;
  request["message"] = key;
  request["type"] = type;
  return qvwrapper::WriteJsonText(request);
}

// Byte i is seed + 13 * i + 5, cut to eight bits: seed 1 gives 6, 19, 32. Since 13 is odd, the
// bytes repeat only after 256, so content that was shifted or cut short does not match. Different
// seeds tell two files apart.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i * 13 + 5);
  return bytes;
}

// Checks from `from` up to but without `to`, which must not lie past the end. An empty range
// counts as zero.
bool ZeroBytes(const std::vector<uint8_t>& b, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (b[i] != 0) return false;
  return true;
}

// Each test goes through the public calls and then looks at the simulator from behind: at its
// stored blocks for what a save left there, and at its log for what was really sent. The log is
// what tells a save that was refused locally from one that failed on the device.
class NetworkSecurityPagesE2E : public SessionSimTest {
 protected:
  void SetUp() override {
    // A failed ASSERT leaves SetUp at once, so the simulator is not started without a directory
    // for the files.
    ASSERT_TRUE(dir.ok());
    StartSim();
  }

  std::string QueryText(int key, int type = 1000) {
    std::vector<char> buffer(256 * 1024);
    // A failed query is noted but does not end the test: the caller gets an empty text and goes
    // on.
    const int result =
        qv_query_param(&device, Envelope(key, type).c_str(), buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(result, 0) << key;
    return result == 0 ? std::string(buffer.data()) : std::string();
  }
  Json::Value Query(int key) { return wraptest::ParsedJson(QueryText(key)); }
  int Save(int key, const Json::Value& v) {
    return qv_set_param(&device, Envelope(key, 2000).c_str(), qvwrapper::WriteJsonText(v).c_str());
  }
  std::vector<uint8_t> Stored(uint16_t message) { return sim->Services().Params().Current(message).value().item; }
  void Store(uint16_t message, const std::vector<uint8_t>& item) {
    // Starts from the current block and replaces its item alone, so that the block's list of
    // channel items stays as it was.
    devsim::ParamBlock block = sim->Services().Params().Current(message).value();
    block.item = item;
    sim->Services().Params().SetCurrent(message, block);
  }
  // The bodies of the requests of `msgType` on `message` the simulator received.
  std::vector<std::vector<uint8_t>> Received(uint16_t msgType, uint16_t message) {
    std::vector<std::vector<uint8_t>> bodies;
    for (const devsim::LogEntry& e : sim->Log().Snapshot())
      if (e.head.MsgType == msgType && e.head.MsgSubType == message) bodies.push_back(e.body);
    return bodies;
  }
  size_t SavesOf(uint16_t message) { return Received(qvnet::kMsgTypeParamSave, message).size(); }
  // A chosen file of `size` pattern bytes: its handle.
  std::string Chosen(const std::string& name, size_t size, uint8_t seed) {
    const std::string path = dir.file(name);
    const std::vector<uint8_t> bytes = Pattern(size, seed);
    // The stream is a temporary and is closed at the end of this statement. The file is therefore
    // complete before its path is handed to qv_choose_file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(size));
    char handle[33] = {};
    EXPECT_EQ(qv_choose_file(path.c_str(), handle, sizeof handle), 0);
    return handle;
  }

  // The key's block with readable texts, queried (a secret masked in the
  // answer) and saved back as answered: the stored block unchanged.
  void ExpectMaskedAnswerSavesBackUnchanged(uint16_t key) {
    SCOPED_TRACE(key);
    const qvwrapper::ParamPageSchema& s = *qvwrapper::FindParamSchema(key);
    std::vector<uint8_t> item = Stored(key);
    // The texts are made readable and stored back before the query, so that any difference at the
    // end comes from the save and not from filler bytes that JSON cannot carry.
    CleanBlockTexts(item, s.leadFields, s.leadFieldCount);
    Store(key, item);
    const std::string answer = QueryText(key);
    EXPECT_NE(answer.find("********"), std::string::npos);
    // The answer is sent back word for word, asterisks included. Were the mask taken for a new
    // password, the stored block would differ below.
    ASSERT_EQ(qv_set_param(&device, Envelope(key, 2000).c_str(), answer.c_str()), 0);
    EXPECT_EQ(Stored(key), item);
  }

  qvtest::TempDir dir;
};

TEST_F(NetworkSecurityPagesE2E, HttpsOnAt443AnswersExactlyItsThreeKeysAskedWithTheChannelMask) {
  // The record starts with its own size of 16. The switch is the byte at 8 and the port the word
  // at 12.
  std::vector<uint8_t> record(16, 0);
  PutLeU32(record.data(), 16);
  record[8] = 1;
  PutLeU32(record.data() + 12, 443);
  Store(822, record);
  // The whole text is compared, so an extra key, another order or a missing line end would fail
  // too.
  EXPECT_EQ(QueryText(822), "{\"HttpsPort\":443,\"HttpsSwitch\":1,\"HttpsType\":0}\n");
  // On the wire: {u32 36} and the 36-byte header with every channel bit.
  const auto asked = Received(qvnet::kMsgTypeParamQuery, 822);
  ASSERT_EQ(asked.size(), 1u);
  // Four bytes in front and the 36-byte header make 40. The header itself is its size and 32 bytes
  // of channel mask.
  ASSERT_EQ(asked[0].size(), 40u);
  EXPECT_EQ(LeU32(asked[0].data() + 4), 36u);
  EXPECT_EQ(std::vector<uint8_t>(asked[0].begin() + 8, asked[0].end()), std::vector<uint8_t>(32, 0xFF));
  // The switch asks with its own record, the address lists with nothing.
  QueryText(713);
  const auto switchAsked = Received(qvnet::kMsgTypeParamQuery, 713);
  ASSERT_EQ(switchAsked.size(), 1u);
  ASSERT_EQ(switchAsked[0].size(), 52u);
  EXPECT_EQ(LeU32(switchAsked[0].data() + 4), 48u);
  // The switch's record of 48 bytes is sent with its size filled in and the rest zero, so the body
  // has 52 bytes.
  EXPECT_TRUE(ZeroBytes(switchAsked[0], 8, 52));
  QueryText(863);
  const auto listAsked = Received(qvnet::kMsgTypeParamQuery, 863);
  ASSERT_EQ(listAsked.size(), 1u);
  EXPECT_LE(listAsked[0].size(), 4u);
}

TEST_F(NetworkSecurityPagesE2E, ABlacklistOfThreeWritesThemAndZeroesTheRest) {
  const std::vector<uint8_t> before = Stored(863);
  Json::Value v = Query(863);
  ASSERT_EQ(v["Blacklist"].size(), 64u);
  Json::Value three(Json::arrayValue);
  for (int i = 0; i < 3; ++i) {
    Json::Value range(Json::objectValue);
    for (int k = 0; k < 16; ++k) {
      // Addresses have 16 places. Range i starts at 192, 191, 190, 10 + i and ends at 192, 191,
      // 190, 20 + i, and the other twelve places are 0.
      range["StartIPAddress"].append(k < 4 ? (k == 3 ? 10 + i : 192 - k) : 0);
      range["EndIPAddress"].append(k < 4 ? (k == 3 ? 20 + i : 192 - k) : 0);
    }
    range["IPType"] = 0;
    three.append(range);
  }
  v["Blacklist"] = three;
  v["BlacklistCount"] = 3;
  ASSERT_EQ(Save(863, v), 0);
  const std::vector<uint8_t> after = Stored(863);
  ASSERT_EQ(after.size(), 5136u);
  EXPECT_EQ(LeU32(after.data() + 8), 3u);
  for (int i = 0; i < 3; ++i) {
    // A range takes 40 bytes from 16 on: the start address, the end address 16 bytes later and the
    // type at 32.
    EXPECT_EQ(after[16 + 40 * i + 3], 10 + i);
    EXPECT_EQ(after[16 + 40 * i + 16 + 3], 20 + i);
    EXPECT_EQ(after[16 + 40 * i + 32], 0);
  }
  // The 61 ranges that were not given, from 136 up to 2576, have to be cleared. 2576 is 16 + 64 *
  // 40, the end of this list.
  EXPECT_TRUE(ZeroBytes(after, 16 + 40 * 3, 2576));
  // A second area of the same size, 64 * 40 bytes, follows in the record. Saving the black list
  // must leave it as it was.
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + 2576, after.end()),
            std::vector<uint8_t>(before.begin() + 2576, before.end()));
}

TEST_F(NetworkSecurityPagesE2E, CertificatesAreSentWholeOrNotAtAll) {
  Json::Value install(Json::objectValue);
  install["CerType"] = 0;
  install["bInstall"] = 1;
  install["filePath"] = Chosen("ca.pem", 5120, 1);
  ASSERT_EQ(Save(823, install), 0);
  std::vector<uint8_t> stored = Stored(823);
  ASSERT_EQ(stored.size(), 5144u);
  // The file's bytes go to 8 and on, and the field holds 5120 of them. The length stands behind it
  // at 5128, so this file fills the field to the last byte.
  EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 8, stored.begin() + 5128), Pattern(5120, 1));
  EXPECT_EQ(LeU32(stored.data() + 5128), 5120u);

  // One byte more than the field can hold: the file is refused, not cut.
  install["filePath"] = Chosen("long.pem", 5121, 2);
  EXPECT_NE(Save(823, install), 0);
  // The file exists and would fit, but this is its path and not the handle that choosing it gave.
  // A save accepts the handle alone.
  install["filePath"] = dir.file("ca.pem");
  EXPECT_NE(Save(823, install), 0);
  EXPECT_EQ(SavesOf(823), 1u);

  // A shorter file after the longer one: zeros past its end.
  install["filePath"] = Chosen("short.pem", 300, 3);
  ASSERT_EQ(Save(823, install), 0);
  stored = Stored(823);
  EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 8, stored.begin() + 308), Pattern(300, 3));
  // The rest of the field has to be cleared, or the end of the 5120-byte certificate would still
  // stand behind the new one.
  EXPECT_TRUE(ZeroBytes(stored, 308, 5128));
  EXPECT_EQ(LeU32(stored.data() + 5128), 300u);
}

TEST_F(NetworkSecurityPagesE2E, HttpsCertificateAndKeyPlaceTheKeyRightAfterTheCertificate) {
  Query(827);
  Json::Value v(Json::objectValue);
  v["HttpsEnable"] = 1;
  v["FileType"] = 1;
  // Certificate and key share one area of 10240 bytes from 56 on, and 6000 + 4240 fills it
  // exactly. The key starts at 56 + 6000 = 6056, so its place depends on the length of the
  // certificate.
  v["CerFile"] = Chosen("c.pem", 6000, 4);
  v["KeyFile"] = Chosen("k.pem", 4240, 9);
  ASSERT_EQ(Save(827, v), 0);
  const std::vector<uint8_t> stored = Stored(827);
  ASSERT_EQ(stored.size(), 10296u);
  EXPECT_EQ(LeU32(stored.data() + 16), 6000u);
  EXPECT_EQ(LeU32(stored.data() + 20), 4240u);
  EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 56, stored.begin() + 6056), Pattern(6000, 4));
  EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 6056, stored.end()), Pattern(4240, 9));
  EXPECT_EQ(Query(827)["Filebuff"].asString(), "********");

  // With one more byte the two no longer fit together, although each would fit alone. Nothing is
  // sent, as the count of saves shows.
  v["KeyFile"] = Chosen("k2.pem", 4241, 9);
  EXPECT_NE(Save(827, v), 0);
  EXPECT_EQ(SavesOf(827), 1u);
}

TEST_F(NetworkSecurityPagesE2E, PushRegistrationGivesUpAfterItsOwnWait) {
  Json::Value v(Json::objectValue);
  for (const char* key : {"device token", "channel id", "api key", "secret key", "deviece name", "phone name",
                          "phone type"})
    v[key] = key;
  v["push type"] = 2;
  ASSERT_EQ(Save(596, v), 0);
  // The record is 32 bytes and seven texts of 256 each, 1824 in all. The whole of it is compared,
  // so the space behind each text has to be zero as well.
  std::vector<uint8_t> expected(1824, 0);
  PutLeU32(expected.data(), 1824);
  PutLeU32(expected.data() + 16, 2);
  for (const auto& [at, text] : std::vector<std::pair<size_t, std::string>>{
           {32, "device token"}, {288, "channel id"}, {544, "api key"}, {800, "secret key"},
           {1056, "deviece name"}, {1312, "phone name"}, {1568, "phone type"}})
    std::copy(text.begin(), text.end(), expected.begin() + ptrdiff_t(at));
  EXPECT_EQ(Stored(596), expected);

  // The tests' scale makes the SDK's own wait 2.5 s: a give-up after 5 s is
  // the page's "time out".
  sim->Command("ignore 216");
  v["time out"] = 5000;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Save(596, v), -1);
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // The lower bound leaves 100 ms for the clocks. It shows that the page's 5 s were used and not
  // the shorter wait of the SDK.
  EXPECT_GE(waited, 4900);
  EXPECT_LT(waited, 50000);  // a hang detector only
  // The second save did reach the simulator, so the -1 comes from the missing answer and not from
  // a refusal beforehand.
  EXPECT_EQ(SavesOf(596), 2u);
}

TEST_F(NetworkSecurityPagesE2E, PushSubscriptionSendsAFreshRecord) {
  // Nothing is queried first. The save has to build its record from zeros, with the size in front
  // and the one given flag at 76, and must not depend on an earlier answer.
  ASSERT_EQ(qv_set_param(&device, Envelope(728, 2000).c_str(), "{\"motionAlarm\": [1]}"), 0);
  std::vector<uint8_t> expected(620, 0);
  PutLeU32(expected.data(), 620);
  expected[76] = 1;
  EXPECT_EQ(Stored(728), expected);
  const Json::Value v = Query(728);
  EXPECT_EQ(v["motionAlarm"][0].asInt(), 1);
  EXPECT_EQ(v["smartAlarm"].size(), 8u);
}

TEST_F(NetworkSecurityPagesE2E, RemotePortIsSignedAndMaskedPagesSaveBackUnchanged) {
  std::vector<uint8_t> grid = Stored(709);
  // 0xC350 is 50000. Read as a signed 16-bit number it is 50000 - 65536 = -15536.
  PutLeU16(grid.data() + 2398, 0xC350);
  Store(709, grid);
  EXPECT_EQ(Query(709)["remotePort"].asInt(), -15536);

  // 709 is in the list while its port is still negative, so this also shows that the signed value
  // goes back into the same two bytes.
  for (uint16_t key : {819, 825, 872, 709, 722}) ExpectMaskedAnswerSavesBackUnchanged(key);
}

TEST_F(NetworkSecurityPagesE2E, FtpPlanMasksAreSignedWordsAndKeepTheOtherKinds) {
  const std::vector<uint8_t> before = sim->Services().Params().Current(866).value().list.at(0);
  Json::Value v = Query(866);
  ASSERT_GE(v.size(), 1u);
  Json::Value day(Json::objectValue);
  // The smallest 32-bit number has bit 31 alone set. It is written as a difference because
  // 2147483648 does not fit an int.
  day["NormalLo"] = Json::Int(-2147483647 - 1);
  day["NormalHi"] = 0;
  v[0]["Normal"][0] = day;
  Json::Value motion(Json::objectValue);
  motion["MotionLo"] = 0;
  // 65535 sets the low 16 bits of the upper word, which are the places 32 to 47 of the day.
  motion["MotionHi"] = 65535;
  v[0]["Motion"][1] = motion;
  ASSERT_EQ(Save(866, v), 0);
  const std::vector<uint8_t> after = sim->Services().Params().Current(866).value().list.at(0);
  for (uint32_t k = 0; k < 48; ++k) {
    // Each day has 48 bytes from 8 on, one for each place of the plan, and each kind of upload has
    // its own bit in them. The low word covers the places 0 to 31, so bit 31 lands in byte 8 + 31.
    // The other bits of the byte belong to other kinds and must stay.
    EXPECT_EQ(after[8 + k] & 1, k == 31 ? 1 : 0) << k;
    EXPECT_EQ(after[8 + k] & 0xFE, before[8 + k] & 0xFE) << k;
    // Day 1 starts 48 bytes further on, and motion is bit 1. The places from 32 up are set and
    // those below are cleared.
    EXPECT_EQ((after[8 + 48 + k] >> 1) & 1, k >= 32 ? 1 : 0) << k;
    EXPECT_EQ(after[8 + 48 + k] & ~2, before[8 + 48 + k] & ~2) << k;
  }
}

TEST_F(NetworkSecurityPagesE2E, CloudKeysInTheWebPagesSpellingAndTheHeaderOfCurCh) {
  Json::Value cloud = Query(563);
  // The spelling with the underscore is taken out, so that the values can reach the record through
  // the web pages' names alone.
  cloud.removeMember("key_0");
  cloud.removeMember("secret_0");
  cloud["key0"] = "access-key";
  cloud["secret0"] = "access-secret";
  ASSERT_EQ(Save(563, cloud), 0);
  const std::vector<uint8_t> stored = Stored(563);
  EXPECT_EQ(wraptest::BlockText(stored, 4, 64), "access-key");
  EXPECT_EQ(wraptest::BlockText(stored, 196, 64), "access-secret");

  // Three channels' items: the header from element 2, and nothing from a
  // curCh past the array.
  devsim::ParamBlock block = sim->Services().Params().Current(805).value();
  block.list.resize(3, block.list.at(0));
  sim->Services().Params().SetCurrent(805, block);
  Json::Value kaldo = Query(805);
  ASSERT_EQ(kaldo.size(), 3u);
  // The elements get the types 20, 21 and 22 but name the same curCh. The 22 found in the header
  // then proves that it was taken from element 2 and not from the first or the last one written.
  for (Json::ArrayIndex i = 0; i < 3; ++i) {
    kaldo[i]["CloudType"] = 20 + i;
    kaldo[i]["curCh"] = 2;
  }
  ASSERT_EQ(Save(805, kaldo), 0);
  EXPECT_EQ(Stored(805)[4], 22);
  const size_t saves = SavesOf(805);
  // The array has three elements, so 5 points past its end. The save fails before anything goes
  // out, and the count of saves stays.
  for (Json::ArrayIndex i = 0; i < 3; ++i) kaldo[i]["curCh"] = 5;
  EXPECT_EQ(Save(805, kaldo), -1);
  EXPECT_EQ(SavesOf(805), saves);
}

TEST_F(NetworkSecurityPagesE2E, HttpAlarmSwitchIsSignedAndMailPagesSaveBackUnchanged) {
  std::vector<uint8_t> http = Stored(804);
  // The switch of the first data entry is the byte at 239. 0xFF has to be answered as -1 and not
  // as 255, and the round trip of 804 below brings it back as the same byte.
  http[236 + 3] = 0xFF;
  Store(804, http);
  EXPECT_EQ(Query(804)["data"][0]["AlarmEnable"].asInt(), -1);

  for (uint16_t key : {514, 813, 564, 549, 563, 804}) ExpectMaskedAnswerSavesBackUnchanged(key);
}

}  // namespace network_security_pages_e2e
