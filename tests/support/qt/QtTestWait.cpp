#include "support/qt/QtTestWait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace qvtest {

bool waitUntil(const std::function<bool()>& done, int deadlineMs) {
  QDeadlineTimer deadline(deadlineMs);
  while (!done()) {
    if (deadline.hasExpired()) return done();
    // A short nested event loop: it sleeps in the dispatcher and delivers
    // whatever arrives; the slice also lets changes made by other threads be
    // seen without an event.
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

}  // namespace qvtest
