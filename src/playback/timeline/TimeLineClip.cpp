/*
 * Works out the geometry of a clip on the time line: the points it may reach, the rows it covers
 * and the rectangles that show it. Rows are handled as bit masks, with bit 0 for the top row.
 */
#include "playback/timeline/TimeLineClip.h"

#include <algorithm>
#include <cstdlib>

#include "playbackparts/TimeLineView.h"

namespace TimeLineClip {

QRect area(int width) { return QRect(QPoint(TimeLine::kScaleLeft, kTop), QPoint(width - 1 - kRightInset, kBottom)); }

QPoint clampPoint(const QPoint& p, int width) {
  const QRect a = area(width);
  const bool strictlyInside = p.x() > a.left() && p.x() < a.right() && p.y() > a.top() && p.y() < a.bottom();
  if (strictlyInside) return p;
  return QPoint(std::max(std::min(p.x(), a.right()), a.left()), std::max(std::min(p.y(), a.bottom()), a.top()));
}

// A row counts once y has passed its whole height: n = 3 gives (1 << 3) - 1 = 7, rows 0 to 2. From
// 8 rows up the byte is full.
quint8 coveredRows(int y) {
  const int n = y / TimeLine::kRowHeight;
  if (n <= 0) return 0;
  return n >= 8 ? 0xFF : quint8((1u << n) - 1);
}

quint8 cutRows(quint8 selected, quint8 withRecords) { return quint8(selected & withRecords & 0x0F); }

QVector<QRect> rowRects(const QPoint& start, const QPoint& end, quint8 selected, quint8 withRecords) {
  QVector<QRect> rects;
  const int width = end.x() - start.x();
  if (width == 0) return rects;
  const int left = width < 0 ? end.x() : start.x();
  for (int r = 0; r < kRows; ++r) {
    if (!(selected & withRecords & (1u << r))) continue;
    const int top = kTop + TimeLine::kRowHeight * r;
    // QRect corners are inclusive, hence the -1: x 100 to 140 covers 100 to 139, and so does 140
    // back to 100.
    rects.append(QRect(QPoint(left, top), QPoint(left + std::abs(width) - 1, top + TimeLine::kRowHeight - 1)));
  }
  return rects;
}

QRect handleRect(const QPoint& end) { return QRect(QPoint(end.x() - 4, 25), QPoint(end.x() + 4, 29)); }

QRect moveBarRect(const QPoint& start, const QPoint& end) {
  const int right = end.x() - start.x() < 0 ? start.x() : end.x();
  return QRect(QPoint(right - 1, kTop), QPoint(right + 1, 129));
}

}  // namespace TimeLineClip
