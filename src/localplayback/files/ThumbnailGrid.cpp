#include "localplayback/files/ThumbnailGrid.h"

#include <algorithm>

void ThumbnailGrid::fit(QSize size) {
  rows = std::max(0, (size.height() - margin) / (margin + cellHeight));
  columns = std::max(0, (size.width() - margin) / (margin + cellWidth));
}

QVector<QRect> ThumbnailGrid::cells() const {
  QVector<QRect> out;
  out.reserve(perPage());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      out.append(QRect(margin + c * (margin + cellWidth), margin + r * (margin + cellHeight), cellWidth, cellHeight));
  return out;
}

int ThumbnailGrid::pageCount(int files) const {
  const int per = perPage();
  if (per <= 0 || files <= 0) return 0;
  return (files + per - 1) / per;
}

int ThumbnailGrid::clampPage(int page, int pages) { return std::max(-1, std::min(page, pages - 1)); }

int ThumbnailGrid::countOnPage(int page, int files) const {
  const int per = perPage();
  if (page < 0 || per <= 0) return 0;
  return std::max(0, std::min(per, files - page * per));
}
