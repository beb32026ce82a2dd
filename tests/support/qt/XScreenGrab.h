// Pictures of an X server's screen as the server holds them (XGetImage of
// the root window), so that what programs draw into their own native
// windows (video) shows too.
#pragma once

#include <QImage>
#include <QString>

namespace qvtest {

// The whole screen of the display (":N"), or a null image when it cannot be
// read.
QImage grabXScreen(const QString& display);

}  // namespace qvtest
