/*
 * Turns each non-zero grid cell into a square at (column, row); covered cells hold 0, so a merged
 * window is listed once, by its top-left cell.
 */
#include "widgets/splitscreen/QVLayoutWindows.h"

#include "widgets/splitscreen/QVVideoScreenLayout.h"

QVector<QRect> layoutWindows(const QVVideoScreenLayout& layout) {
  unsigned char rows = 0;
  unsigned char columns = 0;
  layout.dimension(rows, columns);
  QVector<QRect> windows;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int n = layout.cellSize(r, c);
      if (n != 0) windows.append(QRect(c, r, n, n));
    }
  }
  return windows;
}
