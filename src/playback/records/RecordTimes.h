// Comparisons and conversions of the device's DateTime records as the
// playback parts read them.
#pragma once

#include <QTime>

#include "core/capability/DevReportRecords.h"  // DateTime

// The text form of a date-time in the device's requests and replies.
constexpr char kDeviceTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

// -1, 0 or 1 comparing year, month, day, hour, minute and second in that
// order (the daylight-saving mark is not compared).
int compareDateTime(const DateTime& a, const DateTime& b);

// Seconds since midnight of the record's time of day.
inline int secondOfDay(const DateTime& t) { return t.hour * 3600 + t.minute * 60 + t.second; }

// The record's time of day (a null time when its fields are out of range).
inline QTime timeOfDay(const DateTime& t) { return QTime(t.hour, t.minute, t.second); }
