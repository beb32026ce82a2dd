// The window arithmetic of the shell: where a size preset puts a window on
// the available screen, and where a new sub-window goes so that its corner
// stays on the screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class ShellGeometry {
 public:
  // The corner of a preset window: (0, 0) when the screen's area is at most
  // the preset's (area < threshold), else the halved absolute differences
  // (the screen's origin is not added).
  static QPoint presetCorner(const QSize& available, const QSize& preset, qint64 threshold);
  // The corner of a new window: the available rectangle shrunk by 3 pixels
  // at the right and bottom; a corner outside it is clamped to its right and
  // bottom edges.
  static QPoint clampCorner(const QPoint& corner, const QRect& available);
};
