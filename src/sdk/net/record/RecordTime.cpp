/*
 * Converts between second counts and DateTime fields through the C library's UTC calendar calls,
 * so the local time zone plays no part.
 */
#include "sdk/net/record/RecordTime.h"

#include <ctime>

namespace qvnet {

DateTime DateTimeOfUtcSeconds(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm cal {};
  DateTime out{};
  // A year too large for struct tm yields null, and the all-zero DateTime goes back.
  if (gmtime_r(&t, &cal) == nullptr) return out;
  out.year = static_cast<uint16_t>(cal.tm_year + 1900);
  out.month = static_cast<uint8_t>(cal.tm_mon + 1);
  out.day = static_cast<uint8_t>(cal.tm_mday);
  out.hour = static_cast<uint8_t>(cal.tm_hour);
  out.minute = static_cast<uint8_t>(cal.tm_min);
  out.second = static_cast<uint8_t>(cal.tm_sec);
  return out;
}

int64_t UtcSecondsOf(const DateTime& time) {
  struct tm cal {};
  // 2024 is stored as 124, March as 2.
  cal.tm_year = int(time.year) - 1900;
  cal.tm_mon = int(time.month) - 1;
  cal.tm_mday = time.day;
  cal.tm_hour = time.hour;
  cal.tm_min = time.minute;
  cal.tm_sec = time.second;
  return static_cast<int64_t>(timegm(&cal));
}

}  // namespace qvnet
