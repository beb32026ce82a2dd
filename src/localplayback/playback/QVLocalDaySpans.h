// The spans of one local playback window placed on the searched day: each
// cut at the day's ends (a file closed after midnight, or opened before it,
// keeps the part that lies in the day), then taken into a time-line row.
// Seconds of the day run from 0 to 86400, the end of the day included.
#pragma once

#include <QDate>
#include <QList>
#include <QTime>

#include "localplayback/playback/QVLocalTimeSpan.h"
#include "playbackparts/TimeLineSegments.h"

class QVLocalDaySpans {
 public:
  static constexpr int kSecondsPerDay = 86400;

  // The span's seconds within the day, cut at its ends; false when the span
  // has no valid times, ends before it begins or does not meet the day.
  static bool clipToDay(const QVLocalTimeSpan& span, const QDate& day, int& beginSecond, int& endSecond);

  // The row of the spans (sorted by begin) on the day.
  static TimeLine::RowSpans take(const QList<QVLocalTimeSpan>& spans, const QDate& day);

  // The first begin and latest end of a taken row; false for an empty row.
  static bool extent(const TimeLine::RowSpans& row, int& firstSecond, int& lastSecond);

  // Second of the day of a time; -1 for an invalid time.
  static int secondOf(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1; }
};
