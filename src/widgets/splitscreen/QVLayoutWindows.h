// The windows of a split-screen layout in window order (row by row, left to
// right, by each window's top-left cell), as rectangles in cell units.
#pragma once

#include <QRect>
#include <QVector>

class QVVideoScreenLayout;

QVector<QRect> layoutWindows(const QVVideoScreenLayout& layout);
