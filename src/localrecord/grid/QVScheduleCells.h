// The arithmetic of the week schedule grid, apart from the widget: the
// cell size of a board, the block of cells that a drag between two points
// covers (clipped to the 7 x 48 cells), and the flip of a block's cells for
// one kind, cell by cell.
#pragma once

#include <QPoint>
#include <QSize>

#include "localrecord/plans/QVRecordSlots.h"

// Columns [firstColumn, endColumn) of rows [firstRow, endRow).
struct QVCellBlock {
  int firstColumn = 0;
  int endColumn = 0;
  int firstRow = 0;
  int endRow = 0;
  bool isEmpty() const { return firstColumn >= endColumn || firstRow >= endRow; }
  int cellCount() const { return isEmpty() ? 0 : (endColumn - firstColumn) * (endRow - firstRow); }
};

struct QVCellGeometry {
  float cellWidth = 0;   // (board width - 1) / 48
  float rowPitch = 0;    // (board height - 1) / 7
  float cellHeight = 0;  // board height / 7, the height a cell is drawn
  static QVCellGeometry ofBoard(QSize board);
  bool isUsable() const { return cellWidth > 0 && rowPitch > 0; }
};

class QVScheduleCells {
 public:
  // The cells a drag from one point to the other covers: from the cell
  // under the smaller coordinate to the one under the larger, each clipped
  // to the grid.
  static QVCellBlock blockOf(QPoint from, QPoint to, const QVCellGeometry& geometry);
  // Inverts the kind's bit of every cell of the block (set ones clear,
  // clear ones set; the other bits stay); returns the cells flipped.
  static int flip(QVRecordPlan& plan, const QVCellBlock& block, LocalScheduleType kind);
};
