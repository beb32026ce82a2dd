/*
 * Paints a test picture whose square colours can be turned back into column and row. colorOf and
 * squareOf share the two steps below, so a pixel grabbed from a canvas decodes to the square that
 * write painted there.
 */
#include "emap/EmapTestPicture.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace qvtest {

namespace {
constexpr int kColumnStep = 5;  // up to 51 columns
constexpr int kRowStep = 7;     // up to 36 rows
}  // namespace

QColor EmapSquares::colorOf(int column, int row) { return QColor(column * kColumnStep, row * kRowStep, 160); }

QPoint EmapSquares::squareOf(const QColor& color) {
  // colorOf fixes blue at 160, so the white numbers (blue 255) are refused here.
  if (color.blue() < 150 || color.blue() > 170) return QPoint(-1, -1);
  // Rounds to the nearest step, then allows one level of error: red 104 gives column 21 (105),
  // while red 102 gives 20 (100) and is refused.
  const int column = (color.red() + kColumnStep / 2) / kColumnStep;
  const int row = (color.green() + kRowStep / 2) / kRowStep;
  if (std::abs(column * kColumnStep - color.red()) > 1 || std::abs(row * kRowStep - color.green()) > 1)
    return QPoint(-1, -1);
  return QPoint(column, row);
}

bool EmapSquares::write(const QString& path) const {
  QImage picture(size, QImage::Format_RGB32);
  QPainter painter(&picture);
  QFont font = painter.font();
  font.setPixelSize(std::max(6, square / 6));
  painter.setFont(font);
  // A square that starts inside the picture is drawn even when the edge cuts it off.
  for (int row = 0; row * square < size.height(); ++row)
    for (int column = 0; column * square < size.width(); ++column) {
      const QRect cell(column * square, row * square, square, square);
      painter.fillRect(cell, colorOf(column, row));
      // The number in the square's top-left corner, clear of its middle.
      painter.setPen(Qt::white);
      // Row 3, column 12 reads 3012.
      painter.drawText(cell.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                       QString::number(row * 1000 + column));
    }
  painter.end();
  return picture.save(path, "PNG");
}

}  // namespace qvtest
