/*
 * Converts between the device's DateTime, request and answer texts, UTC seconds and player
 * microseconds. The readers and the conversions from instants all build their result through
 * MakeDateTime, and the span and play time texts go through FormatDateTime. All calendar
 * arithmetic is UTC, so the machine's time zone has no influence.
 */
#include "wrapper/common/SessionTime.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace qvwrapper {

namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// A decimal number after optional blanks, up to the first other character.
int ReadNumber(const std::string& text, size_t from, size_t to) {
  size_t i = from;
  while (i < to && text[i] == ' ') ++i;
  bool negative = false;
  if (i < to && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  // Reading stops once the value has reached 100000, so it never exceeds 999999 and cannot
  // overflow, however many digits the text holds.
  for (; i < to && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000; ++i)
    value = value * 10 + (text[i] - '0');
  return static_cast<int>(negative ? -value : value);
}

DateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second) {
  // Starts from zeros so that the bytes not set below are 0. The casts keep only the low bits of
  // an oversized field: a month of 257 becomes 1.
  DateTime t{};
  t.year = static_cast<uint16_t>(year);
  t.month = static_cast<uint8_t>(month);
  t.day = static_cast<uint8_t>(day);
  t.hour = static_cast<uint8_t>(hour);
  t.minute = static_cast<uint8_t>(minute);
  t.second = static_cast<uint8_t>(second);
  return t;
}

}  // namespace

DateTime ReadDateTimeText(const std::string& text) {
  int f[6] = {0, 0, 0, 0, 0, 0};
  // The result is not needed: fields behind the first mismatch keep their zeros.
  std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
  return MakeDateTime(f[0], f[1], f[2], f[3], f[4], f[5]);
}

bool ParsePlaybackTime(const std::string& text, DateTime& out) {
  const size_t dash1 = text.find('-');
  if (dash1 == std::string::npos) return false;
  const size_t dash2 = text.find('-', dash1 + 1);
  if (dash2 == std::string::npos) return false;
  const size_t blank = text.find(' ', dash2 + 1);
  if (blank == std::string::npos) return false;
  const size_t colon1 = text.find(':', blank + 1);
  if (colon1 == std::string::npos) return false;
  const size_t colon2 = text.find(':', colon1 + 1);
  if (colon2 == std::string::npos) return false;
  // The hour's range starts at the blank itself, which ReadNumber skips. "2024-3-5 7:08:09" gives
  // 2024, 3, 5, 7, 8, 9, and text after the seconds' digits is ignored.
  out = MakeDateTime(ReadNumber(text, 0, dash1), ReadNumber(text, dash1 + 1, dash2), ReadNumber(text, dash2 + 1, blank),
                     ReadNumber(text, blank, colon1), ReadNumber(text, colon1 + 1, colon2),
                     ReadNumber(text, colon2 + 1, text.size()));
  return true;
}

DateTime DateTimeFromUtcSeconds(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm parts {};
  // gmtime_r fills the local record, so threads do not share a result; its years count from 1900
  // and its months from 0.
  gmtime_r(&t, &parts);
  return MakeDateTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

DateTime DateTimeFromPlayTimeUs(uint64_t microseconds) {
  // Half a second is added before the division: 1499999 gives 1 second, 1500000 gives 2.
  return DateTimeFromUtcSeconds(static_cast<int64_t>((microseconds + 500000) / 1000000));
}

int64_t UtcSecondsOf(const DateTime& time) {
  // The year is counted from March, so that a leap day falls at its end; January and February
  // become months 11 and 12 of the year before. For 1970-01-01, m is 11 and y 1969, which gives
  // 719499 days or 62164713600 seconds, exactly the constant subtracted, so the result is 0.
  int64_t m = int64_t(time.month) - 2;
  int64_t y = time.year;
  if (m <= 0) {
    m = int64_t(time.month) + 10;
    y -= 1;
  }
  const int64_t days = y / 4 - y / 100 + y / 400 + 367 * m / 12 + time.day + 365 * y;
  return ((days * 24 + time.hour) * 60 + time.minute) * 60 + time.second - 62164713600LL;
}

// By the Gregorian rule 2000 is a leap year and 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kMonthDays[month - 1];
}

uint64_t UtcTextToMicroseconds(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
  // Days of the whole years since 1970, counted without a loop over them (a
  // year is whatever the text says).
  const auto daysBefore = [](int64_t y) { return 365 * (y - 1) + (y - 1) / 4 - (y - 1) / 100 + (y - 1) / 400; };
  int64_t days = year > 1970 ? daysBefore(year) - daysBefore(1970) : 0;
  // Adds the whole months before the given one; the bound of 12 keeps a huge month in the text
  // from running the loop on.
  for (int m = 1; m < month && m <= 12; ++m) days += DaysInMonth(year, m);
  days += day - 1;
  // "1970-01-02 00:00:01" has one whole day, so 86401 seconds.
  const int64_t seconds = ((days * 24 + hour) * 60 + minute) * 60 + second;
  return static_cast<uint64_t>(seconds) * 1000000u;
}

std::string FormatDateTime(const DateTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

std::string FormatPlayTime(uint64_t microseconds) { return FormatDateTime(DateTimeFromPlayTimeUs(microseconds)); }

std::string FormatTimeSpan(const DateTime& b, const DateTime& e) { return FormatDateTime(b) + " - " + FormatDateTime(e); }

}  // namespace qvwrapper
