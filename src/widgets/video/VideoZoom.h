// The digital zoom of a played picture as arithmetic on video-area pixels
// (remote playback windows, the single-file player): the rubber band
// dragged over the picture, the nested zoom area it makes and the fractions
// of the picture the player is given. Rectangles are QRects of the video
// area; the null QRect (0, 0, -1, -1) means none (for the area: the whole
// picture).
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include "sdk/play/QVPlay.h"  // qv_rect

namespace videozoom {

// A rubber band smaller than this (in pixels of the whole picture scaled
// to the area) is refused when zooming inside a zoomed picture.
constexpr int kMinAreaSide = 10;

// An event's position in whole pixels, halves rounded up (2.5 gives 3,
// -2.5 gives -2).
QPoint eventPoint(const QPointF& position);

// Whether a move to pos while the button is held changes the rubber band:
// at least 4 pixels away from the press point in both directions and more
// than 2 pixels away from the last accepted point in one of them.
bool acceptMove(QPoint press, QPoint last, QPoint pos);
// The rubber band between the press point and pos.
QRect band(QPoint press, QPoint pos);
// The area shown after releasing the rubber band over the current area of a
// video area of the given size: none when the band is null, the band itself
// on the first zoom, else the band scaled into the current area; a step
// smaller than kMinAreaSide keeps the current area.
QRect nextArea(const QRect& band, const QRect& area, QSize video);
// What the player is to show of the picture: the area as fractions, right
// and bottom inclusive; the whole picture (0, 0, 1, 1) for the null area or
// an empty video area.
qv_rect viewRect(const QRect& area, QSize video);
// The rubber band as the player draws it: its edges as fractions of a video
// area of the given size, right and bottom inclusive; a null band gives
// (0, 0, -1/width, -1/height). An empty side counts as 1 pixel.
qv_rect bandRect(const QRect& band, int width, int height);

// The zoom state of a window's mouse handling in zoom mode.
struct ZoomState {
  QRect band;    // rubber band being dragged; null when none
  QRect area;    // part of the picture shown; null for the whole picture
  QPoint press;  // where the button went down
  QPoint last;   // last accepted position
  bool pressed = false;
};

// A button went down at pos.
void press(ZoomState& state, QPoint pos);
// The mouse moved to pos; true when the rubber band changed.
bool move(ZoomState& state, QPoint pos);
// The button went up over a video area of the given size: a click without
// a drag shows the whole picture again, from any depth; a drag zooms into
// the band (nested in the current area). Returns what the player is to show;
// the band is gone afterwards.
qv_rect release(ZoomState& state, QSize video);

}  // namespace videozoom
