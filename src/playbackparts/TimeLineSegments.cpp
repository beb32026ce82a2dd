#include "playbackparts/TimeLineSegments.h"

#include <algorithm>


namespace TimeLine {

namespace {

// The index range of spans that can show on the view: spans ending more
// than two ticks before the scale start lie at x <= -1 (never drawn, and so
// never the previous span of a drawn one); spans beginning thirteen ticks
// after it lie right of the scale end, as do all after them.
std::pair<int, int> visibleRange(const RowSpans& row, const TimeLineView& view) {
  const int count = row.spans.size();
  if (!row.ordered) return {0, count};
  const int period = 60 * view.minPerTick;
  const int from = startSecond(view) - 2 * period;
  const int until = startSecond(view) + (kVisibleTicks + 1) * period;
  const auto begin = row.spans.cbegin();
  const int first =
      int(std::lower_bound(begin, row.spans.cend(), from, [](const TakenSpan& s, int v) { return s.end < v; }) - begin);
  const int last = int(
      std::lower_bound(begin + first, row.spans.cend(), until, [](const TakenSpan& s, int v) { return s.begin < v; }) -
      begin);
  return {first, last};
}

// Appends a run right of all runs, joining it to the last one when they
// touch and share the colour.
void append(QVector<PixelRun>& runs, const PixelRun& run) {
  if (!runs.isEmpty() && runs.last().colour == run.colour && runs.last().right + 1 >= run.left)
    runs.last().right = std::max(runs.last().right, run.right);
  else
    runs.append(run);
}

// Lays the run over the runs so far (disjoint, left to right): the pixels it
// covers take its colour, the parts of runs outside it stay.
void overlay(QVector<PixelRun>& runs, const PixelRun& run) {
  QVector<PixelRun> after;
  while (!runs.isEmpty() && runs.last().right >= run.left) {
    const PixelRun last = runs.takeLast();
    if (last.left > run.right) {
      after.prepend(last);
      continue;
    }
    if (last.right > run.right) after.prepend({run.right + 1, last.right, last.colour});
    if (last.left < run.left) {
      runs.append({last.left, run.left - 1, last.colour});
      break;
    }
  }
  append(runs, run);
  for (const PixelRun& later : after) append(runs, later);
}

}  // namespace

int recordTypePriority(quint32 type) {
  switch (type) {
    case 2: return 8;
    case 4: return 7;
    case 8: return 6;
    case 256: return 5;
    case 16: return 4;
    case 32: return 3;
    case 64: return 2;
    default: return 1;
  }
}

void TimeLineSpanTaker::add(qint64 fullBegin, qint64 fullEnd, int beginSecond, int endSecond, int priority,
                            QRgb colour) {
  int begin = beginSecond;
  if (hasPrevious_) {
    if (fullEnd <= previousEnd_) return;
    if (fullBegin < previousEnd_) begin = previousEndSecond_;
  }
  hasPrevious_ = true;
  previousEnd_ = fullEnd;
  previousEndSecond_ = endSecond;
  const TakenSpan span{begin, endSecond, priority, colour};
  if (!row_.spans.isEmpty() && (span.begin < row_.spans.last().begin || span.end < row_.spans.last().end))
    row_.ordered = false;
  row_.spans.append(span);
}

QVector<PixelRun> rowRuns(const RowSpans& row, const TimeLineView& view) {
  QVector<PixelRun> runs;
  const auto [first, last] = visibleRange(row, view);
  const int scaleWidth = kVisibleTicks * std::max(1, view.tickWidth);
  int prevRight = 0;
  int prevPriority = 1;
  for (int i = first; i < last; ++i) {
    const TakenSpan& span = row.spans.at(i);
    const int x1 = secondToX(view, span.begin);
    const int x2 = std::min(secondToX(view, span.end), scaleWidth);
    const int right = x2 + kScaleLeft + (x1 == x2 ? 1 : 0);
    int left = x1 < 0 ? kScaleLeft : x1 + kScaleLeft;
    if (span.priority < prevPriority && left < prevRight) left = prevRight;
    if (right <= left) continue;
    overlay(runs, {left, right, span.colour});
    prevRight = right;
    prevPriority = span.priority;
  }
  return runs;
}

int visitedSpans(const RowSpans& row, const TimeLineView& view) {
  const auto [first, last] = visibleRange(row, view);
  return last - first;
}

}  // namespace TimeLine
