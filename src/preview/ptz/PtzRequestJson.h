// The JSON texts of the live view's PTZ commands, as the device object's
// ptzOperator takes them: compact one-line JSON. Each returns an empty text
// for an operation number outside its table (nothing is then sent).
#pragma once

#include <QByteArray>

namespace ptzjson {

// Types 1..15: directions, automatic scan, zoom, focus, iris.
QByteArray normal(quint64 channel, int type, bool start, int speed);
// Types 16 set, 17 clear, 18 call; row is the 0-based preset row.
QByteArray preset(quint64 channel, int row, int type);
// The cruise of line 1 with its interval in seconds. The speed goes under
// "line speed" and also under "speed", the key the device object reads.
QByteArray cruise(quint64 channel, int intervals, bool start, int speed);

// The operation text of a normal type, or null outside 1..15.
const char* normalOperation(int type);

}  // namespace ptzjson
