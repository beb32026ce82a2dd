/*
 * Keeps a cursor and the tallest height on the current line while walking the items once, and
 * derives the total height from where the cursor ends.
 */
#include "widgets/flow/QVFlowGeometry.h"

#include <algorithm>

QVFlowPlacement flowPlacement(const QRect& rect, const QMargins& margins, const QVector<QVFlowItem>& items) {
  const QRect area = rect.marginsRemoved(margins);
  // The first column past the area.
  const int rightEdge = area.x() + area.width();
  int x = area.x();
  int y = area.y();
  int lineHeight = 0;
  QVFlowPlacement placement;
  placement.rects.reserve(items.size());
  for (const QVFlowItem& item : items) {
    const int w = item.size.width();
    const int h = item.size.height();
    // The height test keeps a line's first item from wrapping. With an area 100 wide, items 60 and
    // 50 and gap 5, 65 + 50 passes 100, so the second wraps.
    if (lineHeight > 0 && x + w > rightEdge) {
      y += lineHeight + item.vGap;
      x = area.x();
      lineHeight = 0;
    }
    placement.rects.append(QRect(x, y, w, h));
    lineHeight = std::max(lineHeight, h);
    x += w + item.hGap;
  }
  placement.height = y + lineHeight - rect.y() + margins.bottom();
  return placement;
}
