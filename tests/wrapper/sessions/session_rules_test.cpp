// The rules the sessions share, without a device: play modes and when a
// mode change makes the device resend, times read and written, the size
// estimate of a download by time, and the status texts.
#include <gtest/gtest.h>

#include <cstring>

#include "wrapper/common/PlayModes.h"
#include "wrapper/common/RecordItemJson.h"
#include "wrapper/common/SessionStatusText.h"
#include "wrapper/common/SessionTime.h"
#include "wrapper/sessions/DownloadSizeEstimate.h"

using namespace qvwrapper;

namespace {

// Looks a mode up by its exact name, reverse modes included, so the tables below can use names
// instead of codes. An unknown name fails the test and yields -1.
int Code(const char* name) {
  const PlayModeRow* row = FindPlayMode(name, ReverseModes::Included);
  // EXPECT_NE records a failure without leaving the function, so the return below still has to
  // cope with a null row.
  EXPECT_NE(row, nullptr) << name;
  return row != nullptr ? row->code : -1;
}

}  // namespace

TEST(SessionPlayModes, ResendFollowsTheFamiliesAndTheDevicesPart) {
  struct Case {
    const char* from;
    const char* to;
    int capability;
    bool resend;
  };
  // Apart from single frame, a resend goes with a change of the speed code at that capability.
  // From 4 to 8 times faster the code stays 1 at capability 1 but goes from 2 to 4 at capability
  // 2. 1 and 2 times reverse share code 20, so no resend. Leaving single frame for 4 times faster
  // resends nothing, although that mode has a speed code of its own.
  const Case cases[] = {
      {"normal", "2 times faster", 1, false},
      {"normal", "pause", 1, false},
      {"pause", "normal", 1, false},
      {"2 times faster", "4 times faster", 1, true},
      {"4 times faster", "8 times faster", 1, false},
      {"4 times faster", "8 times faster", 2, true},
      {"1 times reverse", "2 times reverse", 2, false},
      {"2 times reverse", "1 times reverse", 2, false},
      {"2 times reverse", "4 times reverse", 2, true},
      {"2 times reverse", "4 times reverse", 1, false},
      {"normal", "4 times reverse", 2, true},
      {"16 times faster", "16 times slower", 1, true},
      {"normal", "16 times faster", 0, false},
      {"normal", "1 times reverse", 0, false},
      {"normal", "single frame", 2, false},
      {"single frame", "4 times faster", 2, false},
      {"8 times faster", "8 times faster", 2, false},
  };
  // The new mode is the first argument and the old one the second, the reverse of the order in the
  // table.
  for (const Case& c : cases)
    EXPECT_EQ(ModeChangeNeedsResend(Code(c.to), Code(c.from), c.capability), c.resend)
        << c.from << " -> " << c.to << " capability " << c.capability;
}

TEST(SessionPlayModes, SpeedCodesAndPlayerModes) {
  // speed1 and speed2 are the codes expected at capability 1 and 2. Capability 0 needs no column,
  // because the loop expects 0 there for each mode.
  struct Case {
    const char* mode;
    uint8_t speed1, speed2;
  };
  const Case cases[] = {{"normal", 0, 0},
                        {"2 times faster", 0, 0},
                        {"4 times faster", 1, 2},
                        {"8 times faster", 1, 4},
                        {"16 times faster", 1, 5},
                        {"1 times reverse", 0, 20},
                        {"2 times reverse", 0, 20},
                        {"4 times reverse", 0, 21},
                        {"8 times reverse", 0, 22},
                        {"16 times reverse", 0, 23},
                        {"pause", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SpeedCodeOf(Code(c.mode), 0), 0) << c.mode;
    EXPECT_EQ(SpeedCodeOf(Code(c.mode), 1), c.speed1) << c.mode;
    EXPECT_EQ(SpeedCodeOf(Code(c.mode), 2), c.speed2) << c.mode;
  }
  // Forward to reverse turns the direction once, then sets the speed; pause
  // keeps the direction; back to forward turns it again.
  bool reverse = false;
  // The flag is read and updated by the call, so these checks depend on their order. Starting
  // forward, 50 turns the direction and 17 sets the speed.
  EXPECT_EQ(PlayerModesFor(Code("4 times reverse"), reverse), (std::vector<int>{50, 17}));
  EXPECT_TRUE(reverse);
  // Already in reverse, so the turning mode is left out and only the speed remains.
  EXPECT_EQ(PlayerModesFor(Code("2 times reverse"), reverse), (std::vector<int>{16}));
  EXPECT_EQ(PlayerModesFor(Code("pause"), reverse), (std::vector<int>{3}));
  EXPECT_TRUE(reverse);
  // The flag is still true after the pause, which is why 2 comes first to turn back to forward
  // before 6 sets the speed.
  EXPECT_EQ(PlayerModesFor(Code("8 times slower"), reverse), (std::vector<int>{2, 6}));
  EXPECT_FALSE(reverse);
  // Local and synchronised playback know no reverse modes; names are exact.
  EXPECT_EQ(FindPlayMode("1 times reverse", ReverseModes::Excluded), nullptr);
  // Excluding the reverse modes must not hide the forward ones.
  EXPECT_NE(FindPlayMode("16 times faster", ReverseModes::Excluded), nullptr);
  EXPECT_EQ(FindPlayMode("Normal", ReverseModes::Included), nullptr);
}

TEST(SessionTime, PlaybackTimesNeedTheirSeparators) {
  struct Case {
    const char* text;
    bool ok;
    DateTime want;
  };
  // Single digits and extra spaces are accepted, and text after the seconds is ignored. A missing
  // seconds field, a T in place of the space or a date without dashes is refused.
  const Case cases[] = {
      {"2024-05-06 10:20:30", true, {2024, 5, 6, 10, 20, 30, 0}},
      {"2024-5-6  7:8:9", true, {2024, 5, 6, 7, 8, 9, 0}},
      {"2024-05-06 10:20:30xyz", true, {2024, 5, 6, 10, 20, 30, 0}},
      {"2024-05-06 10:20", false, {}},
      {"2024-05-06T10:20:30", false, {}},
      {"20240506 10:20:30", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    DateTime got{};
    EXPECT_EQ(ParsePlaybackTime(c.text, got), c.ok) << c.text;
    // After a refusal the content of got is left unchecked, so callers can't rely on it from this
    // test.
    if (c.ok) {
      // Comparing the bytes covers the seventh member too, which has to be zero.
      EXPECT_EQ(std::memcmp(&got, &c.want, sizeof got), 0) << c.text;
    }
  }
}

TEST(SessionTime, UtcConversionsAgreeWithUnixTime) {
  // The estimate's day formula and the local seek's day count over leap
  // years, century years and month ends, against Unix times of `date -u`.
  struct Sample {
    const char* text;
    int64_t seconds;
  };
  // 2000 and 2400 are leap years and 2100 is not, so March 1 follows February 28 there. 2147483648
  // is one more than a signed 32-bit integer holds, which catches a narrowed count of seconds.
  const Sample samples[] = {{"1970-1-1 0:0:1", 1},           {"1999-12-31 23:59:59", 946684799},
                            {"2000-2-29 12:0:0", 951825600}, {"2024-2-29 0:0:0", 1709164800},
                            {"2024-3-1 0:0:0", 1709251200},  {"2100-3-1 1:2:3", 4107546123},
                            {"2038-1-19 3:14:8", 2147483648}, {"2400-3-1 0:0:0", 13574649600},
                            {"9999-12-31 23:59:59", 253402300799}};
  for (const Sample& s : samples) {
    // Each sample goes from seconds to a date and back, then from its unpadded text through both
    // text readers.
    const DateTime t = DateTimeFromUtcSeconds(s.seconds);
    EXPECT_EQ(UtcSecondsOf(t), s.seconds) << s.text;
    EXPECT_EQ(UtcSecondsOf(ReadDateTimeText(s.text)), s.seconds) << s.text;
    EXPECT_EQ(UtcTextToMicroseconds(s.text), static_cast<uint64_t>(s.seconds) * 1000000u) << s.text;
  }
  EXPECT_EQ(UtcTextToMicroseconds("1970-01-01 00:00:01"), 1000000u);
  // The leap day lies between the two midnights' dates, so they are exactly one day apart.
  EXPECT_EQ(UtcTextToMicroseconds("2024-03-01 00:00:00") - UtcTextToMicroseconds("2024-02-29 00:00:00"),
            uint64_t(86400) * 1000000u);
  // Played time stamps round to the nearest second.
  const uint64_t at102030 = uint64_t(1714990830) * 1000000;  // 2024-05-06 10:20:30
  // 499999 us past the second stays at 30, while exactly half a second already goes up to 31.
  const DateTime down = DateTimeFromPlayTimeUs(at102030 + 499999);
  const DateTime up = DateTimeFromPlayTimeUs(at102030 + 500000);
  EXPECT_EQ(down.second, 30);
  EXPECT_EQ(up.second, 31);
  // A century year is a leap year only when 400 divides it: 1900 is not, 2000 is.
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);
  // A month outside the calendar gives 0 days.
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
  EXPECT_EQ(FormatTimeSpan({2024, 5, 1, 8, 0, 0, 0}, {2024, 5, 1, 8, 0, 4, 0}),
            "2024-05-01 08:00:00 - 2024-05-01 08:00:04");
}

TEST(DownloadSizeEstimate, EachFileCountsWithItsPartOfTheSpan) {
  auto at = [](int h, int m) { return int64_t(1714521600) + h * 3600 + m * 60; };  // 2024-05-01 h:m
  const int64_t ten = at(10, 0);
  const int64_t eleven = at(11, 0);
  struct Case {
    FileSpan file;
    uint64_t adds;
  };
  // A file reaching over an edge adds its size times the share of its duration inside 10:00 to
  // 11:00. 9:30 to 10:30 has 30 of 60 minutes inside, so 3600 gives 1800; 10:50 to 11:20 has 10 of
  // 30, so 600 gives 200.
  const Case cases[] = {
      {{at(9, 30), at(10, 30), 3600}, 1800}, {{at(10, 15), at(10, 45), 1000}, 1000},
      {{at(10, 50), at(11, 20), 600}, 200},  {{at(9, 0), at(12, 0), 900}, 300},
      {{at(11, 30), at(11, 40), 700}, 0},    {{at(9, 0), at(9, 59), 700}, 0},
      {{at(10, 0), at(12, 0), 500}, 500},  // begins with the span: counted whole
  };
  std::vector<FileSpan> all;
  uint64_t sum = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(EstimateDownloadSize({c.file}, ten, eleven), c.adds) << c.file.begin;
    all.push_back(c.file);
    sum += c.adds;
  }
  // The files add up independently, even where they overlap in time: 1800 + 1000 + 200 + 300 + 500
  // = 3800.
  EXPECT_EQ(EstimateDownloadSize(all, ten, eleven), sum);
  EXPECT_EQ(EstimateDownloadSize({}, ten, eleven), 0u);
  // A span asked backwards counts nothing of a file around it.
  EXPECT_EQ(EstimateDownloadSize({{at(9, 0), at(12, 0), 900}}, eleven, ten), 0u);
}

TEST(SessionStatusText, CodesGiveTheirTextsOrNothing) {
  struct Case {
    const char* got;
    const char* want;  // null: nothing is delivered
  };
  // The same number can mean different things by source: 11 is an unknown error for the preview
  // player but the end of the file for the synchronised one. Unlisted codes must not be assumed to
  // give null, since some give "unknown error".
  const Case cases[] = {
      {PreviewStreamStatusText(202), "open stream success"},
      {PreviewStreamStatusText(204), "preivew closed"},
      {PreviewStreamStatusText(205), nullptr},
      {PreviewStreamStatusText(310), nullptr},
      {PreviewPlayerStatusText(11), "unknown error"},
      {PreviewPlayerStatusText(31), "file create failed"},
      {PreviewPlayerStatusText(32), "file write failed"},
      {PreviewPlayerStatusText(36), "record file switched"},
      {DownloadStatusText(293), "download failed"},
      {DownloadStatusText(296), "unknown error"},
      {PlaybackStreamStatusText(302), nullptr},
      {PlaybackStreamStatusText(309), "record I frame end"},
      {PlaybackStreamStatusText(400), "unknown error"},
      {PlaybackPlayerStatusText(1), nullptr},
      {PlaybackPlayerStatusText(33), nullptr},
      {LocalPlayerStatusText(1), "net file not enough"},
      {LocalPlayerStatusText(33), "unknown error"},
      {SyncPlayerStatusText(11), "file play end"},
      {SyncPlayerStatusText(35), "unknown error"},
  };
  // EXPECT_STREQ takes two null pointers as equal and a null as different from any string, so the
  // nullptr rows need no separate check.
  for (const Case& c : cases) EXPECT_STREQ(c.got, c.want);
}

TEST(RecordItems, AShortStrideLeavesNoByteOfTheNextItem) {
  // Two 20-byte items: the size and type of a 28-byte item lie beyond them.
  uint8_t items[40];
  // Each byte gets its own value, 0xA0 to 0xC7, so a field read from a wrong offset shows up.
  for (size_t i = 0; i < sizeof items; ++i) items[i] = static_cast<uint8_t>(0xA0 + i);
  // The first item's size field, 20 in little-endian order, overwrites the pattern.
  std::memcpy(items, "\x14\0\0\0", 4);
  const RecordDetailRsp first = RecordItemAt<RecordDetailRsp>(items, RecordItemStride(items), 0);
  EXPECT_EQ(first.StructSize, 20u);
  // Bytes of the second item follow here in the buffer, so a plain 28-byte copy would give a
  // nonzero size.
  EXPECT_EQ(first.fileSize, 0u);
  EXPECT_EQ(first.end.day, items[15]);
  // The second item ends with the array at byte 40, so reading a full 28 bytes would run past it.
  const RecordDetailRsp second = RecordItemAt<RecordDetailRsp>(items, 20, 1);
  EXPECT_EQ(second.recordType, 0u);
  // The begin time starts 4 bytes into the item, at 20 + 4, low byte of the year first.
  EXPECT_EQ(second.begin.year, items[24] | items[25] << 8);
  const Json::Value text = DayFileJson(11, second);
  EXPECT_EQ(text["index"].asInt(), 11);
  EXPECT_EQ(text["size"].asUInt(), 0u);
  EXPECT_EQ(MonthDayJson(RecordItemAt<RecordDayOutlineRsp>(items, 20, 0))["day"].asInt(), items[7]);
}
