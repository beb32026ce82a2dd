#include "localplayback/playback/QVLocalDaySpans.h"

#include <algorithm>

bool QVLocalDaySpans::clipToDay(const QVLocalTimeSpan& span, const QDate& day, int& beginSecond, int& endSecond) {
  if (!day.isValid() || !span.begin.isValid() || !span.end.isValid() || span.end < span.begin) return false;
  const QDate from = span.begin.date();
  const QDate to = span.end.date();
  if (from > day || to < day) return false;
  // Wall-clock digits of the day, so that a change of offset moves no bar.
  beginSecond = from < day ? 0 : secondOf(span.begin.time());
  endSecond = to > day ? kSecondsPerDay : secondOf(span.end.time());
  return true;
}

TimeLine::RowSpans QVLocalDaySpans::take(const QList<QVLocalTimeSpan>& spans, const QDate& day) {
  TimeLine::TimeLineSpanTaker taker;
  for (const QVLocalTimeSpan& span : spans) {
    int begin = 0;
    int end = 0;
    if (!clipToDay(span, day, begin, end)) continue;
    // Cut to one day, the seconds order the spans as their full times do.
    taker.add(begin, end, begin, end, TimeLine::recordTypePriority(quint32(span.recordType)), span.colour.rgba());
  }
  return taker.row();
}

bool QVLocalDaySpans::extent(const TimeLine::RowSpans& row, int& firstSecond, int& lastSecond) {
  if (row.spans.isEmpty()) return false;
  firstSecond = row.spans.first().begin;
  lastSecond = row.spans.first().end;
  for (const TimeLine::TakenSpan& span : row.spans) {
    firstSecond = std::min(firstSecond, span.begin);
    lastSecond = std::max(lastSecond, span.end);
  }
  return true;
}
