// The parts of record search and downloads that need no device: the search
// bodies, device times, the download request, split file names and the
// progress percentage.
#include <gtest/gtest.h>

#include <cstring>

#include "sdk/base/ByteOrder.h"
#include "sdk/net/record/DownloadOutput.h"
#include "sdk/net/record/DownloadProgress.h"
#include "sdk/net/record/DownloadRequest.h"
#include "sdk/net/record/RecordSearch.h"
#include "sdk/net/record/RecordTime.h"

using namespace qvnet;

namespace {

// Copies the body's memory as it lies, so the fixed offsets checked below are the struct's own
// layout: a field moved, resized or padded differently fails here.
std::vector<uint8_t> BytesOf(const QVNetRecordSearchBody& body) {
  const auto* p = reinterpret_cast<const uint8_t*>(&body);
  return std::vector<uint8_t>(p, p + sizeof body);
}

}  // namespace

// Each field gets a value of its own, so a swapped or shifted one is noticed. The first mask word
// sits at offset 0 and the higher channels start at 24, after the two 8-byte times and the record
// type.
TEST(RecordParts, MonthBodyCarriesHighChannelsOnlyWhenAskedFor) {
  QVNetRecordMonthReq req{};
  req.channelMask[0] = 1u << 1;  // channel 1
  req.channelMask[1] = 1u << 8;  // channel 40
  req.recordType = 6;
  req.streamType = 1;
  req.passByte = 0x5A;
  req.passWord = 0x11223344;
  req.passData[0] = 0x77;
  req.passData[71] = 0x88;
  req.begin = DateTimeOfUtcSeconds(1714521600);  // 2024-05-01 00:00:00
  req.end = DateTimeOfUtcSeconds(1717199999);    // 2024-05-31 23:59:59
  std::vector<uint8_t> b = BytesOf(MonthSearchBody(req));
  EXPECT_EQ(LeU32(&b[0]), 2u);
  EXPECT_EQ(LeU32(&b[24]), 1u << 8);  // the word of channels 32-63
  EXPECT_EQ(LeU16(&b[4]), 2024);
  EXPECT_EQ(b[6], 5);
  EXPECT_EQ(b[7], 1);
  // The end time starts at 12, with a two-byte year, then month, day and hour; hence day 31 at +3
  // and hour 23 at +4.
  EXPECT_EQ(b[12 + 3], 31);
  EXPECT_EQ(b[12 + 4], 23);
  EXPECT_EQ(LeU32(&b[20]), 6u);
  EXPECT_EQ(b[56], 1);
  EXPECT_EQ(b[57], 0x5A);
  EXPECT_EQ(LeU32(&b[60]), 0x11223344u);
  EXPECT_EQ(b[64], 0x77);
  // The last byte of the 72 passed through from offset 64: 64 + 71 = 135.
  EXPECT_EQ(b[135], 0x88);

  req.channelMask[1] = 0;
  // With every low channel set, bytes 24 to 55 must still be zero: the first mask word is not
  // repeated there.
  req.channelMask[0] = 0xFFFFFFFFu;  // channels 0-31 only
  b = BytesOf(MonthSearchBody(req));
  for (size_t i = 24; i < 56; ++i) EXPECT_EQ(b[i], 0) << i;
}

// Here offset 0 holds the channel number itself, 37, not a bit mask.
TEST(RecordParts, DayBodyLeavesTheOutlineWordsZero) {
  QVNetRecordDayReq req{};
  req.channel = 37;
  req.recordType = 0xFFFFFFFFu;
  req.streamType = 2;
  req.passByte = 9;
  req.passWord = 5;
  req.begin = DateTimeOfUtcSeconds(1714550400);
  req.end = DateTimeOfUtcSeconds(1714636799);
  const std::vector<uint8_t> b = BytesOf(DaySearchBody(req));
  EXPECT_EQ(LeU32(&b[0]), 37u);
  EXPECT_EQ(LeU32(&b[20]), 0xFFFFFFFFu);
  for (size_t i = 24; i < 56; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(b[56], 2);
  EXPECT_EQ(b[57], 9);
  EXPECT_EQ(LeU32(&b[60]), 5u);
}

TEST(RecordParts, DeviceTimesAreUtcFields) {
  struct Case {
    int64_t seconds;
    DateTime fields;
  };
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0, 0}},
      {1714607999, {2024, 5, 1, 23, 59, 59, 0}},
      {1709164800, {2024, 2, 29, 0, 0, 0, 0}},  // leap day
      {4102444799, {2099, 12, 31, 23, 59, 59, 0}},
  };
  // Checked in both directions; the memcmp also covers the last field, which must come out as
  // zero.
  for (const Case& c : cases) {
    const DateTime d = DateTimeOfUtcSeconds(c.seconds);
    EXPECT_EQ(std::memcmp(&d, &c.fields, sizeof d), 0) << c.seconds;
    EXPECT_EQ(UtcSecondsOf(c.fields), c.seconds);
  }
  // A frame time is cut to its second.
  const DateTime d = DateTimeOfUs(1714607999999999ull);
  // The time is one microsecond short of midnight, so rounding would give second 0 of the next
  // day.
  EXPECT_EQ(d.second, 59);
}

TEST(RecordParts, DownloadRequestHeads) {
  DownloadRequestHead head;
  head.sessionValue = 0xCAFEF00D;
  head.channel = 3;
  head.byte12 = 1;
  head.byte13 = 1;
  head.word20 = 0x01020304;
  // Only the first byte is set; finding 28 right behind the head shows where the items begin.
  const uint8_t items[28] = {28};
  std::vector<uint8_t> b = BuildDownloadRequest(head, items, sizeof items);
  ASSERT_EQ(b.size(), 24u + 28u);
  EXPECT_EQ(LeU32(&b[0]), 24u);
  EXPECT_EQ(LeU32(&b[4]), 0xCAFEF00Du);
  EXPECT_EQ(LeU32(&b[8]), 3u);
  EXPECT_EQ(b[12], 1);
  EXPECT_EQ(b[13], 1);
  for (size_t i = 14; i < 20; ++i) EXPECT_EQ(b[i], 0);
  EXPECT_EQ(LeU32(&b[20]), 0x01020304u);
  EXPECT_EQ(b[24], 28);

  // The short head ends after the channel: byte12, byte13 and word20 are not sent, the leading
  // length becomes 12 and the items move up to offset 12.
  head.longHead = false;
  b = BuildDownloadRequest(head, items, sizeof items);
  ASSERT_EQ(b.size(), 12u + 28u);
  EXPECT_EQ(LeU32(&b[0]), 12u);
  EXPECT_EQ(LeU32(&b[8]), 3u);
  EXPECT_EQ(b[12], 28);
}

TEST(RecordParts, SplitFilesAreNamedAfterTheFrameRoundedToTheSecond) {
  struct Case {
    const char* given;
    uint64_t timeUs;
    const char* name;
  };
  const Case cases[] = {
      {"/d/x.mp4", 1714550400000000ull, "/d/x_2024-05-01_08-00-00.mp4"},
      {"/d/x.rf", 1714550400500000ull, "/d/x_2024-05-01_08-00-01.rf"},   // half a second rounds up
      {"/d/x.rf", 1714550400499999ull, "/d/x_2024-05-01_08-00-00.rf"},
      {"/d.v/x.AVI", 1714607999600000ull, "/d.v/x_2024-05-02_00-00-00.AVI"},  // into the next day
  };
  for (const Case& c : cases) EXPECT_EQ(DownloadSplitFileName(c.given, c.timeUs), c.name);
  EXPECT_EQ(DownloadExtension("/d/x"), "");
  EXPECT_EQ(DownloadExtension("/d/x.tar.mp4"), "mp4");
}

TEST(RecordParts, ProgressIsCappedThrottledAndNeedsASize) {
  DownloadProgress p;
  p.Restart(1000);
  EXPECT_EQ(p.Due(50, 100, 1100), -1);   // too soon after the start
  EXPECT_EQ(p.Due(50, 100, 1301), 50);
  EXPECT_EQ(p.Due(50, 100, 2000), -1);   // unchanged
  // Only 99 after the report at 1301, whereas 301 after the restart was enough.
  EXPECT_EQ(p.Due(51, 100, 1400), -1);   // changed, but too soon after the last report
  EXPECT_EQ(p.Due(250, 100, 2400), 100);  // more than expected: capped
  // 300 of 100 is capped to 100 again, which equals the last report, so nothing is due.
  EXPECT_EQ(p.Due(300, 100, 3000), -1);
  EXPECT_EQ(p.Due(10, 0, 9000), -1);     // no size: no percentage, no division
  p.Reported(1, 9000);
  // 400 has passed, which is long enough, but 1 of 100 is the percentage just recorded through
  // Reported.
  EXPECT_EQ(p.Due(1, 100, 9400), -1);
}
