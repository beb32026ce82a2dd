/*
 * Pure arithmetic on sizes and points, with no state kept between calls.
 */
#include "app/shell/ShellGeometry.h"

#include <cstdlib>

QPoint ShellGeometry::presetCorner(const QSize& available, const QSize& preset, qint64 threshold) {
  const qint64 area = static_cast<qint64>(available.width()) * available.height();
  if (area < threshold) return QPoint(0, 0);
  // A 1920x1040 screen and a 1280x800 preset give (320, 120).
  return QPoint(std::abs(available.width() - preset.width()) / 2, std::abs(available.height() - preset.height()) / 2);
}

QPoint ShellGeometry::clampCorner(const QPoint& corner, const QRect& available) {
  // QRect's right is left + width - 1: for 1920 pixels from 0 the limit is 1919 - 3 = 1916.
  QRect area = available;
  area.setRight(area.right() - 3);
  area.setBottom(area.bottom() - 3);
  if (area.contains(corner)) return corner;
  return QPoint(qMin(corner.x(), area.right()), qMin(corner.y(), area.bottom()));
}
