// The device's own log as its log query answers it, read into the JSON of
// page 160608 without a device: the records at their places, every length
// of the reply checked against what arrived (a count past the bytes, a
// record size of 0 or below, records shorter and longer than the layout),
// and the query's condition from the request's members.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wrapper/JsonText.h"
#include "wrapper/ReportTestUtil.h"
#include "wrapper/params/system/DevLogRecords.h"

using qvwrapper::DevLogRecords;

namespace {

// One record of `size` bytes: 2024-05-06 08:00:01, level 2, the main type,
// operation and channel; a record shorter than 21 bytes is cut.
std::vector<uint8_t> LogRecord(uint32_t size, uint8_t mainType, uint16_t operation, uint32_t channel) {
  // At least 64 bytes are allocated even for a shorter record, so that the writes up to byte 20
  // stay in bounds; the resize at the end cuts the record to the size asked for.
  std::vector<uint8_t> r(64 > size ? 64 : size, 0);
  // The time is stored from its smallest unit up: second, minute and hour in bytes 1 to 3, day and
  // month in bytes 4 and 5, then the year.
  r[1] = 1;
  r[2] = 0;
  r[3] = 8;
  r[4] = 6;
  r[5] = 5;
  // The year takes two bytes, low byte first: 2024 is 0x07E8, so byte 6 is E8 and byte 7 is 07.
  r[6] = 2024 & 0xFF;
  r[7] = 2024 >> 8;
  r[8] = 2;
  r[9] = mainType;
  // The operation is split the same way: 300 is 0x012C, which gives 2C at byte 12 and 01 at byte
  // 13.
  r[12] = static_cast<uint8_t>(operation);
  r[13] = static_cast<uint8_t>(operation >> 8);
  wraptest::PutU32(r, 16, channel);
  r[20] = 1;
  r.resize(size);
  return r;
}

// Count and size are written as given and are not derived from the records, so a test can announce
// more records, or other sizes, than the bytes that follow the 8-byte header.
std::vector<uint8_t> Reply(int32_t count, int32_t size, const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> reply(8, 0);
  wraptest::PutU32(reply, 0, static_cast<uint32_t>(count));
  wraptest::PutU32(reply, 4, static_cast<uint32_t>(size));
  for (const auto& r : records) reply.insert(reply.end(), r.begin(), r.end());
  return reply;
}

}  // namespace

TEST(DeviceLogRecords, EveryFieldReadsFromItsPlace) {
  const std::vector<uint8_t> reply =
      Reply(2, 64, {LogRecord(64, 2, 17, 3), LogRecord(64, 9, 112, 9)});
  Json::Value logArr;
  bool complete = false;
  ASSERT_TRUE(DevLogRecords::ToJson(reply.data(), reply.size(), logArr, complete));
  EXPECT_TRUE(complete);
  ASSERT_EQ(logArr.size(), 2u);
  EXPECT_EQ(logArr[0]["time"].asString(), "2024-05-06 08:00:01");
  EXPECT_EQ(logArr[0]["Level"].asUInt(), 2u);
  EXPECT_EQ(logArr[0]["MainType"].asUInt(), 2u);
  EXPECT_EQ(logArr[0]["Operation"].asUInt(), 17u);
  EXPECT_EQ(logArr[0]["LogInfo"]["ChnID"].asUInt(), 3u);
  EXPECT_EQ(logArr[0]["LogInfo"]["Record"].asUInt(), 1u);
  // A main type without a layout has no details.
  EXPECT_EQ(logArr[1]["MainType"].asUInt(), 9u);
  EXPECT_EQ(logArr[1]["Operation"].asUInt(), 112u);
  // The details must be an empty object rather than null, although the record has a channel of 9
  // at byte 16: without a layout for main type 9 those bytes are not interpreted.
  EXPECT_TRUE(logArr[1]["LogInfo"].isObject());
  EXPECT_EQ(logArr[1]["LogInfo"].size(), 0u);
}

// Two outcomes are kept apart. A header that is cut short, a negative count or a size of 0 or
// below makes ToJson return false, while a reply with fewer whole records than its count still
// reads, gives those records and reports itself incomplete.
TEST(DeviceLogRecords, LengthsAreBoundedByTheReply) {
  struct Case {
    const char* what;
    std::vector<uint8_t> reply;
    bool reads;
    size_t records;
    bool complete;
  };
  std::vector<uint8_t> cut = Reply(3, 64, {LogRecord(64, 2, 1, 0), LogRecord(64, 2, 2, 1), LogRecord(64, 2, 3, 2)});
  // Three records of 64 bytes need 192 bytes after the header and 191 are left, so two whole
  // records remain and the third must be dropped, not read in part.
  cut.resize(cut.size() - 1);
  const Case cases[] = {
      {"no header", {}, false, 0, false},
      {"a header cut short", {1, 0, 0, 0, 64, 0, 0}, false, 0, false},
      {"no records", Reply(0, 64, {}), true, 0, true},
      {"a negative count", Reply(-1, 64, {LogRecord(64, 2, 1, 0)}), false, 0, false},
      {"records of size 0", Reply(5, 0, {}), false, 0, false},
      {"records of a negative size", Reply(1, -64, {LogRecord(64, 2, 1, 0)}), false, 0, false},
      {"a count far above the bytes", Reply(0x7FFFFFFF, 64, {LogRecord(64, 2, 1, 0)}), true, 1, false},
      {"the last record a byte short", cut, true, 2, false},
      {"records of 48 bytes", Reply(2, 48, {LogRecord(48, 2, 1, 7), LogRecord(48, 2, 2, 8)}), true, 2, true},
      {"records of 80 bytes", Reply(2, 80, {LogRecord(80, 2, 1, 7), LogRecord(80, 2, 2, 8)}), true, 2, true},
      {"a record of 1 byte", Reply(1, 1, {{0x42}}), true, 1, true},
  };
  for (const Case& c : cases) {
    Json::Value logArr;
    // Starts as true, the opposite of what the refused and incomplete cases expect, so ToJson has
    // to set it to false itself, even when it returns false.
    bool complete = true;
    // The case without a header passes a null pointer with length 0, so ToJson must check the
    // length before it reads the count.
    EXPECT_EQ(DevLogRecords::ToJson(c.reply.empty() ? nullptr : c.reply.data(), c.reply.size(), logArr, complete),
              c.reads)
        << c.what;
    EXPECT_EQ(logArr.size(), c.records) << c.what;
    EXPECT_EQ(complete, c.complete) << c.what;
  }
}

TEST(DeviceLogRecords, ShortAndLongRecordsKeepTheirFieldsInPlace) {
  // 48-byte records: the fields up to byte 47 are read, the rest is zero.
  std::vector<uint8_t> reply = Reply(1, 48, {LogRecord(48, 2, 300, 7)});
  Json::Value logArr;
  bool complete = false;
  ASSERT_TRUE(DevLogRecords::ToJson(reply.data(), reply.size(), logArr, complete));
  EXPECT_EQ(logArr[0]["Operation"].asUInt(), 300u);
  EXPECT_EQ(logArr[0]["LogInfo"]["ChnID"].asUInt(), 7u);
  // 80-byte records: the second record starts at byte 80 of the body.
  reply = Reply(2, 80, {LogRecord(80, 2, 1, 7), LogRecord(80, 2, 2, 8)});
  // logArr still holds the record of the previous reply. ToJson has to replace it: if it appended,
  // index 1 would be the new first record with operation 1, and the next check would fail.
  ASSERT_TRUE(DevLogRecords::ToJson(reply.data(), reply.size(), logArr, complete));
  EXPECT_EQ(logArr[1]["Operation"].asUInt(), 2u);
  EXPECT_EQ(logArr[1]["LogInfo"]["ChnID"].asUInt(), 8u);
  // A record of 8 bytes has only its time.
  reply = Reply(1, 8, {LogRecord(8, 2, 5, 5)});
  ASSERT_TRUE(DevLogRecords::ToJson(reply.data(), reply.size(), logArr, complete));
  EXPECT_EQ(logArr[0]["time"].asString(), "2024-05-06 08:00:01");
  // The record was built with main type 2 at byte 9, but the cut to 8 bytes removed it, so the
  // field reads as zero.
  EXPECT_EQ(logArr[0]["MainType"].asUInt(), 0u);
}

TEST(DeviceLogRecords, TheConditionTakesEachMemberInItsWidth) {
  Json::Value request;
  ASSERT_TRUE(qvwrapper::ParseJsonText(
      R"({"year1": 2024, "month1": 5, "day1": 6, "hour1": 0, "minute1": 0, "second1": 0,
          "year2": 65537, "month2": 268, "day2": 31, "hour2": 23, "minute2": 59, "second2": 59,
          "MainType": 255})",
      request));
  QVNetLogCondition c;
  ASSERT_TRUE(DevLogRecords::ConditionOf(request, c));
  EXPECT_EQ(c.begin.year, 2024);
  EXPECT_EQ(c.begin.month, 5);
  EXPECT_EQ(c.begin.day, 6);
  // Values are cut to the width of their field, not clamped or refused: 65537 - 65536 leaves 1 for
  // the year, and 268 - 256 leaves 12 for the month.
  EXPECT_EQ(c.end.year, 1) << "65537 in 16 bits";
  EXPECT_EQ(c.end.month, 12) << "268 in 8 bits";
  EXPECT_EQ(c.end.second, 59);
  EXPECT_EQ(c.mainType, 255u);
  EXPECT_EQ(c.subType, 0) << "a request without SubType asks for sub type 0";
  EXPECT_EQ(c.begin.reserved, 0);
  // A JSON array has no named members to read, so ConditionOf must return false for it.
  Json::Value notObject(Json::arrayValue);
  EXPECT_FALSE(DevLogRecords::ConditionOf(notObject, c));
}

namespace {

// Copies the characters without a terminator; the bytes behind them are zero because DetailsOf
// clears the area first. The caller must keep the offset plus the text's length inside the record.
void PutLogText(std::vector<uint8_t>& r, size_t at, const std::string& text) {
  std::copy(text.begin(), text.end(), r.begin() + static_cast<std::ptrdiff_t>(at));
}

// Uses the byte order of the record's own time, counted from the given offset. Minute and second
// are left at zero, so hour 5 reads back as 05:00:00.
void PutLogTime(std::vector<uint8_t>& r, size_t at, uint16_t year, uint8_t month, uint8_t day, uint8_t hour) {
  r[at + 3] = hour;
  r[at + 4] = day;
  r[at + 5] = month;
  r[at + 6] = static_cast<uint8_t>(year);
  r[at + 7] = static_cast<uint8_t>(year >> 8);
}

// The "LogInfo" of one record of `size` bytes made by `fill`.
Json::Value DetailsOf(uint8_t mainType, const std::function<void(std::vector<uint8_t>&)>& fill, int32_t size = 64) {
  // LogRecord puts a channel at byte 16 and a 1 at byte 20, which would show up inside a user
  // name. Everything from byte 16 on is therefore cleared before the case fills in its own fields.
  std::vector<uint8_t> r = LogRecord(64, mainType, 1, 0);
  std::fill(r.begin() + 16, r.end(), 0);
  // The fill works on the full 64 bytes and the cut follows, so a case may write a field that the
  // shorter record then loses, as the 48-byte case does with its address at byte 48.
  fill(r);
  r.resize(static_cast<size_t>(size));
  const std::vector<uint8_t> reply = Reply(1, size, {r});
  Json::Value logArr;
  bool complete = false;
  EXPECT_TRUE(DevLogRecords::ToJson(reply.data(), reply.size(), logArr, complete));
  // If ToJson failed, the expectation above has recorded it and these lookups on a non-const value
  // yield a null, so the caller's comparison fails without a crash.
  return logArr[0]["LogInfo"];
}

}  // namespace

// The details of every main type from their places, and the cases where a
// field fills its width, is all zeros or lies past a short record's end.
TEST(DeviceLogRecords, EveryMainTypeGivesItsDetails) {
  struct Case {
    const char* what;
    uint8_t mainType;
    int32_t size;
    std::function<void(std::vector<uint8_t>&)> fill;
    const char* expected;
  };
  // In the first case the name fills bytes 16 to 27 and leaves no room for a terminator, so the
  // reader must stop at the field's width. In the storage case byte 47 is read as signed, which
  // turns 255 into -1.
  const Case cases[] = {
      {"system: a 12-character user ends at byte 27; zero times", 0, 64,
       [](std::vector<uint8_t>& r) {
         PutLogText(r, 16, "abcdefghijkl");
         PutLogTime(r, 36, 2025, 3, 4, 5);
         PutLogText(r, 44, "10.0.0.9");
       },
       R"({"IPaddr":"10.0.0.9","TimeDst":"2025-03-04 05:00:00","TimeSrc":"0000-00-00 00:00:00","UserName":"abcdefghijkl"})"},
      {"configuration", 1, 64,
       [](std::vector<uint8_t>& r) {
         PutLogText(r, 16, "admin");
         PutLogText(r, 32, "192.168.1.20");
       },
       R"({"IPaddr":"192.168.1.20","UserName":"admin"})"},
      {"alarm", 2, 64, [](std::vector<uint8_t>& r) { r[16] = 5; r[20] = 1; }, R"({"ChnID":5,"Record":1})"},
      {"user", 3, 64,
       [](std::vector<uint8_t>& r) {
         PutLogText(r, 16, "admin");
         PutLogText(r, 28, "guest");
         PutLogText(r, 40, "10.1.1.1");
       },
       R"({"DstUser":"guest","IPaddr":"10.1.1.1","UserName":"admin"})"},
      {"record: the end as text", 4, 64,
       [](std::vector<uint8_t>& r) {
         PutLogText(r, 16, "op");
         PutLogTime(r, 32, 2024, 1, 2, 3);
         PutLogText(r, 40, "0815");
         PutLogText(r, 48, "10.2.2.2");
       },
       R"({"EndTime":"0815","IPaddr":"10.2.2.2","StartTime":"2024-01-02 03:00:00","UserName":"op"})"},
      {"storage: Result 255 is -1", 5, 64,
       [](std::vector<uint8_t>& r) {
         PutLogText(r, 16, "admin");
         r[28] = 2;
         PutLogText(r, 32, "WD-123");
         r[47] = 255;
         PutLogText(r, 48, "10.3.3.3");
       },
       R"({"HddID":2,"IPaddr":"10.3.3.3","Result":-1,"SeriorNo":"WD-123","UserName":"admin"})"},
      {"network", 6, 64,
       [](std::vector<uint8_t>& r) {
         PutLogText(r, 16, "admin");
         r[32] = 1;
         PutLogText(r, 48, "10.4.4.4");
       },
       R"({"IPaddr":"10.4.4.4","Record":1,"UserName":"admin"})"},
      {"a 48-byte record: the address past its end is empty", 6, 48,
       [](std::vector<uint8_t>& r) {
         PutLogText(r, 16, "admin");
         PutLogText(r, 48, "10.4.4.4");
       },
       R"({"IPaddr":"","Record":0,"UserName":"admin"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole text is compared, so an extra or a missing member fails as well. The expected keys
    // stand in alphabetical order, as Json::Value keeps them, and the writer ends its text with a
    // newline.
    EXPECT_EQ(qvwrapper::WriteFastJsonText(DetailsOf(c.mainType, c.fill, c.size)), std::string(c.expected) + "\n");
  }
}
