// Dates and times of the sessions' requests and answers: the device's
// DateTime record read from and written as text, instants as UTC seconds
// and microseconds, and the days of a month.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/net/QVNet.h"

namespace qvwrapper {

// "%d-%d-%d %d:%d:%d" (year-month-day hour:minute:second); fields that are
// missing stay 0. No range check: the device judges the instant.
DateTime ReadDateTimeText(const std::string& text);

// The remote playback's stricter reading: the text must hold '-', a second
// '-', a blank, ':' and a second ':' in that order; each field is a decimal
// number after optional blanks, read up to its first other character.
// False when the separators are missing.
bool ParsePlaybackTime(const std::string& text, DateTime& out);

// The UTC date and time of a second count since 1970 (reserved byte 0).
DateTime DateTimeFromUtcSeconds(int64_t seconds);
// The UTC date and time of a player time stamp rounded to whole seconds.
DateTime DateTimeFromPlayTimeUs(uint64_t microseconds);

// The Unix time of a DateTime read as UTC, by the day-count formula of the
// download size estimate (valid for any year from 1 on).
int64_t UtcSecondsOf(const DateTime& time);

// "%d-%d-%d %d:%d:%d" read as UTC, in microseconds since 1970 (the local
// playback's seek). A year before 1970 counts no days for its years.
uint64_t UtcTextToMicroseconds(const std::string& text);

bool IsLeapYear(int year);
// 28 to 31; 0 for a month outside 1-12.
int DaysInMonth(int year, int month);

// "%04d-%02d-%02d %02d:%02d:%02d" of a DateTime, and of a player time stamp
// rounded to whole seconds (UTC).
std::string FormatDateTime(const DateTime& time);
std::string FormatPlayTime(uint64_t microseconds);

// "%04d-%02d-%02d %02d:%02d:%02d - %04d-%02d-%02d %02d:%02d:%02d"
std::string FormatTimeSpan(const DateTime& begin, const DateTime& end);

}  // namespace qvwrapper
