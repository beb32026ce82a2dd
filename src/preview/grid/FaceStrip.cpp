/*
 * Tests a cursor against the grid's right edge, both ends included: with left 0 and width 1920, x
 * from 1910 to 1919 is inside.
 */
#include "preview/grid/FaceStrip.h"

bool inFaceStrip(const QPoint& cursor, const QPoint& topLeft, const QSize& size) {
  const int right = topLeft.x() + size.width() - 1;
  return cursor.x() >= right - (kFaceStripWidth - 1) && cursor.x() <= right && cursor.y() >= topLeft.y() &&
         cursor.y() <= topLeft.y() + size.height() - 1;
}
