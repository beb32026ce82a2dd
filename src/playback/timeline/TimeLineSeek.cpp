/*
 * Reduces a window's records to one span and answers seek and end-of-records questions by
 * comparing times with it. A span that is not valid makes the span tests return false.
 */
#include "playback/timeline/TimeLineSeek.h"

#include "playback/records/RecordTimes.h"

namespace TimeLineSeek {

RecordedSpan recordedSpan(const QList<_recfile_info_t>& records) {
  RecordedSpan span;
  if (records.isEmpty()) return span;
  span.valid = true;
  span.first = timeOfDay(records.first().detail.begin);
  span.lastEnd = records.first().detail.end;
  // Sorting by begin does not order the ends: after 01:00 to 05:00, a record from 02:00 to 03:00
  // must leave 05:00 as the latest end.
  for (const _recfile_info_t& record : records)
    if (compareDateTime(record.detail.end, span.lastEnd) > 0) span.lastEnd = record.detail.end;
  span.last = timeOfDay(span.lastEnd);
  return span;
}

bool seeksInRow(const RecordedSpan& span, const QTime& t, bool clipMode) {
  return span.valid && !clipMode && span.first < t && t < span.last;
}

bool seeksSynchronised(const QTime& t, const QTime& latest, bool clipMode) { return !clipMode && t < latest; }

bool isValidTime(const RecordedSpan& span, const QTime& t) {
  return span.valid && t.isValid() && span.first <= t && t <= span.last;
}

bool pointerPastEnd(const RecordedSpan& span, int hour, int minute, int second) {
  return span.valid && span.lastEnd.hour == hour && span.lastEnd.minute == minute && span.lastEnd.second <= second;
}

}  // namespace TimeLineSeek
