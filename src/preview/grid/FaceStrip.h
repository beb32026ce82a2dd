// Where the mouse slides the face-alarm panel out in full screen: the
// right-most 10 pixels of the grid (top-left corner and size in global
// coordinates).
#pragma once

#include <QPoint>
#include <QSize>

inline constexpr int kFaceStripWidth = 10;
inline constexpr int kFacePanelWidth = 236;

bool inFaceStrip(const QPoint& cursor, const QPoint& topLeft, const QSize& size);
