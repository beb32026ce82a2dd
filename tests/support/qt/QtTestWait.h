// Waits of Qt tests: the main thread keeps running its event loop while it
// waits, so queued signals, posted events and timers are delivered. The
// deadline is a safety net only; tests never wait for a fixed time.
#pragma once

#include <functional>

namespace qvtest {

// Processes events until done() is true or the deadline passes; returns done().
bool waitUntil(const std::function<bool()>& done, int deadlineMs = 10000);

}  // namespace qvtest
