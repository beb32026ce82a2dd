// The e-map's repeating tick on a test clock: it fires only when the test
// advances it, once per whole interval passed while it runs.
#pragma once

#include "emap/canvas/QVEmapTicker.h"

namespace qvtest {

class EmapManualTicker : public QVEmapTicker {
 public:
  void start(int intervalMs) override {
    m_interval = intervalMs;
    m_sinceTick = 0;
    m_active = true;
    ++starts;
  }
  void stop() override { m_active = false; }
  bool isActive() const override { return m_active; }
  // Moves the clock on by ms; the ticks due fire in order.
  void advance(int ms) {
    for (int left = ms; left > 0 && m_active; --left)
      if (++m_sinceTick == m_interval) {
        m_sinceTick = 0;
        fire();
      }
  }
  int interval() const { return m_interval; }
  int starts = 0;

 private:
  int m_interval = 0;
  int m_sinceTick = 0;
  bool m_active = false;
};

}  // namespace qvtest
