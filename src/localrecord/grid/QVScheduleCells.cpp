/*
 * Maps pixels on the board to cells and edits the plan's bits. The geometry comes from the board
 * size, blockOf turns two points into a half-open block with it, and flip trusts that block to lie
 * inside the grid, as it does no bounds check itself.
 */
#include "localrecord/grid/QVScheduleCells.h"

#include <algorithm>
#include <cmath>

QVCellGeometry QVCellGeometry::ofBoard(QSize board) {
  QVCellGeometry geometry;
  geometry.cellWidth = float(double(board.width() - 1) / kSlotsPerDay);
  geometry.rowPitch = float(double(board.height() - 1) / kPlanDays);
  geometry.cellHeight = float(double(board.height()) / kPlanDays);
  return geometry;
}

QVCellBlock QVScheduleCells::blockOf(QPoint from, QPoint to, const QVCellGeometry& geometry) {
  QVCellBlock block;
  if (!geometry.isUsable()) return block;
  // Divisions in float, truncated toward zero; a point left of or above
  // the grid starts the block at its first cell.
  const auto first = [](int coordinate, float size) { return int(std::trunc(float(coordinate) / size)); };
  // With cells 10 wide, a click at 25 gives first 2 and end 3, so one column.
  const auto end = [](int coordinate, float size) { return int(std::trunc(float(coordinate) / size + 1.0f)); };
  block.firstColumn = std::max(0, first(std::min(from.x(), to.x()), geometry.cellWidth));
  block.endColumn = std::min(kSlotsPerDay, end(std::max(from.x(), to.x()), geometry.cellWidth));
  block.firstRow = std::max(0, first(std::min(from.y(), to.y()), geometry.rowPitch));
  block.endRow = std::min(kPlanDays, end(std::max(from.y(), to.y()), geometry.rowPitch));
  return block;
}

int QVScheduleCells::flip(QVRecordPlan& plan, const QVCellBlock& block, LocalScheduleType kind) {
  if (block.isEmpty()) return 0;
  const quint8 bit = quint8(1u << int(kind));
  for (int row = block.firstRow; row < block.endRow; ++row)
    for (int column = block.firstColumn; column < block.endColumn; ++column)
      plan[size_t(row * kSlotsPerDay + column)] ^= bit;
  return block.cellCount();
}
