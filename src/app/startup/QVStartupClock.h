// The clock of the start-up wait: what time it is (monotonic, ms) and how
// to let the event loop run for a slice. Tests replace it, so that the
// minimum and maximum waits pass without waiting them out.
#pragma once

#include <QtGlobal>

class QVStartupClock {
 public:
  virtual ~QVStartupClock() = default;
  virtual qint64 nowMs() = 0;
  // Runs the event loop for at most ms, returning early when wake() is called.
  virtual void runSlice(int ms) = 0;
  virtual void wake() = 0;
};
