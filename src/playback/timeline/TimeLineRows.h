// The rows of the time line: how many are painted, which window each shows,
// its label and the colour of its empty bar.
#pragma once

#include <QColor>
#include <QString>

namespace TimeLineRows {

// The row mode of the four-row time line.
constexpr int kFourRows = 4;

// Four rows (windows 0 to 3) in the four-row mode, unless the line is fed
// by the fisheye window; otherwise one row for the current window.
int paintedRowCount(int rowMode, bool fishMode);
int windowOfRow(int row, int rowMode, int currentWindow);
// Text 313, a blank and the window's number with two digits (01 to 16).
QString rowLabel(int row, int rowMode, int currentWindow);
// The empty bar: light green with the row-bar edition flag, else sand with
// the dark skin, else light blue.
QColor rowBarColour(bool rowBarEdition, bool darkSkinEdition);
// The same under the settings' edition flags.
QColor rowBarColour();

}  // namespace TimeLineRows
