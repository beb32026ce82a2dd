// The mouse actions on a played picture's video area (remote playback
// windows, the single-file player) while they steer the player's fisheye
// correction, as the JSON requests the device object takes
// ("mouse flag", "mouse x", "mouse y" and for the wheel "mouse delta").
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>

class QEvent;

namespace fisheyemouse {

// The pointer state the requests are built from: where the button went
// down and the last position seen (video-area pixels).
struct MousePoints {
  QPoint press;
  QPoint last;
};

// The indented request for a mouse event on a video area of the given size,
// updating the points (a press sets both, a move the last one); empty for an
// event that sends nothing (other event types, an empty video area).
// Presses and releases of any button are sent as the left button's; a
// release, a double click and the wheel carry the last position seen, the
// press and the move their own.
QByteArray mouseRequest(const QEvent* event, MousePoints& points, QSize video);

}  // namespace fisheyemouse
