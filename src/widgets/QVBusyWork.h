// Runs one piece of slow work (a key derivation, a large file) on a thread of
// its own while the busy dialog of the widgets' service shows, and returns
// once the work has ended. The interface thread keeps handling its events
// meanwhile, so the windows repaint and timers run; the dialog is modal, so
// the operator cannot start the same work twice.
#pragma once

#include <functional>

class QWidget;

namespace QVBusyWork {

// Without a busy dialog (no widget application) the work still runs on its
// thread and the call returns when it has ended.
void run(QWidget* parent, const std::function<void()>& work);

}  // namespace QVBusyWork
