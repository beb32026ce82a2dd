// Search and setup messages: types, reply reading, the older body, ranges.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/lan/LanMsg.h"

using namespace qvnet;

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the message functions of the LAN code on plain bytes, without a socket. Reply tests start
// from the head of a request, and Datagram turns it into an answer by keeping its Seq and types,
// setting the ack and the body size, and appending the body. The result should therefore be
// accepted unless a test alters one part of it. The other tests compare range splitting, the older
// settings body and the removal of duplicates with values worked out by hand.
Bytes Datagram(const MsgHeadWrap& request, const Bytes& body, uint16_t ack = 0) {
  MsgHeadWrap h = request;
  h.AckFlag = ack;
  h.MsgSize = static_cast<uint32_t>(body.size());
  Bytes d(sizeof h + body.size());
  std::memcpy(d.data(), &h, sizeof h);
  if (!body.empty()) std::memcpy(d.data() + sizeof h, body.data(), body.size());
  return d;
}

// Returns host byte order, so that neighbouring addresses differ by one and ranges can be counted.
uint32_t Ip(const char* text) {
  in_addr a{};
  inet_pton(AF_INET, text, &a);
  return ntohl(a.s_addr);
}

}  // namespace

TEST(LanMsg, SearchMessageTypeByDeviceType) {
  // Indexed by device type: 1, 3, 4, 6 and 7 have a message of their own, and the others,
  // including values beyond the table, fall back to 11.
  const uint16_t expected[] = {11, 618, 11, 620, 623, 11, 625, 628, 11};
  for (uint8_t t = 0; t <= 8; ++t) EXPECT_EQ(SearchMsgTypeOf(t), expected[t]) << int(t);
  EXPECT_EQ(SearchMsgTypeOf(200), 11);
}

TEST(LanMsg, RangesSplitIntoJobsOfTenAndAreCapped) {
  // Both ends count: .0 to .25 is 26 addresses, split into 10, 10 and 6. Addresses that are never
  // asked, such as .0, still take up a place in their job.
  const auto jobs = SplitSearchRange(Ip("192.168.1.0"), Ip("192.168.1.25"));
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(jobs[0].first, Ip("192.168.1.0"));
  EXPECT_EQ(jobs[0].count, 10u);
  EXPECT_EQ(jobs[1].first, Ip("192.168.1.10"));
  EXPECT_EQ(jobs[2].first, Ip("192.168.1.20"));
  EXPECT_EQ(jobs[2].count, 6u);
  EXPECT_TRUE(SplitSearchRange(Ip("10.0.0.9"), Ip("10.0.0.8")).empty());
  ASSERT_EQ(SplitSearchRange(Ip("10.0.0.8"), Ip("10.0.0.8")).size(), 1u);

  // The full range holds 2^32 addresses, one more than a 32-bit count can express. The total is
  // summed in 64 bits so that a wrapped result cannot pass for the cap.
  const auto everything = SplitSearchRange(0, 0xFFFFFFFFu);
  uint64_t total = 0;
  for (const LanRangeJob& j : everything) total += j.count;
  EXPECT_EQ(total, kMaxRangeAddresses);
  // Adding 9 before dividing rounds up, as the last job may be partly filled.
  EXPECT_EQ(everything.size(), (kMaxRangeAddresses + 9) / 10);

  for (const char* skipped : {"192.168.1.0", "192.168.1.1", "192.168.1.255"}) EXPECT_TRUE(SkippedInRange(Ip(skipped)));
  for (const char* kept : {"192.168.1.2", "192.168.1.254", "10.0.1.128"}) EXPECT_FALSE(SkippedInRange(Ip(kept)));
}

TEST(LanMsg, SearchRepliesAreMatchedCutAndTerminated) {
  const MsgHeadWrap request = LanRequestHead(625, 0);
  Bytes body(500, 'A');  // longer than the record, no NUL anywhere
  SearchDevRsp dev;
  // The head takes 16 bytes. Every text field is full of 'A', so the last byte of each must be
  // replaced by a NUL; what lies beyond the 448-byte record is ignored.
  ASSERT_TRUE(TakeSearchReply(Datagram(request, body).data(), 16 + 500, request, dev));
  EXPECT_EQ(std::strlen(dev.ip), sizeof dev.ip - 1);
  EXPECT_EQ(std::strlen(dev.mac), sizeof dev.mac - 1);
  EXPECT_EQ(std::strlen(dev.p2pId), sizeof dev.p2pId - 1);
  EXPECT_EQ(static_cast<uint8_t>(dev.reserved1[92]), 'A');  // byte 447: the record's last

  // Ends right after the media port (bytes 116 to 119). dev still holds the first reply, so the
  // zero web port below also shows that old contents are cleared.
  Bytes shortBody(120, 0);
  std::memcpy(shortBody.data(), "10.0.0.7", 8);
  PutLeU32(shortBody.data() + 116, 34567);
  ASSERT_TRUE(TakeSearchReply(Datagram(request, shortBody).data(), 16 + 120, request, dev));
  EXPECT_STREQ(dev.ip, "10.0.0.7");
  EXPECT_EQ(dev.mediaPort, 34567u);
  EXPECT_EQ(dev.webPort, 0u);  // the rest stays zero

  struct Case {
    const char* name;
    Bytes datagram;
  };
  // Each variant differs from an acceptable reply in one respect, so every check is exercised
  // alone.
  MsgHeadWrap otherSeq = request;
  otherSeq.Seq += 1;
  MsgHeadWrap otherType = request;
  otherType.MsgType = 11;
  MsgHeadWrap otherSub = request;
  otherSub.MsgSubType = 1;
  Bytes scrambled = Datagram(request, shortBody);
  scrambled[0] = 2;
  Bytes longer = Datagram(request, shortBody);
  longer.push_back(0);
  Bytes withExtension = Datagram(request, shortBody);
  withExtension[0] = 4;  // one extension word the datagram does not carry
  const Case cases[] = {
      {"another Seq", Datagram(otherSeq, shortBody)},
      {"another type", Datagram(otherType, shortBody)},
      {"another sub-type", Datagram(otherSub, shortBody)},
      {"scrambled", scrambled},
      {"more bytes than declared", longer},
      {"extension beyond the size", withExtension},
      {"shorter than a header", Bytes(15, 0)},
      {"the query itself, no body", Datagram(request, Bytes())},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(TakeSearchReply(c.datagram.data(), c.datagram.size(), request, dev)) << c.name;
}

TEST(LanMsg, SetupRepliesNeedTheMatchText) {
  const MsgHeadWrap request = LanRequestHead(13, 744);
  // Starts at a value no reply here carries, so the test notices if the ack is not written.
  uint16_t ack = 99;
  // Four bytes, hence 20 with the head; the zeros after the match text do no harm.
  const Bytes echoed{'1', '2', 0, 0};
  EXPECT_TRUE(TakeSetupReply(Datagram(request, echoed, 12).data(), 20, request, "12", &ack));
  EXPECT_EQ(ack, 12);
  const Bytes other{'1', '3'};
  EXPECT_FALSE(TakeSetupReply(Datagram(request, other).data(), 18, request, "12", &ack));
  const Bytes cut{'1'};
  EXPECT_FALSE(TakeSetupReply(Datagram(request, cut).data(), 17, request, "12", &ack));
  // A match text of 16 characters has no NUL: only 16 are compared.
  const char full[16] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'};
  const Bytes sixteen(full, full + 16);
  // The ack goes from 12 back to 0, so an ack of zero is stored as well.
  EXPECT_TRUE(TakeSetupReply(Datagram(request, sixteen).data(), 32, request, full, &ack));
  EXPECT_EQ(ack, 0);
}

TEST(LanMsg, OlderSettingsBodyByteForByte) {
  QVNetNewDevInfo info{};
  std::memcpy(info.matchText, "12", 2);
  // Both texts are longer than their older fields of 10 and 14 bytes, so they are cut and fill
  // them without a NUL.
  std::memcpy(info.userName, "administrator", 13);
  std::memcpy(info.password, "abcdefghijklmnopq", 17);
  const uint8_t ips[6][4] = {{10, 0, 0, 2}, {10, 0, 0, 7}, {255, 255, 255, 0},
                             {10, 0, 0, 1}, {8, 8, 8, 8},  {9, 9, 9, 9}};
  std::memcpy(info.currentIp, ips, 24);
  const std::string mac = "02:00:00:00:00:07-and-a-long-tail-beyond-36";
  std::memcpy(info.mac, mac.data(), sizeof info.mac);
  info.devType = 0x0102030405060708ull;
  info.mediaPort = 34567;
  info.webPort = 0x10050;  // cut to u16
  info.netMode = 2;
  info.flag225 = 1;
  info.flag226 = 0;
  const Bytes body = OldSettingsBody(info);
  // The parts add up to 116 bytes: 16 match text, 10 user name, 14 password, 24 addresses, 8 ports
  // and flags, 8 device type, 36 MAC.
  Bytes expected(16, 0);
  expected[0] = '1';
  expected[1] = '2';
  for (char c : std::string("administ")) expected.push_back(static_cast<uint8_t>(c));
  expected.push_back('r');
  expected.push_back('a');
  for (char c : std::string("abcdefghijklmn")) expected.push_back(static_cast<uint8_t>(c));
  for (const auto& ip : ips) expected.insert(expected.end(), ip, ip + 4);
  // Little-endian: 34567 is 0x8707 and gives 07 87; 0x10050 loses its upper half and gives 50 00.
  expected.insert(expected.end(), {0x07, 0x87, 0x50, 0x00, 2, 1, 0, 0});
  expected.insert(expected.end(), {8, 7, 6, 5, 4, 3, 2, 1});
  expected.insert(expected.end(), mac.begin(), mac.begin() + 36);
  EXPECT_EQ(body, expected);

  // Only texts that fit the older body send it too.
  EXPECT_FALSE(NeedsOldSettingsBody(info));
  info.password[14] = '\0';
  EXPECT_FALSE(NeedsOldSettingsBody(info));
  info.password[13] = '\0';
  // With 13 characters and a NUL the password fits its 14 bytes, and that is enough although the
  // 13-character user name is still too long.
  EXPECT_TRUE(NeedsOldSettingsBody(info));
  std::memset(info.password, 'p', sizeof info.password);  // no NUL at all: long enough
  std::memset(info.userName, 0, sizeof info.userName);
  std::memcpy(info.userName, "admin", 5);
  // The reverse case: a short user name is enough although the password has no end.
  EXPECT_TRUE(NeedsOldSettingsBody(info));

  // And back: the older record into the full one.
  QVNetNewDevInfoLegacy legacy;
  std::memcpy(&legacy, body.data(), sizeof legacy);
  const QVNetNewDevInfo full = NewDevInfoFromLegacy(legacy);
  // The older field has no NUL after its 10 characters, so the conversion has to stop at the
  // field's size.
  EXPECT_EQ(std::string(full.userName), "administra");
  EXPECT_EQ(full.mediaPort, 34567u);
  EXPECT_EQ(full.webPort, 0x50u);
  // The older record has no place for this choice, so it comes out as 0.
  EXPECT_EQ(full.pointToPoint, 0);
  EXPECT_EQ(std::memcmp(full.newIp, ips[1], 4), 0);
}

TEST(LanMsg, DevicesAreKeptOncePerMacInOrder) {
  std::vector<SearchDevRsp> found(4);
  for (auto& d : found) std::memset(&d, 0, sizeof d);
  const char* macs[] = {"aa", "bb", "aa", "cc"};
  for (size_t i = 0; i < 4; ++i) {
    std::strcpy(found[i].mac, macs[i]);
    // Marks each entry with its position: 0, 1 and 3 survive, so the first "aa" is kept and the
    // later one dropped.
    found[i].channelNum = static_cast<uint32_t>(i);
  }
  const auto kept = DistinctByMac(found);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].channelNum, 0u);
  EXPECT_EQ(kept[1].channelNum, 1u);
  EXPECT_EQ(kept[2].channelNum, 3u);
}
