/*
 * Polls readiness in short slices of the clock. The two slots record what has ended and wake the
 * clock once nothing is missing.
 */
#include "app/startup/QVServiceReadyWait.h"

#include <algorithm>

#include "app/startup/QVStartupClock.h"

QVServiceReadyWait::QVServiceReadyWait(QVStartupClock& clock, bool needRepair, QObject* parent)
    : QObject(parent), m_clock(clock), m_start(clock.nowMs()), m_needRepair(needRepair) {}

bool QVServiceReadyWait::wait() {
  for (;;) {
    const qint64 elapsed = m_clock.nowMs() - m_start;
    // Tested before the maximum, so readiness found at the very end still counts.
    if (isReady() && elapsed > kMinimumMs) return true;
    if (elapsed >= kMaximumMs) return false;
    // Once ready, only the minimum time is left; otherwise wake on readiness.
    const qint64 left = (isReady() ? kMinimumMs + 1 : kMaximumMs) - elapsed;
    // Ready at 3950 ms leaves 4001 - 3950 = 51, so the slice is 51 ms, not 100.
    m_clock.runSlice(static_cast<int>(std::max<qint64>(1, std::min<qint64>(kSliceMs, left))));
  }
}

void QVServiceReadyWait::servicesLoaded() {
  m_loaded = true;
  if (isReady()) m_clock.wake();
}

void QVServiceReadyWait::repairFinished() {
  m_repaired = true;
  if (isReady()) m_clock.wake();
}
