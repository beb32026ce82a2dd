// Asks a window of an X server to close, as a window manager's close button
// does: a WM_DELETE_WINDOW message, which the program answers with its own
// close handling (Qt: closeEvent). Journeys run without a window manager.
#pragma once

#include <QString>

namespace qvtest {

// False when the display cannot be opened or the message not sent.
bool requestXWindowClose(const QString& display, unsigned long window);

}  // namespace qvtest
