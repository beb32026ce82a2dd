// Full screen for a part of a page held in a stacked widget: the part leaves
// the stacked widget, becomes a borderless top-level window over the whole
// default screen with the keyboard focus, and the window that held it hides.
#pragma once

class QStackedWidget;
class QWidget;

void showOverWholeScreen(QWidget* part, QStackedWidget* from);
// The part back into the stacked widget as a plain child (no hint of the
// full-screen window stays), and the window that holds it shown again.
void returnFromWholeScreen(QWidget* part, QStackedWidget* to);
