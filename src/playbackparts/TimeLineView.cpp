/*
 * Converts between times of day and pixels on the time line's scale, and moves or zooms the
 * visible stretch. A view's start, firstTick and lastTick describe the same stretch and must move
 * together, while offset holds the pixels dragged beyond the tick. Zooming realigns them all;
 * stepping moves them by one tick, and dragging and following a click are built on stepping.
 */
#include "playbackparts/TimeLineView.h"

#include <algorithm>

namespace TimeLine {

namespace {

constexpr int kMinutesPerDay = 1440;
constexpr int kMinutesPerTick[kZoomLevels] = {120, 60, 30, 15, 10, 5};

int startMinute(const TimeLineView& view) { return view.start.hour() * 60 + view.start.minute(); }

// Minute 1440 wraps to 00:00, since a QTime with hour 24 would be invalid.
QTime timeOfMinute(int minute) { return QTime((minute / 60) % 24, minute % 60, 0); }

// Keeps the divisions by the tick width from dividing by zero.
int tickWidthOf(const TimeLineView& view) { return std::max(1, view.tickWidth); }

}  // namespace

int tickWidthForWidth(int width) { return std::max(1, (width - 1 - 199) / kVisibleTicks); }

// Takes up the pixels lost in the whole-number tick width: width 805 gives ticks of 50 and a
// margin of 85.
int rightMarginFor(int width, int tickWidth) { return width - 1 - 119 - kVisibleTicks * tickWidth; }

int minutesPerTickOf(int zoomLevel) { return kMinutesPerTick[std::clamp(zoomLevel, 0, kZoomLevels - 1)]; }

int ticksPerDayOf(int zoomLevel) { return kMinutesPerDay / minutesPerTickOf(zoomLevel); }

int startSecond(const TimeLineView& view) {
  // A positive offset means an earlier start: with 60-minute ticks 50 pixels wide, start 06:00 and
  // offset 25 give 05:30.
  const double shift = view.minPerTick * (static_cast<double>(view.offset) / tickWidthOf(view)) * (-60.0);
  return static_cast<int>(shift + (view.start.hour() * 3600 + view.start.minute() * 60) + 0.5);
}

int secondToX(const TimeLineView& view, int secondOfDay) {
  const int d = secondOfDay - startSecond(view);
  const int period = 60 * view.minPerTick;
  const int tw = tickWidthOf(view);
  // Whole ticks and the rest are scaled apart: 5400 seconds past the start, at 50 pixels per hour,
  // give 25 + 50 = 75. The result counts from the scale's start, without kScaleLeft.
  return static_cast<int>(static_cast<double>(d % period) / period * tw + (d / period) * tw + 0.5);
}

int timeToX(const TimeLineView& view, int hour, int minute, int second) {
  return secondToX(view, hour * 3600 + minute * 60 + second);
}

int timeToX(const TimeLineView& view, const QTime& time) {
  return timeToX(view, time.hour(), time.minute(), time.second());
}

bool xToTime(const TimeLineView& view, int x, QTime& t) {
  const int tw = tickWidthOf(view);
  if (x < kScaleLeft || x > scaleEnd(tw)) return false;
  const qint64 seconds = (static_cast<qint64>(x) * 720 - 86400) * view.minPerTick / (kVisibleTicks * tw);
  // Adds to the time passed in, so t must come in as midnight to leave as the time of day.
  t = t.addSecs(startSecond(view) + static_cast<int>(seconds));
  return true;
}

void zoomChange(TimeLineView& view) {
  view.minPerTick = minutesPerTickOf(view.zoomLevel);
  view.tickCount = ticksPerDayOf(view.zoomLevel);
  const int s = startMinute(view);
  view.offset = 0;
  // Start 05:50 at 30 minutes per tick fits: first tick 11, start 05:30. Start 20:00 at 60 does
  // not, so the view ends at midnight and starts at 12:00.
  if (s + kVisibleTicks * view.minPerTick <= kMinutesPerDay) {
    view.firstTick = s / view.minPerTick;
    view.lastTick = view.firstTick + kVisibleTicks;
    // The hour stays; the minutes go back to the tick.
    view.start = QTime(s / 60, s % 60 - (s % 60) % view.minPerTick, 0);
  } else {
    view.lastTick = view.tickCount;
    view.firstTick = view.tickCount - kVisibleTicks;
    view.start = timeOfMinute(kMinutesPerDay - kVisibleTicks * view.minPerTick);
  }
}

bool zoomFiner(TimeLineView& view) {
  if (view.zoomLevel >= kZoomLevels - 1) return false;
  ++view.zoomLevel;
  zoomChange(view);
  return true;
}

bool zoomCoarser(TimeLineView& view) {
  if (view.zoomLevel <= 0) return false;
  --view.zoomLevel;
  zoomChange(view);
  return true;
}

bool stepEarlier(TimeLineView& view) {
  if (view.firstTick <= 0) return false;
  view.start = view.start.addSecs(-60 * view.minPerTick);
  --view.firstTick;
  --view.lastTick;
  view.offset %= tickWidthOf(view);
  return true;
}

bool stepLater(TimeLineView& view) {
  if (view.lastTick >= view.tickCount) return false;
  view.start = view.start.addSecs(60 * view.minPerTick);
  ++view.firstTick;
  ++view.lastTick;
  view.offset %= tickWidthOf(view);
  return true;
}

void dragScale(TimeLineView& view, int dx) {
  const int tw = tickWidthOf(view);
  const int n = view.offset + dx;
  if (dx > 0) {
    if (n > tw && view.firstTick > 0) {
      // One call moves at most one tick: width 50, offset 40 and dx 20 give n = 60, one step
      // earlier and offset 10.
      stepEarlier(view);
      view.offset = n % tw;
    } else {
      view.offset = view.firstTick > 0 ? n : 0;
    }
    return;
  }
  if (n < 0 && view.lastTick < view.tickCount) {
    stepLater(view);
    // Offset 10 and dx -20 give n = -10, which becomes offset 40 after the step.
    view.offset = (n + tw) % tw;
  } else if (n >= 0) {
    view.offset = n;
  }
}

int followClick(TimeLineView& view, const QTime& clicked) {
  int steps = 0;
  for (;;) {
    // Steps until the click is no later than the ninth tick: from 00:00 with hourly ticks, a click
    // at 10:30 takes two steps.
    const int m = startMinute(view) + 9 * view.minPerTick;
    if (!(timeOfMinute(m) < clicked) || view.lastTick >= view.tickCount) return steps;
    stepLater(view);
    ++steps;
  }
}

QVector<TickLabel> tickLabels(const TimeLineView& view) {
  // A scale shifted right pushes the last label past its end, so that label is left out.
  const int count = view.offset <= 0 ? kVisibleTicks + 1 : kVisibleTicks;
  QVector<TickLabel> labels;
  labels.reserve(count);
  for (int i = 0; i < count; ++i) {
    const int m = startMinute(view) + view.minPerTick * i;
    const int centre = kScaleLeft + view.offset + tickWidthOf(view) * i;
    labels.append({QRect(QPoint(centre - 15, 12), QPoint(centre + 15, 21)),
                   QString::asprintf("%02d:%02d", (m / 60) % 24, m % 60)});
  }
  return labels;
}

}  // namespace TimeLine
