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

uint64_t LogUnsignedMember(const Json::Value& object, const char* key) {
  const Json::Value& v = object[key];
  if (v.isUInt64()) return v.asUInt64();
  if (v.isInt64()) return static_cast<uint64_t>(v.asInt64());
  if (v.isDouble() && v.asDouble() >= 0 && v.asDouble() < 18446744073709551616.0)
    return static_cast<uint64_t>(v.asDouble());
  return 0;
}

int64_t LogSignedMember(const Json::Value& object, const char* key) {
  const Json::Value& v = object[key];
  if (v.isInt64()) return v.asInt64();
  if (v.isUInt64()) return static_cast<int64_t>(v.asUInt64());
  if (v.isDouble() && v.asDouble() > -9.2e18 && v.asDouble() < 9.2e18) return static_cast<int64_t>(v.asDouble());
  return 0;
}

void LogTimeOf(const Json::Value& request, const char* const keys[6], QVNetLogTime& time) {
  time.year = static_cast<uint16_t>(LogUnsignedMember(request, keys[0]));
  time.month = static_cast<uint8_t>(LogUnsignedMember(request, keys[1]));
  time.day = static_cast<uint8_t>(LogUnsignedMember(request, keys[2]));
  time.hour = static_cast<uint8_t>(LogUnsignedMember(request, keys[3]));
  time.minute = static_cast<uint8_t>(LogUnsignedMember(request, keys[4]));
  time.second = static_cast<uint8_t>(LogUnsignedMember(request, keys[5]));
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
  if (count < 0 || (count > 0 && size <= 0)) return false;
  // Only records that arrived whole are read.
  const size_t body = length - kHeaderBytes;
  const size_t fits = count == 0 ? 0 : body / static_cast<size_t>(size);
  const size_t records = fits < static_cast<size_t>(count) ? fits : static_cast<size_t>(count);
  complete = records == static_cast<size_t>(count);
  for (size_t i = 0; i < records; ++i) {
    uint8_t r[kRecordBytes] = {};
    const size_t take = static_cast<size_t>(size) < kRecordBytes ? static_cast<size_t>(size) : kRecordBytes;
    std::memcpy(r, reply + kHeaderBytes + i * static_cast<size_t>(size), take);
    Json::Value entry(Json::objectValue);
    entry["time"] = TimeText(r);
    entry["Level"] = Json::UInt(r[8]);
    entry["MainType"] = Json::UInt(r[9]);
    entry["Operation"] = Json::UInt(LogU16(r + 12));
    Json::Value info(Json::objectValue);
    if (r[9] == kMainTypeAlarm) {
      info["ChnID"] = Json::UInt(LogU32(r + 16));
      info["Record"] = Json::UInt(r[20]);
    }
    entry["LogInfo"] = info;
    logArr.append(entry);
  }
  return true;
}

}  // namespace qvwrapper
