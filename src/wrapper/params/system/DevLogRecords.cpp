/*
 * Translates a log request from JSON into the query's condition, and the binary reply back into
 * JSON, without keeping state. ConditionOf serves the first step; after the query, ToJson splits
 * the reply into records, copies each into a 64-byte buffer and hands that buffer to TimeText and
 * LogDetailsOf. The table kLogDetails decides by main type what the detail bytes mean, so a
 * further detail of an existing kind needs just a row there. Multi-byte numbers of a reply are put
 * together low byte first, whatever the host's order.
 */
#include "wrapper/params/system/DevLogRecords.h"

#include <cstdio>
#include <cstring>

namespace qvwrapper {

namespace {

uint16_t LogU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t LogU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// A missing key gives a JSON null, which matches no branch and ends as 0. A negative integer
// wraps: -1 becomes 2^64-1, which the 16-bit year then cuts to 65535.
uint64_t LogUnsignedMember(const Json::Value& object, const char* key) {
  const Json::Value& v = object[key];
  if (v.isUInt64()) return v.asUInt64();
  if (v.isInt64()) return static_cast<uint64_t>(v.asInt64());
  // A fraction is cut, 5.7 to 5. The bounds matter because converting a double outside the target
  // type's range is undefined in C++.
  if (v.isDouble() && v.asDouble() >= 0 && v.asDouble() < 18446744073709551616.0)
    return static_cast<uint64_t>(v.asDouble());
  return 0;
}

// Signed counterpart for the log types: -1 ends as 0xFFFFFFFF in the 32-bit main type and as
// 0xFFFF in the 16-bit subtype.
int64_t LogSignedMember(const Json::Value& object, const char* key) {
  const Json::Value& v = object[key];
  if (v.isInt64()) return v.asInt64();
  if (v.isUInt64()) return static_cast<int64_t>(v.asUInt64());
  if (v.isDouble() && v.asDouble() > -9.2e18 && v.asDouble() < 9.2e18) return static_cast<int64_t>(v.asDouble());
  return 0;
}

// The keys must come in the order year, month, day, hour, minute, second. The casts keep the low
// bits, so a month of 257 is stored as 1.
void LogTimeOf(const Json::Value& request, const char* const keys[6], QVNetLogTime& time) {
  time.year = static_cast<uint16_t>(LogUnsignedMember(request, keys[0]));
  time.month = static_cast<uint8_t>(LogUnsignedMember(request, keys[1]));
  time.day = static_cast<uint8_t>(LogUnsignedMember(request, keys[2]));
  time.hour = static_cast<uint8_t>(LogUnsignedMember(request, keys[3]));
  time.minute = static_cast<uint8_t>(LogUnsignedMember(request, keys[4]));
  time.second = static_cast<uint8_t>(LogUnsignedMember(request, keys[5]));
}

enum class LogDetailKind : uint8_t { Text, Time, U32, U8, I8 };

// `at` counts from the start of the record, not of its details, and at + width must not pass 64,
// the size of the buffer ToJson fills. `width` is used for Text; the other kinds have a fixed
// size.
struct LogDetail {
  uint8_t mainType;
  const char* key;
  uint32_t at;
  uint32_t width;
  LogDetailKind kind;
};

// The details of each main type, bytes 16 to 63 of a record.
constexpr LogDetail kLogDetails[] = {
    {0, "UserName", 16, 12, LogDetailKind::Text},  {0, "TimeSrc", 28, 8, LogDetailKind::Time},
    {0, "TimeDst", 36, 8, LogDetailKind::Time},    {0, "IPaddr", 44, 20, LogDetailKind::Text},
    {1, "UserName", 16, 16, LogDetailKind::Text},  {1, "IPaddr", 32, 32, LogDetailKind::Text},
    {2, "ChnID", 16, 4, LogDetailKind::U32},       {2, "Record", 20, 1, LogDetailKind::U8},
    {3, "UserName", 16, 12, LogDetailKind::Text},  {3, "DstUser", 28, 12, LogDetailKind::Text},
    {3, "IPaddr", 40, 24, LogDetailKind::Text},    {4, "UserName", 16, 16, LogDetailKind::Text},
    {4, "StartTime", 32, 8, LogDetailKind::Time},  {4, "EndTime", 40, 8, LogDetailKind::Text},
    {4, "IPaddr", 48, 16, LogDetailKind::Text},    {5, "UserName", 16, 12, LogDetailKind::Text},
    {5, "HddID", 28, 4, LogDetailKind::U32},       {5, "SeriorNo", 32, 15, LogDetailKind::Text},
    {5, "Result", 47, 1, LogDetailKind::I8},       {5, "IPaddr", 48, 16, LogDetailKind::Text},
    {6, "UserName", 16, 16, LogDetailKind::Text},  {6, "Record", 32, 1, LogDetailKind::U8},
    {6, "IPaddr", 48, 16, LogDetailKind::Text},
};

// A text up to its first NUL or the end of its field.
std::string LogText(const uint8_t* p, uint32_t width) {
  const void* nul = std::memchr(p, 0, width);
  return std::string(reinterpret_cast<const char*>(p), nul ? static_cast<const uint8_t*>(nul) - p : width);
}

Json::Value LogDetailsOf(const uint8_t* record) {
  Json::Value info(Json::objectValue);
  for (const LogDetail& d : kLogDetails) {
    if (d.mainType != record[9]) continue;
    const uint8_t* p = record + d.at;
    switch (d.kind) {
      case LogDetailKind::Text:
        info[d.key] = LogText(p, d.width);
        break;
      case LogDetailKind::Time:
        info[d.key] = DevLogRecords::TimeText(p);
        break;
      case LogDetailKind::U32:
        info[d.key] = Json::UInt(LogU32(p));
        break;
      case LogDetailKind::U8:
        info[d.key] = Json::UInt(p[0]);
        break;
      case LogDetailKind::I8:
        info[d.key] = Json::Int(static_cast<int8_t>(p[0]));
        break;
    }
  }
  return info;
}

}  // namespace

bool DevLogRecords::ConditionOf(const Json::Value& request, QVNetLogCondition& condition) {
  if (!request.isObject()) return false;
  static const char* const kBegin[6] = {"year1", "month1", "day1", "hour1", "minute1", "second1"};
  static const char* const kEnd[6] = {"year2", "month2", "day2", "hour2", "minute2", "second2"};
  std::memset(&condition, 0, sizeof condition);
  LogTimeOf(request, kBegin, condition.begin);
  LogTimeOf(request, kEnd, condition.end);
  condition.mainType = static_cast<uint32_t>(LogSignedMember(request, "MainType"));
  condition.subType = static_cast<uint16_t>(LogSignedMember(request, "SubType"));
  return true;
}

// `t` must hold 8 bytes. The bytes 0, 5, 30, 14, 9, 3, 0xE8, 0x07 give "2024-03-09 14:30:05", the
// year being 0x07E8.
std::string DevLogRecords::TimeText(const uint8_t* t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(LogU16(t + 6)), unsigned(t[5]),
                unsigned(t[4]), unsigned(t[3]), unsigned(t[2]), unsigned(t[1]));
  return text;
}

bool DevLogRecords::ToJson(const uint8_t* reply, size_t length, Json::Value& logArr, bool& complete) {
  logArr = Json::Value(Json::arrayValue);
  complete = false;
  if (reply == nullptr || length < kHeaderBytes) return false;
  const int32_t count = static_cast<int32_t>(LogU32(reply));
  const int32_t size = static_cast<int32_t>(LogU32(reply + 4));
  // The record size matters only when there are records, so an empty log with a size of 0 is
  // accepted.
  if (count < 0 || (count > 0 && size <= 0)) return false;
  // Only records that arrived whole are read.
  const size_t body = length - kHeaderBytes;
  // The test for 0 also keeps a size of 0 out of the division. With a count of 5, a size of 64 and
  // 200 bytes after the header, 200 / 64 = 3 records are read and `complete` is false.
  const size_t fits = count == 0 ? 0 : body / static_cast<size_t>(size);
  const size_t records = fits < static_cast<size_t>(count) ? fits : static_cast<size_t>(count);
  complete = records == static_cast<size_t>(count);
  for (size_t i = 0; i < records; ++i) {
    uint8_t r[kRecordBytes] = {};
    // The copy is capped at the buffer, but the step between records uses the reply's own size: of
    // an 80-byte record the last 16 bytes are skipped and the next record still starts in the
    // right place.
    const size_t take = static_cast<size_t>(size) < kRecordBytes ? static_cast<size_t>(size) : kRecordBytes;
    std::memcpy(r, reply + kHeaderBytes + i * static_cast<size_t>(size), take);
    Json::Value entry(Json::objectValue);
    entry["time"] = TimeText(r);
    entry["Level"] = Json::UInt(r[8]);
    entry["MainType"] = Json::UInt(r[9]);
    entry["Operation"] = Json::UInt(LogU16(r + 12));
    entry["LogInfo"] = LogDetailsOf(r);
    logArr.append(entry);
  }
  return true;
}

}  // namespace qvwrapper
