// One split-screen layout: a small grid of square cells in which some cells
// are merged into larger square windows. Each byte of the grid is 1 for a
// plain cell, n >= 2 for the top-left cell of an n x n window and 0 for a
// cell covered by such a window.
#pragma once

#include <QByteArray>
#include <QObject>

class QVVideoScreenLayout : public QObject {
  Q_OBJECT

 public:
  // rows x columns plain cells; a zero dimension gives no window at all.
  QVVideoScreenLayout(unsigned char rows, unsigned char columns, QObject* parent = nullptr);

  // The number of windows (non-zero bytes).
  int count() const;
  void dimension(unsigned char& rows, unsigned char& columns) const;
  // The byte of the cell; 0 outside the grid, as for a covered cell.
  unsigned char cellSize(unsigned char row, unsigned char column) const;
  // Grows the window at (row, column) to n x n over plain cells only; a merge
  // that would leave the grid or meet another window changes nothing.
  void expandCell(unsigned char row, unsigned char column, unsigned char n);

 private:
  unsigned char m_rows;
  unsigned char m_columns;
  QByteArray m_grid;  // row-major, rows x columns bytes
};
