// The sizes of the dialog frame: the frame around a body, the two fixed
// video sizes of the size menu, the file dialog body, the body of a
// maximised frame, and the title's place on the title bar.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

inline constexpr int kDialogTitleBarHeight = 30;

// The frame around a body: the body's width, its height plus the title bar.
QSize dialogFrameSize(QSize body);
// Size menu modes: 0 "1CIF" 352x288, 1 "4CIF" 704x576; any other mode gives
// an invalid size (the request is ignored).
QSize dialogCifBodySize(int mode);
// A QFileDialog body is fixed at this size.
QSize dialogFileBodySize();
// The body of a frame maximised onto the available desktop area.
QSize dialogMaximisedBodySize(const QRect& available);
// The title label, not part of the bar's row, centred over the whole bar.
QPoint dialogTitlePosition(QSize bar, QSize label);
