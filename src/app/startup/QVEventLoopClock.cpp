/*
 * Scales real elapsed time and runs each slice as a nested event loop that wake() can end early.
 */
#include "app/startup/QVEventLoopClock.h"

#include <QEventLoop>
#include <QTimer>

QVEventLoopClock::QVEventLoopClock(int scale) : m_scale(scale < 1 ? 1 : scale) { m_timer.start(); }

qint64 QVEventLoopClock::nowMs() { return m_timer.elapsed() * m_scale; }

void QVEventLoopClock::runSlice(int ms) {
  // A wake() that came between slices ends the next one at once.
  if (m_woken) {
    m_woken = false;
    return;
  }
  QEventLoop loop;
  m_loop = &loop;
  // Slices are given in scaled time: 100 ms at scale 20 waits 5 real ms, and never less than 1.
  QTimer::singleShot(ms / m_scale > 0 ? ms / m_scale : 1, &loop, &QEventLoop::quit);
  loop.exec();
  m_loop = nullptr;
  m_woken = false;
}

void QVEventLoopClock::wake() {
  m_woken = true;
  if (m_loop) m_loop->quit();
}
