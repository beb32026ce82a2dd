// Where a flow layout puts its items: left to right from the top left corner
// of the area inside the margins, wrapping to a new line when the next item
// would pass the right edge, like words in a paragraph.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QVector>

struct QVFlowItem {
  QSize size;    // the item's size hint
  int hGap = 0;  // the gap after it on its line
  int vGap = 0;  // the gap below its line when it starts a new one
};

struct QVFlowPlacement {
  QVector<QRect> rects;  // one per item, in order
  int height = 0;        // the height the items need, margins included
};

// Lays the items out in `rect` shrunk by `margins`. An item starts a new line
// when the line already holds an item and it would end past the right edge;
// an item wider than the area still gets a line of its own and sticks out.
QVFlowPlacement flowPlacement(const QRect& rect, const QMargins& margins, const QVector<QVFlowItem>& items);
