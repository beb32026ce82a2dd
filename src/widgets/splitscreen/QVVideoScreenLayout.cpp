/*
 * Keeps the split as one byte per cell and merges by zeroing the covered cells and writing the new
 * size into the top-left one, which is why counting non-zero bytes counts windows. Reads of single
 * cells go through the bounds check in cellSize, and expandCell is the one place that changes the
 * grid.
 */
#include "widgets/splitscreen/QVVideoScreenLayout.h"

QVVideoScreenLayout::QVVideoScreenLayout(unsigned char rows, unsigned char columns, QObject* parent)
    : QObject(parent), m_rows(rows), m_columns(columns), m_grid(int(rows) * int(columns), char(1)) {}

int QVVideoScreenLayout::count() const {
  int windows = 0;
  for (char byte : m_grid) {
    if (byte != 0) ++windows;
  }
  return windows;
}

void QVVideoScreenLayout::dimension(unsigned char& rows, unsigned char& columns) const {
  rows = m_rows;
  columns = m_columns;
}

unsigned char QVVideoScreenLayout::cellSize(unsigned char row, unsigned char column) const {
  if (row >= m_rows || column >= m_columns) return 0;
  return static_cast<unsigned char>(m_grid.at(int(row) * m_columns + column));
}

void QVVideoScreenLayout::expandCell(unsigned char row, unsigned char column, unsigned char n) {
  const int v = cellSize(row, column);
  if (row >= m_rows || column >= m_columns || v == 0 || v >= n) return;
  if (int(row) + n > m_rows || int(column) + n > m_columns) return;
  // Cells are taken on a copy, so a return halfway leaves m_grid untouched.
  QByteArray grid = m_grid;
  char* cells = grid.data();
  auto take = [&](int r, int c) {
    char& byte = cells[r * m_columns + c];
    if (byte != 1) return false;
    byte = 0;
    return true;
  };
  // Grow one ring at a time: the new right column, bottom row and corner
  // must all be plain cells, or the whole merge is dropped.
  for (int k = v; k < n; ++k) {
    // Growing 2 to 3 at (0, 0), k = 2 takes (0, 2), (2, 0), (1, 2), (2, 1), then the corner (2,
    // 2).
    for (int j = 0; j < k; ++j) {
      if (!take(row + j, column + k) || !take(row + k, column + j)) return;
    }
    if (!take(row + k, column + k)) return;
  }
  cells[int(row) * m_columns + column] = char(n);
  m_grid = grid;
}
