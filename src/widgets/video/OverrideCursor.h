// The application's override cursor over video areas: one at a time (the
// newest replaces the one before, so the stack never grows with every
// update), and the zoom cursor of the skin.
#pragma once

#include <QCursor>

// The skin picture "preview/zoom_mouse_icon" with its hot spot at its centre;
// a cross when the picture is missing.
QCursor zoomMouseCursor();
void replaceOverrideCursor(const QCursor& cursor);
