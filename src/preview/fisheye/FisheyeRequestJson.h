// The JSON texts the fisheye window hands to the device object: its preview
// start, the mouse actions on the picture and the PTZ requests of its panel
// to the dewarped view.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>

namespace fisheyejson {

// Compact: the channel's number on its device, the stream by its type (0
// main, 1 sub, 2 mobile, any other value the empty text), auto connect on.
QByteArray preview(quint64 channel, quint64 streamType);

enum class MouseAction { Press, Release, LeftDoubleClick, RightDoubleClick, OtherDoubleClick, Move, Wheel };

// Compact: the action's "mouse flag" (none for a double click of another
// button, which the device object refuses), the point as fractions of the
// widget's size, and for the wheel its delta. Empty for an empty size.
QByteArray mouse(MouseAction action, QPoint point, QSize widget, int delta = 0);

// Indented: "flag" start or stop, "speed", and "operation" by the panel's
// type 1..15; empty for any other type (nothing is sent).
QByteArray ptz(int type, bool start, int speed);

}  // namespace fisheyejson
