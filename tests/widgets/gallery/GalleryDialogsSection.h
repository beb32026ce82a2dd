// The gallery's column of the dialogs, notices, views and small controls of
// src/widgets: the dialog frame with a confirmation box, its title styles,
// the toasts, the device tree, the hover table and the delegates, the search
// box, the switch, the menu action rows, the video control bar with its
// overflow pop-up and the file choice box.
#pragma once

class QWidget;

QWidget* makeDialogsSection(QWidget* parent);
