// When the time line asks for a seek, and when a playing window's pointer
// has passed the end of its records: the rules on a window's recorded span,
// from the begin of its first record to the latest end of its records.
#pragma once

#include <QList>
#include <QTime>

#include "playback/records/_recfile_info_t.h"

namespace TimeLineSeek {

struct RecordedSpan {
  bool valid = false;  // the window holds records
  QTime first;         // time of day of the earliest begin
  QTime last;          // time of day of the latest end
  DateTime lastEnd{};  // the latest end itself
};

// Of a list sorted by begin (the first record begins first).
RecordedSpan recordedSpan(const QList<_recfile_info_t>& records);

// A release on a window's row seeks strictly inside its recorded span,
// never in clip mode.
bool seeksInRow(const RecordedSpan& span, const QTime& t, bool clipMode);
// In synchronous playback a release seeks before the latest end of all
// windows (latest: 00:00:00 when no window holds records), never in clip
// mode.
bool seeksSynchronised(const QTime& t, const QTime& latest, bool clipMode);
// The playback window seeks to a time inside its recorded span, bounds
// included; a window without records never.
bool isValidTime(const RecordedSpan& span, const QTime& t);
// In face or fisheye playback: the pointer time (h, m, s) reached the end of
// the records (same hour and minute as the end, its second or later).
bool pointerPastEnd(const RecordedSpan& span, int hour, int minute, int second);

}  // namespace TimeLineSeek
