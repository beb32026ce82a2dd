// The map pictures of the canvas tests and benchmark: a grid of numbered
// squares, each filled with a colour that names its column and row, so a
// pixel read from the canvas tells which picture point it shows.
#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>

namespace qvtest {

struct EmapSquares {
  QSize size;  // picture pixels
  int square = 50;  // side of a square

  // Writes the picture as a PNG; false when it was not written.
  bool write(const QString& path) const;
  // The colour of the square at column c, row r.
  static QColor colorOf(int column, int row);
  // Column and row of the square whose colour this is; (-1, -1) for none.
  static QPoint squareOf(const QColor& color);
  // The square under a picture point.
  QPoint squareAt(double x, double y) const { return QPoint(int(x) / square, int(y) / square); }
};

}  // namespace qvtest
