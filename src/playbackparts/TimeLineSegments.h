// The recorded spans of one time-line row: which records are drawn where,
// and in which colour, as the row's pixel runs. Shared by the remote and the
// local playback time lines; each turns its own records into spans through
// TimeLineSpanTaker.
//
// A row's records are kept sorted by begin. Walking them in that order, a
// record that ends no later than the records before it is passed over, one
// that begins before their end is drawn from that end; what is left are the
// taken spans, disjoint and in order, computed once per change of the list.
// Painting then looks only at the spans that meet the visible part of the
// scale (a binary search on their ends), turns each into pixels (a record of
// zero length two pixels wide; a lower-priority record does not cover the
// right edge of a higher-priority one drawn just before it) and lays them
// over each other into runs, so that many records within one pixel cost one
// rectangle: the runs paint exactly what painting each span in order would.
#pragma once

#include <QColor>
#include <QVector>

#include "playbackparts/TimeLineView.h"

namespace TimeLine {

// 8 alarm, 7 motion, 6 I/O, 5 sensor, 4, 3 and 2 the analytic types, 1 any
// other type.
int recordTypePriority(quint32 type);

struct TakenSpan {
  int begin = 0;  // second of the day (after being moved to the previous end)
  int end = 0;
  int priority = 1;
  QRgb colour = 0;
};

struct RowSpans {
  QVector<TakenSpan> spans;
  // Whether begins and ends grow with the list (records of one day): only
  // then may painting skip to the visible part.
  bool ordered = true;
};

// Takes records walked in list order into a row: fullBegin and fullEnd are
// stamps that order the whole date and time (fullStamp), the seconds place
// the span on the day.
class TimeLineSpanTaker {
 public:
  void add(qint64 fullBegin, qint64 fullEnd, int beginSecond, int endSecond, int priority, QRgb colour);
  const RowSpans& row() const { return row_; }

 private:
  RowSpans row_;
  bool hasPrevious_ = false;
  qint64 previousEnd_ = 0;
  int previousEndSecond_ = 0;
};

// An order-keeping stamp of a date and time, field by field (8 bits a field
// below the year), so that it compares as the fields do in order.
inline qint64 fullStamp(int year, int month, int day, int hour, int minute, int second) {
  return (qint64(year) << 40) | (qint64(month & 0xff) << 32) | (qint64(day & 0xff) << 24) |
         (qint64(hour & 0xff) << 16) | (qint64(minute & 0xff) << 8) | qint64(second & 0xff);
}

// A horizontal run of one colour, both ends included, in screen x.
struct PixelRun {
  int left = 0;
  int right = 0;
  QRgb colour = 0;
};

// The runs of a row on the view, left to right as painted.
QVector<PixelRun> rowRuns(const RowSpans& row, const TimeLineView& view);

// How many spans rowRuns looked at (the visible ones and a margin).
int visitedSpans(const RowSpans& row, const TimeLineView& view);

}  // namespace TimeLine
