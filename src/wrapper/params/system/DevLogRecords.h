// The device's own log as the log query (QVNetQueryLog) brings it, and the
// query's condition. The reply is {i32 count}{i32 record size} followed by
// count records of that size; the client reads the first 64 bytes of each:
//
//   0 log time (8: reserved, second, minute, hour, day, month, u16 year),
//   8 u8 "Level", 9 u8 "MainType", 12 u16 "Operation", 16 48 bytes of
//   details by main type, given under "LogInfo": the user name, address
//   and times of system (0), configuration (1), user (3), record (4),
//   storage (5) and network (6) entries, the channel of alarm entries (2);
//   an unknown main type gives {}.
//
// A record shorter than 64 bytes reads as zeros beyond its end; a longer one
// is read up to 64 bytes. Every record read lies inside the reply: the count
// never reaches past the bytes that arrived.
#pragma once

#include <json/json.h>

#include <cstddef>
#include <cstdint>

#include "sdk/net/QVNet.h"

namespace qvwrapper {

struct DevLogRecords {
  static constexpr uint32_t kHeaderBytes = 8;
  static constexpr uint32_t kRecordBytes = 64;
  static constexpr uint8_t kMainTypeAlarm = 2;

  // The condition of a request {"year1" ... "second1", "year2" ...
  // "second2", "MainType", "SubType"}: each time member read as an unsigned
  // number in its field's width; a missing member reads as 0. False when
  // the request is not an object.
  static bool ConditionOf(const Json::Value& request, QVNetLogCondition& condition);

  // The records of a reply as the elements of `logArr` (an array), in reply
  // order: {"time", "Level", "MainType", "Operation", "LogInfo"}. False when
  // the header does not read (short, a negative count, a size of 0 or below
  // with records); `complete` is false when the reply holds fewer records
  // than its count (those that arrived whole are given).
  static bool ToJson(const uint8_t* reply, size_t length, Json::Value& logArr, bool& complete);

  // "yyyy-MM-dd hh:mm:ss" of a log time's 8 bytes.
  static std::string TimeText(const uint8_t* time);
};

}  // namespace qvwrapper
