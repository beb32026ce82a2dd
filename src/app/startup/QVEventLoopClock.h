// The start-up clock of the running program: the monotonic clock and a real
// event loop per slice. A scale above 1 (a test-only setting) makes its
// time run that many times faster, so that tests of the maximum wait take
// moments.
#pragma once

#include <QElapsedTimer>
#include <QPointer>

#include "app/startup/QVStartupClock.h"

class QEventLoop;

class QVEventLoopClock : public QVStartupClock {
 public:
  explicit QVEventLoopClock(int scale = 1);
  qint64 nowMs() override;
  void runSlice(int ms) override;
  void wake() override;

 private:
  QElapsedTimer m_timer;
  QPointer<QEventLoop> m_loop;
  bool m_woken = false;
  int m_scale = 1;
};
