// The arithmetic of a clip selection on the time line: clip points clamped
// into the clip area (the scale from its start to 82 pixels short of the
// right edge, over the first four rows), the rows a drag covers, the rows
// reported, and the rectangles that show the selection.
#pragma once

#include <QPoint>
#include <QRect>
#include <QVector>
#include <QtGlobal>

namespace TimeLineClip {

constexpr int kRightInset = 82;
constexpr int kTop = 30;
constexpr int kBottom = 125;  // 30 + 4 x 25 - 5
constexpr int kRows = 4;

// The clip area of a widget width (both corners included).
QRect area(int width);
// A point not strictly inside the area is moved onto it; one strictly
// inside is left as it is.
QPoint clampPoint(const QPoint& p, int width);
// Rows covered by a drag ending at y: bits 0 to y / 25 - 1, kept to 8 bits.
quint8 coveredRows(int y);
// The rows 0 to 3 covered by the drag and showing a window with records.
quint8 cutRows(quint8 selected, quint8 withRecords);

// The selection's rectangle on each row r of 0 to 3 whose bit is set in
// both masks, over the row's full height, from the left end over the width
// between the two points (none when it is 0); in the order of the rows.
QVector<QRect> rowRects(const QPoint& start, const QPoint& end, quint8 selected, quint8 withRecords);
// The handle of the end marker above the scale (9 x 5).
QRect handleRect(const QPoint& end);
// The bar at the selection's right-hand edge while the end marker moves.
QRect moveBarRect(const QPoint& start, const QPoint& end);

}  // namespace TimeLineClip
