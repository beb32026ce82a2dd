// The e-map ticker on a Qt timer of the interface thread.
#pragma once

#include <QTimer>

#include "emap/canvas/QVEmapTicker.h"

class QVEmapQtTicker : public QVEmapTicker {
 public:
  QVEmapQtTicker();
  void start(int intervalMs) override { m_timer.start(intervalMs); }
  void stop() override { m_timer.stop(); }
  bool isActive() const override { return m_timer.isActive(); }

 private:
  QTimer m_timer;
};
