// The arithmetic of the time line's scale: twelve visible ticks of one of six
// zoom levels starting at a time of day, shifted by a pixel offset while the
// scale is dragged. Time of day to x and back, the start second, zooming,
// scrolling and dragging, and the tick labels, as free functions on the view
// so that they are tested without a widget.
//
// Coordinates are widget pixels; x relative to the scale start is what
// timeToX returns, the screen x is that plus kScaleLeft. Integer divisions
// truncate towards zero.
#pragma once

#include <QRect>
#include <QString>
#include <QTime>
#include <QVector>

namespace TimeLine {

constexpr int kScaleLeft = 120;   // x of the scale start (the row-label column's width)
constexpr int kScaleTop = 30;     // height of the scale header; y of the first row
constexpr int kRowHeight = 25;    // row pitch
constexpr int kBarHeight = 20;    // painted height of a row bar
constexpr int kVisibleTicks = 12;
constexpr int kZoomLevels = 6;
// The narrowest width with a tick of at least one pixel: below it the
// scale would have no width to divide by.
constexpr int kMinimumWidth = 212;

}  // namespace TimeLine

// The scale's state: zoom level, minutes and ticks per day of the level,
// first and last visible tick (always first + 12), the drag offset in
// pixels, the time of day at the first visible tick, and the tick width.
struct TimeLineView {
  int zoomLevel = 0;
  int minPerTick = 120;
  int tickCount = 12;
  int firstTick = 0;
  int lastTick = 12;
  int offset = 0;
  int tickWidth = 1;
  QTime start{0, 0, 0};
};

namespace TimeLine {

// Pixels per tick for a widget width: (width - 200) / 12, at least 1.
int tickWidthForWidth(int width);
// Width right of the scale end for a widget width and tick width.
int rightMarginFor(int width, int tickWidth);
// The last x of the scale: 119 + 12 x tick width.
inline int scaleEnd(int tickWidth) { return kScaleLeft - 1 + kVisibleTicks * tickWidth; }

int minutesPerTickOf(int zoomLevel);  // 120, 60, 30, 15, 10, 5
int ticksPerDayOf(int zoomLevel);     // 12 ... 288

// Second of the day at the scale start; a positive offset (dragged to the
// right) moves it earlier.
int startSecond(const TimeLineView& view);
// x of a time of day relative to the scale start; a null time (-1, -1, -1)
// lands left of the scale.
int timeToX(const TimeLineView& view, int hour, int minute, int second);
int timeToX(const TimeLineView& view, const QTime& time);
int secondToX(const TimeLineView& view, int secondOfDay);
// The time under screen x, added to t (which callers pass as 00:00:00, so
// the result wraps at midnight); false, t untouched, outside the scale.
bool xToTime(const TimeLineView& view, int x, QTime& t);

// Sets minutes and ticks per day from the zoom level and puts the view on
// the tick at or before its start, or at the end of the day when twelve
// ticks from there would pass 24:00.
void zoomChange(TimeLineView& view);
// One level finer (at most 5) / coarser (at least 0); false at the limit.
bool zoomFiner(TimeLineView& view);
bool zoomCoarser(TimeLineView& view);
// One tick earlier (not before the first) / later (not past the last);
// false at the limit.
bool stepEarlier(TimeLineView& view);
bool stepLater(TimeLineView& view);
// A drag of the scale by dx pixels (positive: towards earlier times); the
// view never moves before 00:00 or past 24:00.
void dragScale(TimeLineView& view, int dx);
// Steps later until the clicked time lies within the first nine visible
// ticks or the view reaches the end of the day; the number of steps.
int followClick(TimeLineView& view, const QTime& clicked);

struct TickLabel {
  QRect rect;  // centred on the tick
  QString text;
};
// 13 labels when the offset is 0 or negative, 12 when it is positive; the
// label of 24:00 reads 00:00.
QVector<TickLabel> tickLabels(const TimeLineView& view);

}  // namespace TimeLine
