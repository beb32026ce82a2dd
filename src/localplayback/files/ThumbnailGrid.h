// The arithmetic of a grid of thumbnails shown a page at a time: how many
// rows and columns of cells fit into a size, where each cell lies, how many
// pages a number of files makes, which page a request lands on and which
// files a page holds. Plain values, no widget.
#pragma once

#include <QRect>
#include <QSize>
#include <QVector>

struct ThumbnailGrid {
  int margin = 9;       // before the first cell and between cells, both ways
  int cellWidth = 186;  // one thumbnail
  int cellHeight = 137;
  int rows = 0;
  int columns = 0;

  // Rows and columns that fit into the size (integer division; 0 when not
  // even one cell fits).
  void fit(QSize size);
  int perPage() const { return rows * columns; }
  // The cell rectangles row by row (edges included: right = left + width - 1).
  QVector<QRect> cells() const;
  // Pages for a number of files; 0 while the grid holds no cell.
  int pageCount(int files) const;
  // The page shown for a request: at most the last page, at least -1 (none).
  static int clampPage(int page, int pages);
  // The first file of a page and how many files it shows (fewer on the last
  // page; 0 for page -1 or a grid without cells).
  int firstOnPage(int page) const { return page < 0 ? 0 : page * perPage(); }
  int countOnPage(int page, int files) const;
  // The smallest size that shows one cell.
  QSize minimumSize() const { return QSize(cellWidth + 2 * margin, cellHeight + 2 * margin); }
};
