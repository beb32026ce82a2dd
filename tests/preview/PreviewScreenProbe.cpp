/*
 * Turns a cell of a screenshot back into an I420 picture of the stream's size, so the simulator's
 * own reader can decode it.
 */
#include "preview/PreviewScreenProbe.h"

namespace previewtest {

devsim::PictureReading readCell(const QImage& shot, const QRect& cell, const QSize& picture) {
  // Leaves out one pixel on each side of the cell and clips to the screenshot.
  const QRect area = cell.adjusted(1, 1, -1, -1).intersected(shot.rect());
  const QImage scaled = shot.copy(area).scaled(picture, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Rounds down to even sizes, 353 to 352, because each chroma sample covers two by two pixels.
  const int width = scaled.width() & ~1;
  const int height = scaled.height() & ~1;
  devsim::I420Picture pic;
  pic.Allocate(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const QRgb rgb = scaled.pixel(x, y);
      const devsim::YuvColour c =
          devsim::RgbToYuv({uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb))});
      pic.y[size_t(y) * width + x] = c.y;
      // The top left pixel of each block gives its chroma: pixel (4, 6) fills column 2 of row 3.
      if (x % 2 == 0 && y % 2 == 0) {
        pic.u[size_t(y / 2) * (width / 2) + x / 2] = c.u;
        pic.v[size_t(y / 2) * (width / 2) + x / 2] = c.v;
      }
    }
  }
  const devsim::PicturePlanes planes{pic.y.data(), pic.u.data(), pic.v.data(), width, width / 2, width / 2,
                                     width,        height};
  return devsim::ReadChannelPicture(planes);
}

}  // namespace previewtest
